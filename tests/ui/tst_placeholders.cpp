// The placeholder and section views: which glyph the empty state shows and where, the gaps and
// headers, the legend item's colours and shrinking, and the shimmering placeholders' shapes.
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "support/TestMain.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/placeholders/AccountShimmer.h"
#include "ui/kit/placeholders/EmptyData.h"
#include "ui/kit/placeholders/Indicator.h"
#include "ui/kit/placeholders/ListTileShimmer.h"
#include "ui/kit/placeholders/SectionDivider.h"
#include "ui/kit/placeholders/SectionHeader.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace korvane;

namespace {
QColor pixelAt(QWidget& widget, QPointF point) { return widget.grab().toImage().pixelColor(point.toPoint()); }

QColor textColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// How many pixels of the picture have exactly the colour.
int pixelsOf(const QPixmap& picture, const QColor& color)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color.rgba() ? 1 : 0;
    return count;
}
} // namespace

class TestPlaceholders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::install(); }

    void emptyDataGlyph_data()
    {
        QTest::addColumn<bool>("serverLogo");
        QTest::addColumn<bool>("appLogo");
        QTest::addColumn<uint>("glyph");
        QTest::newRow("neither: Business glyph") << false << false << 0xEA2Eu;
        QTest::newRow("server logo") << true << false << 0xEA2Au;
        QTest::newRow("app logo") << false << true << 0xED77u;
        QTest::newRow("both: the app logo wins") << true << true << 0xED77u;
    }
    void emptyDataGlyph()
    {
        QFETCH(bool, serverLogo);
        QFETCH(bool, appLogo);
        QFETCH(uint, glyph);
        Theme theme;
        EmptyData::Options options;
        options.serverLogo = serverLogo;
        options.appLogo = appLogo;
        const EmptyData view(theme, QStringLiteral("Nothing"), options);
        QCOMPARE(uint(view.glyph()), glyph);
    }

    // The column: the icon at its size in brand blue, 10 below it the message at its size in the
    // theme's main text colour (which follows a theme switch), both centred in the space given.
    void emptyDataLayout_data()
    {
        QTest::addColumn<double>("iconSize");
        QTest::addColumn<double>("textSize");
        QTest::newRow("screens: 80 and 16") << 80.0 << 16.0;
        QTest::newRow("tray window: 50 and 14") << 50.0 << 14.0;
    }
    void emptyDataLayout()
    {
        QFETCH(double, iconSize);
        QFETCH(double, textSize);
        Theme theme;
        theme.setMode(ThemeMode::Light, false);
        EmptyData view(theme, QStringLiteral("No data to display"), {false, true, iconSize, textSize});
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* icon = view.findChildren<QLabel*>().first();
        QLabel* text = view.messageLabel();
        QCOMPARE(icon->pixmap().deviceIndependentSize(), QSizeF(iconSize, iconSize));
        QCOMPARE(text->font().pixelSize(), int(textSize));
        QCOMPARE(text->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        const QRect iconBox = icon->geometry();
        QCOMPARE(text->geometry().top() - iconBox.bottom() - 1, 10);
        QVERIFY(std::abs(iconBox.center().x() - view.rect().center().x()) <= 1);
        const int above = iconBox.top();
        const int below = view.height() - text->geometry().bottom() - 1;
        QVERIFY2(std::abs(above - below) <= 1, qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
        const QColor blue = QColor::fromRgba(0xFF0068C3);
        QVERIFY(pixelsOf(icon->pixmap(), blue) > iconSize);
        QCOMPARE(textColor(text), QColor(Qt::black));
        theme.setMode(ThemeMode::Dark, false);
        QCOMPARE(textColor(text), QColor(Qt::white));
        QVERIFY(pixelsOf(icon->pixmap(), blue) > iconSize);
    }

    void personalEmptyData()
    {
        Theme theme;
        std::unique_ptr<EmptyData> view(EmptyData::personal(theme, QStringLiteral("No attachments found")));
        QCOMPARE(uint(view->glyph()), 0xEBD4u);
        QCOMPARE(view->message(), QStringLiteral("No attachments found"));
        QCOMPARE(view->messageLabel()->font().pixelSize(), 16);
        QCOMPARE(view->findChildren<QLabel*>().first()->pixmap().deviceIndependentSize(), QSizeF(80, 80));
    }

    void sectionDivider_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected");
        QTest::newRow("20") << 20 << 20;
        QTest::newRow("30") << 30 << 30;
        QTest::newRow("none given: 30") << -1 << 30;
    }
    // A transparent gap across the width: nothing is painted.
    void sectionDivider()
    {
        QFETCH(int, height);
        QFETCH(int, expected);
        std::unique_ptr<SectionDivider> gap(height < 0 ? new SectionDivider : new SectionDivider(height));
        QCOMPARE(gap->height(), expected);
        QCOMPARE(gap->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QVERIFY(!gap->autoFillBackground());
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        gap->setParent(&host);
        column->addWidget(gap.get());
        host.resize(300, expected);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(gap->width(), 300);
        QImage picture(gap->size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        gap->render(&picture, {}, {}, QWidget::RenderFlags());
        QCOMPARE(picture.pixelColor(150, expected / 2).alpha(), 0);
        gap.release();
    }

    // The header's text in the role's colour (following the theme), its size and weight, with 5
    // of space below.
    void sectionHeader()
    {
        Theme theme;
        theme.setMode(ThemeMode::Light, false);
        SectionHeader header(theme, ThemeRole::getDesktopSubtitleColor, QStringLiteral("General"), 12, 700);
        QCOMPARE(header.text(), QStringLiteral("General"));
        QCOMPARE(header.label()->font().pixelSize(), 12);
        QCOMPARE(header.label()->font().weight(), QFont::Bold);
        QCOMPARE(textColor(header.label()), QColor::fromRgba(0xFF696969));
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QCOMPARE(header.height() - header.label()->geometry().bottom() - 1, 5);
        theme.setMode(ThemeMode::Dark, false);
        QCOMPARE(textColor(header.label()), QColor::fromRgba(0xFFE0E0E0));
    }

    // Without a label colour the label takes the surrounding text colour; with one, the role's.
    // The dot is 16 across in its colour; a row too narrow shrinks the label.
    void indicator()
    {
        Theme theme;
        theme.setMode(ThemeMode::Dark, false);
        QWidget host;
        QPalette palette = host.palette();
        palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
        host.setPalette(palette);
        auto* inherited = new Indicator(theme, Qt::red, QStringLiteral("Credentials"), std::nullopt, &host);
        auto* themed = new Indicator(theme, Qt::green, QStringLiteral("Websites"), ThemeRole::getDashboardListTitle, &host);
        QCOMPARE(inherited->labelColor(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(themed->labelColor(), QColor::fromRgba(0xCCFFFFFF));
        QCOMPARE(inherited->accessibleName(), QStringLiteral("Credentials"));

        inherited->resize(inherited->sizeHint());
        QCOMPARE(inherited->fittedTextSize(), 14.0);
        QCOMPARE(pixelAt(*inherited, QPointF(8, inherited->height() / 2.0)), QColor(Qt::red));
        QCOMPARE(pixelAt(*inherited, QPointF(Indicator::kDot + 2, inherited->height() / 2.0)), host.palette().color(QPalette::Window));
        inherited->resize(inherited->sizeHint().width() / 2, inherited->sizeHint().height());
        QVERIFY(inherited->fittedTextSize() < 14.0);
        QVERIFY(inherited->fittedTextSize() >= 1.0);
        inherited->resize(Indicator::kDot, inherited->height());
        QCOMPARE(inherited->fittedTextSize(), 1.0);
    }

    // The tile's parts: padding 15 and 5; with the avatar a circle of 36 (small) or 48 (big)
    // centred on the height, without it the bars start at the left padding; the third bar is the
    // window's width divided by 2.7, whatever the tile's width; the pill 30 by 15 at the end.
    void listTileShimmer_data()
    {
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("barsLeft");
        QTest::newRow("small avatar") << true << int(ShimmerSizeAvatar::Small) << 15.0 + 36 + 16;
        QTest::newRow("big avatar") << true << int(ShimmerSizeAvatar::Big) << 15.0 + 48 + 16;
        QTest::newRow("no avatar") << false << int(ShimmerSizeAvatar::Small) << 15.0;
    }
    void listTileShimmer()
    {
        QFETCH(bool, avatar);
        QFETCH(int, size);
        QFETCH(double, barsLeft);
        Theme theme;
        theme.setMode(ThemeMode::Light, false);
        QWidget window;
        window.resize(810, 200);
        auto* tile = new ListTileShimmer(theme, avatar, ShimmerSizeAvatar(size), &window);
        tile->setGeometry(0, 0, 600, tile->height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        tile->setAnimated(false);
        tile->setPhase(0);

        const QList<QRectF> bars = tile->barRects();
        QCOMPARE(bars.size(), 3);
        for (const QRectF& bar : bars) {
            QCOMPARE(bar.left(), barsLeft);
            QCOMPARE(bar.height(), 8.0);
        }
        QCOMPARE(bars[1].top() - bars[0].bottom(), 6.0);
        QCOMPARE(bars[2].width(), 810 / 2.7);
        const QRectF pill = tile->pillRect();
        QCOMPARE(pill.size(), QSizeF(30, 15));
        QCOMPARE(pill.right(), 600 - 15.0);
        QCOMPARE(bars[0].right(), pill.left() - 16);
        QCOMPARE(pill.center().y(), tile->height() / 2.0);
        if (avatar) {
            const double side = size == int(ShimmerSizeAvatar::Big) ? 48 : 36;
            QCOMPARE(tile->avatarRect(), QRectF(15, (tile->height() - side) / 2, side, side));
            QVERIFY(tile->shapes().contains(tile->avatarRect().center()));
            QVERIFY(!tile->shapes().contains(tile->avatarRect().topLeft() + QPointF(1, 1))); // a circle
        } else {
            QVERIFY(tile->avatarRect().isNull());
        }
        // Painted in the shimmer colours inside the shapes, nothing outside them.
        const QImage picture = tile->grab().toImage();
        const QColor inside = picture.pixelColor(bars[0].center().toPoint());
        QCOMPARE(inside, ThemeHelper::getShimmerBaseColor(theme));
        QCOMPARE(picture.pixelColor(QPoint(int(bars[0].center().x()), int(bars[0].bottom()) + 3)), window.palette().color(QPalette::Window));
    }

    // The band sweeps by itself only while the placeholder is shown; freezing stops it where asked.
    void shimmerRunsWhileShown()
    {
        Theme theme;
        AccountShimmer shimmer(theme);
        QVERIFY(!shimmer.isRunning());
        shimmer.resize(300, shimmer.height());
        shimmer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shimmer));
        QVERIFY(shimmer.isRunning());
        const double start = shimmer.phase();
        QTRY_VERIFY(shimmer.phase() != start);
        shimmer.hide();
        QVERIFY(!shimmer.isRunning());
        shimmer.show();
        QVERIFY(shimmer.isRunning());
        Shimmer::freezeAll(&shimmer, 0.25);
        QVERIFY(!shimmer.isRunning());
        QCOMPARE(shimmer.phase(), 0.25);
    }

    // The account placeholder: a circle of 84 with 10 above, bars 12 high as wide as the space
    // less 20 on each side, gaps of 6.
    void accountShimmer()
    {
        Theme theme;
        AccountShimmer shimmer(theme);
        shimmer.resize(400, shimmer.height());
        QCOMPARE(shimmer.height(), 10 + 84 + 10 + 12 + 6 + 12 + 6);
        QCOMPARE(shimmer.circleRect(), QRectF(158, 10, 84, 84));
        const QList<QRectF> bars = shimmer.barRects();
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[0], QRectF(20, 104, 360, 12));
        QCOMPARE(bars[1].top() - bars[0].bottom(), 6.0);
        QCOMPARE(bars[1].width(), 360.0);
    }
};

KORVANE_TEST_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
