// The kit's costs that every screen pays: switching the theme of a window full of kit widgets
// (target under 150 ms) and painting cached icon glyphs (1,000 under 10 ms).
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "state/ThemeStyle.h"
#include "ui/kit/Divider.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Glyph.h"
#include "ui/kit/GlyphTable.h"
#include "ui/kit/Switch.h"
#include "ui/kit/placeholders/EmptyData.h"
#include "ui/kit/placeholders/Indicator.h"
#include "ui/kit/placeholders/ListTileShimmer.h"
#include "ui/kit/placeholders/SectionHeader.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {
// Runs the loop for a while (the benchmarks do not link the test library).
void runLoop(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (timer.elapsed() < ms);
}

// A window of `count` kit widgets of every kind, shown.
std::unique_ptr<QWidget> kitWindow(Theme& theme, int count)
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    const int columns = 20;
    for (int i = 0; i < count; ++i) {
        QWidget* w = nullptr;
        switch (i % 10) {
        case 0:
            w = new EmptyData(theme, QStringLiteral("Nothing"), {false, false, 24, 10});
            break;
        case 1:
            w = new SectionHeader(theme, ThemeRole::getDesktopSubtitleColor, QStringLiteral("Header"), 12, 700);
            break;
        case 2:
            w = new Indicator(theme, Qt::red, QStringLiteral("Legend"), ThemeRole::getDashboardListTitle);
            break;
        case 3:
            w = new ListTileShimmer(theme);
            static_cast<ListTileShimmer*>(w)->setAnimated(false);
            break;
        case 4:
            w = new Switch;
            break;
        case 5: {
            auto* tile = new QFrame;
            tile->setProperty(ThemeStyle::shapeProperty, QString::fromLatin1(TileShape::roundShapeTile().name));
            w = tile;
            break;
        }
        case 6:
            w = new Divider;
            break;
        case 7:
            w = new QCheckBox(QStringLiteral("Check"));
            break;
        case 8: {
            auto* card = new QFrame;
            card->setObjectName(QLatin1String(ThemeStyle::cardName));
            w = card;
            break;
        }
        default:
            w = new QLabel(QStringLiteral("Label"));
            break;
        }
        grid->addWidget(w, i / columns, i % columns);
    }
    window->resize(1200, 850);
    window->show();
    runLoop(50);
    return window;
}

// One switch: the theme applied (palette, sheet, every widget polished again) and the window
// painted in it. `animate`: the real program's cross-fade snapshot is taken too.
void switchTheme(benchmark::State& state, bool animate)
{
    Theme theme;
    theme.setMode(ThemeMode::Light, false);
    const auto window = kitWindow(theme, int(state.range(0)));
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        QElapsedTimer timer;
        timer.start();
        theme.setMode(dark ? ThemeMode::Dark : ThemeMode::Light, animate);
        window->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (animate) {
            // The fade of the last switch ends before the next one.
            state.PauseTiming();
            runLoop(250);
            state.ResumeTiming();
        }
    }
    state.counters["widgets"] = double(window->findChildren<QWidget*>().size());
}

void BM_ThemeSwitch(benchmark::State& state) { switchTheme(state, false); }
BENCHMARK(BM_ThemeSwitch)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ThemeSwitchWithFade(benchmark::State& state) { switchTheme(state, true); }
BENCHMARK(BM_ThemeSwitchWithFade)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// 1,000 glyph icons from the cache painted on a page.
void BM_PaintCachedGlyphs(benchmark::State& state)
{
    const auto rows = GlyphTable::rows();
    const int count = int(state.range(0));
    const QColor ink = QColor::fromRgba(0xFF525252);
    for (int i = 0; i < count; ++i)
        Glyph::icon(rows[std::size_t(i) % rows.size()].codePoint, 24, ink);
    QImage page(1200, 850, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&page);
        for (int i = 0; i < count; ++i)
            painter.drawPixmap(QPointF((i % 48) * 25, (i / 48) * 25 % 850), Glyph::icon(rows[std::size_t(i) % rows.size()].codePoint, 24, ink));
    }
    state.counters["cached"] = Glyph::cachedCount();
}
BENCHMARK(BM_PaintCachedGlyphs)->Arg(1000)->Unit(benchmark::kMillisecond);

// For comparison: the same glyphs drawn without the cache.
void BM_PaintUncachedGlyphs(benchmark::State& state)
{
    const auto rows = GlyphTable::rows();
    const int count = int(state.range(0));
    QImage page(1200, 850, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&page);
        for (int i = 0; i < count; ++i)
            Glyph::paint(painter, QRectF((i % 48) * 25, (i / 48) * 25 % 850, 24, 24),
                         IconGlyph{IconFont::VarnholtIcons, rows[std::size_t(i) % rows.size()].codePoint, 24, Qt::black});
    }
}
BENCHMARK(BM_PaintUncachedGlyphs)->Arg(1000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("KORVANE_NO_KEYRING", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    Fonts::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
