// The server's user records: their JSON forms (keys, orders, defaults, kinds of values), their
// stored forms (property numbers, what never reaches the disk, what a read-back keeps) and their
// small rules (names, the theme, usage-profile codes, the offline permission).
#include "records/RecordRegistry.h"
#include "records/server/ServerAnswer.h"
#include "records/server/ServerUser.h"
#include "support/TestMain.h"

#include <QUuid>
#include <functional>

Q_DECLARE_METATYPE(korvane::records::UserEntity)
Q_DECLARE_METATYPE(korvane::records::PelmUsageProfile)

using namespace korvane;
using namespace korvane::records;

namespace {

using test::roundTrip;
using test::RoundTrip;
using test::throughStore;

const QHash<QString, RoundTrip>& readers()
{
    static const QHash<QString, RoundTrip> all = {
        {QStringLiteral("CustomSecurity"), &roundTrip<CustomSecurity>},
        {QStringLiteral("UserSecurityEntity"), &roundTrip<UserSecurityEntity>},
        {QStringLiteral("UserAccountEntity"), &roundTrip<UserAccountEntity>},
        {QStringLiteral("UserProfileEntity"), &roundTrip<UserProfileEntity>},
        {QStringLiteral("UserEntity"), &roundTrip<UserEntity>},
        {QStringLiteral("PelmAccountInfoEntity"), &roundTrip<PelmAccountInfoEntity>},
        {QStringLiteral("PelmLoginAccessEntity"), &roundTrip<PelmLoginAccessEntity>},
        {QStringLiteral("UserInfoTemplate"), &roundTrip<UserInfoTemplate>},
        {QStringLiteral("PelmUserListItem"), &roundTrip<PelmUserListItem>},
        {QStringLiteral("UserSharedSettings"), &roundTrip<UserSharedSettings>},
        {QStringLiteral("UserWebSettingsModel"), &roundTrip<UserWebSettingsModel>},
    };
    return all;
}

QByteArray rewrite(const QString& record, const QByteArray& json) { return test::rewriteWith(readers(), record, json); }

QByteArray fixtureJson(const QString& record)
{
    return test::fixtureText(QStringLiteral("serverusers.tsv"), record);
}

template <typename R>
QStringList storedNames()
{
    QStringList names;
    for (std::string_view name : R::storedProperties)
        names.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
    return names;
}

/// A user whose custom security carries this offline mode (none: the part has no mode).
UserEntity userWithOfflineMode(std::optional<std::int64_t> mode)
{
    UserEntity user;
    CustomSecurity custom;
    custom.korvaneOfflineMode = mode;
    user.userSecurity.customSecurityEntity = custom;
    return user;
}

} // namespace

class TestServerUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each record read from its full JSON and written again gives the same text: every key in its
    // order, values of any kind where a key takes any value, unknown keys kept at the end.
    void roundTrip_data() { test::addRoundTripRows(QStringLiteral("serverusers.tsv"), readers()); }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QCOMPARE(rewrite(record, json), json);
    }

    // {} reads as each record's defaults and writes every key; a key holding null reads as an
    // absent one.
    void emptyObject_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("expected");
        for (const auto& [record, expected] : test::fixtureRows(QStringLiteral("serverusers_empty.tsv")))
            QTest::newRow(qPrintable(record)) << record << expected;
    }
    void emptyObject()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, expected);
        QCOMPARE(rewrite(record, "{}"), expected);
        // The same object with every key null (the parts of a user are read as empty ones).
        QByteArray nulls = expected;
        static const QRegularExpression values(QStringLiteral("(\":)(\\[\\]|true|false|-?\\d+|\"[^\"]*\"|null)"));
        nulls = QString::fromUtf8(nulls).replace(values, QStringLiteral("\\1null")).toUtf8();
        if (record == QLatin1String("UserEntity"))
            nulls = R"({"allRepositoryIds":null,"creationDate":null,"disableUserGravatar":null,"display":null,"id":null,)"
                    R"("roleGroups":null,"roles":null,"sendEmailInvite":null,"unknownProperties":null,"userAccount":null,)"
                    R"("userProfile":null,"userSecurity":null})";
        QCOMPARE(rewrite(record, nulls), expected);
    }

    // Values the rules turn into others: numbers cut toward zero, nulls where the default is not
    // null, and what a part left out becomes.
    void readValues_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("written"); // fragments the written JSON holds
        QTest::newRow("offline mode 0 is kept") << "CustomSecurity" << QByteArray(R"({"korvaneOfflineMode":0})")
                                                << QStringList{R"("korvaneOfflineMode":0)"};
        QTest::newRow("offline mode cut toward zero")
            << "CustomSecurity" << QByteArray(R"({"korvaneOfflineMode":2.7,"offlineMode":-2.9})")
            << QStringList{R"("offlineMode":-2,)", R"("korvaneOfflineMode":2,)"};
        QTest::newRow("drag and drop null is allowed, personal entries stay null")
            << "CustomSecurity" << QByteArray(R"({"allowDragAndDrop":null,"allowPersonalConnection":null})")
            << QStringList{R"("allowPersonalConnection":null,)", R"("allowDragAndDrop":true})"};
        QTest::newRow("user type cut toward zero")
            << "UserSecurityEntity" << QByteArray(R"({"userType":2.7,"userLicenceType":-1.5})")
            << QStringList{R"("userType":2,)", R"("userLicenceType":-1,)"};
        QTest::newRow("delete SQL login by its code") << "UserSecurityEntity" << QByteArray(R"({"deleteSQLLogin":2})")
                                                      << QStringList{R"("deleteSQLLogin":2,)"};
        QTest::newRow("usage profile code cut toward zero")
            << "UserProfileEntity" << QByteArray(R"({"usageProfile":-3.8})") << QStringList{R"("usageProfile":-3,)"};
        QTest::newRow("empty shared settings list stays a list")
            << "UserProfileEntity" << QByteArray(R"({"sharedSettingEntities":[]})") << QStringList{R"("sharedSettingEntities":[],)"};
        QTest::newRow("repository list null stays null, role lists empty")
            << "UserEntity" << QByteArray(R"({"allRepositoryIds":null,"roles":null,"roleGroups":[]})")
            << QStringList{R"({"allRepositoryIds":null,)", R"("roleGroups":[],"roles":[],)"};
        QTest::newRow("a part given as null is an empty part")
            << "UserEntity" << QByteArray(R"({"userAccount":null})") << QStringList{R"("userAccount":{"hasPrivateVault":null,)"};
        QTest::newRow("account ids: null id and dbId are empty, null userId absent")
            << "PelmAccountInfoEntity" << QByteArray(R"({"id":null,"dbId":null,"userId":null,"isAdmin":null})")
            << QStringList{R"("id":"","authenticationType":0,"dbId":"",)", R"("isAdmin":false,"userId":null,)"};
        QTest::newRow("account codes cut toward zero")
            << "PelmAccountInfoEntity" << QByteArray(R"({"usageProfile":2.9,"authenticationType":-1.5})")
            << QStringList{R"("authenticationType":-1,)", R"("usageProfile":2})"};
        QTest::newRow("owned vaults keep a null element")
            << "PelmLoginAccessEntity" << QByteArray(R"({"ownedVaults":["a",null,"b"],"hasAccessPam":null})")
            << QStringList{R"("ownedVaults":["a",null,"b"],)", R"("hasAccessPam":false,)"};
        QTest::newRow("template: vault access null is true, profile 3.0 is 3")
            << "UserInfoTemplate" << QByteArray(R"({"hasUserVaultAccess":null,"usageProfile":3.0})")
            << QStringList{R"({"hasUserVaultAccess":true,"isEmpty":false,"usageProfile":3})"};
        QTest::newRow("template: vault access false is kept")
            << "UserInfoTemplate" << QByteArray(R"({"hasUserVaultAccess":false})") << QStringList{R"("hasUserVaultAccess":false,)"};
        QTest::newRow("user type value cut toward zero") << "PelmUserListItem" << QByteArray(R"({"userTypeValue":1.9})")
                                                         << QStringList{R"("userTypeValue":1,)"};
        QTest::newRow("vault layout cut toward zero") << "UserSharedSettings" << QByteArray(R"({"displayVaultsSelection":1.7})")
                                                      << QStringList{R"("displayVaultsSelection":1})"};
        QTest::newRow("web settings: absent fields stay absent, page size cut")
            << "UserWebSettingsModel" << QByteArray(R"({"cacheID":"c","sharedSettings":{},"theme":"light","defaultPageSize":25.9})")
            << QStringList{R"({"cacheID":"c","skiffwayConnectionMode":null,"defaultPageSize":25,"customDateFormat":null,)"
                           R"("customTimeFormat":null,"navigationPage":null,"dateTimeFormatMode":null,)"
                           R"("showRepositoryImageInTreeView":null,"userInterfaceProfile":null,)"
                           R"("sharedSettings":{"hideArchivedEntriesInTree":false,"hideDisabledEntriesInTree":false,)"
                           R"("hideExpiredEntriesInTree":false,"displayVaultsSelection":0},"theme":"light"})"};
    }
    void readValues()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QStringList, written);
        const QByteArray out = rewrite(record, json);
        for (const QString& fragment : written)
            QVERIFY2(out.contains(fragment.toUtf8()), out.constData());
    }

    // A value of the wrong kind, an unknown code or a missing required key fails the whole record
    // (and the user that holds the part), saying where.
    void wrongValuesFail_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        const int type = RecordError::Type;
        QTest::newRow("text for an offline mode") << "CustomSecurity" << QByteArray(R"({"offlineMode":"3"})")
                                                  << R"(expected a number, found a text at "offlineMode")" << type;
        QTest::newRow("number for a text") << "CustomSecurity" << QByteArray(R"({"azureADFederation":1})")
                                           << R"(expected a text, found a number at "azureADFederation")" << type;
        QTest::newRow("unknown delete SQL login code")
            << "UserSecurityEntity" << QByteArray(R"({"deleteSQLLogin":3})") << "`3` is not one of the supported values: 0, 1, 2"
            << int(RecordError::Argument);
        QTest::newRow("text for a right") << "UserSecurityEntity" << QByteArray(R"({"isAdministrator":"true"})")
                                          << R"(expected a boolean, found a text at "isAdministrator")" << type;
        QTest::newRow("repository entities not a list") << "UserSecurityEntity" << QByteArray(R"({"repositoryEntities":{}})")
                                                        << R"(expected an array, found an object at "repositoryEntities")" << type;
        QTest::newRow("owner flag as text") << "UserAccountEntity" << QByteArray(R"({"isOwner":"true"})")
                                            << R"(expected a boolean, found a text at "isOwner")" << type;
        QTest::newRow("e-mail as number") << "UserAccountEntity" << QByteArray(R"({"email":5})")
                                          << R"(expected a text, found a number at "email")" << type;
        QTest::newRow("usage profile as text") << "UserProfileEntity" << QByteArray(R"({"usageProfile":"3"})")
                                               << R"(expected a number, found a text at "usageProfile")" << type;
        QTest::newRow("shared setting not an object") << "UserProfileEntity" << QByteArray(R"({"sharedSettingEntities":[1]})")
                                                      << R"(expected an object, found a number at "sharedSettingEntities[0]")" << type;
        QTest::newRow("shared setting value as number")
            << "UserProfileEntity" << QByteArray(R"({"sharedSettingEntities":[{"Name":"a","Value":1}]})")
            << R"(expected a text, found a number at "sharedSettingEntities[0].Value")" << type;
        QTest::newRow("null among the roles") << "UserEntity" << QByteArray(R"({"roles":["a",null]})")
                                              << R"(expected a text, found null at "roles[1]")" << type;
        QTest::newRow("number among the roles") << "UserEntity" << QByteArray(R"({"roles":["a",2]})")
                                                << R"(expected a text, found a number at "roles[1]")" << type;
        QTest::newRow("account part as a list") << "UserEntity" << QByteArray(R"({"userAccount":[]})")
                                                << R"(expected an object, found an array at "userAccount")" << type;
        QTest::newRow("failure inside a part fails the user")
            << "UserEntity" << QByteArray(R"({"userSecurity":{"customSecurityEntity":{"allowDragAndDrop":"yes"}}})")
            << R"(expected a boolean, found a text at "userSecurity.customSecurityEntity.allowDragAndDrop")" << type;
        QTest::newRow("admin flag as number") << "PelmAccountInfoEntity" << QByteArray(R"({"isAdmin":1})")
                                              << R"(expected a boolean, found a number at "isAdmin")" << type;
        QTest::newRow("number among the owned vaults") << "PelmLoginAccessEntity" << QByteArray(R"({"ownedVaults":["a",1]})")
                                                       << R"(expected a text, found a number at "ownedVaults[1]")" << type;
        QTest::newRow("right as text") << "PelmLoginAccessEntity" << QByteArray(R"({"hasAccessPam":"true"})")
                                       << R"(expected a boolean, found a text at "hasAccessPam")" << type;
        QTest::newRow("template profile as text") << "UserInfoTemplate" << QByteArray(R"({"usageProfile":"1"})")
                                                  << R"(expected a number, found a text at "usageProfile")" << type;
        QTest::newRow("list item e-mail as number") << "PelmUserListItem" << QByteArray(R"({"email":5})")
                                                    << R"(expected a text, found a number at "email")" << type;
        QTest::newRow("list item enabled as text") << "PelmUserListItem" << QByteArray(R"({"isEnabled":"yes"})")
                                                   << R"(expected a boolean, found a text at "isEnabled")" << type;
        QTest::newRow("web settings without cache id") << "UserWebSettingsModel" << QByteArray(R"({"sharedSettings":{},"theme":"dark"})")
                                                       << R"(expected a text, found nothing at "cacheID")" << type;
        QTest::newRow("web settings with null shared settings")
            << "UserWebSettingsModel" << QByteArray(R"({"cacheID":"c","sharedSettings":null,"theme":"dark"})")
            << R"(expected an object, found null at "sharedSettings")" << type;
        QTest::newRow("web settings without theme") << "UserWebSettingsModel" << QByteArray(R"({"cacheID":"c","sharedSettings":{}})")
                                                    << R"(expected a text, found nothing at "theme")" << type;
        QTest::newRow("web settings page size as text")
            << "UserWebSettingsModel" << QByteArray(R"({"cacheID":"c","sharedSettings":{},"theme":"dark","defaultPageSize":"10"})")
            << R"(expected a number, found a text at "defaultPageSize")" << type;
        QTest::newRow("a missing key inside shared settings is its default, a wrong one fails")
            << "UserWebSettingsModel" << QByteArray(R"({"cacheID":"c","sharedSettings":{"hideExpiredEntriesInTree":0},"theme":"dark"})")
            << R"(expected a boolean, found a number at "sharedSettings.hideExpiredEntriesInTree")" << type;
    }
    void wrongValuesFail()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QFETCH(int, code);
        const auto result = readers().value(record)(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().message, message);
        QCOMPARE(result.error().code, code);
    }

    // The account's own values are read before the person's: of two wrong values, the one read
    // first is reported, wherever the document puts it.
    void accountInformationReadsItsOwnValuesFirst()
    {
        const auto both = PelmAccountInfoEntity::fromJson(R"({"id":5,"email":true,"isAdmin":1})");
        QVERIFY(!both.ok());
        QCOMPARE(both.error().message, QStringLiteral(R"(expected a boolean, found a number at "isAdmin")"));
        const auto base = PelmAccountInfoEntity::fromJson(R"({"zipCode":5,"address":true})");
        QVERIFY(!base.ok());
        QCOMPARE(base.error().message, QStringLiteral(R"(expected a text, found a boolean at "address")"));
        // A record read from JSON asks the store for a key.
        QCOMPARE(test::readOrStop<PelmAccountInfoEntity>("{}").isarId, kAutoIncrementKey);
    }

    // The stored properties keep their numbers: the cache's schema, not the names' order.
    void storedPropertyNumbers_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CustomSecurity")
            << storedNames<CustomSecurity>()
            << "allowDragAndDrop allowPersonalConnection azureADFederation containedDatabaseUser disableSqlUserManagement isEmpty "
               "offlineMode selectedDayOfWeek timeBasedUsageDays timeBasedUsageEndTime timeBasedUsageHours timeBasedUsageStartTime "
               "korvaneOfflineMode";
        QTest::newRow("UserSecurityEntity")
            << storedNames<UserSecurityEntity>()
            << "assigned authenticationType canAdd canDelete canEdit createdByLoggedUserName createdByUserName creationDate "
               "customSecurity customSecurityEntity domainName hasAccessAndroidTollarin hasAccessCli hasAccessIOSTollarin "
               "hasAccessSkiffway hasAccessLinuxTollarin hasAccessMacTollarin hasAccessTollarin hasAccessScripting hasAccessWeb "
               "hasAccessVessik hasAccessWindowsTollarin hasAccessKorvane hasUserVaultAccess id isAdministrator isEnabled "
               "isLockedOut isPrimaryLinkedAccountID isServerUserTypeAssumed lastLockoutDate linkedAccountID "
               "linkedAccountIDWasReadFromTheDataSource loginEmail modifiedDate modifiedLoggedUserName modifiedUserName name "
               "repositories securityKey serverUserTypeString upn userLicenceType userType userTypeString";
        QTest::newRow("UserAccountEntity")
            << storedNames<UserAccountEntity>()
            << "connectionOverrides connectionOverridesCacheID connectionOverridesLegacy connectionOverridesSafe "
               "createdByLoggedUserName createdByUserName creationDate data email fullName hasPrivateVault hasSpecificSettings id "
               "isChangePasswordAllowed isOwner isTemplate lastLoginDate lastPasswordChangedDate modifiedDate "
               "modifiedLoggedUserName modifiedUserName password resetTwoFactor securityKey userMustChangePasswordAtNextLogon";
        QTest::newRow("UserProfileEntity")
            << storedNames<UserProfileEntity>()
            << "address cellPhone companyName countryCode countryName creationDate culture department fax firstName fullName "
               "gravatarEmail gravatarUrl id jobTitle lastName phone serial sharedSettings state subscribeToNewsletter "
               "usageProfile userID workphone";
        QTest::newRow("UserEntity") << storedNames<UserEntity>()
                                    << "allRepositoryIds creationDate disableUserGravatar display id roleGroups roles "
                                       "sendEmailInvite userAccount userProfile userSecurity";
        QTest::newRow("PelmAccountInfoEntity")
            << storedNames<PelmAccountInfoEntity>()
            << "address authenticationType cellPhone city companyName countryCode countryName creationDate culture dbId "
               "department displayName email fax firstName gravatarEmail gravatarUrl hasLegacyPrivateVault hasTwoFactorEnabled "
               "id isAdmin jobTitle language lastName licenseCustomInstaller licenseCustomInstallerExpiration "
               "licenseOnlineBackup licenseOnlineBackupExpiration phone state usageProfile userId userLicenceType userName "
               "workPhone zipCode";
        QTest::newRow("PelmLoginAccessEntity")
            << storedNames<PelmLoginAccessEntity>()
            << "hasAccessAdministrationLogs hasAccessCheckinOverride hasAccessCredentialRepositoryInPrivateVault "
               "hasAccessCustomImages hasAccessDataSourceLogs hasAccessDataSourceSettings hasAccessVarnholtGateway "
               "hasAccessEntrySecurityAnalyzer hasAccessFlagAsClosed hasAccessLicense hasAccessPam "
               "hasAccessPamAllowCheckoutWithoutRequest hasAccessPamExport hasAccessPamManageCredentials "
               "hasAccessPamManageRequest hasAccessPasswordTemplate hasAccessPrivateVault hasAccessReport hasAccessRepository "
               "hasAccessRole hasAccessTemplate hasAccessToAdd hasAccessToPelmViaSkiffway hasAccessToPelmViaTollarin "
               "hasAccessToExport hasAccessToFavorites hasAccessToImport hasAccessUsageLogs hasAccessUser "
               "hasAccessUserSpecificSettings hasAccessViewDeleted ownedVaults";
        QTest::newRow("UserInfoTemplate") << storedNames<UserInfoTemplate>() << "hasUserVaultAccess isEmpty usageProfile";
    }
    void storedPropertyNumbers()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        QCOMPARE(names.join(QLatin1Char(' ')), expected);
    }

    // One property by its number; a number past the last is the store's error.
    void storedPropertyById()
    {
        const UserEntity user = test::readOrStop<UserEntity>(fixtureJson(QStringLiteral("UserEntity")));
        const QByteArray stored = user.toStored().json;
        QCOMPARE(UserEntity::storedProperty(stored, 3).value(), QByteArray(R"("Ann Lee")"));
        QCOMPARE(UserEntity::storedProperty(stored, 11).error().message, QStringLiteral("Unknown property with id 11"));
        const QByteArray security = UserEntity::storedProperty(stored, 10).value();
        QCOMPARE(UserSecurityEntity::storedProperty(security, 12).value(), QByteArray("false"));
        QCOMPARE(UserSecurityEntity::storedProperty(security, 45).error().message, QStringLiteral("Unknown property with id 45"));
        const QByteArray custom = UserSecurityEntity::storedProperty(security, 9).value();
        QCOMPARE(CustomSecurity::storedProperty(custom, 12).value(), QByteArray("0"));
        QCOMPARE(CustomSecurity::storedProperty(custom, 13).error().message, QStringLiteral("Unknown property with id 13"));
        const QByteArray account = UserEntity::storedProperty(stored, 8).value();
        QCOMPARE(UserAccountEntity::storedProperty(account, 25).error().message, QStringLiteral("Unknown property with id 25"));
        const QByteArray profile = UserEntity::storedProperty(stored, 9).value();
        QCOMPARE(UserProfileEntity::storedProperty(profile, 21).value(), QByteArray("3"));
        QCOMPARE(UserProfileEntity::storedProperty(profile, 24).error().message, QStringLiteral("Unknown property with id 24"));
        QCOMPARE(PelmLoginAccessEntity::storedProperty("{}", 32).error().message, QStringLiteral("Unknown property with id 32"));
        QCOMPARE(PelmAccountInfoEntity::storedProperty("{}", 36).error().message, QStringLiteral("Unknown property with id 36"));
        QCOMPARE(UserInfoTemplate::storedProperty("{}", 3).error().message, QStringLiteral("Unknown property with id 3"));
    }

    // The password, the security keys and the two-factor data never reach the store, whatever the
    // record held or the stored form says; a user read back still equals the one received.
    void secretsNeverReachTheStore()
    {
        const UserEntity user = test::readOrStop<UserEntity>(fixtureJson(QStringLiteral("UserEntity")));
        QCOMPARE(user.userAccount.password, std::optional<QString>(QStringLiteral("password-text")));
        QCOMPARE(user.userSecurity.securityKey, std::optional<QString>(QStringLiteral("securityKey-text")));
        QVERIFY(user.userAccount.twoFactorInfo);
        const StoredForm form = user.toStored();
        for (const char* secret : {"password-text", "securityKey-text", "totp"})
            QVERIFY2(!form.json.contains(secret), secret);
        const QByteArray account = UserEntity::storedProperty(form.json, 8).value();
        QCOMPARE(UserAccountEntity::storedProperty(account, 21).value(), QByteArray("null"));
        QCOMPARE(UserAccountEntity::storedProperty(account, 23).value(), QByteArray("null"));
        const QByteArray security = UserEntity::storedProperty(form.json, 10).value();
        QCOMPARE(UserSecurityEntity::storedProperty(security, 39).value(), QByteArray("null"));

        const UserEntity back = throughStore(user);
        QVERIFY(!back.userAccount.password);
        QVERIFY(!back.userAccount.securityKey);
        QVERIFY(!back.userAccount.twoFactorInfo);
        QVERIFY(!back.userSecurity.securityKey);
        // Equality leaves the secrets (and only them) out.
        UserEntity expected = back;
        expected.unknownProperties = user.unknownProperties;
        expected.userProfile.sharedSettingEntities = user.userProfile.sharedSettingEntities;
        expected.userAccount.passwordFormat = user.userAccount.passwordFormat;
        expected.userSecurity.deleteSQLLogin = user.userSecurity.deleteSQLLogin;
        expected.userSecurity.externalUserId = user.userSecurity.externalUserId;
        expected.userSecurity.hasAccessDefaultOverride = user.userSecurity.hasAccessDefaultOverride;
        expected.userSecurity.repositoryEntities = user.userSecurity.repositoryEntities;
        expected.userSecurity.tags = user.userSecurity.tags;
        expected.userSecurity.userTypeValue = user.userSecurity.userTypeValue;
        expected.userSecurity.customSecurityEntity->tlsOption = user.userSecurity.customSecurityEntity->tlsOption;
        expected.isarId = user.isarId;
        QCOMPARE(expected, user);
        expected.userAccount.email = QStringLiteral("other");
        QVERIFY(!(expected == user));

        // A stored form that holds them anyway (written by hand, or long ago) does not give them back.
        StoredForm forged{9, R"({"userAccount":{"password":"p","securityKey":"k","email":"e"},"userSecurity":{"securityKey":"s"}})", {}};
        const UserEntity fromForged = UserEntity::fromStored(forged).value();
        QVERIFY(!fromForged.userAccount.password);
        QVERIFY(!fromForged.userAccount.securityKey);
        QVERIFY(!fromForged.userSecurity.securityKey);
        QCOMPARE(fromForged.userAccount.email, std::optional<QString>(QStringLiteral("e")));
        QVERIFY(!fromForged.toStored().json.contains("\"p\""));
    }

    // A read-back applies no JSON default: what was stored as none is none; the unstored fields
    // are none; a part missing from the stored form is an empty part; the key is the stored one.
    void storedReadBackKeepsWhatWasStored()
    {
        const UserEntity bare = throughStore(UserEntity());
        QVERIFY(!bare.display);
        QVERIFY(!bare.roles);
        QVERIFY(!bare.disableUserGravatar);
        QVERIFY(!bare.userSecurity.hasAccessCli);
        QVERIFY(!bare.userSecurity.isEnabled);
        QVERIFY(!bare.userSecurity.customSecurityEntity);
        QVERIFY(!bare.userProfile.usageProfile);
        QVERIFY(!bare.userProfile.subscribeToNewsletter);
        QCOMPARE(bare, UserEntity());

        const UserEntity fromJson = throughStore(test::readOrStop<UserEntity>("{}"));
        QCOMPARE(fromJson.display, std::optional<QString>(QString()));
        QCOMPARE(fromJson.roles, std::optional<QList<QString>>(QList<QString>()));
        QCOMPARE(fromJson.disableUserGravatar, std::optional<bool>(false));

        const UserEntity full = throughStore(test::readOrStop<UserEntity>(fixtureJson(QStringLiteral("UserEntity"))));
        QVERIFY(!full.unknownProperties);
        QVERIFY(!full.userProfile.sharedSettingEntities);
        QVERIFY(!full.userAccount.passwordFormat);
        QVERIFY(!full.userSecurity.deleteSQLLogin);
        QVERIFY(!full.userSecurity.externalUserId);
        QVERIFY(!full.userSecurity.tags);
        QVERIFY(!full.userSecurity.repositoryEntities);
        QVERIFY(!full.userSecurity.userTypeValue);
        QVERIFY(!full.userSecurity.customSecurityEntity->tlsOption);
        QCOMPARE(full.userSecurity.customSecurityEntity->korvaneOfflineMode, std::optional<std::int64_t>(0));
        QCOMPARE(full.userProfile.fullName, std::optional<QString>(QStringLiteral("fullName-text")));
        QCOMPARE(full.roles, std::optional<QList<QString>>(QList<QString>{"admin", "user"}));

        const UserEntity missingParts = UserEntity::fromStored(StoredForm{5, R"({"id":"u"})", {}}).value();
        QCOMPARE(missingParts.isarId, std::int64_t(5));
        QCOMPARE(missingParts.userAccount, UserAccountEntity());
        QCOMPARE(missingParts.userSecurity, UserSecurityEntity());

        // An offline mode stored as none stays none, and then allows offline copies.
        const UserEntity noMode = throughStore(userWithOfflineMode(std::nullopt));
        QVERIFY(noMode.userSecurity.customSecurityEntity);
        QVERIFY(!noMode.userSecurity.customSecurityEntity->korvaneOfflineMode);
        QVERIFY(!noMode.forbidsOffline());
    }

    void storedRightsAndAccountsKeepNone()
    {
        PelmLoginAccessEntity rights;
        rights.hasAccessToAdd = true;
        rights.hasAccessPrivateVault = false;
        rights.ownedVaults = QList<std::optional<QString>>{QStringLiteral("v"), std::nullopt};
        rights.isarId = 3;
        const PelmLoginAccessEntity back = throughStore(rights);
        QCOMPARE(back, rights);
        QVERIFY(!back.hasAccessPam);

        PelmAccountInfoEntity account;
        account.isarId = 4;
        account.userId = QStringLiteral("u-1");
        account.id = QStringLiteral("a-1");
        account.email = QString();
        const StoredForm form = account.toStored();
        QCOMPARE(form.index(QStringLiteral("userId")), std::optional<QString>(QStringLiteral("u-1")));
        QCOMPARE(form.index(QStringLiteral("id")), std::optional<QString>(QStringLiteral("a-1")));
        const PelmAccountInfoEntity accountBack = throughStore(account);
        QCOMPARE(accountBack, account);
        QVERIFY(!accountBack.hasTwoFactorEnabled);
        QVERIFY(!accountBack.usageProfile);
        QCOMPARE(accountBack.email, std::optional<QString>(QString()));

        DataSourceSettings settings;
        settings.userTemplatesArray = QList<UserInfoTemplate>{UserInfoTemplate(), test::readOrStop<UserInfoTemplate>("{}")};
        const DataSourceSettings settingsBack = throughStore(settings);
        QCOMPARE(settingsBack.userTemplatesArray->at(0), UserInfoTemplate());
        QCOMPARE(settingsBack.userTemplatesArray->at(1).hasUserVaultAccess, std::optional<bool>(true));
    }

    void profileName_data()
    {
        QTest::addColumn<QVariant>("fullName");
        QTest::addColumn<QVariant>("firstName");
        QTest::addColumn<QVariant>("lastName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full name") << QVariant("Ann Lee") << QVariant("A") << QVariant("L") << "Ann Lee";
        QTest::newRow("empty full name") << QVariant("") << QVariant("Ann") << QVariant("Lee") << "Ann Lee";
        QTest::newRow("two blanks") << QVariant("  ") << QVariant("Ann") << QVariant("Lee") << "Ann Lee";
        QTest::newRow("one blank is a name") << QVariant(" ") << QVariant("Ann") << QVariant("Lee") << " ";
        QTest::newRow("three blanks are a name") << QVariant("   ") << QVariant("Ann") << QVariant("Lee") << "   ";
        QTest::newRow("nothing at all") << QVariant() << QVariant() << QVariant() << " ";
        QTest::newRow("last name only") << QVariant() << QVariant() << QVariant("Lee") << " Lee";
    }
    void profileName()
    {
        QFETCH(QVariant, fullName);
        QFETCH(QVariant, firstName);
        QFETCH(QVariant, lastName);
        QFETCH(QString, expected);
        auto text = [](const QVariant& v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        UserProfileEntity profile;
        profile.fullName = text(fullName);
        profile.firstName = text(firstName);
        profile.lastName = text(lastName);
        QCOMPARE(profile.getNonNullName(), expected);
    }

    void listItemNames_data()
    {
        QTest::addColumn<QVariant>("fullName");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("searchable");
        QTest::newRow("full name as it is") << QVariant("Ann LEE") << QVariant("ALee") << "Ann LEE" << QStringList{"ann lee", "alee"};
        QTest::newRow("two blanks give the user name") << QVariant("  ") << QVariant("ann") << "ann" << QStringList{"  ", "ann"};
        QTest::newRow("one blank is a name") << QVariant(" ") << QVariant("ann") << " " << QStringList{" ", "ann"};
        QTest::newRow("three blanks are a name") << QVariant("   ") << QVariant("ann") << "   " << QStringList{"   ", "ann"};
        QTest::newRow("empty full name, no user name") << QVariant("") << QVariant() << "" << QStringList{"", ""};
        QTest::newRow("nothing") << QVariant() << QVariant() << "" << QStringList{"", ""};
    }
    void listItemNames()
    {
        QFETCH(QVariant, fullName);
        QFETCH(QVariant, name);
        QFETCH(QString, shown);
        QFETCH(QStringList, searchable);
        PelmUserListItem item;
        item.fullName = fullName.isValid() ? std::optional<QString>(fullName.toString()) : std::nullopt;
        item.name = name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
        QCOMPARE(item.getNonNullName(), shown);
        QCOMPARE(QStringList(item.getSearchableNames()), searchable);
    }

    // The theme is one of three, exactly: whatever else is read or set becomes "default".
    void theme_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark" << "dark";
        QTest::newRow("light") << "light" << "light";
        QTest::newRow("default") << "default" << "default";
        QTest::newRow("capital") << "Dark" << "default";
        QTest::newRow("unknown") << "blue" << "default";
        QTest::newRow("leading blank") << " light" << "default";
        QTest::newRow("empty") << "" << "default";
    }
    void theme()
    {
        QFETCH(QString, given);
        QFETCH(QString, theme);
        const QByteArray json = "{\"cacheID\":\"c\",\"sharedSettings\":{},\"theme\":\"" + given.toUtf8() + "\"}";
        const UserWebSettingsModel read = UserWebSettingsModel::fromJson(json).value();
        QCOMPARE(read.theme(), theme);
        const QByteArray ending = "\"theme\":\"" + theme.toUtf8() + "\"}";
        QVERIFY(read.toJson().endsWith(ending));
        UserWebSettingsModel set = UserWebSettingsModel::create();
        set.setTheme(given);
        QCOMPARE(set.theme(), theme);
        QCOMPARE(set.storedTheme, theme);
        // Even a theme put straight into the field is written by the rule.
        set.storedTheme = given;
        QVERIFY(set.toJson().endsWith(ending));
    }

    // A new record has the web interface's defaults and a fresh random cache id.
    void newWebSettings()
    {
        const UserWebSettingsModel first = UserWebSettingsModel::create();
        const UserWebSettingsModel second = UserWebSettingsModel::create();
        const QUuid id = QUuid::fromString(first.cacheID);
        QVERIFY(!id.isNull());
        QCOMPARE(id.version(), QUuid::Random);
        QVERIFY(first.cacheID != second.cacheID);
        QCOMPARE(first.toJson(), R"({"cacheID":")" + first.cacheID.toUtf8()
                                     + R"(","skiffwayConnectionMode":0,"defaultPageSize":10,"customDateFormat":"",)"
                                       R"("customTimeFormat":"","navigationPage":0,"dateTimeFormatMode":0,)"
                                       R"("showRepositoryImageInTreeView":false,"userInterfaceProfile":null,)"
                                       R"("sharedSettings":{"hideArchivedEntriesInTree":false,"hideDisabledEntriesInTree":false,)"
                                       R"("hideExpiredEntriesInTree":false,"displayVaultsSelection":0},"theme":"default"})");
    }

    // The settings go back to the server whole: after this app changes the vault layout, the keys
    // it does not know (its own and the shared part's) are sent back unchanged.
    void webSettingsSentBackKeepUnknownKeys()
    {
        UserWebSettingsModel settings = test::readOrStop<UserWebSettingsModel>(fixtureJson(QStringLiteral("UserWebSettingsModel")));
        settings.sharedSettings.displayVaultsSelection = 1;
        settings.setTheme(QStringLiteral("light"));
        const QByteArray sent = settings.toJson();
        QVERIFY2(sent.contains(R"("displayVaultsSelection":1,"futureFlag":1},"theme":"light","futureKey":{"a":1}})"), sent.constData());
    }

    void usageProfileCodes_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<PelmUsageProfile>("profile");
        QTest::newRow("1") << QVariant(1) << PelmUsageProfile::ITProfessional;
        QTest::newRow("2") << QVariant(2) << PelmUsageProfile::HelpDesk;
        QTest::newRow("3") << QVariant(3) << PelmUsageProfile::BusinessUser;
        QTest::newRow("0") << QVariant(0) << PelmUsageProfile::Default;
        QTest::newRow("7") << QVariant(7) << PelmUsageProfile::Default;
        QTest::newRow("-1") << QVariant(-1) << PelmUsageProfile::Default;
        QTest::newRow("none") << QVariant() << PelmUsageProfile::Default;
    }
    void usageProfileCodes()
    {
        QFETCH(QVariant, code);
        QFETCH(PelmUsageProfile, profile);
        const auto given = code.isValid() ? std::optional<std::int64_t>(code.toLongLong()) : std::nullopt;
        QCOMPARE(getPelmUsageProfileFromInt(given), profile);
    }

    // Only offline mode 0 forbids offline copies; no custom security or no mode allows them.
    void offlinePermission_data()
    {
        QTest::addColumn<UserEntity>("user");
        QTest::addColumn<bool>("forbids");
        QTest::newRow("no custom security") << UserEntity() << false;
        QTest::newRow("no offline mode") << userWithOfflineMode(std::nullopt) << false;
        QTest::newRow("offline mode 0") << userWithOfflineMode(0) << true;
        QTest::newRow("offline mode 3") << userWithOfflineMode(3) << false;
        QTest::newRow("read from JSON without a mode") << test::readOrStop<UserEntity>(R"({"userSecurity":{"customSecurityEntity":{}}})") << false;
    }
    void offlinePermission()
    {
        QFETCH(UserEntity, user);
        QFETCH(bool, forbids);
        QCOMPARE(user.forbidsOffline(), forbids);
    }

    // An answer counts when its "result" is the number 1.
    void answerEnvelope_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("counts");
        QTest::newRow("1") << QByteArray(R"({"result":1,"data":{}})") << true;
        QTest::newRow("1.0") << QByteArray(R"({"result":1.0,"data":{}})") << true;
        QTest::newRow("text") << QByteArray(R"({"result":"1","data":{}})") << false;
        QTest::newRow("2") << QByteArray(R"({"result":2,"data":{}})") << false;
        QTest::newRow("true") << QByteArray(R"({"result":true,"data":{}})") << false;
        QTest::newRow("none") << QByteArray(R"({"data":{}})") << false;
    }
    void answerEnvelope()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, counts);
        QCOMPARE(PelmResponse::fromJson(json).value().counts(), counts);
    }
};

KORVANE_TEST_MAIN(TestServerUsers)
#include "tst_serverusers.moc"
