// The entry events record and its port knocks: the writer's key order, a full payload through
// reading and writing, how values are read, the read failures with their codes and texts, and
// what its search compares and what it never does.
#include "records/server/Connection.h"
#include "records/server/Events.h"
#include "SettingsRecordChecks.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

class TestEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Built empty, read from {} or from every key null: the 113 keys, all null, "Cid" first, the
    // slots' keys from "AfterConnectionCommandLine" to "WarnIfAlreadyOpenedMode", "IsEmpty" last.
    void emptyRecordsWriteEveryKeyInOrder()
    {
        const QStringList golden = recordFixtureKeys(QStringLiteral("events_keys.txt"));
        QCOMPARE(golden.size(), 113);
        QCOMPARE(golden.mid(0, 2), QStringList({"Cid", "AfterConnectionCommandLine"}));
        QCOMPARE(golden.mid(111), QStringList({"WarnIfAlreadyOpenedMode", "IsEmpty"}));
        QCOMPARE(emptyRecordDifference<ConnectionEvents>(golden), QString());
        QCOMPARE(emptyRecordDifference<PortKnock>({"Port", "ProtocolType", "SortPriority"}), QString());
    }

    // Every key set: read and written again, the keys come back in order with their values, the
    // port knocks with their null items and the keys they do not know, unknown keys after the
    // known ones.
    void fullPayloadRoundTrip()
    {
        const QByteArray in = recordFixture(QStringLiteral("events_full.json"));
        QCOMPARE(jsonMemberKeys(in).mid(0, 113), recordFixtureKeys(QStringLiteral("events_keys.txt")));
        QCOMPARE(jsonMemberKeys(in).mid(113), QStringList({"ZetaUnknown", "AlphaUnknown"}));
        QCOMPARE(roundTripDifference<ConnectionEvents>(in), QString());

        const ConnectionEvents e = ConnectionEvents::fromJson(in).value();
        QCOMPARE(e.cid, std::optional<QString>(QStringLiteral("cid-events")));
        QCOMPARE(e.beforeConnectionPortKnocks()->size(), 2);
        QVERIFY(!e.beforeConnectionPortKnocks()->at(0));
        QCOMPARE(e.beforeConnectionPortKnocks()->at(1)->protocolType, std::optional(PortKnockProtocolType::UDP));
        QCOMPARE(e.afterDisconnectionPortKnocks()->at(0)->extras.size(), 1);
        QVERIFY(e.beforeConnectionSafePassCode());
        QVERIFY(e.afterConnectionTypingMacroSafePassword());

        const auto entry = Connection::fromJson(QByteArray("{\"Events\":" + in + "}"));
        QVERIFY(entry.ok());
        QCOMPARE(*entry.value().events(), e);
    }

    // How one value is read and written back.
    void values_data()
    {
        addValueColumns();
        QTest::newRow("integer from a real") << jsonObject(R"("ConnectionTimeout":30.9)") << "ConnectionTimeout" << QByteArray("30");
        QTest::newRow("negative real toward zero") << jsonObject(R"("AfterConnectionPause":-2.5)") << "AfterConnectionPause"
                                                   << QByteArray("-2");
        QTest::newRow("event") << jsonObject(R"("BeforeConnectionEvent":6)") << "BeforeConnectionEvent" << QByteArray("6");
        QTest::newRow("macro mode") << jsonObject(R"("AfterConnectionMode":2.0)") << "AfterConnectionMode" << QByteArray("2");
        QTest::newRow("power on") << jsonObject(R"("BeforeConnectionPowerOnMode":1)") << "BeforeConnectionPowerOnMode" << QByteArray("1");
        QTest::newRow("logs mode") << jsonObject(R"("CloseLogsMode":1)") << "CloseLogsMode" << QByteArray("1");
        QTest::newRow("inheritable flag") << jsonObject(R"("CloseCommentPromptMode":3)") << "CloseCommentPromptMode" << QByteArray("3");
        QTest::newRow("flag and its mode, flag") << jsonObject(R"("CloseCommentPrompt":true,"CloseCommentPromptMode":2)")
                                                 << "CloseCommentPrompt" << QByteArray("true");
        QTest::newRow("flag and its mode, mode") << jsonObject(R"("CloseCommentPrompt":true,"CloseCommentPromptMode":2)")
                                                 << "CloseCommentPromptMode" << QByteArray("2");
        QTest::newRow("empty knock list") << jsonObject(R"("BeforeConnectionPortKnocks":[])") << "BeforeConnectionPortKnocks"
                                          << QByteArray("[]");
        QTest::newRow("knocks with a null item") << jsonObject(R"("AfterDisconnectionPortKnocks":[null,{"Port":7000.7}])")
                                                 << "AfterDisconnectionPortKnocks"
                                                 << QByteArray(R"([null,{"Port":7000,"ProtocolType":null,"SortPriority":null}])");
        QTest::newRow("stored flag kept as it is") << jsonObject(R"("IsEmpty":true,"ConnectionPause":1)") << "IsEmpty" << QByteArray("true");
        QTest::newRow("cid written first") << jsonObject(R"("WarnIfAlreadyOpened":false,"Cid":"c")") << "Cid" << QByteArray(R"("c")");
        QTest::newRow("unknown key kept") << jsonObject(R"("Later":[1,{"a":null}])") << "Later" << QByteArray(R"([1,{"a":null}])");
    }
    void values() { checkWrittenValue<ConnectionEvents>(); }

    // Wrong kinds fail the whole record with a type error; enumeration values that are no
    // member's code with the argument error and its exact text; a failing knock fails the record;
    // the record's failure fails the entry.
    void readFailures_data()
    {
        addFailureColumns();
        const int type = RecordError::Type, argument = RecordError::Argument;
        QTest::newRow("integer as text") << jsonObject(R"("ConnectionTimeout":"30")") << type
                                         << R"(expected a number, found a text at "ConnectionTimeout")";
        QTest::newRow("flag as number") << jsonObject(R"("WarnIfAlreadyOpened":1)") << type
                                        << R"(expected a boolean, found a number at "WarnIfAlreadyOpened")";
        QTest::newRow("text as flag") << jsonObject(R"("BeforeConnectionCommandLine":true)") << type
                                      << R"(expected a text, found a boolean at "BeforeConnectionCommandLine")";
        QTest::newRow("knocks as object") << jsonObject(R"("BeforeConnectionPortKnocks":{"Port":1})") << type
                                          << R"(expected an array, found an object at "BeforeConnectionPortKnocks")";
        QTest::newRow("knock as number") << jsonObject(R"("AfterDisconnectionPortKnocks":[null,22])") << type
                                         << R"(expected an object, found a number at "AfterDisconnectionPortKnocks[1]")";
        QTest::newRow("port as text") << jsonObject(R"("AfterDisconnectionPortKnocks":[{"Port":"22"}])") << type
                                      << R"(expected a number, found a text at "AfterDisconnectionPortKnocks[0].Port")";

        QTest::newRow("event 7") << jsonObject(R"("AfterConnectionEvent":7)") << argument
                                 << "`7` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6";
        QTest::newRow("event as text") << jsonObject(R"("BeforeDisconnectionEvent":"1")") << argument
                                       << "`1` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6";
        QTest::newRow("logs mode 2") << jsonObject(R"("ViewLogsMode":2)") << argument << "`2` is not one of the supported values: 0, 1";
        QTest::newRow("inheritable flag as flag") << jsonObject(R"("OpenCommentPromptMode":true)") << argument
                                                  << "`true` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("knock protocol 2") << jsonObject(R"("BeforeConnectionPortKnocks":[{"ProtocolType":2}])") << argument
                                          << "`2` is not one of the supported values: 0, 1";
    }
    void readFailures() { checkReadFailure<ConnectionEvents>("Events"); }

    // What the search compares: the listed texts and integers of the four slots and the knocks'
    // ports and priorities; never a protected value, a flag, an enumeration or "Cid".
    void search_data()
    {
        addSearchColumns();
        QTest::newRow("command line") << jsonObject(R"("BeforeConnectionCommandLine":"ping Host-01")") << "host-01" << true;
        QTest::newRow("typing macro") << jsonObject(R"("AfterConnectionTypingMacro":"{ENTER}")") << "enter" << true;
        QTest::newRow("integer") << jsonObject(R"("BeforeConnectionWOLRetryCount":12)") << "12" << true;
        QTest::newRow("last property") << jsonObject(R"("DisconnectionTimeout":45)") << "45" << true;
        QTest::newRow("knock port") << jsonObject(R"("AfterDisconnectionPortKnocks":[null,{"Port":7000}])") << "7000" << true;
        QTest::newRow("knock priority") << jsonObject(R"("BeforeConnectionPortKnocks":[{"SortPriority":31}])") << "31" << true;

        QTest::newRow("knock protocol") << jsonObject(R"("BeforeConnectionPortKnocks":[{"ProtocolType":1}])") << "1" << false;
        QTest::newRow("pass code") << jsonObject(R"("BeforeConnectionSafePassCode":"needle")") << "needle" << false;
        QTest::newRow("typing macro password") << jsonObject(R"("AfterConnectionTypingMacroSafePassword":"needle")") << "needle" << false;
        QTest::newRow("flag") << jsonObject(R"("DisconnectWarning":true)") << "true" << false;
        QTest::newRow("enumeration") << jsonObject(R"("AfterConnectionEvent":6)") << "6" << false;
        QTest::newRow("cid") << jsonObject(R"("Cid":"needle")") << "needle" << false;
    }
    void search() { checkSearch<ConnectionEvents>(&Connection::setEvents); }

    // Copies share nothing, the knock lists included; the record stays small.
    void valueSemantics()
    {
        ConnectionEvents original =
            ConnectionEvents::fromJson(R"({"ViewLogsMode":1,"BeforeConnectionPortKnocks":[{"Port":1}]})").value();
        const QByteArray before = original.toJson();
        ConnectionEvents copy = original;
        copy.editBeforeConnectionPortKnocks()->first()->port = 2;
        copy.setViewLogsMode(LogsMode::Default);
        QCOMPARE(original.toJson(), before);
        QVERIFY(!(copy == original));
        QVERIFY(sizeof(ConnectionEvents) <= 96);
    }
};

KORVANE_TEST_MAIN(TestEvents)
#include "tst_events.moc"
