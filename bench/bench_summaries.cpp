// A server vault's condensed tree at a large size: 50,000 nodes of about 3 KB each, every one of
// the 116 keys present. Read from the server's JSON, stored in the space's offline cache, read back
// offline, and the memory a reading takes at its peak against the size of the text.
#include "platform/HeapTuning.h"
#include "records/server/PartialConnection.h"
#include "storage/LocalDatabaseService.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;
using namespace korvane::records;

namespace {

constexpr int kFolders = 500;
constexpr int kEntriesPerFolder = 99; // with the folders: 50,000 nodes under the root
const QString kSpace = QStringLiteral("bench-summaries");

QString uuid(int n, int salt)
{
    return QStringLiteral("%1-4c1b-4f2e-9a7d-%2").arg(n * 7919 + salt, 8, 16, QLatin1Char('0')).arg(n, 12, 16, QLatin1Char('0'));
}

// A node as a server sends it: every key present (most of its 3 KB are the keys), a small icon,
// the user's rights, and a check-out on every tenth entry.
PartialConnectionModel node(int n, bool folder)
{
    PartialConnectionModel m;
    m.id = uuid(n, 1);
    m.repositoryId = uuid(0, 9);
    m.parentId = uuid(n / kEntriesPerFolder, 2);
    m.name = QStringLiteral("Router admin – rack %1").arg(n);
    m.connectionType = folder ? ConnectionType::Group : ConnectionType::RDPConfigured;
    m.connectionSubType = QStringLiteral("Standard");
    m.description = QStringLiteral("Remote desktop of the build machine in rack %1, second row").arg(n);
    m.userName = QStringLiteral("svc-build-%1").arg(n % 97);
    m.domain = QStringLiteral("corp.example");
    m.group = QStringLiteral("Datacentre\\Rack %1").arg(n / kEntriesPerFolder);
    m.groupName = QStringLiteral("Rack %1").arg(n / kEntriesPerFolder);
    // Folders carry their own icon; entries the built-in one named below.
    m.image = folder ? QString::fromLatin1(QByteArray(1200, char('a' + n % 26)).toBase64()) : QString();
    m.imageName = QStringLiteral("[#3366CC]");
    m.keywords = QStringLiteral("build rdp rack");
    m.createdBy = QStringLiteral("admin");
    m.createdDate = QStringLiteral("2024-03-05T14:07:09.25");
    m.modifiedBy = QStringLiteral("admin");
    m.modifiedDate = QStringLiteral("2024-06-01T08:00:00");
    m.templateGroup = QList<QString>{QStringLiteral("Servers"), QStringLiteral("Build")};
    m.password = QStringLiteral("never-stored");
    m.customField1Value = QStringLiteral("asset-%1").arg(n);
    m.customField1ValueSensitive = QStringLiteral("pin-%1").arg(n);
    IsarMapEntity data;
    data.insert(QStringLiteral("userName"), JsonRaw{QByteArray("\"svc\"")});
    m.data = data;
    PartialConnectionPermissions rights;
    rights.canView = rights.canExecute = rights.canViewPassword = true;
    m.permissions = rights;
    m.connectionStateInformationDetail = QList<ConnectionStateInformationDetail>{};
    if (n % 10 == 0) {
        ConnectionStateInformationDetail state;
        state.connectionID = m.id;
        state.userID = QStringLiteral("u-%1").arg(n % 13);
        m.connectionStateInformationDetail->append(state);
    }
    m.statusDescriptor = QList<JsonRaw>{};
    m.statusMessages = QList<JsonRaw>{};
    m.logs = QList<JsonRaw>{};
    m.accessRequestResolvedAuthorizers = QList<JsonRaw>{};
    m.customFieldEntities = QList<CustomFieldEntity>{};
    m.defaultDataSourcePermissions = QList<DataSourcePermission>{};
    m.isSensitiveDataLoaded = false;
    m.supportSessionRecording = false;
    m.minimumLengthCount = m.minimumLowerCaseCount = m.minimumNumericCount = m.minimumSymbolCount = m.minimumUpperCaseCount = 0;
    m.passwordTemplateId = QString();
    m.accessRequestApprovedExpirationDate = QString();
    m.activeAccessRequestId = QString();
    return m;
}

const QByteArray& treeText()
{
    static const QByteArray text = [] {
        PartialConnectionModel root = node(0, true);
        QList<PartialConnectionModel> folders;
        for (int f = 0; f < kFolders; ++f) {
            PartialConnectionModel folder = node(1 + f * (kEntriesPerFolder + 1), true);
            QList<PartialConnectionModel> entries;
            for (int e = 0; e < kEntriesPerFolder; ++e)
                entries.append(node(2 + f * (kEntriesPerFolder + 1) + e, false));
            folder.partialConnections = std::move(entries);
            folders.append(std::move(folder));
        }
        root.partialConnections = std::move(folders);
        return root.toJson();
    }();
    return text;
}

PartialConnectionModelCollection readTree()
{
    auto tree = PartialConnectionModelCollection::fromJson(treeText());
    if (!tree.ok())
        qFatal("%s", qPrintable(tree.error().message));
    return std::move(tree).value();
}

LocalDatabaseService cache()
{
    LocalDatabaseService::Hooks hooks;
    hooks.isPelm = [] { return true; };
    hooks.currentServerUser = [](QString) -> QCoro::Task<std::optional<UserEntity>> {
        UserEntity user;
        user.id = QStringLiteral("server-user");
        co_return std::optional<UserEntity>(user);
    };
    return LocalDatabaseService(hooks).forSpace(kSpace);
}

double statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ReadTreeFromJson(benchmark::State& state)
{
    const QByteArray& text = treeText();
    for (auto _ : state) {
        auto tree = PartialConnectionModelCollection::fromJson(text);
        if (!tree.ok())
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.size());
    state.counters["bytes_per_node"] = double(text.size()) / (kFolders * (kEntriesPerFolder + 1));
}
BENCHMARK(BM_ReadTreeFromJson)->Unit(benchmark::kMillisecond);

void BM_StoreTree(benchmark::State& state)
{
    const PartialConnectionModelCollection tree = readTree();
    for (auto _ : state) {
        const auto put = test::waitFor(cache().putPartialConnection(tree));
        if (!put.ok())
            state.SkipWithError(qPrintable(put.error().message));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kFolders * (kEntriesPerFolder + 1));
}
BENCHMARK(BM_StoreTree)->Unit(benchmark::kMillisecond);

void BM_ReadTreeOffline(benchmark::State& state)
{
    PartialConnectionModelCollection tree = readTree();
    const QString vault = *tree.repositoryId;
    if (!test::waitFor(cache().putPartialConnection(std::move(tree))).ok())
        state.SkipWithError("storing failed");
    for (auto _ : state) {
        auto back = cache().getPartialConnectionTree(vault);
        if (!back.ok() || !*back || (*back)->partialConnections->size() != kFolders)
            state.SkipWithError("reading back failed");
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kFolders * (kEntriesPerFolder + 1));
}
BENCHMARK(BM_ReadTreeOffline)->Unit(benchmark::kMillisecond);

// The resident memory at the reading's peak, beyond what the process held before, against the
// text's size (the text itself is held before and not counted).
void BM_PeakMemoryOfReading(benchmark::State& state)
{
    const QByteArray& text = treeText();
    double ratio = 0;
    for (auto _ : state) {
        const double before = statusKilobytes("VmRSS:");
        resetPeak();
        {
            auto tree = PartialConnectionModelCollection::fromJson(text);
            benchmark::DoNotOptimize(tree);
        }
        ratio = (statusKilobytes("VmHWM:") - before) * 1024 / double(text.size());
    }
    state.counters["peak_per_text_byte"] = ratio;
    state.counters["text_MB"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(BM_PeakMemoryOfReading)->Unit(benchmark::kMillisecond)->Iterations(1);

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
