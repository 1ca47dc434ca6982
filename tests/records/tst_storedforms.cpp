// The stored forms of the per-space cache: key, indexes, map companions, stored defaults, dates.
#include "records/RecordRegistry.h"
#include "support/TestMain.h"

#include <ctime>

using namespace korvane;
using namespace korvane::records;

namespace {

QByteArray fixtureJson(const char* record)
{
    return test::fixtureText(QStringLiteral("roundtrip.tsv"), QString::fromLatin1(record));
}

using test::throughStore;

} // namespace

class TestStoredForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A zone away from UTC, so that local and UTC times differ.
        qputenv("TZ", "Asia/Kolkata");
        tzset();
    }

    void entryThroughTheStore()
    {
        const QByteArray json = fixtureJson("Entry");
        const Clock clock{[] { return std::int64_t(1704164645006007); }};
        Entry entry = Entry::fromJson(json, ReadOptions{&clock}).value();
        QCOMPARE(entry.isarId, kAutoIncrementKey);
        QCOMPARE(entry.offlineCreationDate.toUtcMicros(), std::int64_t(1704164645006007));
        entry.isarVaultId = QStringLiteral("v-1");
        entry.isarId = 42;

        const StoredForm form = entry.toStored();
        QCOMPARE(form.isarId, std::int64_t(42));
        QCOMPARE(form.index(QStringLiteral("entryId")), std::optional<QString>(QStringLiteral("e-1")));
        QCOMPARE(form.index(QStringLiteral("isarVaultId")), std::optional<QString>(QStringLiteral("v-1")));

        const Entry back = throughStore(entry);
        QCOMPARE(back.isarId, std::int64_t(42));
        QCOMPARE(back.isarVaultId, entry.isarVaultId);
        QCOMPARE(back.offlineCreationDate, entry.offlineCreationDate);
        // The maps of the entry's permissions are kept through their companions only...
        QVERIFY(!back.metadata->permissions->users);
        QVERIFY(back.metadata->permissions->isarUsers);
        // ...and come back when the reader of cached entries rebuilds them.
        Entry rebuilt = back;
        QVERIFY(rebuilt.metadata->permissions->rebuildMapsFromCompanions().ok());
        // Everything comes back; the local modification date now in UTC, the same instant.
        Entry expected = entry;
        expected.audit->modifiedDate = expected.audit->modifiedDate->toUtc();
        QCOMPARE(rebuilt.toJson(), expected.toJson());
        QVERIFY(json.contains(R"("modifiedDate":"2023-12-31T23:59:59.999")"));
        QVERIFY(rebuilt.toJson().contains(R"("modifiedDate":"2023-12-31T18:29:59.999Z")"));
    }

    void absentCreationDateReadsAsTheEpoch()
    {
        const auto back = Entry::fromStored(StoredForm{7, R"({"id":"e"})", {}});
        QVERIFY(back.ok());
        QCOMPARE(back.value().offlineCreationDate.toUtcMicros(), std::int64_t(0));
        QCOMPARE(back.value().isarId, std::int64_t(7));
    }

    void emptyMapsLeaveNoCompanion()
    {
        const auto permissions = EntryPermissions::fromJson(R"({"groups":{},"users":{"u-1":{"viewEntries":true,"roleId":"r"}}})").value();
        Entry entry;
        entry.metadata.emplace().permissions = permissions;
        const QByteArray stored = entry.toStored().json;
        QVERIFY(stored.contains(R"("permissions":{"isarGroups":null,"isarUsers":{"json":)"));
        Entry back = throughStore(entry);
        QVERIFY(back.metadata->permissions->rebuildMapsFromCompanions().ok());
        QVERIFY(!back.metadata->permissions->groups); // absent, not an empty map
        QVERIFY(back.metadata->permissions->users->find(QStringLiteral("u-1"))->viewEntries.value());
        QCOMPARE(back.metadata->permissions->users->find(QStringLiteral("u-1"))->roleId, std::optional<QString>(QStringLiteral("r")));
    }

    void vaultThroughTheStore()
    {
        Vault vault = Vault::fromJson(fixtureJson("Vault")).value();
        vault.offlineEntriesLoaded = true;
        vault.isLoading = true;
        vault.recentlyViewedDate = DateTime::fromUtcMicros(123456789);
        const Vault back = throughStore(vault);
        QVERIFY(back.offlineEntriesLoaded);
        QVERIFY(!back.isLoading); // memory only
        QCOMPARE(back.recentlyViewedDate, vault.recentlyViewedDate);
        QCOMPARE(back.vaultContentType, VaultContentType::Credentials);
        QVERIFY(!back.vaultPermissions->users);
        // The users' map (one role, one null) is kept in its companion as the roles' JSON.
        Vault rebuilt = back;
        QVERIFY(rebuilt.vaultPermissions->rebuildMapsFromCompanions().ok());
        QCOMPARE(rebuilt.vaultPermissions->users, vault.vaultPermissions->users);
        QCOMPARE(throughStore(vault).toStored().indexes, vault.toStored().indexes);
    }

    void storedEnumerations_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("position") << QByteArray(R"({"vaultContentType":4})") << int(VaultContentType::BusinessInformation);
        QTest::newRow("outside the table") << QByteArray(R"({"vaultContentType":9})") << int(VaultContentType::Default);
        QTest::newRow("absent") << QByteArray("{}") << int(VaultContentType::Default);
        QTest::newRow("null") << QByteArray(R"({"vaultContentType":null})") << int(VaultContentType::Default);
    }
    void storedEnumerations()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        const auto vault = Vault::fromStored(StoredForm{1, stored, {}});
        QVERIFY(vault.ok());
        QCOMPARE(int(vault.value().vaultContentType), expected);
    }

    void networkFilterTypeStoredByName()
    {
        SystemSettings settings = SystemSettings::fromJson(R"({"networkFilters":[{"type":1},{"type":0},{"type":null}]})").value();
        const QByteArray stored = settings.toStored().json;
        QVERIFY(stored.contains(R"("type":"AllowIPRange")"));
        const SystemSettings back = throughStore(settings);
        QCOMPARE(back.networkFilters->at(0).type, std::optional(NetworkFilterType::AllowIPRange));
        QCOMPARE(back.networkFilters->at(1).type, std::optional(NetworkFilterType::AllowSingleIP));
        QVERIFY(!back.networkFilters->at(2).type);
        const auto unknown = SystemSettings::fromStored(StoredForm{0, R"({"networkFilters":[{"type":"Other"}]})", {}});
        QVERIFY(!unknown.value().networkFilters->at(0).type);
    }

    void storedDefaults()
    {
        // Only the defaults the cache lists apply to a stored record that lacks a property.
        const auto settings = SystemSettings::fromStored(StoredForm{0, R"({"offlineSettings":{}})", {}}).value();
        QVERIFY(settings.varnholtSendEnabled);
        QCOMPARE(settings.usageProfile, std::int64_t(1));
        QCOMPARE(settings.disableReason, std::int64_t(0));
        QCOMPARE(settings.offlineSettings->expirationDays, std::int64_t(7));
        QVERIFY(!settings.automaticFlagAsClosedAfter);
        QVERIFY(!settings.emergencyKeyVersion);

        const auto user = AuthenticatedUser::fromStored(StoredForm{3, R"({"settings":{},"isOrganizationMember":null})", {}}).value();
        QVERIFY(user.settings->showNewReleaseNotesOnLoad); // JSON gives false here, the cache true
        QCOMPARE(user.settings->entryViewMode, std::int64_t(2));
        QCOMPARE(user.settings->lastReleaseNotesVersionSeen, QString());
        QVERIFY(!user.isOrganizationMember); // unset, not false
        QVERIFY(!UserSettings::fromJson("{}").value().showNewReleaseNotesOnLoad);
    }

    void cachedUserKeepsWhatItsJsonLeavesOut()
    {
        AuthenticatedUser user =
            AuthenticatedUser::fromJson(R"({"id":"u","gravatarUrl":"g","vaultId":"v","audit":{"createdOn":1},"settings":{"theme":1},"groups":[{"id":"g-1"}]})")
                .value();
        const AuthenticatedUser back = throughStore(user);
        QCOMPARE(back.gravatarUrl, std::optional<QString>(QStringLiteral("g")));
        QCOMPARE(back.vaultId, std::optional<QString>(QStringLiteral("v")));
        QCOMPARE(back.audit->createdOn, std::optional<std::int64_t>(1));
        QCOMPARE(back.settings->theme, std::int64_t(1));
        QCOMPARE(back.groups->at(0).id, std::optional<QString>(QStringLiteral("g-1")));
        QCOMPARE(back.toStored().index(QStringLiteral("id")), std::optional<QString>(QStringLiteral("u")));
    }

    // A date read back from the cache keeps its instant and is written in UTC with "Z".
    void cachedDatesKeepTheirInstant_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("afterCache");
        QTest::newRow("utc") << QByteArray("2024-05-01T10:00:00Z") << QByteArray("2024-05-01T10:00:00.000Z");
        QTest::newRow("utc microseconds") << QByteArray("2024-01-02T03:04:05.006007Z") << QByteArray("2024-01-02T03:04:05.006007Z");
        QTest::newRow("local") << QByteArray("2024-01-02T03:04:05.006007") << QByteArray("2024-01-01T21:34:05.006007Z");
    }
    void cachedDatesKeepTheirInstant()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, afterCache);
        Entry entry;
        entry.audit = Audit::fromJson(QByteArray("{\"createdDate\":\"" + text + "\"}")).value();
        const Entry back = throughStore(entry);
        QCOMPARE(back.audit->createdDate->toUtcMicros(), entry.audit->createdDate->toUtcMicros());
        QVERIFY(back.toJson().contains(QByteArray("\"createdDate\":\"" + afterCache + "\"")));
    }

    void unknownKeysSurviveTheStore()
    {
        const Entry entry = Entry::fromJson(R"({"id":"e","future":{"a":1},"metadata":{"name":"n","later":[true]}})").value();
        const Entry back = throughStore(entry);
        QCOMPARE(back.toJson(), entry.toJson());
        QVERIFY(entry.toJson().endsWith(R"("future":{"a":1}})"));
    }

    void propertiesByNumber()
    {
        Entry entry;
        entry.id = QStringLiteral("e-1");
        const QByteArray stored = entry.toStored().json;
        QCOMPARE(Entry::storedProperty(stored, 5).value(), QByteArray("\"e-1\""));
        QCOMPARE(Entry::storedProperties[8], std::string_view("offlineCreationDate"));
        QCOMPARE(Entry::storedProperty(stored, 12).error().message, QStringLiteral("Unknown property with id 12"));
        QCOMPARE(Entry::storedProperty(stored, -1).error().message, QStringLiteral("Unknown property with id -1"));
        QCOMPARE(SystemSettings::storedProperties[5], std::string_view("varnholtSendEnabled"));
        QCOMPARE(SystemSettings::storedProperties.back(), std::string_view("korvaneSettings"));
        QCOMPARE(Vault::storedProperties[10], std::string_view("vaultContentType"));
        QCOMPARE(AuthenticatedUser::storedProperties.size(), std::size_t(20));
    }

    void corruptStoredFormFailsClearly()
    {
        const auto bad = Vault::fromStored(StoredForm{1, R"({"vaultPermissions":{"isarUsers":{"json":"not json"}}})", {}});
        QVERIFY(!bad.ok());
        QVERIFY(bad.error().message.contains(QLatin1String("isarUsers")));
        QVERIFY(!Vault::fromStored(StoredForm{1, "{", {}}).ok());
    }
};

KORVANE_TEST_MAIN(TestStoredForms)
#include "tst_storedforms.moc"
