#include "support/Screenshots.h"

#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Glyph.h"
#include "ui/kit/placeholders/Shimmer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>

namespace korvane::test {

namespace {
// A reference matches when no more than this share of its pixels differs by more than the step.
constexpr int kChannelStep = 40;
constexpr double kDifferingShare = 0.002;

const QHash<QString, QString>& englishTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        QFile file(QStringLiteral(":/i18n/en_US.json"));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it)
                texts.insert(it.key(), it.value().toString());
        }
        return texts;
    }();
    return table;
}

QString plain(const QString& text)
{
    QString shown = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    shown.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    return shown.trimmed();
}

QString themeName(bool dark) { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

QString hex(QRgb color) { return QColor::fromRgba(color).name(QColor::HexArgb); }

// The index lists every picture in the folder; several test programs write at once, so it is
// rebuilt under a lock and replaced whole.
void writeIndex()
{
    const QString root = Screenshots::folder();
    QLockFile lock(root + QStringLiteral("/index.lock"));
    if (!lock.tryLock(10000))
        return;
    QMap<QString, QStringList> byArea;
    QDirIterator it(root, {QStringLiteral("*.light.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        const QString stem = path.chopped(int(qstrlen(".light.png")));
        byArea[QFileInfo(stem).path()].append(stem);
    }
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Korvane screenshots</title>"
                                  "<style>body{font-family:sans-serif;background:#ddd}img{max-width:48%;border:1px solid #888;margin:4px}"
                                  "h2{margin-top:32px}</style></head><body>\n<h1>Korvane screenshots</h1>\n");
    for (auto area = byArea.begin(); area != byArea.end(); ++area) {
        html += QStringLiteral("<h2>%1</h2>\n").arg(area.key().toHtmlEscaped());
        QStringList stems = area.value();
        stems.sort();
        for (const QString& stem : stems)
            html += QStringLiteral("<h3>%1</h3><a href=\"%2.light.png\"><img src=\"%2.light.png\"></a>"
                                   "<a href=\"%2.dark.png\"><img src=\"%2.dark.png\"></a>\n")
                        .arg(QFileInfo(stem).fileName().toHtmlEscaped(), stem.toHtmlEscaped());
    }
    html += QStringLiteral("</body></html>\n");
    QSaveFile file(root + QStringLiteral("/index.html"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(html.toUtf8());
        file.commit();
    }
}
} // namespace

bool Screenshots::isBlank(const QImage& picture)
{
    if (picture.isNull())
        return true;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

QRgb Screenshots::borderColor(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    const int w = image.width(), h = image.height();
    for (int x = 0; x < w; ++x) {
        ++counts[image.pixel(x, 0)];
        ++counts[image.pixel(x, h - 1)];
    }
    for (int y = 1; y < h - 1; ++y) {
        ++counts[image.pixel(0, y)];
        ++counts[image.pixel(w - 1, y)];
    }
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best || (it.value() == best && it.key() < most)) {
            best = it.value();
            most = it.key();
        }
    return most;
}

QStringList Screenshots::visibleTexts(QWidget* root)
{
    QStringList texts;
    const auto add = [&texts](const QString& text) {
        const QString shown = plain(text);
        if (!shown.isEmpty())
            texts.append(shown);
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w != root && !w->isVisibleTo(root))
            continue;
        add(w->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            add(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add(button->text());
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            add(field->text());
            add(field->placeholderText());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            add(box->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            add(combo->currentText());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        } else if (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w)) {
            for (QAction* action : w->actions())
                if (action->isVisible())
                    add(action->text());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < std::min(model->rowCount(), 500); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    add(model->index(row, column).data(Qt::DisplayRole).toString());
        }
    }
    return texts;
}

bool Screenshots::isUntranslatedKey(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("\\s"))))
        return false;
    const auto& table = englishTable();
    if (const auto it = table.constFind(t); it != table.cend() && it.value() != t)
        return true;
    // Key-shaped: the prefixes of label, button, menu and group keys, or a long run of joined
    // capitalised words such as "NoAttachmentsFound".
    static const QRegularExpression prefixed(QStringLiteral("^(lbl|but|btn|mnu|gb|msg|txt|tip|err|hint)[A-Z0-9_]\\w*$"));
    static const QRegularExpression joined(QStringLiteral("^[A-Z][A-Za-z0-9]{9,}$"));
    if (prefixed.match(t).hasMatch())
        return true;
    if (!joined.match(t).hasMatch())
        return false;
    int upper = 0;
    for (QChar c : t)
        upper += c.isUpper() ? 1 : 0;
    return upper >= 3 && upper < t.size() / 2;
}

Screenshots::Shot Screenshots::take(QWidget* window, const QString& name, Theme& theme, Layout layout)
{
    Shot shot;
    if (!window || !window->isWindow()) {
        shot.problems << QStringLiteral("%1: only a top-level widget can be photographed").arg(name);
        return shot;
    }
    if (const QStringList missing = Fonts::install(); !missing.isEmpty())
        shot.problems << QStringLiteral("fonts missing: ") + missing.join(QStringLiteral(", "));
    const ThemeMode before = theme.mode();
    QDir().mkpath(folder() + QLatin1Char('/') + QFileInfo(name).path());
    window->resize(size(layout));
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        shot.problems << QStringLiteral("%1: the window was not shown").arg(name);
    for (const bool dark : {false, true}) {
        // Without the cross-fade, which would lie over the picture for a moment.
        theme.setMode(dark ? ThemeMode::Dark : ThemeMode::Light, false);
        Shimmer::freezeAll(window);
        QCoreApplication::processEvents();
        // A new style sheet re-polishes every widget, and some (a drop-down sized to its contents)
        // resize themselves at once while their layout's new pass still waits in the queue: run
        // the waiting layout passes before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        (dark ? shot.dark : shot.light) = picture;
        const QString label = name + QLatin1Char(' ') + themeName(dark);
        if (picture.size() != size(layout))
            shot.problems << QStringLiteral("%1: %2 x %3 pixels drawn").arg(label).arg(picture.width()).arg(picture.height());
        if (isBlank(picture))
            shot.problems << QStringLiteral("%1: the picture is blank").arg(label);
        const QRgb scaffold = ThemeHelper::getPlatformBackgroundColor(theme).rgba();
        if (const QRgb border = borderColor(picture); border != scaffold)
            shot.problems << QStringLiteral("%1: the page background is %2, not the scaffold colour %3").arg(label, hex(border), hex(scaffold));
        for (const QString& text : visibleTexts(window))
            if (isUntranslatedKey(text))
                shot.problems << QStringLiteral("%1: untranslated key \"%2\" is shown").arg(label, text);
        for (const IconGlyph& glyph : Glyph::takeUnmapped())
            shot.problems << QStringLiteral("%1: glyph U+%2 of font %3 has no mapping")
                                 .arg(label, QString::number(uint(glyph.codePoint), 16).toUpper())
                                 .arg(int(glyph.font));
        const QString file = folder() + QLatin1Char('/') + name + QLatin1Char('.') + themeName(dark) + QStringLiteral(".png");
        if (!picture.save(file))
            shot.problems << QStringLiteral("%1: could not save %2").arg(label, file);
    }
    theme.setMode(before, false);
    writeIndex();
    return shot;
}

QString Screenshots::compare(const QImage& picture, const QString& reference)
{
    const QString path = QStringLiteral(KORVANE_TEST_FIXTURES "/screenshots/") + reference + QStringLiteral(".png");
    if (qEnvironmentVariable("KORVANE_UPDATE_SCREENSHOTS") == QStringLiteral("1")) {
        QDir().mkpath(QFileInfo(path).path());
        // Compressed hardest: the references live in the repository.
        return picture.save(path, "PNG", 0) ? QString() : QStringLiteral("could not write the reference %1").arg(path);
    }
    QImage expected(path);
    if (expected.isNull())
        return QStringLiteral("no reference picture %1 (KORVANE_UPDATE_SCREENSHOTS=1 makes it)").arg(path);
    expected = expected.convertToFormat(QImage::Format_ARGB32);
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    if (expected.size() != actual.size())
        return QStringLiteral("%1: %2 x %3 pixels, the reference has %4 x %5")
            .arg(reference)
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    QImage difference(actual.size(), QImage::Format_ARGB32);
    difference.fill(Qt::white);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int step = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                       std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
            if (step > kChannelStep) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    const qint64 allowed = qint64(double(actual.width()) * actual.height() * kDifferingShare);
    if (differing <= allowed)
        return {};
    const QString diffFile = folder() + QLatin1Char('/') + reference + QStringLiteral(".diff.png");
    QDir().mkpath(QFileInfo(diffFile).path());
    difference.save(diffFile);
    return QStringLiteral("%1: %2 pixels differ from the reference (%3 allowed); see %4").arg(reference).arg(differing).arg(allowed).arg(diffFile);
}

} // namespace korvane::test
