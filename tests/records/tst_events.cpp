// The entry events record and its port knocks: the writer's key order, a full payload through
// reading and writing, how values are read, the read failures with their codes and texts, and
// what its search compares and what it never does.
#include "records/server/Connection.h"
#include "records/server/Events.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

QByteArray object(const QByteArray& members) { return "{" + members + "}"; }

} // namespace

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
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("integer from a real") << object(R"("ConnectionTimeout":30.9)") << "ConnectionTimeout" << QByteArray("30");
        QTest::newRow("negative real toward zero") << object(R"("AfterConnectionPause":-2.5)") << "AfterConnectionPause"
                                                   << QByteArray("-2");
        QTest::newRow("event") << object(R"("BeforeConnectionEvent":6)") << "BeforeConnectionEvent" << QByteArray("6");
        QTest::newRow("macro mode") << object(R"("AfterConnectionMode":2.0)") << "AfterConnectionMode" << QByteArray("2");
        QTest::newRow("power on") << object(R"("BeforeConnectionPowerOnMode":1)") << "BeforeConnectionPowerOnMode" << QByteArray("1");
        QTest::newRow("logs mode") << object(R"("CloseLogsMode":1)") << "CloseLogsMode" << QByteArray("1");
        QTest::newRow("inheritable flag") << object(R"("CloseCommentPromptMode":3)") << "CloseCommentPromptMode" << QByteArray("3");
        QTest::newRow("flag and its mode, flag") << object(R"("CloseCommentPrompt":true,"CloseCommentPromptMode":2)")
                                                 << "CloseCommentPrompt" << QByteArray("true");
        QTest::newRow("flag and its mode, mode") << object(R"("CloseCommentPrompt":true,"CloseCommentPromptMode":2)")
                                                 << "CloseCommentPromptMode" << QByteArray("2");
        QTest::newRow("empty knock list") << object(R"("BeforeConnectionPortKnocks":[])") << "BeforeConnectionPortKnocks"
                                          << QByteArray("[]");
        QTest::newRow("knocks with a null item") << object(R"("AfterDisconnectionPortKnocks":[null,{"Port":7000.7}])")
                                                 << "AfterDisconnectionPortKnocks"
                                                 << QByteArray(R"([null,{"Port":7000,"ProtocolType":null,"SortPriority":null}])");
        QTest::newRow("stored flag kept as it is") << object(R"("IsEmpty":true,"ConnectionPause":1)") << "IsEmpty" << QByteArray("true");
        QTest::newRow("cid written first") << object(R"("WarnIfAlreadyOpened":false,"Cid":"c")") << "Cid" << QByteArray(R"("c")");
        QTest::newRow("unknown key kept") << object(R"("Later":[1,{"a":null}])") << "Later" << QByteArray(R"([1,{"a":null}])");
    }
    void values()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        const auto read = ConnectionEvents::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const QByteArray out = read.value().toJson();
        QCOMPARE(jsonMember(out, key), written);
        QCOMPARE(jsonMemberKeys(out).first(), QStringLiteral("Cid"));
        QCOMPARE(ConnectionEvents::fromJson(out).value(), read.value());
    }

    // Wrong kinds fail the whole record with a type error; enumeration values that are no
    // member's code with the argument error and its exact text; a failing knock fails the record;
    // the record's failure fails the entry.
    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument;
        QTest::newRow("integer as text") << object(R"("ConnectionTimeout":"30")") << type
                                         << R"(expected a number, found a text at "ConnectionTimeout")";
        QTest::newRow("flag as number") << object(R"("WarnIfAlreadyOpened":1)") << type
                                        << R"(expected a boolean, found a number at "WarnIfAlreadyOpened")";
        QTest::newRow("text as flag") << object(R"("BeforeConnectionCommandLine":true)") << type
                                      << R"(expected a text, found a boolean at "BeforeConnectionCommandLine")";
        QTest::newRow("knocks as object") << object(R"("BeforeConnectionPortKnocks":{"Port":1})") << type
                                          << R"(expected an array, found an object at "BeforeConnectionPortKnocks")";
        QTest::newRow("knock as number") << object(R"("AfterDisconnectionPortKnocks":[null,22])") << type
                                         << R"(expected an object, found a number at "AfterDisconnectionPortKnocks[1]")";
        QTest::newRow("port as text") << object(R"("AfterDisconnectionPortKnocks":[{"Port":"22"}])") << type
                                      << R"(expected a number, found a text at "AfterDisconnectionPortKnocks[0].Port")";

        QTest::newRow("event 7") << object(R"("AfterConnectionEvent":7)") << argument
                                 << "`7` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6";
        QTest::newRow("event as text") << object(R"("BeforeDisconnectionEvent":"1")") << argument
                                       << "`1` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6";
        QTest::newRow("logs mode 2") << object(R"("ViewLogsMode":2)") << argument << "`2` is not one of the supported values: 0, 1";
        QTest::newRow("inheritable flag as flag") << object(R"("OpenCommentPromptMode":true)") << argument
                                                  << "`true` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("knock protocol 2") << object(R"("BeforeConnectionPortKnocks":[{"ProtocolType":2}])") << argument
                                          << "`2` is not one of the supported values: 0, 1";
    }
    void readFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto read = ConnectionEvents::fromJson(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        QCOMPARE(read.error().message, message);
        const auto entry = Connection::fromJson(QByteArray("{\"Name\":\"n\",\"Events\":" + json + "}"));
        QVERIFY(!entry.ok());
        QCOMPARE(entry.error().code, code);
    }

    // What the search compares: the listed texts and integers of the four slots and the knocks'
    // ports and priorities; never a protected value, a flag, an enumeration or "Cid".
    void search_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("command line") << object(R"("BeforeConnectionCommandLine":"ping Host-01")") << "host-01" << true;
        QTest::newRow("typing macro") << object(R"("AfterConnectionTypingMacro":"{ENTER}")") << "enter" << true;
        QTest::newRow("integer") << object(R"("BeforeConnectionWOLRetryCount":12)") << "12" << true;
        QTest::newRow("last property") << object(R"("DisconnectionTimeout":45)") << "45" << true;
        QTest::newRow("knock port") << object(R"("AfterDisconnectionPortKnocks":[null,{"Port":7000}])") << "7000" << true;
        QTest::newRow("knock priority") << object(R"("BeforeConnectionPortKnocks":[{"SortPriority":31}])") << "31" << true;

        QTest::newRow("knock protocol") << object(R"("BeforeConnectionPortKnocks":[{"ProtocolType":1}])") << "1" << false;
        QTest::newRow("pass code") << object(R"("BeforeConnectionSafePassCode":"needle")") << "needle" << false;
        QTest::newRow("typing macro password") << object(R"("AfterConnectionTypingMacroSafePassword":"needle")") << "needle" << false;
        QTest::newRow("flag") << object(R"("DisconnectWarning":true)") << "true" << false;
        QTest::newRow("enumeration") << object(R"("AfterConnectionEvent":6)") << "6" << false;
        QTest::newRow("cid") << object(R"("Cid":"needle")") << "needle" << false;
    }
    void search()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const auto read = ConnectionEvents::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QCOMPARE(read.value().searchInProperties(query), matches);
        Connection entry;
        entry.setEvents(read.value());
        QCOMPARE(entry.searchInProperties(query), matches);
    }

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
