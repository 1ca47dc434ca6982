// The shared reading and writing rules, checked through the cloud records.
#include "records/RecordRegistry.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"


using namespace korvane;
using namespace korvane::records;

namespace {

QByteArray rewrite(const QString& record, const QByteArray& json)
{
    const auto result = test::roundTrips().value(record)(json);
    return result.ok() ? result.value() : QByteArray("FAILED: ") + result.error().message.toUtf8();
}

} // namespace

namespace enumtest {
// Members whose names are no identifiers.
#define KORVANE_TEST_SIGN(X) X(Plus, 0, "+") X(Minus, 3, "-")
KORVANE_ENUM_NAMED(Sign, KORVANE_TEST_SIGN)
} // namespace enumtest

class TestRecordJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every record read from its full JSON and written again gives the same text: same keys,
    // same order, dates to the microsecond.
    void roundTrip_data() { test::addRoundTripRows(QStringLiteral("roundtrip.tsv"), test::roundTrips()); }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QVERIFY2(test::roundTrips().contains(record), qPrintable(record));
        QCOMPARE(rewrite(record, json), json);
    }

    // {} reads as the record's defaults and writes every key (the values each record's rules give).
    void emptyObject_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Audit") << "Audit"
                               << QByteArray(R"({"createdBy":null,"createdByUsername":null,"createdDate":null,"createdOn":null,)"
                                             R"("modifiedBy":null,"modifiedByUsername":null,"modifiedDate":null,"modifiedOn":null})");
        QTest::newRow("EntryPermission")
            << "EntryPermission"
            << QByteArray(R"({"addEntries":false,"deleteEntries":false,"editEntries":false,"executeEntries":false,)"
                          R"("manageAttachments":false,"manageDocumentation":false,"viewEntries":false,"viewEntryHistory":false,)"
                          R"("viewEntryLogs":false,"viewPassword":false,"viewPasswordHistory":false,"viewSensitive":false,)"
                          R"("viewSensitiveHistory":false,"forceCheckin":false,"approveCheckout":false,"temporaryAccessApprover":false})");
        QTest::newRow("EntryPermissionRole with null roleId")
            << "EntryPermissionRole"
            << QByteArray(R"({"addEntries":false,"deleteEntries":false,"editEntries":false,"executeEntries":false,)"
                          R"("manageAttachments":false,"manageDocumentation":false,"viewEntries":false,"viewEntryHistory":false,)"
                          R"("viewEntryLogs":false,"viewPassword":false,"viewPasswordHistory":false,"viewSensitive":false,)"
                          R"("viewSensitiveHistory":false,"forceCheckin":false,"approveCheckout":false,"temporaryAccessApprover":false,"roleId":null})");
        QTest::newRow("EntryTemporaryPermission")
            << "EntryTemporaryPermission"
            << QByteArray(R"({"addEntries":null,"deleteEntries":null,"editEntries":null,"executeEntries":null,)"
                          R"("manageAttachments":null,"manageDocumentation":null,"viewEntries":null,"viewEntryHistory":null,)"
                          R"("viewEntryLogs":null,"viewPassword":null,"viewPasswordHistory":null,"viewSensitive":null,)"
                          R"("viewSensitiveHistory":null,"forceCheckin":null,"approveCheckout":null,"temporaryAccessApprover":null})");
        QTest::newRow("SystemPermission")
            << "SystemPermission"
            << QByteArray(R"({"addVaults":false,"manageEntryTemplates":false,"managePasswordTemplates":false,)"
                          R"("manageSystemSettings":false,"manageUsersGroups":false,"viewAdministrationLogs":false,)"
                          R"("manageProductLicenses":false,"manageLicense":false,"manageGateways":false,"managePAMProviders":false,)"
                          R"("managePAMTasks":false,"addPAMVaults":false,"forceCheckin":false,"releaseLock":false,)"
                          R"("manageGlobalImages":false,"manageGlobalMacrosScriptsTools":false,"manageGlobalVpns":false})");
        QTest::newRow("Entry") << "Entry"
                               << QByteArray(R"({"id":null,"audit":null,"data":null,"metadata":null,"sensitiveKey":null,)"
                                             R"("passwordKey":null,"attachments":null,"version":null,"aggregatedUserPermissions":null,)"
                                             R"("aggregatedUserTemporaryPermissions":null})");
        QTest::newRow("EntryMetaData without passwordChanged")
            << "EntryMetaData"
            << QByteArray(R"({"description":null,"name":null,"version":null,"sensitiveKey":null,"passwordKey":null,)"
                          R"("type":null,"permissions":null,"parentId":null,"vaultVersion":null,"connectionType":null,"targetEntryId":null})");
        QTest::newRow("Vault") << "Vault"
                               << QByteArray(R"({"id":null,"name":"","description":null,"vaultPermissions":null,)"
                                             R"("aggregatedUserPermissions":null,"audit":null,"type":1,"state":0,"version":1,)"
                                             R"("visibility":0,"pamConfigurations":null,"vaultContentType":0})");
        QTest::newRow("User") << "User"
                              << QByteArray(R"({"name":null,"id":null,"email":null,"isAdministrator":null,"isEnabled":null,)"
                                            R"("locale":null,"userInvitationState":null,"userType":null,"userKey":null,)"
                                            R"("canAccessOffline":null,"userSendMessagePermission":null,)"
                                            R"("isOrganizationMember":false,"isSynchronizedToOrganization":false})");
        QTest::newRow("UserSettings")
            << "UserSettings"
            << QByteArray(R"({"landingVaultId":null,"theme":0,"entryViewMode":2,"favoriteVaultIds":null,)"
                          R"("lastReleaseNotesVersionSeen":"","showNewReleaseNotesOnLoad":false,"firstLogin":false,)"
                          R"("usageProfile":0,"sharedSettingsEncrypted":null})");
        QTest::newRow("Group") << "Group"
                               << QByteArray(R"({"name":null,"id":null,"description":null,"userIds":null,"audit":null,)"
                                             R"("isOrganizationMember":false,"isSynchronizedToOrganization":false})");
        QTest::newRow("SystemSettings")
            << "SystemSettings"
            << QByteArray(R"({"allowUserVault":null,"audit":null,"automaticFlagAsClosedEnabled":false,"automaticFlagAsClosedAfter":2,)"
                          R"("blockTorTraffic":null,"disableReason":0,"encryptedEmergencyKey":null,"emergencyKeyVersion":1,)"
                          R"("forceTwoFactorAuthentication":null,"forceTwoFactorUnlocking":null,"id":null,"inactivityLogoutTime":0,)"
                          R"("isEnabled":null,"isTrusted":null,"networkFilters":null,"passwordTemplateEnforcement":null,)"
                          R"("passwordTemplateId":null,"systemPermissions":null,"systemVaultPermissions":null,)"
                          R"("temporaryPasswordInviteType":null,"isLoginViaOrganizationEnabled":null,)"
                          R"("isLoginViaOrganizationPending":null,"isOrgSyncEnabled":null,"hasBetaOktaSCIMAccess":null,)"
                          R"("lastOrgSyncedDate":null,"offlineSettings":null,"organizationId":null,"forcePromptLogin":null,)"
                          R"("forceSSOLogin":false,"vaultVersion":2,"usageProfile":1,"webBrowserExtensionMode":0,)"
                          R"("varnholtSendEnabled":true,"korvaneSettings":null})");
        QTest::newRow("KorvaneSettings") << "KorvaneSettings" << QByteArray(R"({"enforceBiometricLock":false})");
        QTest::newRow("OfflineSettings") << "OfflineSettings" << QByteArray(R"({"expirationDays":7})");
        QTest::newRow("PasswordTemplate")
            << "PasswordTemplate"
            << QByteArray(R"({"audit":null,"customChars":null,"customCharUsage":false,"digitCharUsage":false,)"
                          R"("excludedChars":null,"id":null,"isTrusted":null,"lowercaseCharUsage":false,"minCustomCharCount":0,)"
                          R"("minDigitCharCount":0,"minLowercaseLetterCount":0,"minPasswordLength":0,"minSymbolCharCount":0,)"
                          R"("minUppercaseLetterCount":0,"name":null,"symbolCharUsage":false,"uppercaseCharUsage":false})");
        QTest::newRow("TemporaryAccessRequest")
            << "TemporaryAccessRequest"
            << QByteArray(R"({"id":null,"vaultId":null,"entryId":null,"entryName":null,"requesterMessage":null,)"
                          R"("approverMessage":null,"audit":null,"entryPermission":null,"requestedEntryPermission":null,)"
                          R"("requestedMinutes":null,"remainingMinutes":null,"expiresInMinutes":null,"requestFor":null,)"
                          R"("approverId":null,"endTime":null,"startTime":null,"customTimeFrame":null,)"
                          R"("temporaryAccessRequestStatus":null,"linkedEntriesIds":null})");
        QTest::newRow("VaultAccessRequest") << "VaultAccessRequest" << QByteArray(R"({"vaultId":null,"vaultPermissionRole":null})");
        QTest::newRow("ServerConfigurations")
            << "ServerConfigurations"
            << QByteArray(R"({"isLoginViaOrganizationEnabled":false,"organizationId":"","forceSSOLogin":false,)"
                          R"("forceTwoFactorAuthentication":false,"forceTwoFactorNumberMatching":false,"url":"",)"
                          R"("forcePromptLogin":false,"encryptionServiceUrl":"","korvane":null})");
        QTest::newRow("BrimvaleAccess") << "BrimvaleAccess"
                                        << QByteArray(R"({"id":null,"email":null,"type":null,"url":null,"name":null,)"
                                                      R"("createdOn":"","version":2,"isPersonal":false})");
        QTest::newRow("AuthenticationResult")
            << "AuthenticationResult" << QByteArray(R"({"authenticatedUser":null,"canUseEmergencyKey":null,"encryptedBrimvaleKey":null})");
    }
    void emptyObject()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, expected);
        QCOMPARE(rewrite(record, "{}"), expected);
        // Null under every key means the same as no key.
        QByteArray nulls = "{";
        for (const QByteArray& pair : expected.mid(1, expected.size() - 2).split(',')) {
            if (nulls.size() > 1)
                nulls += ',';
            nulls += pair.left(pair.indexOf(':')) + ":null";
        }
        nulls += '}';
        QCOMPARE(rewrite(record, nulls), expected);
    }

    // A value of the wrong kind fails the whole record; the enumeration rule's text is exact; the
    // error's code tells the three kinds of failure apart.
    void strictFailures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::newRow("enum code outside the table")
            << "Vault" << QByteArray(R"({"vaultContentType":9})") << "`9` is not one of the supported values: 0, 1, 2, 3, 4" << RecordError::Argument;
        QTest::newRow("enum fraction") << "Vault" << QByteArray(R"({"vaultContentType":2.5})")
                                       << "`2.5` is not one of the supported values: 0, 1, 2, 3, 4" << RecordError::Argument;
        QTest::newRow("enum as text") << "Vault" << QByteArray(R"({"vaultContentType":"1"})")
                                      << "`1` is not one of the supported values: 0, 1, 2, 3, 4" << RecordError::Argument;
        QTest::newRow("status 6") << "TemporaryAccessRequest" << QByteArray(R"({"temporaryAccessRequestStatus":6})")
                                  << "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5" << RecordError::Argument;
        QTest::newRow("nested network filter type")
            << "SystemSettings" << QByteArray(R"({"networkFilters":[{"type":2}]})") << "`2` is not one of the supported values: 0, 1" << RecordError::Argument;
        QTest::newRow("text as integer") << "EntryMetaData" << QByteArray(R"({"version":"2"})")
                                         << R"(expected a number, found a text at "version")" << RecordError::Type;
        QTest::newRow("nested text as integer") << "Entry" << QByteArray(R"({"metadata":{"version":"2"}})")
                                                << R"(expected a number, found a text at "metadata.version")" << RecordError::Type;
        QTest::newRow("number as text") << "Entry" << QByteArray(R"({"version":3})") << R"(expected a text, found a number at "version")" << RecordError::Type;
        QTest::newRow("null in a text list") << "Entry" << QByteArray(R"({"attachments":["a",null]})")
                                             << R"(expected a text, found null at "attachments[1]")" << RecordError::Type;
        QTest::newRow("empty date") << "Audit" << QByteArray(R"({"createdDate":""})") << R"(not an ISO-8601 date: "" at "createdDate")" << RecordError::Format;
        QTest::newRow("number as date") << "Audit" << QByteArray(R"({"createdDate":5})")
                                        << R"(expected a date text, found a number at "createdDate")" << RecordError::Type;
        QTest::newRow("text as platform") << "Audit" << QByteArray(R"({"createdOn":"10"})")
                                          << R"(expected a number, found a text at "createdOn")" << RecordError::Type;
        QTest::newRow("huge number") << "Audit" << QByteArray(R"({"createdOn":1e300})") << R"(number out of range: 1e+300 at "createdOn")" << RecordError::Type;
        QTest::newRow("null role") << "EntryPermissions" << QByteArray(R"({"users":{"u-1":null}})")
                                   << R"(expected an object, found null at "users.u-1")" << RecordError::Type;
        QTest::newRow("null system set") << "SystemPermissions" << QByteArray(R"({"groups":{"g-1":null}})")
                                         << R"(expected an object, found null at "groups.g-1")" << RecordError::Type;
        QTest::newRow("bare grant") << "EntryTemporaryPermission" << QByteArray(R"({"viewPassword":true})")
                                    << R"(expected an object, found a boolean at "viewPassword")" << RecordError::Type;
        QTest::newRow("flag as text") << "EntryPermission" << QByteArray(R"({"viewEntries":"yes"})")
                                      << R"(expected a boolean, found a text at "viewEntries")" << RecordError::Type;
        QTest::newRow("settings as array") << "User" << QByteArray(R"({"settings":[]})")
                                           << R"(expected an object, found an array at "settings")" << RecordError::Type;
        QTest::newRow("null e-mail") << "Invitation" << QByteArray(R"({"emails":["a@b.c",null]})")
                                     << R"(expected a text, found null at "emails[1]")" << RecordError::Type;
        QTest::newRow("null network filter") << "SystemSettings" << QByteArray(R"({"networkFilters":[null]})")
                                             << R"(expected an object, found null at "networkFilters[0]")" << RecordError::Type;
        QTest::newRow("groups not a list") << "AuthenticatedUser" << QByteArray(R"({"groups":{}})")
                                           << R"(expected an array, found an object at "groups")" << RecordError::Type;
        QTest::newRow("server date that is no date") << "BrimvaleAccess" << QByteArray(R"({"createdOn":"soon"})")
                                                     << R"(not a date: "soon" at "createdOn")" << RecordError::Format;
        QTest::newRow("root is a list") << "Entry" << QByteArray("[]") << "expected an object, found an array" << RecordError::Type;
    }
    void strictFailures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QFETCH(int, code);
        const auto result = test::roundTrips().value(record)(json);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().message, message);
        QCOMPARE(result.error().code, code);
    }

    void oneBadElementFailsTheList()
    {
        const auto list = Entry::listFromJson(R"([{"id":"a"},{"id":1},{"id":"c"}])");
        QVERIFY(!list.ok());
        QCOMPARE(list.error().message, QStringLiteral(R"(expected a text, found a number at "[1].id")"));
        const auto good = Entry::listFromJson(R"([{"id":"a"},{"id":"c"}])");
        QVERIFY(good.ok());
        QCOMPARE(good.value().size(), 2);
        QCOMPARE(good.value()[1].id, std::optional<QString>(QStringLiteral("c")));
    }

    // A malformed or cut body fails the reading; it never crashes.
    void truncatedBodies()
    {
        const QByteArray body = "[" + test::fixtureText(QStringLiteral("roundtrip.tsv"), QStringLiteral("Entry")) + "]";
        QVERIFY(Entry::listFromJson(body).ok());
        for (qsizetype cut = 0; cut < body.size(); cut += 7) {
            const auto result = Entry::listFromJson(body.left(cut));
            QVERIFY2(!result.ok(), qPrintable(QString::number(cut)));
            QVERIFY(!result.error().message.isEmpty());
        }
        QVERIFY(Entry::fromJson("").error().message.startsWith(QLatin1String("malformed JSON")));
        QVERIFY(!Entry::fromJson("{\"id\":\"a\"} trailing").ok());
        QVERIFY(!Entry::fromJson("{\"id\":\"\xff\"}").ok());
    }

    void deepNestingFailsWithoutRecursing()
    {
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QVERIFY(Entry::listFromJson(deep).error().message.startsWith(QLatin1String("malformed JSON")));
        const QByteArray deepUnknown = "{\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}";
        QVERIFY(!Entry::fromJson(deepUnknown).ok());
        // Deep but within the limit: kept as an unknown value and written back.
        const QByteArray kept = "{\"x\":" + QByteArray(150, '[') + QByteArray(150, ']') + "}";
        const auto read = DeletedEntry::fromJson(kept);
        QVERIFY(read.ok());
        QVERIFY(read.value().toJson().endsWith(QByteArray(QByteArray(150, ']') + "}")));
    }

    // Keys a record does not know come back after the known ones, in their order, unchanged.
    void unknownKeysAreKept()
    {
        const QByteArray in = R"({"zeta":{"b":[1,2.5,"x"],"a":null},"name":"N","entryId":"e","audit":{"createdOn":1,"extra":true},"alpha":"é"})";
        const auto read = DeletedEntry::fromJson(in);
        QVERIFY(read.ok());
        QCOMPARE(read.value().toJson(),
                 QByteArray(R"({"audit":{"createdBy":null,"createdByUsername":null,"createdDate":null,"createdOn":1,)"
                            R"("modifiedBy":null,"modifiedByUsername":null,"modifiedDate":null,"modifiedOn":null,"extra":true},)"
                            R"("entryId":"e","name":"N","zeta":{"b":[1,2.5,"x"],"a":null},"alpha":"é"})"));
        // A key given twice: the later value holds.
        QCOMPARE(DeletedEntry::fromJson(R"({"name":"a","name":"b"})").value().name, std::optional<QString>(QStringLiteral("b")));
    }

    // A nested record's unknown keys, read between its owner's, stay with the record they came in;
    // an unknown key given twice keeps its first place with the later value, whatever the key.
    void unknownKeysStayWithTheirRecord()
    {
        const QByteArray longKey(90, 'k');
        const QByteArray in = R"({"zeta":1,"audit":{"extra":true,"createdOn":1,"extra":false,"more":"m"},"name":"N",)"
                              "\"zeta\":2,\"ключ\":\"k\",\"" + longKey + "\":3,\"ключ\":\"l\",\"\":5,\"alpha\":\"é\"}";
        const auto read = DeletedEntry::fromJson(in);
        QVERIFY(read.ok());
        QCOMPARE(read.value().toJson(),
                 QByteArray(R"({"audit":{"createdBy":null,"createdByUsername":null,"createdDate":null,"createdOn":1,)"
                            R"("modifiedBy":null,"modifiedByUsername":null,"modifiedDate":null,"modifiedOn":null,"extra":false,"more":"m"},)"
                            "\"entryId\":null,\"name\":\"N\",\"zeta\":2,\"ключ\":\"l\",\"" + longKey + "\":3,\"\":5,\"alpha\":\"é\"}"));

        // Many unknown keys, the first given again last.
        QByteArray many = "{";
        for (int i = 0; i < 300; ++i)
            many += "\"key" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        many += "\"key0\":\"again\"}";
        const auto manyRead = DeletedEntry::fromJson(many);
        QVERIFY(manyRead.ok());
        const JsonExtras& extras = manyRead.value().extras;
        QCOMPARE(extras.size(), 300);
        QCOMPARE(extras.first(), (JsonExtra{QStringLiteral("key0"), QByteArray("\"again\"")}));
        QCOMPARE(extras.last(), (JsonExtra{QStringLiteral("key299"), QByteArray("299")}));
    }

    void integersTruncateTowardZero_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("3") << qint64(3);
        QTest::newRow("integral fraction") << QByteArray("3.0") << qint64(3);
        QTest::newRow("fraction") << QByteArray("3.9") << qint64(3);
        QTest::newRow("negative fraction") << QByteArray("-3.9") << qint64(-3);
        QTest::newRow("exponent") << QByteArray("1e3") << qint64(1000);
        QTest::newRow("below one") << QByteArray("0.9") << qint64(0);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << qint64(9223372036854775807LL);
    }
    void integersTruncateTowardZero()
    {
        QFETCH(QByteArray, number);
        QFETCH(qint64, expected);
        const auto read = AttachmentMetaData::fromJson(QByteArray("{\"fileSize\":" + number + "}"));
        QVERIFY(read.ok());
        QCOMPARE(read.value().fileSize, std::optional<std::int64_t>(expected));
    }

    void datesKeepMicrosecondsAndZone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("utc without fraction") << QByteArray("2024-05-01T10:00:00Z") << QByteArray("2024-05-01T10:00:00.000Z");
        QTest::newRow("milliseconds") << QByteArray("2024-01-02T03:04:05.006Z") << QByteArray("2024-01-02T03:04:05.006Z");
        QTest::newRow("microseconds") << QByteArray("2024-01-02T03:04:05.006007Z") << QByteArray("2024-01-02T03:04:05.006007Z");
        QTest::newRow("local") << QByteArray("2024-01-02 03:04:05.006") << QByteArray("2024-01-02T03:04:05.006");
        QTest::newRow("offset") << QByteArray("2024-01-02T03:04:05+02:00") << QByteArray("2024-01-02T01:04:05.000Z");
        QTest::newRow("date only") << QByteArray("2024-01-02") << QByteArray("2024-01-02T00:00:00.000");
        QTest::newRow("seven digits") << QByteArray("2024-01-02T03:04:05.1234567Z") << QByteArray("2024-01-02T03:04:05.123456Z");
        QTest::newRow("far year") << QByteArray("+012345-06-07T08:09:10Z") << QByteArray("+012345-06-07T08:09:10.000Z");
    }
    void datesKeepMicrosecondsAndZone()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const auto read = Log::fromJson(QByteArray("{\"dateTime\":\"" + text + "\"}"));
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QVERIFY(read.value().toJson().contains(QByteArray("\"dateTime\":\"" + written + "\"")));
    }

    void recordSpecificWriting()
    {
        // A user written and read back loses the keys its writer leaves out.
        const auto user = User::fromJson(R"({"name":"A","gravatarUrl":"g","vaultId":"v","audit":{},"settings":{},"emergencyIsEnabled":true})");
        QVERIFY(user.ok());
        QCOMPARE(user.value().vaultId, std::optional<QString>(QStringLiteral("v")));
        const QByteArray written = user.value().toJson();
        for (const char* key : {"gravatarUrl", "vaultId", "audit", "settings", "emergencyIsEnabled"})
            QVERIFY2(!written.contains(key), key);
        QCOMPARE(user.value().isarId, kAutoIncrementKey);

        // A vault access request writes its base keys only when set.
        VaultAccessRequest request;
        request.vaultId = QStringLiteral("v-1");
        request.vaultPermissionRole = VaultPermissionRole::fromVaultPermission(QStringLiteral("r"), VaultPermission::empty());
        QVERIFY(request.toJson().startsWith(R"({"vaultId":"v-1","vaultPermissionRole":{"viewVault":false)"));

        // A server date: the empty text is no date and is written back as the empty text.
        const auto access = BrimvaleAccess::fromJson(R"({"createdOn":"","version":3.9})");
        QVERIFY(access.ok());
        QVERIFY(!access.value().createdOn);
        QCOMPARE(access.value().version, std::int64_t(3));
        const auto dotNet = BrimvaleAccess::fromJson(R"({"createdOn":"2024-03-01T10:20:30.1234567"})");
        QVERIFY(dotNet.ok());
        QCOMPARE(dotNet.value().createdOn->toIso(), QByteArray("2024-03-01T10:20:30.123450"));

        // An authentication result never writes what the pre-login sets itself.
        AuthenticationResult result;
        result.hasError = true;
        result.forbidResultReason = 2;
        QVERIFY(!result.toJson().contains("hasError"));

        // A move is written exactly as a copy.
        MoveRequest move;
        move.sourceVaultId = QStringLiteral("v");
        move.destinationEntryRequests.emplace();
        QCOMPARE(move.toJson(), QByteArray(R"({"destinationVaultId":null,"sourceVaultId":"v","mainEntryRequest":null,"destinationEntryRequests":[]})"));
        QVERIFY(!move.isSameVault());

        // The provisioning body with an existing account.
        UserProvision provision;
        provision.user = User::empty();
        provision.encryptedBrimvaleKey = QStringLiteral("k");
        QVERIFY(provision.toJson().contains(R"("ostrelUserProvision":null,"encryptedBrimvaleKey":"k","isTemporaryPasswordSendByEmail":false,"clearPassword":null})"));
        QVERIFY(OstrelPasswordClientHashParams().toJson().endsWith(R"("log_n":10,"r":8,"p":1})"));

        // Named constructors.
        QVERIFY(Vault::personal().toJson().contains(R"("visibility":null)"));
        QCOMPARE(Group::empty().toJson(), QByteArray(R"({"name":"","id":"00000000-0000-0000-0000-000000000000","description":"","userIds":[],"audit":null,"isOrganizationMember":false,"isSynchronizedToOrganization":false})"));
        QVERIFY(PasswordTemplate::empty().toJson().contains(R"("minPasswordLength":10)"));
        QCOMPARE(SystemSettings::fromJson("{}").value().isarId, std::int64_t(0));
        QCOMPARE(AwaitingUser::fromApprovalAnswer("2").value().awaitingUserStatus, std::optional<std::int64_t>(2));
        QVERIFY(!AwaitingUser::fromApprovalAnswer("null").value().awaitingUserStatus);
    }

    void enumerationsNameTheirMembers()
    {
        QCOMPARE(enumTextForm(BrimvalePlatform::KorvaneDesktop), QStringLiteral("BrimvalePlatform.KorvaneDesktop"));
        QCOMPARE(enumFromCode<BrimvalePlatform>(4), std::optional(BrimvalePlatform::MobileApplication));
        QCOMPARE(enumTextForm(EntryPermissionType::ViewPassword), QStringLiteral("EntryPermissionType.ViewPassword"));
        QCOMPARE(enumName(PreferencesServiceValues::tokenIdOstrel), QStringLiteral("tokenIdOstrel"));
        QCOMPARE(enumCodesText<TemporaryAccessRequestStatus>(), QStringLiteral("0, 1, 2, 3, 4, 5"));
        QCOMPARE(enumName(enumtest::Sign::Minus), QStringLiteral("-"));
        QCOMPARE(enumFromName<enumtest::Sign>(u"+"), std::optional(enumtest::Sign::Plus));
        QCOMPARE(enumCodesText<enumtest::Sign>(), QStringLiteral("0, 3"));
    }
};

KORVANE_TEST_MAIN(TestRecordJson)
#include "tst_recordjson.moc"
