// The synchroniser settings with their two field mappings and the Lansweeper asset query: "Cid"
// and 96 keys in the writer's order, a full payload through reading and writing, the read
// failures with their codes (also inside a mapping), and the search, which leaves the secrets
// out; the entry reads the record under "Sync".
#include "records/RecordIO.h"
#include "records/server/Connection.h"
#include "records/server/SyncConnection.h"
#include "support/JsonKeys.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

QStringList goldenKeys() { return test::recordFixtureKeys(QStringLiteral("syncconnection_keys.txt")); }

} // namespace

class TestSyncConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useZoneAwayFromUtc(); }

    // Built empty, read from {} or from every key null: "Cid" and the 96 keys, all null, in order;
    // the mappings and the asset query write all their keys too.
    void emptyRecordsWriteEveryKeyInOrder()
    {
        const QStringList golden = goldenKeys();
        QCOMPARE(golden.size(), 97);
        QCOMPARE(golden.first(), QStringLiteral("Cid"));
        QCOMPARE(golden.last(), QStringLiteral("VMWareSyncMode"));
        const QStringList differences = {
            test::emptyRecordDifference<SyncConnection>(golden),
            test::emptyRecordDifference<SyncField>({"Enabled", "Field", "FieldOverride", "FieldString", "ID", "IsDefault", "MatchingField",
                                                    "MatchingFieldName", "SupportFieldOverride", "SupportMatchingField", "SyncType"}),
            test::emptyRecordDifference<ADSyncField>(
                {"Enabled", "Field", "FieldOverride", "ID", "MatchingField", "SupportFieldOverride", "SupportMatchingField"}),
            test::emptyRecordDifference<LansweeperAssetQueryParameters>({"Conditions", "CustomQuery", "CustomQueryXml", "IsCustom", "Types"}),
            test::emptyRecordDifference<LansweeperFilterCondition>({"Expression", "Property", "Value"}),
        };
        for (const QString& difference : differences)
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Every key set: the same text back (keys, order, values, the mappings in order with their
    // nulls in place, dates to the microsecond), unknown keys after the known ones.
    void fullPayloadRoundTrip()
    {
        const QByteArray in = test::recordFixture(QStringLiteral("syncconnection_full.json"));
        QCOMPARE(test::keysInOrder(in), goldenKeys() + QStringList({"ZetaUnknown", "AlphaUnknown"}));
        const auto read = SyncConnection::fromJson(in);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const SyncConnection& s = read.value();
        QCOMPARE(s.toJson(), in);

        QCOMPARE(s.cid, std::optional<QString>(QStringLiteral("sync-1")));
        QCOMPARE(s.syncType(), std::optional(SyncConnectionType::Bitwarden));
        QCOMPARE(s.scheduledNextRunTimeUtc(), DateTime::fromFields(2024, 3, 5, 14, 7, 9, 250123, true));
        QCOMPARE(s.scheduledStartHourUtc(), DateTime::fromFields(2023, 11, 2, 8, 9, 10, 1000, false));
        QCOMPARE(s.fields()->size(), 3);
        QVERIFY(!s.fields()->at(1));
        QCOMPARE(s.fields()->at(0)->field, std::optional(SyncFieldName::OTPInformation));
        QCOMPARE(s.fields()->at(0)->matchingField, std::optional(SyncMatchingField::Putty_LoginName));
        QCOMPARE(s.fields()->at(2)->fieldString, std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(s.adFields()->at(0)->field, std::optional(ADSyncFieldName::OUContainers));
        QCOMPARE(s.lansweeperAssetQueryParameters()->conditions->at(0)->property, std::optional(LansweeperFilterProperty::StateName));
        QCOMPARE(s.bitwardenFolders()->at(1), std::optional<QString>());

        const auto again = SyncConnection::fromJson(s.toJson());
        QVERIFY(again.ok());
        QCOMPARE(again.value(), s);
    }

    void readAndWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("member");
        QTest::newRow("days as a real") << QByteArray(R"({"ScheduledEveryXDays":7.0})") << QByteArray(R"("ScheduledEveryXDays":7,)");
        QTest::newRow("port with a fraction") << QByteArray(R"({"ActiveDirectoryLDAPSCustomPort":636.6})")
                                              << QByteArray(R"("ActiveDirectoryLDAPSCustomPort":636,)");
        QTest::newRow("seven fraction digits, UTC") << QByteArray(R"({"ScheduledNextRunTimeUtc":"2024-03-05T14:07:09.1234567Z"})")
                                                    << QByteArray(R"("ScheduledNextRunTimeUtc":"2024-03-05T14:07:09.123456Z")");
        QTest::newRow("start hour, a whole date") << QByteArray(R"({"ScheduledStartHourUtc":"2024-03-05T02:00:00"})")
                                                  << QByteArray(R"("ScheduledStartHourUtc":"2024-03-05T02:00:00.000",)");
        QTest::newRow("mappings with a null between")
            << QByteArray(R"({"Fields":[{"ID":"a"},null,{"ID":"b"}]})")
            << QByteArray(R"("Fields":[{"Enabled":null,"Field":null,"FieldOverride":null,"FieldString":null,"ID":"a",)"
                          R"("IsDefault":null,"MatchingField":null,"MatchingFieldName":null,"SupportFieldOverride":null,)"
                          R"("SupportMatchingField":null,"SyncType":null},null,{"Enabled":null,)");
        QTest::newRow("mapping keeps an unknown key") << QByteArray(R"({"ADFields":[{"Later":1}]})")
                                                      << QByteArray(R"("SupportMatchingField":null,"Later":1}])");
        QTest::newRow("cid last in the text") << QByteArray(R"({"Host":"h","Cid":"c"})") << QByteArray(R"({"Cid":"c",)");
        QTest::newRow("unknown key kept") << QByteArray(R"({"Later":{"a":[null]}})") << QByteArray(R"("VMWareSyncMode":null,"Later":{"a":[null]}})");
    }
    void readAndWrittenBack()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, member);
        const auto read = SyncConnection::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const QByteArray out = read.value().toJson();
        QVERIFY2(out.contains(member), out.constData());
        QCOMPARE(SyncConnection::fromJson(out).value().toJson(), out);
    }

    // A failure anywhere, inside a mapping or the asset query included, fails the whole record,
    // and the entry that holds it.
    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument, format = RecordError::Format;
        QTest::newRow("source kind 15") << QByteArray(R"({"SyncType":15})") << argument
                                        << "`15` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14";
        QTest::newRow("days as text") << QByteArray(R"({"ScheduledEveryXDays":"7"})") << type
                                      << R"(expected a number, found a text at "ScheduledEveryXDays")";
        QTest::newRow("flag as number") << QByteArray(R"({"ScheduleEnabled":0})") << type
                                        << R"(expected a boolean, found a number at "ScheduleEnabled")";
        QTest::newRow("cid") << QByteArray(R"({"Cid":7})") << type << R"(expected a text, found a number at "Cid")";
        QTest::newRow("secret as a number") << QByteArray(R"({"BitwardenClientSecret":7})") << type
                                            << R"(expected a text, found a number at "BitwardenClientSecret")";
        QTest::newRow("date that is no date") << QByteArray(R"({"ScheduledNextRunTimeUtc":"tomorrow"})") << format
                                              << R"(not an ISO-8601 date: "tomorrow" at "ScheduledNextRunTimeUtc")";
        QTest::newRow("mapping's matching field 6") << QByteArray(R"({"Fields":[{"MatchingField":6}]})") << argument
                                                    << "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5";
        QTest::newRow("directory mapping's field 7") << QByteArray(R"({"ADFields":[null,{"Field":7}]})") << argument
                                                     << "`7` is not one of the supported values: 0, 1, 2, 3, 4";
        QTest::newRow("mapping that is no map") << QByteArray(R"({"Fields":[null,"a"]})") << type
                                                << R"(expected an object, found a text at "Fields[1]")";
        QTest::newRow("mapping's flag") << QByteArray(R"({"ADFields":[{"Enabled":"yes"}]})") << type
                                        << R"(expected a boolean, found a text at "ADFields[0].Enabled")";
        QTest::newRow("mappings as a map") << QByteArray(R"({"Fields":{}})") << type << R"(expected an array, found an object at "Fields")";
        QTest::newRow("folder that is no text") << QByteArray(R"({"BitwardenFolders":["a",1]})") << type
                                                << R"(expected a text, found a number at "BitwardenFolders[1]")";
        QTest::newRow("asset query as a list") << QByteArray(R"({"LansweeperAssetQueryParameters":[]})") << type
                                               << R"(expected an object, found an array at "LansweeperAssetQueryParameters")";
        QTest::newRow("asset condition's expression") << QByteArray(R"({"LansweeperAssetQueryParameters":{"Conditions":[{"Expression":6}]}})")
                                                      << argument << "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5";
        QTest::newRow("asset type that is no text") << QByteArray(R"({"LansweeperAssetQueryParameters":{"Types":[1]}})") << type
                                                    << R"(expected a text, found a number at "LansweeperAssetQueryParameters.Types[0]")";
    }
    void readFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto read = SyncConnection::fromJson(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        QCOMPARE(read.error().message, message);
        const auto entry = Connection::fromJson(QByteArray(R"({"Name":"n","Sync":)" + json + "}"));
        QVERIFY(!entry.ok());
        QCOMPARE(entry.error().code, code);
    }

    // Setting the protected password leaves the plain one; a copy shares nothing with its original.
    void valueSemantics()
    {
        SyncConnection original = SyncConnection::fromJson(R"({"Password":"plain","Fields":[{"ID":"a"}]})").value();
        original.setSafePassword(QStringLiteral("protected"));
        QCOMPARE(original.password(), std::optional<QString>(QStringLiteral("plain")));
        QCOMPARE(original.safePassword(), std::optional<QString>(QStringLiteral("protected")));
        const QByteArray before = original.toJson();
        SyncConnection copy = original;
        (*copy.editFields())[0]->id = QStringLiteral("changed");
        copy.editLansweeperAssetQueryParameters().emplace().customQuery = QStringLiteral("q");
        copy.cid = QStringLiteral("c");
        QCOMPARE(original.toJson(), before);
        QVERIFY(sizeof(SyncConnection) <= 96);
    }

    // What the search compares, alone and through the entry's "Sync"; secrets, flags and
    // enumerations never.
    void search_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("first listed") << QByteArray(R"x({"ActiveDirectoryFilter":"(objectClass=needle)"})x") << "NEEDLE" << true;
        QTest::newRow("last listed") << QByteArray(R"({"VMWareDatacenterName":"needle"})") << "needle" << true;
        QTest::newRow("integer") << QByteArray(R"({"ContainersOUGroupsLevel":42})") << "42" << true;
        QTest::newRow("date") << QByteArray(R"({"ScheduledNextRunTimeUtc":"2024-03-05T02:00:00Z"})") << "2024-03-05 02:00" << true;
        QTest::newRow("text list") << QByteArray(R"({"BitwardenCollectionIDs":["c1","c2"]})") << "c1, c2" << true;
        QTest::newRow("mapping's field text") << QByteArray(R"({"Fields":[{"ID":"x"},{"FieldString":"needle"}]})") << "needle" << true;
        QTest::newRow("mapping's matching name") << QByteArray(R"({"Fields":[{"MatchingFieldName":"needle"}]})") << "needle" << true;
        QTest::newRow("mapping's enumeration") << QByteArray(R"({"Fields":[{"Field":21,"SyncType":11}]})") << "21" << false;
        QTest::newRow("directory mapping's id") << QByteArray(R"({"ADFields":[{"ID":"needle"}]})") << "needle" << true;
        QTest::newRow("asset condition's value")
            << QByteArray(R"({"LansweeperAssetQueryParameters":{"Conditions":[null,{"Value":"needle"}]}})") << "needle" << true;
        QTest::newRow("asset types") << QByteArray(R"({"LansweeperAssetQueryParameters":{"Types":["Linux","needle"]}})") << "needle" << true;
        QTest::newRow("asset query's flag") << QByteArray(R"({"LansweeperAssetQueryParameters":{"IsCustom":true}})") << "true" << false;
        QTest::newRow("flag") << QByteArray(R"({"AutomaticSync":true})") << "true" << false;
        QTest::newRow("enumeration") << QByteArray(R"({"SyncType":11})") << "11" << false;
        QTest::newRow("cid") << QByteArray(R"({"Cid":"needle"})") << "needle" << false;
        QTest::newRow("unknown key") << QByteArray(R"({"Later":"needle"})") << "needle" << false;
        for (const char* secret : {"Password", "SafePassword", "BitwardenPassword", "SafeBitwardenPassword", "BitwardenClientSecret",
                                   "SafeBitwardenClientSecret", "LansweeperIdentityCode", "SafeLansweeperIdentityCode"})
            QTest::newRow(secret) << QByteArray(QByteArray("{\"") + secret + "\":\"needle\"}") << "needle" << false;
    }
    void search()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const auto read = SyncConnection::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QCOMPARE(read.value().searchInProperties(query), matches);
        const auto entry = Connection::fromJson(QByteArray(R"({"Sync":)" + json + "}"));
        QVERIFY(entry.ok());
        QCOMPARE(entry.value().searchInProperties(query), matches);
    }

    // The entry reads the record under "Sync" and writes it back in place, with every key.
    void insideTheEntry()
    {
        const auto entry = Connection::fromJson(R"({"Name":"sync","Sync":{"Cid":"s","SyncType":1}})");
        QVERIFY(entry.ok());
        QCOMPARE(entry.value().sync()->syncType(), std::optional(SyncConnectionType::ActiveDirectory));
        const QByteArray json = entry.value().toJson();
        QVERIFY(json.contains(R"("Sync":{"Cid":"s","ActiveDirectoryComputerType":null,)"));
        QCOMPARE(Connection::fromJson(json).value(), entry.value());
    }
};

KORVANE_TEST_MAIN(TestSyncConnection)
#include "tst_syncconnection.moc"
