// Local stores at realistic sizes: a 5 MB log, a secure store of 200 keys, the preferences.
#include "core/AppPaths.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {
QString folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

void fillLog(qint64 bytes)
{
    QFile file(LogHelper::getLogFilePath());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray line(1023, 'x');
    for (qint64 written = 0; written < bytes; written += 1024)
        file.write(line + '\n');
}

void BM_LogAppendTo5MBLog(benchmark::State& state)
{
    fillLog(5 * 1024 * 1024);
    const QString message = QStringLiteral("Error reading data: the server answered 500 Internal Server Error");
    for (auto _ : state)
        LogHelper::writeInLog(message);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogAppendTo5MBLog);

KorvaneSecureStorage& storeWith200Keys()
{
    static KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), folder());
    static bool filled = [] {
        // Realistic mix: token records (~1.5 KB of JSON with JWTs) for 20 spaces, company keys
        // (44 characters of Base64) for the rest.
        for (int i = 0; i < 200; ++i) {
            const int size = i < 20 ? 1100 : 32;
            (void)store.write(QStringLiteral("company-key-") + QString::number(i),
                              QString::fromLatin1(QByteArray(size, char('a' + i % 26)).toBase64()));
        }
        return true;
    }();
    Q_UNUSED(filled);
    return store;
}

void BM_SecureStoreRead200Keys(benchmark::State& state)
{
    auto& store = storeWith200Keys();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.read(QStringLiteral("company-key-") + QString::number(i++ % 200)));
}
BENCHMARK(BM_SecureStoreRead200Keys);

void BM_SecureStoreWrite200Keys(benchmark::State& state)
{
    auto& store = storeWith200Keys();
    int i = 0;
    for (auto _ : state)
        (void)store.write(QStringLiteral("company-key-") + QString::number(i++ % 200), QStringLiteral("new-value"));
}
BENCHMARK(BM_SecureStoreWrite200Keys);

void BM_PreferenceRead(benchmark::State& state)
{
    const PreferenceService prefs(folder());
    for (int i = 0; i < 60; ++i)
        prefs.setValue(QStringLiteral("key") + QString::number(i), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.realOr(QStringLiteral("windowWidth")));
}
BENCHMARK(BM_PreferenceRead);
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
