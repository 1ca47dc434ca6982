// Reading and writing cloud records: 100,000 entries (about 600 bytes of JSON each) and 1,000
// vaults with permissions, and the JSON libraries the record readers were chosen among.
#include "records/cloud/Entry.h"
#include "records/cloud/Vault.h"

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

BENCHMARK_MAIN();
