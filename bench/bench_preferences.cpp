// Reads of a large preferences file: the start reads dozens of values, each of which used to
// read and parse the whole file. An unchanged file costs one stat per read; a file another
// process changed costs one parse.
#include "storage/PreferenceService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {
// A preferences file of `keys` text values of about 100 bytes each, written directly.
QString folderWith(int keys)
{
    static QTemporaryDir root;
    const QString folder = root.filePath(QString::number(keys));
    QDir().mkpath(folder);
    QJsonObject map;
    for (int i = 0; i < keys; ++i)
        map.insert(QStringLiteral("key") + QString::number(i), QString(100, QLatin1Char('a' + i % 26)));
    QFile file(folder + QLatin1Char('/') + PreferenceService::defaultFileName());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(map).toJson(QJsonDocument::Compact));
    return folder;
}

void BM_PreferenceReadLargeFile(benchmark::State& state)
{
    const PreferenceService prefs(folderWith(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.realOr(QStringLiteral("windowWidth")));
    state.counters["parses"] = prefs.plainFile().parseCount();
}
BENCHMARK(BM_PreferenceReadLargeFile)->Arg(1000)->Arg(20000);

// Every read follows a write of another instance (the other window): each is a fresh parse.
void BM_PreferenceReadAfterOtherWrite(benchmark::State& state)
{
    const QString folder = folderWith(int(state.range(0)));
    const PreferenceService prefs(folder);
    const PreferenceService other(folder);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other.setValue(QStringLiteral("counter"), QString::number(i++));
        state.ResumeTiming();
        benchmark::DoNotOptimize(prefs.textOr(QStringLiteral("counter")));
    }
}
BENCHMARK(BM_PreferenceReadAfterOtherWrite)->Arg(1000)->Arg(20000);
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("KORVANE_NO_KEYRING", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
