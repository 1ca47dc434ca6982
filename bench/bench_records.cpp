// Reading and writing cloud records: 100,000 entries (about 600 bytes of JSON each) and 1,000
// vaults with permissions; the server entry record (full payloads, a vault of typical entries held
// in memory, the property search over it); and the JSON libraries the record readers were chosen
// among.
#include "records/cloud/Entry.h"
#include "records/cloud/Vault.h"
#include "platform/HeapTuning.h"
#include "records/server/Connection.h"

#include <QFile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <simdjson.h>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#define KORVANE_HAVE_NLOHMANN 1
#endif

using namespace korvane;
using namespace korvane::records;

namespace {

constexpr int kEntries = 100000;
constexpr int kVaults = 1000;

QString uuid(int n, int salt)
{
    return QStringLiteral("%1-4c1b-4f2e-9a7d-%2").arg(n * 7919 + salt, 8, 16, QLatin1Char('0')).arg(n, 12, 16, QLatin1Char('0'));
}

// A list entry as the service sends it: about 600 bytes of JSON.
Entry makeEntry(int n)
{
    Entry e;
    e.id = uuid(n, 1);
    Audit a;
    a.createdBy = uuid(n % 50, 2);
    a.createdDate = DateTime::fromUtcMicros(1700000000000000LL + std::int64_t(n) * 1234567);
    a.createdOn = 10;
    a.modifiedDate = DateTime::fromUtcMicros(1710000000000000LL + std::int64_t(n) * 7654321);
    e.audit = a;
    e.data = QString(QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5ejAxMjM0NTY3ODkrLw==")).left(40 + n % 40);
    EntryMetaData m;
    m.name = QStringLiteral("Router admin – rack %1").arg(n);
    m.type = 0;
    m.parentId = uuid(n / 20, 3);
    m.connectionType = 26;
    e.metadata = m;
    e.attachments.emplace();
    e.version = QStringLiteral("3");
    if (n % 4 == 0) {
        EntryPermission p = EntryPermission::empty();
        p.viewEntries = true;
        p.viewPassword = n % 3 == 0;
        e.aggregatedUserPermissions = p;
    }
    return e;
}

Vault makeVault(int n)
{
    Vault v;
    v.id = uuid(n, 5);
    v.name = QStringLiteral("Vault %1").arg(n);
    v.description = QStringLiteral("Shared vault of team %1").arg(n % 30);
    v.type = 1;
    v.state = 0;
    v.version = 6;
    v.visibility = 0;
    VaultPermissions assignments;
    assignments.users.emplace();
    assignments.groups.emplace();
    for (int u = 0; u < 20; ++u) {
        VaultPermissionRole role = VaultPermissionRole::fromVaultPermission(uuid(u % 4, 6), u % 2 ? VaultPermission::admin() : VaultPermission::empty());
        assignments.users->insert(uuid(u, 7), role);
    }
    for (int g = 0; g < 5; ++g)
        assignments.groups->insert(uuid(g, 8), VaultPermissionRole::fromVaultPermission(uuid(g, 6), VaultPermission::admin()));
    v.vaultPermissions = assignments;
    v.aggregatedUserPermissions = VaultPermission::admin();
    v.vaultContentType = VaultContentType::Everything;
    return v;
}

// The service leaves out keys without value, so its list body is smaller than what the writer,
// which writes every key, gives back.
QByteArray withoutNulls(const QByteArray& json)
{
    static const QRegularExpression nullPair(QStringLiteral(R"((,"[A-Za-z]+":null(?=[,}]))|("[A-Za-z]+":null,))"));
    return QString::fromUtf8(json).remove(nullPair).toUtf8();
}

const QByteArray& entriesBody()
{
    static const QByteArray body = [] {
        QList<Entry> entries;
        entries.reserve(kEntries);
        for (int n = 0; n < kEntries; ++n)
            entries.append(makeEntry(n));
        return withoutNulls(Entry::listToJson(entries));
    }();
    return body;
}

const QByteArray& vaultsBody()
{
    static const QByteArray body = [] {
        QList<Vault> vaults;
        for (int n = 0; n < kVaults; ++n)
            vaults.append(makeVault(n));
        return Vault::listToJson(vaults);
    }();
    return body;
}

void reportBytes(benchmark::State& state, qsizetype bytes, int items)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * items);
    state.counters["bytes_per_item"] = double(bytes) / items;
}

// ---- the records themselves ----------------------------------------------------------------

void BM_ReadEntries(benchmark::State& state)
{
    const QByteArray& body = entriesBody();
    for (auto _ : state) {
        auto entries = Entry::listFromJson(body);
        if (!entries.ok() || entries.value().size() != kEntries)
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(entries);
    }
    reportBytes(state, body.size(), kEntries);
}
BENCHMARK(BM_ReadEntries)->Unit(benchmark::kMillisecond);

void BM_WriteEntries(benchmark::State& state)
{
    const QList<Entry> entries = Entry::listFromJson(entriesBody()).value();
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray out = Entry::listToJson(entries);
        size = out.size();
        benchmark::DoNotOptimize(out);
    }
    reportBytes(state, size, kEntries);
}
BENCHMARK(BM_WriteEntries)->Unit(benchmark::kMillisecond);

void BM_ReadVaults(benchmark::State& state)
{
    const QByteArray& body = vaultsBody();
    for (auto _ : state) {
        auto vaults = Vault::listFromJson(body);
        if (!vaults.ok() || vaults.value().size() != kVaults)
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(vaults);
    }
    reportBytes(state, body.size(), kVaults);
}
BENCHMARK(BM_ReadVaults)->Unit(benchmark::kMillisecond);

void BM_WriteVaults(benchmark::State& state)
{
    const QList<Vault> vaults = Vault::listFromJson(vaultsBody()).value();
    for (auto _ : state) {
        QByteArray out = Vault::listToJson(vaults);
        benchmark::DoNotOptimize(out);
    }
    reportBytes(state, vaultsBody().size(), kVaults);
}
BENCHMARK(BM_WriteVaults)->Unit(benchmark::kMillisecond);

void BM_StoreEntries(benchmark::State& state)
{
    const QList<Entry> entries = Entry::listFromJson(entriesBody()).value();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const Entry& e : entries)
            total += e.toStored().json.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kEntries);
}
BENCHMARK(BM_StoreEntries)->Unit(benchmark::kMillisecond);

// ---- the server entry record ------------------------------------------------------------------

constexpr int kFullPayloads = 10000;
constexpr int kTypicalEntries = 100000;

const QStringList kHostWords = {"mail", "server", "router", "bank", "prod", "backup", "vpn", "office", "firewall", "wiki"};

// An entry as a vault list carries it: identity, folder, kind, host, dates, audit texts, a few
// settings, metadata and credentials; about 600 bytes once the absent keys are left out.
Connection makeTypicalEntry(int n)
{
    Connection c;
    c.setId(uuid(n, 11));
    c.setName(n % 4 == 0 ? QStringLiteral("Router admin – rack %1").arg(n) : QStringLiteral("%1 %2 %3").arg(kHostWords[n % 10], kHostWords[(n / 10) % 10]).arg(n));
    c.setGroup(QStringLiteral("Infrastructure\\Site %1\\%2").arg(n % 40).arg(kHostWords[(n / 7) % 10]));
    c.setConnectionType(n % 3 ? ConnectionType::RDPConfigured : ConnectionType::Credential);
    c.setHost(QStringLiteral("%1-%2.corp.example.net").arg(kHostWords[n % 10]).arg(n));
    c.setHostPort(3389);
    c.setRepositoryID(uuid(n % 30, 12));
    c.setCreatedBy(QStringLiteral("jdoe@corp.example.net"));
    c.setCreationDateTime(DateTime::fromUtcMicros(1700000000000000LL + std::int64_t(n) * 1234567));
    c.setUpdatedBy(QStringLiteral("asmith@corp.example.net"));
    c.setUpdateDateTime(DateTime::fromUtcMicros(1710000000000000LL + std::int64_t(n) * 7654321));
    c.setSortPriority(n % 100);
    c.setIsPrivate(false);
    c.setDisplayMode(ConnectionDisplayMode::Embedded);
    if (n % 5 == 0)
        c.setDescription(QStringLiteral("Géré par l'équipe réseau, salle %1").arg(n % 12));
    ConnectionMetaInformation meta;
    meta.setCustomField1Value(QStringLiteral("asset-%1").arg(n));
    meta.setExpiration(DateTime::fromFields(2027, 1, 1, 0, 0, 0, 0, false));
    c.setMetaInformation(meta);
    CredentialsConnection credentials;
    credentials.credentialType = 0;
    credentials.extras.append(JsonExtra{QStringLiteral("UserName"), QByteArray("\"administrator\"")});
    credentials.extras.append(JsonExtra{QStringLiteral("SafePassword"), QByteArray("\"c2FmZS1wYXNzd29yZC1ieXRlcw==\"")});
    c.setCredentials(credentials);
    return c;
}

// A full payload: a typical entry with its session settings (switches, choices and numbers more
// than texts, as the server keeps them), metadata with custom fields, credentials with a password
// list, remote-desktop settings and events records, and children; 2 to 8 KB once the absent keys
// are left out.
Connection makeFullEntry(int n)
{
    Connection c = makeTypicalEntry(n);
    c.setAlternateShell(QStringLiteral("C:\\Windows\\explorer.exe"));
    c.setCommandLine(QStringLiteral("mstsc /v:%1-%2.corp.example.net").arg(kHostWords[n % 10]).arg(n));
    c.setUrl(QStringLiteral("https://%1.corp.example.net/console").arg(n));
    c.setWebBrowserUrl(QStringLiteral("https://%1.corp.example.net/").arg(n));
    c.setConnectionSubType(QStringLiteral("Windows"));
    c.setCreationDateTimeString(QStringLiteral("2024-03-05 14:07:09"));
    c.setUpdateDateTimeString(QStringLiteral("2024-03-06 09:12:44"));
    c.setHostUserName(QStringLiteral("CORP\\administrator"));
    c.setHostDomain(QStringLiteral("corp.example.net"));
    c.setIdString(uuid(n, 15));
    c.setStatus(QStringLiteral("{B299F468-BC24-43cb-9417-4FEDFC813E7C}"));
    c.setRdpScreenHeight(1080);
    c.setRdpScreenWidth(1920);
    c.setChildrenCount(n % 3);
    c.setDocumentSize(0);
    c.setAutomaticallyCloseInterval(2.5);
    c.setGroups(QList<std::optional<QString>>{QStringLiteral("Infrastructure"), QStringLiteral("Servers")});
    c.setTag(JsonRaw{QByteArray(R"({"owner":"ops","tier":2})")});
    for (auto set : {&Connection::setAlwaysAskForResources, &Connection::setAutoReconnection, &Connection::setConsole,
                     &Connection::setDesktopComposition, &Connection::setDisableBitmapCache, &Connection::setDisableFullWindowDrag,
                     &Connection::setDisableMenuAnims, &Connection::setDisableThemes, &Connection::setDisableWallpaper,
                     &Connection::setDisplayConnectionBar, &Connection::setFontSmoothing, &Connection::setSpan,
                     &Connection::setUsesClipboard, &Connection::setUsesDevices, &Connection::setUsesHardDrives,
                     &Connection::setUsesPrinters, &Connection::setUsesSerialPorts, &Connection::setUsesSmartDevices,
                     &Connection::setAutomaticallyClose, &Connection::setEncrypt, &Connection::setIsFavorite,
                     &Connection::setIsTemplate, &Connection::setOpenEmbedded, &Connection::setPromptCredentials,
                     &Connection::setShowInTrayIcon, &Connection::setUseVPN, &Connection::setHasCredentials,
                     &Connection::setHasMetaInformation, &Connection::setIsExpired, &Connection::setIsExpiring})
        (c.*set)((n & 1) != 0);
    c.setScreenSize(ScreenSize::CurrentWorkAreaSize);
    c.setScreenColor(ScreenColor::C32Bits);
    c.setSoundHook(SoundHook::BringToThisComputer);
    c.setAuthentificationLevel(AuthentificationLevel::WarnMe);
    c.setKeyboardHook(KeyboardHook::OnTheRemoteComputer);
    c.setColorMode(ColorMode::Inherited);
    c.setReconnectMode(ReconnectMode::Default);
    c.setUndockMaximized(DefaultBoolean::Default);
    c.setPinEmbeddedMode(DefaultBoolean::True);
    c.setDisplayMonitor(DisplayMonitor::Primary);
    c.setUserNameFormat(ConnectionUserNameFormat::Default);
    c.setCredentialInheritedMode(CredentialInheritedMode::Default);

    ConnectionMetaInformation& meta = *c.editMetaInformation();
    meta.setCustomField2Value(QStringLiteral("rack %1").arg(n % 40));
    meta.setCustomField1Hidden(false);
    meta.setCustomField2Hidden(false);
    meta.editCustomFieldEntities().emplace();
    for (int i = 0; i < 2 + n % 12; ++i) {
        CustomFieldEntity field;
        field.customFieldTitle = QStringLiteral("Field %1").arg(i);
        field.customFieldValue = QStringLiteral("value %1").arg(i * n % 1000);
        field.customFieldType = CustomFieldType::Text;
        field.customFieldHidden = false;
        meta.editCustomFieldEntities()->append(field);
    }
    CredentialsConnection& credentials = *c.editCredentials();
    credentials.passwordList.emplace();
    for (int i = 0; i < n % 4; ++i) {
        PasswordListItem item;
        item.expirationDateTimeString = QStringLiteral("2026-0%1-01").arg(1 + i);
        item.extras.append(JsonExtra{QStringLiteral("User"), QByteArray("\"user") + QByteArray::number(i) + "\""});
        item.extras.append(JsonExtra{QStringLiteral("SafePassword"), QByteArray("\"c2FmZS1wYXNzd29yZA==\"")});
        credentials.passwordList->append(Nested<PasswordListItem>(item));
    }
    // The session records' own settings, kept as the record reads them until it names them.
    RDPConnection rdp;
    rdp.cid = uuid(n, 14);
    for (int i = 0; i < 40 + n % 40; ++i) {
        const QString key = QStringLiteral("RdpSetting%1").arg(i);
        rdp.extras.append(JsonExtra{key, i % 3 == 0 ? QByteArray("true") : i % 3 == 1 ? QByteArray::number(i * 7) : QByteArray("\"v") + QByteArray::number(i) + "\""});
    }
    c.setRdp(rdp);
    ConnectionEvents events;
    for (int i = 0; i < 12; ++i)
        events.extras.append(JsonExtra{QStringLiteral("EventSetting%1").arg(i), i % 2 ? QByteArray("false") : QByteArray("0")});
    c.setEvents(events);
    QList<Nested<Connection>> children;
    for (int i = 0; i < n % 3; ++i)
        children.append(Nested<Connection>(makeTypicalEntry(n * 10 + i)));
    c.setChildren(children);
    return c;
}

// What the servers send: the absent keys left out.
QByteArray withoutNullKeys(const QByteArray& json)
{
    static const QRegularExpression nullPair(QStringLiteral(R"((,"[A-Za-z0-9]+":null(?=[,}]))|("[A-Za-z0-9]+":null,))"));
    return QString::fromUtf8(json).remove(nullPair).toUtf8();
}

const QList<QByteArray>& fullPayloads()
{
    static const QList<QByteArray> payloads = [] {
        QList<QByteArray> out;
        out.reserve(kFullPayloads);
        for (int n = 0; n < kFullPayloads; ++n)
            out.append(withoutNullKeys(makeFullEntry(n).toJson()));
        return out;
    }();
    return payloads;
}

const QList<QByteArray>& typicalPayloads()
{
    static const QList<QByteArray> payloads = [] {
        QList<QByteArray> out;
        out.reserve(kTypicalEntries);
        for (int n = 0; n < kTypicalEntries; ++n)
            out.append(withoutNullKeys(makeTypicalEntry(n).toJson()));
        return out;
    }();
    return payloads;
}

qsizetype totalSize(const QList<QByteArray>& payloads)
{
    qsizetype total = 0;
    for (const QByteArray& p : payloads)
        total += p.size();
    return total;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096 / (1024 * 1024) : 0;
}

// Each payload read on its own, as the entries services decrypt and read them.
void BM_ReadFullConnections(benchmark::State& state)
{
    const QList<QByteArray>& payloads = fullPayloads();
    for (auto _ : state) {
        for (const QByteArray& p : payloads) {
            auto c = Connection::fromJson(p);
            if (!c.ok())
                state.SkipWithError("reading failed");
            benchmark::DoNotOptimize(c);
        }
    }
    reportBytes(state, totalSize(payloads), kFullPayloads);
}
BENCHMARK(BM_ReadFullConnections)->Unit(benchmark::kMillisecond);

// Written with every key (absent ones as null), as an entry is saved or copied.
void BM_WriteFullConnections(benchmark::State& state)
{
    QList<Connection> entries;
    for (const QByteArray& p : fullPayloads())
        entries.append(Connection::fromJson(p).value());
    qsizetype written = 0;
    for (auto _ : state) {
        written = 0;
        for (const Connection& c : entries) {
            QByteArray out = c.toJson();
            written += out.size();
            benchmark::DoNotOptimize(out);
        }
    }
    reportBytes(state, written, kFullPayloads);
    state.counters["input_bytes_per_item"] = double(totalSize(fullPayloads())) / kFullPayloads;
}
BENCHMARK(BM_WriteFullConnections)->Unit(benchmark::kMillisecond);

// A vault of typical entries read and held: the memory the records take.
void BM_HoldTypicalConnections(benchmark::State& state)
{
    const QList<QByteArray>& payloads = typicalPayloads();
    double held = 0, resident = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        QList<Connection> entries;
        entries.reserve(kTypicalEntries);
        for (const QByteArray& p : payloads)
            entries.append(Connection::fromJson(p).value());
        resident = residentMegabytes();
        held = resident - before;
        benchmark::DoNotOptimize(entries);
    }
    reportBytes(state, totalSize(payloads), kTypicalEntries);
    state.counters["held_MB"] = held;
    state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_HoldTypicalConnections)->Unit(benchmark::kMillisecond)->Iterations(1);

// The property search over a vault of typical entries, for a word that none holds.
void BM_SearchTypicalConnections(benchmark::State& state)
{
    QList<Connection> entries;
    entries.reserve(kTypicalEntries);
    for (const QByteArray& p : typicalPayloads())
        entries.append(Connection::fromJson(p).value());
    const QString query = QStringLiteral("Zanzibar");
    for (auto _ : state) {
        int hits = 0;
        for (const Connection& c : entries)
            hits += c.searchInProperties(query);
        if (hits != 0)
            state.SkipWithError("the word was found");
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kTypicalEntries);
}
BENCHMARK(BM_SearchTypicalConnections)->Unit(benchmark::kMillisecond);

// ---- the JSON libraries compared: the same body, parsed and walked to Qt texts --------------

// Visits every string of a QJsonValue, as a record reader would have to.
void walk(const QJsonValue& v, qsizetype& chars)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            chars += it.key().size();
            walk(it.value(), chars);
        }
    } else if (v.isArray()) {
        for (const QJsonValue& item : v.toArray())
            walk(item, chars);
    } else if (v.isString()) {
        chars += v.toString().size();
    }
}

void BM_Compare_QJsonDocument_Read(benchmark::State& state)
{
    const QByteArray& body = entriesBody();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        qsizetype chars = 0;
        walk(doc.array(), chars);
        benchmark::DoNotOptimize(chars);
    }
    reportBytes(state, body.size(), kEntries);
}
BENCHMARK(BM_Compare_QJsonDocument_Read)->Unit(benchmark::kMillisecond);

void BM_Compare_QJsonDocument_Write(benchmark::State& state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(entriesBody());
    for (auto _ : state) {
        QByteArray out = doc.toJson(QJsonDocument::Compact); // keys come out sorted
        benchmark::DoNotOptimize(out);
    }
    reportBytes(state, entriesBody().size(), kEntries);
}
BENCHMARK(BM_Compare_QJsonDocument_Write)->Unit(benchmark::kMillisecond);

void walk(simdjson::dom::element e, qsizetype& chars)
{
    using T = simdjson::dom::element_type;
    switch (e.type()) {
    case T::OBJECT:
        for (auto field : simdjson::dom::object(e)) {
            chars += QString::fromUtf8(field.key.data(), qsizetype(field.key.size())).size();
            walk(field.value, chars);
        }
        break;
    case T::ARRAY:
        for (auto item : simdjson::dom::array(e))
            walk(item, chars);
        break;
    case T::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        chars += QString::fromUtf8(s.data(), qsizetype(s.size())).size();
        break;
    }
    default:
        break;
    }
}

void BM_Compare_SimdjsonDom_Read(benchmark::State& state)
{
    const QByteArray& body = entriesBody();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(body.constData(), std::size_t(body.size())).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        qsizetype chars = 0;
        walk(root, chars);
        benchmark::DoNotOptimize(chars);
    }
    reportBytes(state, body.size(), kEntries);
}
BENCHMARK(BM_Compare_SimdjsonDom_Read)->Unit(benchmark::kMillisecond);

void BM_Compare_SimdjsonDom_ParseOnly(benchmark::State& state)
{
    const QByteArray& body = entriesBody();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(body.constData(), std::size_t(body.size())).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    reportBytes(state, body.size(), kEntries);
}
BENCHMARK(BM_Compare_SimdjsonDom_ParseOnly)->Unit(benchmark::kMillisecond);

#ifdef KORVANE_HAVE_NLOHMANN
void walk(const nlohmann::ordered_json& j, qsizetype& chars)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            chars += QString::fromStdString(it.key()).size();
            walk(it.value(), chars);
        }
    } else if (j.is_array()) {
        for (const auto& item : j)
            walk(item, chars);
    } else if (j.is_string()) {
        chars += QString::fromStdString(j.get_ref<const std::string&>()).size();
    }
}

void BM_Compare_NlohmannOrdered_Read(benchmark::State& state)
{
    const QByteArray& body = entriesBody();
    for (auto _ : state) {
        const auto j = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        qsizetype chars = 0;
        walk(j, chars);
        benchmark::DoNotOptimize(chars);
    }
    reportBytes(state, body.size(), kEntries);
}
BENCHMARK(BM_Compare_NlohmannOrdered_Read)->Unit(benchmark::kMillisecond);

void BM_Compare_NlohmannOrdered_Write(benchmark::State& state)
{
    const auto j = nlohmann::ordered_json::parse(entriesBody().constData(), entriesBody().constData() + entriesBody().size());
    for (auto _ : state) {
        std::string out = j.dump();
        benchmark::DoNotOptimize(out);
    }
    reportBytes(state, entriesBody().size(), kEntries);
}
BENCHMARK(BM_Compare_NlohmannOrdered_Write)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    // As the program does at its start.
    tuneHeapForLargeVaults();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
