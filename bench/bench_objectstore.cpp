// The offline cache at vault sizes of 10,000 and 100,000 entries of about 600 bytes of JSON:
// writing a vault's entries, reading them all back, and the offline search by name as a search
// field types (first keystrokes, the first search after a write, the names read after opening).
#include "platform/HeapTuning.h"
#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/objectstore/EntrySearchRunner.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;

namespace {

const QString kSpace = QStringLiteral("bench-space");

LocalDatabaseService service()
{
    LocalDatabaseService::Hooks hooks;
    hooks.isPelm = [] { return false; };
    hooks.currentCloudUser = []() -> QCoro::Task<std::optional<AuthenticatedUser>> {
        AuthenticatedUser user;
        user.canAccessOffline = true;
        co_return user;
    };
    return LocalDatabaseService(hooks).forSpace(kSpace);
}

const QStringList kWords = {"Mail", "Server", "Router", "Bank", "Élan", "Prod", "Backup", "VPN", "Office",
                            "Firewall", "Printer", "Wiki", "Database", "Cloud", "Portal", "Admin"};

// A cloud entry as the service sends it: encrypted data, metadata, audit, keys (~600 bytes of JSON).
// Each vault size has ids of its own: the cache keeps one copy per entry id.
Entry makeEntry(int i, int set)
{
    Entry e;
    e.id = QStringLiteral("%1-4b1c-4d2e-%3-%2").arg(i, 8, 16, QLatin1Char('0')).arg(i * 7919, 12, 16, QLatin1Char('0')).arg(set, 4, 16, QLatin1Char('0'));
    QByteArray cipher(180, Qt::Uninitialized);
    for (auto& c : cipher)
        c = char(QRandomGenerator::global()->bounded(256));
    e.data = QString::fromLatin1(cipher.toBase64());
    EntryMetaData meta;
    meta.name = kWords[i % kWords.size()] + QLatin1Char(' ') + kWords[(i / 16) % kWords.size()] + QLatin1Char(' ') + QString::number(i);
    meta.type = 0;
    meta.connectionType = 26;
    meta.vaultVersion = 6;
    meta.parentId = QStringLiteral("00000000-0000-0000-0000-%1").arg(i % 50, 12, 10, QLatin1Char('0'));
    meta.sensitiveKey = QString::fromLatin1(QByteArray(32, 's').toBase64());
    meta.passwordKey = QString::fromLatin1(QByteArray(32, 'p').toBase64());
    e.metadata = meta;
    Audit audit;
    audit.createdBy = QStringLiteral("6f2c1a7e-0000-4000-8000-000000000001");
    audit.modifiedBy = audit.createdBy;
    audit.createdDate = DateTime::fromUtcMicros(1700000000000000 + i);
    audit.modifiedDate = audit.createdDate;
    audit.createdOn = 4;
    audit.modifiedOn = 4;
    e.audit = audit;
    e.version = QStringLiteral("3");
    e.offlineCreationDate = DateTime::fromUtcMicros(1700000000000000);
    return e;
}

const QList<Entry>& entries(int count, int set)
{
    static QHash<int, QList<Entry>> made;
    // Each size and use has ids of its own.
    const int key = count * 4 + set;
    set = key;
    auto it = made.find(key);
    if (it == made.end()) {
        QList<Entry> list;
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list.append(makeEntry(i, set));
        it = made.insert(key, list);
    }
    return *it;
}

QString vaultOf(int count) { return QStringLiteral("vault-") + QString::number(count); }

void fill(int count)
{
    static QSet<int> filled;
    if (filled.contains(count))
        return;
    auto task = service().putEntries(vaultOf(count), entries(count, 1));
    (void)korvane::test::waitFor(task);
    filled.insert(count);
}

void BM_WriteEntries(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QList<Entry>& list = entries(count, 2);
    for (auto _ : state) {
        auto task = service().putEntries(QStringLiteral("write-") + QString::number(count), list);
        if (!korvane::test::waitFor(task).ok())
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["json bytes"] = double(list.first().toJson().size());
    state.counters["stored bytes"] = double(list.first().toStored().json.size());
}
BENCHMARK(BM_WriteEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same once a search has read the names: every write also keeps them up to date.
void BM_WriteEntriesAfterSearch(benchmark::State& state)
{
    (void)service().searchEntryHits(QStringLiteral("a"));
    BM_WriteEntries(state);
}
BENCHMARK(BM_WriteEntriesAfterSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A whole vault read back, decoded into entries.
void BM_ReadAllEntries(benchmark::State& state)
{
    const int count = int(state.range(0));
    fill(count);
    double freeing = 0;
    for (auto _ : state) {
        auto read = service().getEntriesFromVaultId(vaultOf(count));
        if (!read.ok() || !*read || (*read)->size() != count)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read);
        // Letting go of the entries is the caller's, when it drops the list: timed apart.
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        read = Result<std::optional<QList<Entry>>>(std::optional<QList<Entry>>());
        freeing += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["freeing ms"] = freeing / double(state.iterations());
}
BENCHMARK(BM_ReadAllEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The search answering whole entries: every hit is read and decoded.
void BM_SearchByName(benchmark::State& state, const QString& query)
{
    const int count = int(state.range(0));
    fill(count);
    qsizetype found = 0;
    (void)service().searchEntriesByName(query, vaultOf(count)); // the names are read once after opening
    for (auto _ : state) {
        auto hits = service().searchEntriesByName(query, vaultOf(count));
        if (!hits.ok() || !*hits)
            state.SkipWithError("search failed");
        else
            found = (*hits)->size();
    }
    state.counters["hits"] = double(found);
}
// A query that matches a few dozen names of the vault ("Élan Wiki 1..." and friends).
BENCHMARK_CAPTURE(BM_SearchByName, elan_wiki_1, QStringLiteral("elan wiki 1"))->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Two letters that match an eighth of the names.
BENCHMARK_CAPTURE(BM_SearchByName, ba, QStringLiteral("ba"))->Arg(100000)->Unit(benchmark::kMillisecond);

// The first keystrokes: one or two letters match most names; the search answers ids and names
// from memory, without reading an entry.
void BM_SearchHits(benchmark::State& state, const QString& query)
{
    const int count = 100000;
    fill(count);
    qsizetype found = 0;
    (void)service().searchEntryHits(query, vaultOf(count)); // the names are read once after opening
    for (auto _ : state) {
        auto hits = service().searchEntryHits(query, vaultOf(count));
        if (!hits.ok() || !*hits)
            state.SkipWithError("search failed");
        else
            found = (*hits)->size();
    }
    state.counters["hits"] = double(found);
}
BENCHMARK_CAPTURE(BM_SearchHits, a, QStringLiteral("a"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchHits, ba, QStringLiteral("ba"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchHits, elan_wiki_1, QStringLiteral("elan wiki 1"))->Unit(benchmark::kMillisecond);

// The same first keystroke through the search runner: a worker thread searches a copy of the names.
void BM_SearchRunner(benchmark::State& state)
{
    const int count = 100000;
    fill(count);
    EntrySearchRunner runner(ObjectStores::find(kSpace));
    (void)korvane::test::waitFor(runner.search(QStringLiteral("a"), vaultOf(count)));
    for (auto _ : state) {
        auto hits = korvane::test::waitFor(runner.search(QStringLiteral("a"), vaultOf(count)));
        if (!hits.ok() || !*hits)
            state.SkipWithError("search failed");
    }
}
BENCHMARK(BM_SearchRunner)->Unit(benchmark::kMillisecond);

// The first search after a write: each write keeps the names in memory up to date, so the search
// reads nothing back. The write (one entry renamed) is not timed.
void BM_FirstSearchAfterWrite(benchmark::State& state)
{
    const int count = int(state.range(0));
    fill(count);
    (void)service().searchEntryHits(QStringLiteral("ba"), vaultOf(count));
    Entry renamed = entries(count, 1).at(count / 2);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renamed.metadata->name = QStringLiteral("Bastion ") + QString::number(++round);
        if (!korvane::test::waitFor(service().putEntry(vaultOf(count), renamed)).ok())
            state.SkipWithError("write failed");
        state.ResumeTiming();
        auto hits = service().searchEntryHits(QStringLiteral("ba"), vaultOf(count));
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_FirstSearchAfterWrite)->Arg(100000)->Unit(benchmark::kMillisecond);

// After opening (or after the other window wrote), the names are read from the file once: all of
// them, of every vault written so far (the "names" counter).
void BM_ReadEntryNames(benchmark::State& state)
{
    const int count = int(state.range(0));
    fill(count);
    const QString path = ObjectStores::find(kSpace)->path();
    qsizetype names = 0;
    for (auto _ : state) {
        auto read = ObjectStore::readEntryNames(path);
        if (!read.ok())
            state.SkipWithError("read failed");
        else
            names = read->size();
    }
    state.counters["names"] = double(names);
}
BENCHMARK(BM_ReadEntryNames)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the program does at its start.
    tuneHeapForLargeVaults();
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    if (!ObjectStores::open(kSpace).ok())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ObjectStores::closeAll();
    return 0;
}
