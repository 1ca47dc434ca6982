// The password bars and the entry-type chart as drawn: which segments are lit and in which colour
// (read back from the pixels), captions, what a missing level draws, the pie's angles and the
// legend's lines. Screenshots of each block in both themes go to screenshots/kit.
#include "core/AppLocalizations.h"
#include "records/local/DecryptedEntry.h"
#include "state/DashboardEntryTypeWidget.h"
#include "state/Theme.h"
#include "support/TestMain.h"
#include "ui/kit/ChartLegend.h"
#include "ui/kit/EntryTypeChart.h"
#include "ui/kit/PasswordOccurenceBar.h"
#include "ui/kit/PasswordStrengthBar.h"
#include "ui/kit/PieChart.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdlib>

using namespace korvane;
using namespace korvane::records;

Q_DECLARE_METATYPE(std::optional<PasswordQualityEstimator>)

namespace {
// The colour drawn in the middle of each segment, "-" for the divider colour. The divider is
// translucent, so what shows is the divider over the bar's own background.
QStringList drawnSegments(SegmentBar& bar, const Theme& theme)
{
    const QImage image = bar.grab().toImage();
    QImage unlit(1, 1, QImage::Format_ARGB32);
    unlit.fill(bar.palette().color(bar.backgroundRole()));
    {
        QPainter painter(&unlit);
        painter.fillRect(0, 0, 1, 1, theme.tokens().divider);
    }
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    QStringList out;
    for (int i = 0; i < SegmentBar::kSegments; ++i) {
        const QRgb pixel = image.pixel(bar.segmentRect(i).center());
        out << (near(pixel, unlit.pixel(0, 0)) ? QStringLiteral("-") : QColor::fromRgba(pixel).name(QColor::HexArgb));
    }
    return out;
}

QString folder()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/kit");
    QDir().mkpath(path);
    return path;
}

DecryptedEntry entryOf(ConnectionType kind)
{
    DecryptedEntry e;
    Connection c;
    c.setConnectionType(kind);
    e.connection = c;
    return e;
}
} // namespace

class TestKitGauges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void strengthBars_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<std::optional<PasswordQualityEstimator>>("level");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("captionKey");
        using L = PasswordQualityEstimator;
        const QString good = QStringLiteral("#ffcdff00");
        const QString grey = QStringLiteral("#ffeeeeee");
        const int fixed = int(PasswordStrengthBar::Variant::FixedSegment);
        const int expanding = int(PasswordStrengthBar::Variant::Expanding);
        const int generator = int(PasswordStrengthBar::Variant::Generator);
        QTest::newRow("good, fixed") << fixed << std::optional<L>(L::good) << QStringList{good, good, good, "-", "-"} << "PasswordQualityEstimator_Good";
        QTest::newRow("good, expanding") << expanding << std::optional<L>(L::good) << QStringList{good, good, good, "-", "-"} << "PasswordQualityEstimator_Good";
        QTest::newRow("perfect is grey") << fixed << std::optional<L>(L::perfect) << QStringList{grey, grey, grey, grey, grey} << "PasswordQualityEstimator_Perfect";
        QTest::newRow("very weak") << fixed << std::optional<L>(L::veryWeak) << QStringList{"#ffef5350", "-", "-", "-", "-"} << "PasswordQualityEstimator_VeryWeak";
        QTest::newRow("weak") << expanding << std::optional<L>(L::weak) << QStringList{"#fff6a821", "#fff6a821", "-", "-", "-"} << "PasswordQualityEstimator_Weak";
        QTest::newRow("very strong") << generator << std::optional<L>(L::veryStrong) << QStringList(5, "#ff326419") << "";
        QTest::newRow("forbidden lights one") << fixed << std::optional<L>(L::forbidden) << QStringList{grey, "-", "-", "-", "-"} << "PasswordQualityEstimator_Forbidden";
        QTest::newRow("generator without a level") << generator << std::optional<L>() << QStringList{grey, "-", "-", "-", "-"} << "";
    }
    void strengthBars()
    {
        QFETCH(int, variant);
        QFETCH(std::optional<PasswordQualityEstimator>, level);
        QFETCH(QStringList, segments);
        QFETCH(QString, captionKey);
        Theme theme;
        theme.setMode(ThemeMode::Light);
        PasswordStrengthBar bar(theme, PasswordStrengthBar::Variant(variant), QMargins(4, 4, 4, 4), 30);
        bar.setLevel(level);
        bar.resize(bar.sizeHint().expandedTo(QSize(320, 0)));
        QCOMPARE(drawnSegments(bar, theme), segments);
        QCOMPARE(bar.caption(), captionKey.isEmpty() ? QString() : tr_(captionKey));
    }

    // The expanding and fixed bars draw nothing without a level; the generator bar draws one grey segment.
    void missingLevel()
    {
        Theme theme;
        for (auto variant : {PasswordStrengthBar::Variant::Expanding, PasswordStrengthBar::Variant::FixedSegment}) {
            PasswordStrengthBar bar(theme, variant);
            bar.setLevel(std::nullopt);
            QVERIFY(!bar.isDrawn());
            QCOMPARE(bar.sizeHint(), QSize(0, 0));
            bar.setLevel(PasswordQualityEstimator::strong);
            QVERIFY(bar.isDrawn());
            QCOMPARE(bar.litSegments(), 4);
        }
        PasswordStrengthBar generator(theme, PasswordStrengthBar::Variant::Generator);
        QVERIFY(generator.isDrawn());
        QCOMPARE(generator.litSegments(), 1);
        QVERIFY(generator.caption().isEmpty());
    }

    // 2 among 5 lights the four left segments in the Low colour, captioned "2 - Low".
    void occurrenceBar()
    {
        Theme theme;
        theme.setMode(ThemeMode::Dark);
        PasswordOccurenceBar bar(theme);
        bar.setOccurrence(2, 5);
        bar.resize(bar.sizeHint());
        QCOMPARE(drawnSegments(bar, theme), (QStringList{"#ff32cd32", "#ff32cd32", "#ff32cd32", "#ff32cd32", "-"}));
        QCOMPARE(bar.caption(), QStringLiteral("2 - ") + tr_(QStringLiteral("PasswordOccurrence_Low")));
        bar.setOccurrence(5, 5);
        QCOMPARE(bar.litSegments(), 1);
        QCOMPARE(bar.litColor(), QColor::fromRgba(0xFFFF0000));
        // The caption gives way before the segments do.
        QVERIFY(bar.minimumSizeHint().width() < bar.sizeHint().width());
    }

    void pieAngles()
    {
        PieChart pie;
        pie.setSections({{3, 0xFFEB7800, 40, {}}, {1, 0xFFEBB450, 40, {}}});
        QCOMPARE(pie.spans(), (QList<double>{270.0, 90.0}));
        QCOMPARE(pie.sizeHint(), QSize(88, 88));
        pie.resize(120, 120);
        const QImage image = pie.grab().toImage();
        // Clockwise from the top: the right and bottom are the first section, the upper left the second.
        QCOMPARE(image.pixel(95, 60), QRgb(0xFFEB7800));
        QCOMPARE(image.pixel(60, 95), QRgb(0xFFEB7800));
        QCOMPARE(image.pixel(40, 40), QRgb(0xFFEBB450));
        pie.setSections({{5, 0xFF44A8FF, 40, {}}});
        QCOMPARE(pie.grab().toImage().pixel(60, 60), QRgb(0xFF44A8FF));
    }

    void chart()
    {
        Theme theme;
        DashboardEntryTypeWidget model;
        EntryTypeChart chart(theme);
        QVERIFY(chart.isEmpty());
        QVERIFY(chart.pie()->isHidden());
        model.initEntriesTypesChart(QList<DecryptedEntry>{entryOf(ConnectionType::Credential), entryOf(ConnectionType::Group),
                                                          entryOf(ConnectionType::Credential), entryOf(ConnectionType::Credential)});
        chart.setModel(model);
        QVERIFY(!chart.isEmpty());
        QCOMPARE(chart.legend()->texts(), (QStringList{tr_(QStringLiteral("lblFolder")) + QStringLiteral(" (1)"),
                                                       tr_(QStringLiteral("lblCredential")) + QStringLiteral(" (3)")}));
        QCOMPARE(chart.pie()->sections().size(), 2);
    }

    // Every block in both themes, for a person to look at.
    void screenshots()
    {
        Theme theme;
        DashboardEntryTypeWidget model;
        QList<DecryptedEntry> entries;
        for (auto [kind, count] : {std::pair{ConnectionType::Credential, 7}, {ConnectionType::Group, 3}, {ConnectionType::RDPConfigured, 5},
                                   {ConnectionType::Document, 2}, {ConnectionType::DataEntry, 4}, {ConnectionType::VPN, 1}})
            for (int i = 0; i < count; ++i)
                entries.append(entryOf(kind));
        model.initEntriesTypesChart(entries);
        for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            theme.setMode(mode);
            const QString suffix = mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            QWidget page;
            page.setAttribute(Qt::WA_StyledBackground);
            page.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&page);
            using L = PasswordQualityEstimator;
            for (L level : {L::veryWeak, L::weak, L::good, L::strong, L::veryStrong, L::perfect}) {
                auto* bar = new PasswordStrengthBar(theme, PasswordStrengthBar::Variant::Expanding, QMargins(10, 4, 10, 4));
                bar->setLevel(level);
                layout->addWidget(bar);
            }
            auto* fixedBar = new PasswordStrengthBar(theme, PasswordStrengthBar::Variant::FixedSegment, QMargins(10, 4, 10, 4));
            fixedBar->setLevel(L::good);
            layout->addWidget(fixedBar);
            auto* generatorBar = new PasswordStrengthBar(theme, PasswordStrengthBar::Variant::Generator, {}, 40);
            generatorBar->setLevel(L::strong);
            layout->addWidget(generatorBar);
            for (auto [count, total] : {std::pair{1, 5}, {2, 5}, {9, 100}, {5, 5}}) {
                auto* occurrence = new PasswordOccurenceBar(theme, QMargins(10, 4, 10, 4));
                occurrence->setOccurrence(count, total);
                layout->addWidget(occurrence);
            }
            auto* chart = new EntryTypeChart(theme);
            chart->setModel(model);
            chart->setMinimumHeight(200);
            layout->addWidget(chart);
            page.resize(420, 620);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QVERIFY(page.grab().save(folder() + QStringLiteral("/gauges.%1.png").arg(suffix)));
        }
    }
};

KORVANE_TEST_MAIN(TestKitGauges)
#include "tst_kitgauges.moc"
