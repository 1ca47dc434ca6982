// Organisation settings and their effects, the fallback to cached settings, and the encrypted
// user data (shared settings, dashboards) that must never be written over when unreadable.
#include "records/cloud/DashboardLayout.h"
#include "records/cloud/OrganisationPolicies.h"
#include "records/cloud/SharedSettings.h"
#include "records/cloud/User.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

// A stand-in cipher: "enc:" + text; anything else does not decrypt.
std::optional<QString> decryptStub(const QString& cipher)
{
    if (!cipher.startsWith(QLatin1String("enc:")))
        return std::nullopt;
    return cipher.mid(4);
}
std::optional<QString> encryptStub(const QString& plain) { return QLatin1String("enc:") + plain; }

SystemSettings settingsWithId(const QString& id, const QByteArray& more = "")
{
    return SystemSettings::fromJson(QByteArray("{\"id\":\"" + id.toUtf8() + "\"" + more + "}")).value();
}

} // namespace

Q_DECLARE_METATYPE(korvane::records::SettingsOrigin)

class TestPolicies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failed fetch falls back to the space's last cached settings; absent only when none.
    void chooseSettings_data()
    {
        QTest::addColumn<int>("fetch"); // 0 offline (not asked), 1 fetched, 2 refused, 3 unreadable body
        QTest::addColumn<bool>("cached");
        QTest::addColumn<SettingsOrigin>("origin");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("writeToCache");
        QTest::newRow("fetched") << 1 << true << SettingsOrigin::Fetched << "fresh" << true;
        QTest::newRow("fetched, nothing cached") << 1 << false << SettingsOrigin::Fetched << "fresh" << true;
        QTest::newRow("refused, cached") << 2 << true << SettingsOrigin::Cached << "cached" << false;
        QTest::newRow("unreadable, cached") << 3 << true << SettingsOrigin::Cached << "cached" << false;
        QTest::newRow("offline, cached") << 0 << true << SettingsOrigin::Cached << "cached" << false;
        QTest::newRow("refused, never cached") << 2 << false << SettingsOrigin::None << QString() << false;
        QTest::newRow("offline, never cached") << 0 << false << SettingsOrigin::None << QString() << false;
    }
    void chooseSettings()
    {
        QFETCH(int, fetch);
        QFETCH(bool, cached);
        QFETCH(SettingsOrigin, origin);
        QFETCH(QString, id);
        QFETCH(bool, writeToCache);
        SettingsFetch fetched;
        if (fetch == 1)
            fetched = Result<SystemSettings>(settingsWithId(QStringLiteral("fresh")));
        else if (fetch == 2)
            fetched = Result<SystemSettings>(Error{QStringLiteral("status 500")});
        else if (fetch == 3)
            fetched = Result<SystemSettings>(SystemSettings::fromJson("{\"inactivityLogoutTime\":\"x\"}").error());
        std::optional<SystemSettings> last;
        if (cached)
            last = settingsWithId(QStringLiteral("cached"), ",\"forceTwoFactorAuthentication\":true,\"inactivityLogoutTime\":15");
        const SettingsChoice choice = chooseSystemSettings(fetched, last);
        QCOMPARE(choice.origin, origin);
        QCOMPARE(choice.writeToCache, writeToCache);
        QCOMPARE(choice.settings ? choice.settings->id.value_or(QString()) : QString(), id);
        // The cached policies stay in force through an outage.
        if (origin == SettingsOrigin::Cached) {
            const OrganisationPolicies policies = policiesFrom(&*choice.settings);
            QVERIFY(policies.forceTwoFactorCheck);
            QCOMPARE(policies.inactivityLogoutMinutes, std::int64_t(15));
        }
    }

    void cachedSettingsGetTheirMapsBack()
    {
        SystemSettings settings =
            SystemSettings::fromJson(R"({"systemPermissions":{"users":{"u":{"addVaults":true}}},"systemVaultPermissions":{"groups":{"g":{"viewVault":true}}}})")
                .value();
        const auto stored = SystemSettings::fromStored(settings.toStored()).value();
        QVERIFY(!stored.systemPermissions->users);
        const SettingsChoice choice = chooseSystemSettings(std::nullopt, stored);
        QVERIFY(choice.settings->systemPermissions->users->find(QStringLiteral("u"))->addVaults.value());
        QVERIFY(choice.settings->systemVaultPermissions->groups->find(QStringLiteral("g"))->value().viewVault.value());
    }

    void absentSettingsActAsAbsent()
    {
        const OrganisationPolicies p = policiesFrom(nullptr);
        QVERIFY(!p.hideUserVault);
        QVERIFY(!p.forceTwoFactorCheck);
        QCOMPARE(p.inactivityLogoutMinutes, std::int64_t(0));
        QCOMPARE(p.offlineExpirationDays, std::int64_t(7));
        QVERIFY(p.linkSendingOffered);
        QVERIFY(!p.enforceBiometricLock);
        QVERIFY(!p.usageProfile);
        QVERIFY(!p.webBrowserExtensionMode);
    }

    void effectsOfSettings()
    {
        const auto settings = SystemSettings::fromJson(
            R"({"allowUserVault":false,"forcePromptLogin":true,"offlineSettings":{"expirationDays":10},"usageProfile":2,)"
            R"("webBrowserExtensionMode":2,"varnholtSendEnabled":false,"korvaneSettings":{"enforceBiometricLock":true},"passwordTemplateId":"t"})")
                                  .value();
        const OrganisationPolicies p = policiesFrom(&settings);
        QVERIFY(p.hideUserVault);
        QVERIFY(p.forcePromptLogin);
        QCOMPARE(p.offlineExpirationDays, std::int64_t(10));
        QCOMPARE(p.usageProfile, std::optional(UsageProfile::BusinessUser));
        QCOMPARE(p.webBrowserExtensionMode, std::optional(WebBrowserExtensionMode::Disabled));
        QVERIFY(!p.linkSendingOffered);
        QVERIFY(p.enforceBiometricLock);
        QCOMPARE(p.passwordTemplateId, std::optional<QString>(QStringLiteral("t")));
        // allowUserVault true and absent act alike; an empty record gives profile 1.
        const auto empty = SystemSettings::fromJson("{}").value();
        QVERIFY(!policiesFrom(&empty).hideUserVault);
        QCOMPARE(policiesFrom(&empty).usageProfile, std::optional(UsageProfile::ITProfessional));
    }

    void passwordTemplateCheck_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("check");
        QTest::newRow("0") << QByteArray("0") << int(PasswordTemplateCheck::None);
        QTest::newRow("1") << QByteArray("1") << int(PasswordTemplateCheck::None);
        QTest::newRow("4") << QByteArray("4") << int(PasswordTemplateCheck::Warn);
        QTest::newRow("5") << QByteArray("5") << int(PasswordTemplateCheck::Refuse);
        QTest::newRow("3") << QByteArray("3") << int(PasswordTemplateCheck::EntrySetting);
        QTest::newRow("none") << QByteArray("null") << int(PasswordTemplateCheck::EntrySetting);
    }
    void passwordTemplateCheck()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, check);
        const auto settings = SystemSettings::fromJson(QByteArray("{\"passwordTemplateEnforcement\":" + value + "}")).value();
        QCOMPARE(int(policiesFrom(&settings).passwordTemplateCheck), check);
    }

    void offlineExpiry_data()
    {
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<int>("expirationDays");
        QTest::addColumn<bool>("expired");
        QTest::newRow("8 days, default 7") << 8 << 7 << true;
        QTest::newRow("8 days, 10 allowed") << 8 << 10 << false;
        QTest::newRow("6 days, default 7") << 6 << 7 << false;
    }
    void offlineExpiry()
    {
        QFETCH(int, ageDays);
        QFETCH(int, expirationDays);
        QFETCH(bool, expired);
        const std::int64_t now = 1704164645006007;
        const DateTime created = DateTime::fromUtcMicros(now - std::int64_t(ageDays) * 86400 * 1000000);
        QCOMPARE(isOfflineEntryExpired(created, now, expirationDays), expired);
        QVERIFY(isOfflineEntryExpired(DateTime(), now, 7)); // a missing creation date has expired
    }

    // Shared settings: "cannot decrypt" is not "unset", and is never written over.
    void sharedSettings_data()
    {
        QTest::addColumn<QString>("stored"); // "-" for unset
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("written"); // the plain list after choosing the Sidebar layout
        QTest::newRow("unset") << "-" << int(SharedSettings::State::Unset) << true
                               << R"([{"Name":"DisplayVaultsSelection","Value":"1"}])";
        QTest::newRow("empty text") << "" << int(SharedSettings::State::Unset) << true
                                    << R"([{"Name":"DisplayVaultsSelection","Value":"1"}])";
        QTest::newRow("does not decrypt") << "garbage" << int(SharedSettings::State::Unreadable) << false << QString();
        QTest::newRow("decrypts to no list") << R"(enc:{"Name":"x"})" << int(SharedSettings::State::Unreadable) << false << QString();
        QTest::newRow("decrypts to empty text") << "enc:" << int(SharedSettings::State::Read) << true
                                                << R"([{"Name":"DisplayVaultsSelection","Value":"1"}])";
        QTest::newRow("updated in place")
            << R"(enc:[{"Name":"DisplayVaultsSelection","Value":"2"},{"Name":"Other","Value":"x","Kept":1}])"
            << int(SharedSettings::State::Read) << true
            << R"([{"Name":"DisplayVaultsSelection","Value":"1"},{"Name":"Other","Value":"x","Kept":1}])";
        QTest::newRow("appended") << R"(enc:[{"Name":"Other","Value":"x"}])" << int(SharedSettings::State::Read) << true
                                  << R"([{"Name":"Other","Value":"x"},{"Name":"DisplayVaultsSelection","Value":"1"}])";
    }
    void sharedSettings()
    {
        QFETCH(QString, stored);
        QFETCH(int, state);
        QFETCH(bool, writable);
        QFETCH(QString, written);
        const std::optional<QString> encrypted = stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
        const SharedSettings settings = SharedSettings::read(encrypted, decryptStub);
        QCOMPARE(int(settings.state()), state);
        const auto result = settings.encryptedWithDisplayVaultsSelection(VaultsLayout::Sidebar, encryptStub);
        QCOMPARE(result.ok(), writable);
        if (writable) {
            QCOMPARE(result.value(), QLatin1String("enc:") + written);
            QCOMPARE(SharedSettings::read(result.value(), decryptStub).displayVaultsSelection(), std::optional(VaultsLayout::Sidebar));
        }
    }

    void sharedSettingsThatCannotBeEncryptedAreNotWritten()
    {
        const auto failing = [](const QString&) { return std::optional<QString>(); };
        QVERIFY(!SharedSettings::read(std::nullopt, decryptStub).encryptedWithDisplayVaultsSelection(VaultsLayout::Default, failing).ok());
    }

    // Dashboards: a stored layout that does not decrypt is never saved over.
    void dashboards_data()
    {
        QTest::addColumn<QString>("data"); // "-" for none
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("layoutId");
        QTest::newRow("no data yet") << "-" << false << "d-1";
        QTest::newRow("layout with its own id") << R"(enc:{"ID":"L","VaultID":"V","Title":"T"})" << false << "L";
        QTest::newRow("layout without ids") << R"(enc:{"Title":"T"})" << false << "d-1";
        QTest::newRow("does not decrypt") << "garbage" << true << "d-1";
        QTest::newRow("decrypts to no layout") << "enc:[1,2]" << true << "d-1";
        QTest::newRow("widget shown in a way this version lacks")
            << R"(enc:{"ID":"L","DashboardWidgetConfigurations":[{"ID":"w","Visibility":9}]})" << true << "d-1";
    }
    void dashboards()
    {
        QFETCH(QString, data);
        QFETCH(bool, unreadable);
        QFETCH(QString, layoutId);
        UserDashboard stored;
        stored.id = QStringLiteral("d-1");
        stored.rawData = QStringLiteral("raw");
        stored.metadata.emplace().vaultId = QStringLiteral("m-vault");
        if (data != QLatin1String("-"))
            stored.data = data;
        const DecryptedUserDashboard open = openUserDashboard(stored, decryptStub, QStringLiteral("me"));
        QCOMPARE(open.layoutUnreadable, unreadable);
        QCOMPARE(open.widgetVaultLayout->id, std::optional<QString>(layoutId));
        QCOMPARE(open.metadata->userId, std::optional<QString>(QStringLiteral("me")));
        QCOMPARE(open.rawData, stored.rawData);
        QVERIFY(!open.data);
        const auto saved = prepareDashboardSave(open, encryptStub);
        QCOMPARE(saved.ok(), !unreadable);
        if (saved.ok()) {
            QVERIFY(saved.value().data->startsWith(QLatin1String("enc:{")));
            QVERIFY(saved.value().toJson().contains("\"widgetVaultLayout\":{"));
        }
    }

    void dashboardWithoutVaultIdGetsTheFixedOne()
    {
        UserDashboard stored;
        stored.id = QStringLiteral("d");
        const DecryptedUserDashboard open = openUserDashboard(stored, decryptStub, QStringLiteral("me"));
        QVERIFY(!open.metadata->vaultId);
        const auto saved = prepareDashboardSave(open, encryptStub).value();
        QCOMPARE(saved.metadata->vaultId, std::optional<QString>(QStringLiteral("00000000-0000-0000-0000-000000910ba1")));
    }

    void favouriteVaultToggle()
    {
        UserSettings settings;
        settings.toggleFavoriteVault(QStringLiteral("v"));
        QCOMPARE(settings.favoriteVaultIds->size(), 1);
        settings.toggleFavoriteVault(QStringLiteral("v"));
        QVERIFY(settings.favoriteVaultIds && settings.favoriteVaultIds->isEmpty());
        settings.usageProfile = 3;
        QCOMPARE(settings.profile(), UsageProfile::Default);
    }
};

KORVANE_TEST_MAIN(TestPolicies)
#include "tst_policies.moc"
