// The entry metadata record and the records it holds (custom fields, password history, contact
// links, recovery codes): the writer's key order, a full payload through reading and writing,
// how values are read, the read failures with their codes and texts, and what its search
// compares and what it never does.
#include "records/server/Connection.h"
#include "records/server/MetaInformation.h"
#include "SettingsRecordChecks.h"
#include "support/TestMain.h"

#include <ctime>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

class TestMetaInformation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Away from UTC, so that a local date written back as UTC (or the reverse) shows.
        qputenv("TZ", "America/St_Johns");
        tzset();
    }

    // Built empty, read from {} or from every key null: the 153 keys, all null, "Cid" first and
    // "IsEmpty" last. The nested records likewise write every key of theirs.
    void emptyRecordsWriteEveryKeyInOrder()
    {
        const QStringList golden = recordFixtureKeys(QStringLiteral("metainformation_keys.txt"));
        QCOMPARE(golden.size(), 153);
        QCOMPARE(golden.first(), QStringLiteral("Cid"));
        QCOMPARE(golden.last(), QStringLiteral("IsEmpty"));
        QCOMPARE(emptyRecordDifference<ConnectionMetaInformation>(golden), QString());

        QCOMPARE(emptyRecordDifference<CustomFieldEntity>({"CustomFieldHidden", "CustomFieldTitle", "CustomFieldType",
                                                           "CustomFieldValue", "CustomFieldValueSensitive",
                                                           "SafeCustomFieldValueSensitive"}),
                 QString());
        QCOMPARE(emptyRecordDifference<PasswordHistory>(
                     {"IsRevealed", "ItemID", "LoggedModifiedBy", "ModifiedBy", "ModifiedDateTime", "ModifiedDateTimeString",
                      "Password", "PasswordAge", "PasswordAgeDateTime", "PasswordAgeDateTimeLocal",
                      "PasswordAgeDateTimeString", "PasswordAgo", "SafePassword"}),
                 QString());
        QCOMPARE(emptyRecordDifference<ContactLinkItem>({"ContactLinkID", "ContactLinkCustom", "Description", "Id"}), QString());
        QCOMPARE(emptyRecordDifference<ContactLinkHistory>({"ContactLinkID", "ContactLinkCustom", "Description", "Id", "EndDateTime"}),
                 QString());
        QCOMPARE(emptyRecordDifference<RecoveryCodeItem>({"Code", "Id", "IsValid", "SafeCode"}), QString());
    }

    // Every key set: read and written again, the keys come back in order with their values (dates
    // to the microsecond, local or UTC as read; lists with their null items), nested records keep
    // their keys and the keys they do not know, and unknown keys follow the known ones in order.
    void fullPayloadRoundTrip()
    {
        const QByteArray in = recordFixture(QStringLiteral("metainformation_full.json"));
        QCOMPARE(jsonMemberKeys(in).mid(0, 153), recordFixtureKeys(QStringLiteral("metainformation_keys.txt")));
        QCOMPARE(jsonMemberKeys(in).mid(153), QStringList({"ZetaUnknown", "AlphaUnknown"}));
        QCOMPARE(roundTripDifference<ConnectionMetaInformation>(in), QString());

        const ConnectionMetaInformation m = ConnectionMetaInformation::fromJson(in).value();
        QCOMPARE(m.cid, std::optional<QString>(QStringLiteral("cid-meta")));
        QCOMPARE(m.cost(), std::optional(1234.5));
        QCOMPARE(m.assetSubType(), std::optional(AssetSubType::Monitor));
        QCOMPARE(m.isEmpty(), std::optional(false));
        QCOMPARE(m.passwordHistory()->size(), 2);
        const PasswordHistory& history = *m.passwordHistory()->at(0);
        QCOMPARE(history.modifiedDateTime, DateTime::fromFields(2023, 1, 2, 3, 4, 5, 678901, true));
        QCOMPARE(history.passwordAgeDateTimeLocal, DateTime::fromFields(2022, 10, 3, 21, 0, 0, 0, false));
        QCOMPARE(history.safePassword, std::optional<QString>(QStringLiteral("safe-hunter2")));
        QVERIFY(!m.passwordHistory()->at(1));
        QCOMPARE(m.contactLinkHistory()->at(1)->endDateTime, DateTime::fromFields(2022, 6, 30, 17, 0, 0, 120, true));
        QCOMPARE(m.customFieldEntities()->at(0)->customFieldType, std::optional(CustomFieldType::Hidden));
        QCOMPARE(m.customFieldEntities()->at(2)->extras.size(), 1);
        QCOMPARE(m.serverFeatureRoles(), std::optional(QList<std::optional<QString>>{std::nullopt, QStringLiteral("web")}));

        // Inside the entry, the metadata is the same record.
        const auto entry = Connection::fromJson(QByteArray("{\"MetaInformation\":" + in + "}"));
        QVERIFY(entry.ok());
        QCOMPARE(*entry.value().metaInformation(), m);
    }

    // How one value is read and written back.
    void values_data()
    {
        addValueColumns();
        QTest::newRow("integer from a real") << jsonObject(R"("CPUCoreCount":3.9)") << "CPUCoreCount" << QByteArray("3");
        QTest::newRow("negative real toward zero") << jsonObject(R"("SocketCount":-3.9)") << "SocketCount" << QByteArray("-3");
        QTest::newRow("real from an integer") << jsonObject(R"("Cost":12)") << "Cost" << QByteArray("12.0");
        QTest::newRow("enumeration") << jsonObject(R"("AssetSubType":9)") << "AssetSubType" << QByteArray("9");
        QTest::newRow("enumeration from 2.0") << jsonObject(R"("Gender":2.0)") << "Gender" << QByteArray("2");
        QTest::newRow("utc date") << jsonObject(R"("Expiration":"2024-05-01T10:00:00Z")") << "Expiration"
                                  << QByteArray(R"("2024-05-01T10:00:00.000Z")");
        QTest::newRow("local date") << jsonObject(R"("Expiration":"2024-05-01T10:00:00")") << "Expiration"
                                    << QByteArray(R"("2024-05-01T10:00:00.000")");
        QTest::newRow("seven digits of fraction") << jsonObject(R"("Warranty":"2024-03-01T10:15:30.1234567Z")") << "Warranty"
                                                  << QByteArray(R"("2024-03-01T10:15:30.123456Z")");
        QTest::newRow("offset") << jsonObject(R"("PurchaseDate":"2024-03-01T10:15:30+02:00")") << "PurchaseDate"
                                << QByteArray(R"("2024-03-01T08:15:30.000Z")");
        QTest::newRow("date only") << jsonObject(R"("DisposedDate":"2024-03-01")") << "DisposedDate"
                                   << QByteArray(R"("2024-03-01T00:00:00.000")");
        QTest::newRow("birthday is a text") << jsonObject(R"("BirthdayDateTimeString":"not a date")") << "BirthdayDateTimeString"
                                            << QByteArray(R"("not a date")");
        QTest::newRow("record list with a null item") << jsonObject(R"("OTPRecoveryCodes":[null,{"Id":"r"}])") << "OTPRecoveryCodes"
                                                      << QByteArray(R"([null,{"Code":null,"Id":"r","IsValid":null,"SafeCode":null}])");
        QTest::newRow("empty record in a list") << jsonObject(R"("PasswordHistory":[null,{}])") << "PasswordHistory"
                                                << QByteArray(R"([null,{"IsRevealed":null,"ItemID":null,"LoggedModifiedBy":null,)"
                                                              R"("ModifiedBy":null,"ModifiedDateTime":null,"ModifiedDateTimeString":null,)"
                                                              R"("Password":null,"PasswordAge":null,"PasswordAgeDateTime":null,)"
                                                              R"("PasswordAgeDateTimeLocal":null,"PasswordAgeDateTimeString":null,)"
                                                              R"("PasswordAgo":null,"SafePassword":null}])");
        QTest::newRow("empty list") << jsonObject(R"("CustomFieldEntities":[])") << "CustomFieldEntities" << QByteArray("[]");
        QTest::newRow("text list with a null item") << jsonObject(R"("ServerFeatureRoles":["dns",null])") << "ServerFeatureRoles"
                                                    << QByteArray(R"(["dns",null])");
        QTest::newRow("custom field without a type") << jsonObject(R"("CustomFieldEntities":[{"CustomFieldTitle":"t"}])")
                                                      << "CustomFieldEntities"
                                                      << QByteArray(R"([{"CustomFieldHidden":null,"CustomFieldTitle":"t",)"
                                                                    R"("CustomFieldType":null,"CustomFieldValue":null,)"
                                                                    R"("CustomFieldValueSensitive":null,"SafeCustomFieldValueSensitive":null}])");
        QTest::newRow("contact history ends last") << jsonObject(R"("ContactLinkHistory":[{"EndDateTime":"2024-01-01T00:00:00Z","Id":"i"}])")
                                                   << "ContactLinkHistory"
                                                   << QByteArray(R"([{"ContactLinkID":null,"ContactLinkCustom":null,"Description":null,)"
                                                                 R"("Id":"i","EndDateTime":"2024-01-01T00:00:00.000Z"}])");
        QTest::newRow("stored flag kept as it is") << jsonObject(R"("IsEmpty":true,"FirstName":"Ada")") << "IsEmpty" << QByteArray("true");
        QTest::newRow("cid written first") << jsonObject(R"("ZipCode":"z","Cid":"c")") << "Cid" << QByteArray(R"("c")");
        QTest::newRow("unknown key kept") << jsonObject(R"("Later":{"x":[1]},"Email":"e")") << "Later" << QByteArray(R"({"x":[1]})");
        QTest::newRow("protected text as it is") << jsonObject(R"("SafeContactPassword":" sealed ")") << "SafeContactPassword"
                                                 << QByteArray(R"(" sealed ")");
    }
    void values() { checkWrittenValue<ConnectionMetaInformation>(); }

    // A value of the wrong kind fails the whole record with a type error, an enumeration value
    // that is no member's code with the argument error and its exact text, a date that does not
    // parse with a format error; failures inside the nested records fail the metadata, and the
    // metadata's failure fails the entry.
    void readFailures_data()
    {
        addFailureColumns();
        const int type = RecordError::Type, argument = RecordError::Argument, format = RecordError::Format;
        QTest::newRow("integer as text") << jsonObject(R"("SocketCount":"2")") << type
                                         << R"(expected a number, found a text at "SocketCount")";
        QTest::newRow("text as number") << jsonObject(R"("Email":5)") << type << R"(expected a text, found a number at "Email")";
        QTest::newRow("flag as number") << jsonObject(R"("IsEmpty":1)") << type << R"(expected a boolean, found a number at "IsEmpty")";
        QTest::newRow("flag as text") << jsonObject(R"("HasContact":"true")") << type
                                      << R"(expected a boolean, found a text at "HasContact")";
        QTest::newRow("real as text") << jsonObject(R"("Cost":"12")") << type << R"(expected a number, found a text at "Cost")";
        QTest::newRow("date as number") << jsonObject(R"("Expiration":20240501)") << type
                                        << R"(expected a date text, found a number at "Expiration")";
        QTest::newRow("list as object") << jsonObject(R"("PasswordHistory":{})") << type
                                        << R"(expected an array, found an object at "PasswordHistory")";
        QTest::newRow("record item as text") << jsonObject(R"("PasswordHistory":[null,"x"])") << type
                                             << R"(expected an object, found a text at "PasswordHistory[1]")";
        QTest::newRow("text item as number") << jsonObject(R"("ServerFeatureRoles":["a",1])") << type
                                             << R"(expected a text, found a number at "ServerFeatureRoles[1]")";
        QTest::newRow("inside a history item") << jsonObject(R"("PasswordHistory":[{"PasswordAge":"90"}])") << type
                                               << R"(expected a number, found a text at "PasswordHistory[0].PasswordAge")";
        QTest::newRow("inside a recovery code") << jsonObject(R"("OTPRecoveryCodes":[{"IsValid":"yes"}])") << type
                                                << R"(expected a boolean, found a text at "OTPRecoveryCodes[0].IsValid")";
        QTest::newRow("inside a contact link") << jsonObject(R"("OtherContactLinkList":[{"Id":3}])") << type
                                               << R"(expected a text, found a number at "OtherContactLinkList[0].Id")";
        QTest::newRow("cid") << jsonObject(R"("Cid":false)") << type << R"(expected a text, found a boolean at "Cid")";

        QTest::newRow("asset kind 18") << jsonObject(R"("AssetSubType":18)") << argument
                                       << "`18` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
                                          "13, 14, 15, 16, 17";
        QTest::newRow("asset kind as text") << jsonObject(R"("AssetSubType":"9")") << argument
                                            << "`9` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
                                               "12, 13, 14, 15, 16, 17";
        QTest::newRow("gender 3") << jsonObject(R"("Gender":3)") << argument << "`3` is not one of the supported values: 0, 1, 2";
        QTest::newRow("tab visibility") << jsonObject(R"("ShowHomePageTab":6)") << argument
                                        << "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5";
        QTest::newRow("custom field type 2") << jsonObject(R"("CustomFieldEntities":[{"CustomFieldType":2}])") << argument
                                             << "`2` is not one of the supported values: 0, 1";

        QTest::newRow("empty date") << jsonObject(R"("Warranty":"")") << format << R"(not an ISO-8601 date: "" at "Warranty")";
        QTest::newRow("date that is no date") << jsonObject(R"("PurchaseDate":"yesterday")") << format
                                              << R"(not an ISO-8601 date: "yesterday" at "PurchaseDate")";
        QTest::newRow("end of a contact link") << jsonObject(R"("ContactLinkHistory":[{"EndDateTime":"2024-13-01"}])") << format
                                               << R"(not an ISO-8601 date: "2024-13-01" at "ContactLinkHistory[0].EndDateTime")";
        QTest::newRow("date in a history item") << jsonObject(R"("PasswordHistory":[{"ModifiedDateTime":""}])") << format
                                                << R"(not an ISO-8601 date: "" at "PasswordHistory[0].ModifiedDateTime")";
    }
    void readFailures() { checkReadFailure<ConnectionMetaInformation>("MetaInformation"); }

    // What the search compares: the listed properties by their text forms, the records of its
    // lists by their own searches; never a protected value, a hidden custom-field value, a
    // recovery code, a former password, a flag, an enumeration or "Cid".
    void search_data()
    {
        addSearchColumns();
        QTest::newRow("text, any case") << jsonObject(R"("ServiceTag":"Web-Server01")") << "SERVER" << true;
        QTest::newRow("diacritics folded") << jsonObject(R"("City":"Montréal")") << "montreal" << true;
        QTest::newRow("integer") << jsonObject(R"("CPUCoreCount":16)") << "16" << true;
        QTest::newRow("real") << jsonObject(R"("Cost":12)") << "12.0" << true;
        QTest::newRow("date") << jsonObject(R"("Expiration":"2024-05-01T10:20:30Z")") << "2024-05-01 10:20:30.000z" << true;
        QTest::newRow("text list") << jsonObject(R"("ServerFeatureRoles":["dns",null])") << "[dns, null]" << true;
        QTest::newRow("last property") << jsonObject(R"("ZipCode":"A1B 2C3")") << "a1b" << true;
        QTest::newRow("numbered custom field") << jsonObject(R"("CustomField4Value":"needle")") << "needle" << true;
        QTest::newRow("further custom field") << jsonObject(R"("CustomFieldEntities":[null,{"CustomFieldTitle":"needle"}])") << "needle"
                                              << true;
        QTest::newRow("contact link") << jsonObject(R"("OtherContactLinkList":[{"Description":"needle"}])") << "needle" << true;
        QTest::newRow("end of a former contact link") << jsonObject(R"("ContactLinkHistory":[{"EndDateTime":"2021-07-08T00:00:00Z"}])")
                                                      << "2021-07-08" << true;
        QTest::newRow("recovery code by its id") << jsonObject(R"("OTPRecoveryCodes":[{"Id":"needle"}])") << "needle" << true;
        QTest::newRow("password history item") << jsonObject(R"("PasswordHistory":[{"ModifiedBy":"needle"}])") << "needle" << true;
        QTest::newRow("password age") << jsonObject(R"("PasswordHistory":[{"PasswordAge":4711}])") << "4711" << true;

        QTest::newRow("former contact link's description") << jsonObject(R"("ContactLinkHistory":[{"Description":"needle"}])")
                                                           << "needle" << false;
        QTest::newRow("recovery code itself") << jsonObject(R"("OTPRecoveryCodes":[{"Code":"needle","SafeCode":"needle"}])") << "needle"
                                              << false;
        QTest::newRow("former password") << jsonObject(R"("PasswordHistory":[{"Password":"needle","SafePassword":"needle"}])")
                                         << "needle" << false;
        QTest::newRow("hidden custom-field value") << jsonObject(R"("CustomField1ValueSensitive":"needle")") << "needle" << false;
        QTest::newRow("protected custom-field value") << jsonObject(R"("SafeCustomField5ValueSensitive":"needle")") << "needle" << false;
        QTest::newRow("sensitive further custom field")
            << jsonObject(R"("CustomFieldEntities":[{"CustomFieldValueSensitive":"needle","SafeCustomFieldValueSensitive":"needle"}])")
            << "needle" << false;
        QTest::newRow("contact's password") << jsonObject(R"("SafeContactPassword":"needle")") << "needle" << false;
        QTest::newRow("protected password history") << jsonObject(R"("SafePasswordHistory":"needle")") << "needle" << false;
        QTest::newRow("flag") << jsonObject(R"("IsJumpHost":true)") << "true" << false;
        QTest::newRow("enumeration") << jsonObject(R"("HardwareStatus":11)") << "11" << false;
        QTest::newRow("cid") << jsonObject(R"("Cid":"needle","CustomField2Hidden":true)") << "needle" << false;
        QTest::newRow("absent is not null") << jsonObject(R"("Email":null)") << "null" << false;
        QTest::newRow("unknown key") << jsonObject(R"("Later":"needle")") << "needle" << false;
    }
    void search() { checkSearch<ConnectionMetaInformation>(&Connection::setMetaInformation); }

    // Copies share nothing, the nested lists included; an edited field left empty is no field;
    // the record stays small whatever it could hold.
    void valueSemantics()
    {
        ConnectionMetaInformation original = ConnectionMetaInformation::fromJson(
            R"({"Email":"a@b","PasswordHistory":[{"ItemID":"1"}],"OtherContactLinkList":[{"Id":"c"}]})").value();
        const QByteArray before = original.toJson();
        ConnectionMetaInformation copy = original;
        copy.setEmail(QStringLiteral("changed"));
        copy.editPasswordHistory()->first()->itemID = QStringLiteral("changed");
        copy.editOtherContactLinkList()->append(ContactLinkItem());
        copy.setExpiration(DateTime::fromUtcMicros(0));
        QCOMPARE(original.toJson(), before);
        QVERIFY(!(copy == original));

        ConnectionMetaInformation edited;
        edited.editKeywords();
        QCOMPARE(edited, ConnectionMetaInformation());
        QVERIFY(sizeof(ConnectionMetaInformation) <= 96);
    }
};

KORVANE_TEST_MAIN(TestMetaInformation)
#include "tst_metainformation.moc"
