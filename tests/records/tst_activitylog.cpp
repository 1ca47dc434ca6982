// One row of an entry's activity log: its 62 keys in order, a full payload with dates to the
// microsecond, the failures of a reading, what a reading makes of numbers and dates, and the
// record a sensitive-data prompt sends.
#include "records/server/ActivityLog.h"
#include "support/RecordTableTest.h"
#include "support/TestMain.h"

#include <ctime>

using namespace korvane;
using namespace korvane::records;

namespace {
const QString kLog = QStringLiteral("ConnectionLogEntity");
}

class TestActivityLog : public test::RecordTableTest {
    Q_OBJECT
protected:
    QList<Kind> kinds() const override { return {{kLog, test::recordChecks<ConnectionLogEntity>(), "connectionlog", 62}}; }

    void failureCases() override
    {
        const int type = RecordError::Type, format = RecordError::Format;
        failure("date as number", kLog, R"({"CreationDate":20240305})", type, R"(expected a date text, found a number at "CreationDate")");
        failure("text that is no date", kLog, R"({"CreationDate":"soon"})", format, R"(not an ISO-8601 date: "soon" at "CreationDate")");
        failure("empty date", kLog, R"({"EndDateTime":""})", format, R"(not an ISO-8601 date: "" at "EndDateTime")");
        failure("30 February", kLog, R"({"StartDateTimeUTC":"2024-02-30T00:00:00Z"})", format,
                R"(not an ISO-8601 date: "2024-02-30T00:00:00Z" at "StartDateTimeUTC")");
        failure("plain code as text", kLog, R"({"CloseMode":"1"})", type, R"(expected a number, found a text at "CloseMode")");
        failure("version as number", kLog, R"({"Version":2024})", type, R"(expected a text, found a number at "Version")");
        failure("cost as text", kLog, R"({"Cost":"3"})", type, R"(expected a number, found a text at "Cost")");
        failure("flag as number", kLog, R"({"CanModify":1})", type, R"(expected a boolean, found a number at "CanModify")");
        failure("prompt as list", kLog, R"({"Prompt":["a"]})", type, R"(expected a text, found an array at "Prompt")");
        failure("not an object", kLog, "[]", type, "expected an object, found an array");
    }

    void writtenCases() override
    {
        written("duration from a real", kLog, R"({"Duration":90.9})", R"("Duration":90,)");
        written("exit code toward zero", kLog, R"({"ProcessExitCode":-1.5})", R"("ProcessExitCode":-1,)");
        written("cost from an integer", kLog, R"({"Cost":3})", R"("Cost":3.0,)");
        written("UTC date with milliseconds", kLog, R"({"CreationDate":"2024-03-05T14:07:09.250Z"})",
                R"("CreationDate":"2024-03-05T14:07:09.250Z",)");
        written("local date without fraction", kLog, R"({"CreationDate":"2024-03-05T14:07:09"})",
                R"("CreationDate":"2024-03-05T14:07:09.000",)");
        written("offset to UTC", kLog, R"({"EndDateTime":"2024-03-05T01:07:09.5+02:00"})", R"("EndDateTime":"2024-03-04T23:07:09.500Z",)");
        written("seventh fraction digit dropped", kLog, R"({"EndDateTimeUTC":"2024-03-05T14:07:09.1234567Z"})",
                R"("EndDateTimeUTC":"2024-03-05T14:07:09.123456Z",)");
        written("date alone", kLog, R"({"ManualEndDateTime":"2024-03-05"})", R"("ManualEndDateTime":"2024-03-05T00:00:00.000",)");
        written("comment is not the prompt", kLog, R"({"Comment":"c"})", R"("Prompt":null,)");
    }

    void searchCases() override
    {
        // The log row has no search of its own.
        match("prompt", kLog, R"({"Prompt":"needle","TicketNumber":"needle"})", "needle", false);
        match("empty query", kLog, "{}", "", false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Away from UTC, so that a local date written back as UTC (or the reverse) shows.
        qputenv("TZ", "America/St_Johns");
        tzset();
    }

    // What the prompt sends: the comment in "Prompt", the ticket in "TicketNumber", null under the
    // 60 other keys ("Comment" included), from "CanModify" to "Version".
    void promptRecord_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("ticket");
        QTest::newRow("both") << "Reset for INC-42" << "INC-42";
        QTest::newRow("comment only") << "Audit" << QString();
        QTest::newRow("ticket only") << QString() << "T-7";
    }
    void promptRecord()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, ticket);
        const auto optional = [](const QString& s) { return s.isNull() ? std::nullopt : std::optional(s); };
        const ConnectionLogEntity log = ConnectionLogEntity::fromPrompt(optional(prompt), optional(ticket));
        const QStringList keys = test::recordFixtureKeys(QStringLiteral("connectionlog_keys.txt"));
        QCOMPARE(keys.first(), QStringLiteral("CanModify"));
        QCOMPARE(keys.last(), QStringLiteral("Version"));
        QByteArray expected = test::nullObject(keys);
        // "Key":null becomes "Key":"typed" where something was typed.
        const auto typed = [&expected](const QByteArray& key, const QString& value) {
            const QByteArray absent = "\"" + key + "\":null", given = "\"" + key + "\":\"" + value.toUtf8() + '"';
            if (!value.isNull())
                expected.replace(absent, given);
        };
        typed("Prompt", prompt);
        typed("TicketNumber", ticket);
        QCOMPARE(log.toJson(), expected);
        QVERIFY(!log.comment());
        QCOMPARE(ConnectionLogEntity::fromJson(expected).value(), log);
    }

    // Values land in their members; the version is the text as received.
    void readsTypedValues()
    {
        const auto read = ConnectionLogEntity::fromJson(test::recordFixture(QStringLiteral("connectionlog_full.json")));
        QVERIFY(read.ok());
        const ConnectionLogEntity& log = read.value();
        QCOMPARE(log.version(), std::optional<QString>(QStringLiteral("2024.1.0.0")));
        QCOMPARE(log.creationDate(), DateTime::fromFields(2024, 3, 5, 14, 7, 9, 250123, true));
        QCOMPARE(log.endDateTime(), DateTime::fromFields(2023, 11, 2, 8, 9, 10, 1000, false));
        // A local reading in the hour the clocks skip stays as read.
        QCOMPARE(log.manualEndDateTime(), DateTime::fromFields(2021, 3, 14, 2, 30, 0, 0, false));
        QCOMPARE(log.cost(), std::optional(12.75));
        QCOMPARE(log.activityDuration(), std::optional<std::int64_t>(std::numeric_limits<std::int64_t>::min()));
        QCOMPARE(log.prompt(), std::optional<QString>(QStringLiteral("prompt-49")));

        const auto commentOnly = ConnectionLogEntity::fromJson(R"({"Comment":"typed"})");
        QVERIFY(!commentOnly.value().prompt());
        QCOMPARE(commentOnly.value().comment(), std::optional<QString>(QStringLiteral("typed")));
    }

    // A row holds only what it was given, and its copies are its own.
    void smallAndCopiedWhole()
    {
        QVERIFY(sizeof(ConnectionLogEntity) <= 96);
        ConnectionLogEntity log = ConnectionLogEntity::fromPrompt(QStringLiteral("p"), QStringLiteral("t"));
        ConnectionLogEntity copy = log;
        copy.setPrompt(QStringLiteral("changed"));
        copy.setDuration(5);
        QCOMPARE(log.prompt(), std::optional<QString>(QStringLiteral("p")));
        QVERIFY(!log.duration());
        QVERIFY(!(copy == log));
    }
};

KORVANE_TEST_MAIN(TestActivityLog)
#include "tst_activitylog.moc"
