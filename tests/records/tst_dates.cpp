// The microsecond date-time that records use: parsing, writing, local and UTC values.
#include "core/DateTime.h"
#include "support/TestMain.h"

#include <ctime>
#include <limits>

using namespace korvane;

class TestDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Asia/Kolkata");
        tzset();
    }

    void parseAndWrite_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("utc ms") << QByteArray("2024-01-02T03:04:05.006Z") << QByteArray("2024-01-02T03:04:05.006Z");
        QTest::newRow("utc us") << QByteArray("2024-01-02T03:04:05.006007Z") << QByteArray("2024-01-02T03:04:05.006007Z");
        QTest::newRow("local") << QByteArray("2024-01-02T03:04:05.006") << QByteArray("2024-01-02T03:04:05.006");
        QTest::newRow("blank separator") << QByteArray("2024-01-02 03:04") << QByteArray("2024-01-02T03:04:00.000");
        QTest::newRow("compact") << QByteArray("20240102T030405Z") << QByteArray("2024-01-02T03:04:05.000Z");
        QTest::newRow("comma fraction") << QByteArray("2024-01-02T03:04:05,5Z") << QByteArray("2024-01-02T03:04:05.500Z");
        QTest::newRow("offset west") << QByteArray("2024-01-01T22:00:00-05:30") << QByteArray("2024-01-02T03:30:00.000Z");
        QTest::newRow("offset compact") << QByteArray("2024-01-02T03:04:05+0100") << QByteArray("2024-01-02T02:04:05.000Z");
        QTest::newRow("blank before zone") << QByteArray("2024-01-02 03:04:05 Z") << QByteArray("2024-01-02T03:04:05.000Z");
        QTest::newRow("leap day") << QByteArray("2024-02-29") << QByteArray("2024-02-29T00:00:00.000");
        QTest::newRow("negative year") << QByteArray("-000044-03-15T12:00:00Z") << QByteArray("-000044-03-15T12:00:00.000Z");
        QTest::newRow("before the epoch") << QByteArray("1969-12-31T23:59:59.999999Z") << QByteArray("1969-12-31T23:59:59.999999Z");
    }
    void parseAndWrite()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const auto parsed = DateTime::parseIso(std::string_view(text.constData(), std::size_t(text.size())));
        QVERIFY(parsed);
        QCOMPARE(parsed->toIso(), written);
        // Writing and reading back gives the same value.
        QCOMPARE(DateTime::parseIso(QString::fromLatin1(written)), parsed);
    }

    void invalidTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("words") << "yesterday";
        QTest::newRow("month 13") << "2024-13-01";
        QTest::newRow("30 February") << "2024-02-30";
        QTest::newRow("29 February of a common year") << "2023-02-29";
        QTest::newRow("hour 25") << "2024-01-02T25:00";
        QTest::newRow("trailing text") << "2024-01-02T03:04:05Zx";
        QTest::newRow("zone without time") << "2024-01-02Z";
        QTest::newRow("short year") << "24-01-02";
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("２０２４-01-02");
        QTest::newRow("bad offset") << "2024-01-02T03:04:05+25:00";
        QTest::newRow("year past the microsecond range") << "992024-01-02T03:04:05.006007Z";
        QTest::newRow("year before the microsecond range") << "-999999-01-01";
        QTest::newRow("a microsecond past the latest date") << "+294247-01-09T04:00:54.775808Z";
        QTest::newRow("a microsecond before the earliest date") << "-290308-12-22T19:59:05.224191Z";
        QTest::newRow("offset carries past the latest date") << "+294247-01-09T00:00:00-05:00";
    }
    void invalidTexts()
    {
        QFETCH(QString, text);
        QVERIFY(!DateTime::parseIso(QStringView(text)));
    }

    // Stored dates are any microsecond count; the extremes still write their dates.
    void extremeInstants()
    {
        const auto lowest = DateTime::fromUtcMicros(std::numeric_limits<std::int64_t>::min());
        QCOMPARE(lowest.toIso(), QByteArray("-290308-12-21T19:59:05.224192Z"));
        QCOMPARE(lowest.hour(), 19);
        const auto highest = DateTime::fromUtcMicros(std::numeric_limits<std::int64_t>::max());
        QCOMPARE(highest.toIso(), QByteArray("+294247-01-10T04:00:54.775807Z"));
    }

    void localAndUtc()
    {
        const DateTime local = *DateTime::parseIso(std::string_view("2024-01-02T03:04:05.006007"));
        QVERIFY(!local.isUtc());
        QCOMPARE(local.microsecond(), 6007);
        QCOMPARE(local.hour(), 3);
        // Asia/Kolkata is 5:30 ahead of UTC.
        QCOMPARE(local.toUtc().toIso(), QByteArray("2024-01-01T21:34:05.006007Z"));
        QCOMPARE(local.toUtc().toLocal(), local);
        QCOMPARE(DateTime::localFromUtcMicros(local.toUtcMicros()), local);
        QCOMPARE(DateTime::fromQDateTime(local.toQDateTime())->toIso(), QByteArray("2024-01-02T03:04:05.006"));
        QVERIFY(local.toUtc().isBefore(DateTime::fromUtcMicros(local.toUtcMicros() + 1)));
        QCOMPARE(DateTime::fromFields(2024, 1, 2, 3, 4, 5, 6007, true)->toSpaced(), QByteArray("2024-01-02 03:04:05.006007Z"));
    }

    // Year 0 is 1 BC, as in ISO 8601; Qt's dates skip it. Local time keeps the year it was given.
    void localTimeBeforeYearOne_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("year 0") << QByteArray("0000-06-01T00:00:00Z");
        QTest::newRow("year -1000") << QByteArray("-001000-06-01T00:00:00Z");
        QTest::newRow("year 1") << QByteArray("0001-06-01T00:00:00Z");
    }
    void localTimeBeforeYearOne()
    {
        QFETCH(QByteArray, text);
        const DateTime utc = *DateTime::parseIso(std::string_view(text.constData(), std::size_t(text.size())));
        const DateTime local = utc.toLocal();
        QCOMPARE(local.year(), utc.year());
        QCOMPARE(local.month(), 6);
        QCOMPARE(local.day(), 1);
        QCOMPARE(local.toUtc(), utc);
    }

    // The microseconds are a 64-bit count: about 292,000 years either side of 1970. A text or a
    // set of fields past that is refused, never wrapped round to some other year.
    void farYearsFromText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written"); // empty: refused
        QTest::newRow("last year, last microsecond")
            << QByteArray("+294246-12-31T23:59:59.999999Z") << QByteArray("+294246-12-31T23:59:59.999999Z");
        QTest::newRow("last year, local") << QByteArray("+294246-12-31T23:59:59.999999")
                                          << QByteArray("+294246-12-31T23:59:59.999999");
        QTest::newRow("first year, first microsecond")
            << QByteArray("-290307-01-01T00:00:00Z") << QByteArray("-290307-01-01T00:00:00.000Z");
        QTest::newRow("offset stays in the last year")
            << QByteArray("+294246-12-31T12:00:00-05:00") << QByteArray("+294246-12-31T17:00:00.000Z");
        QTest::newRow("year after the last") << QByteArray("+294247-01-01T00:00:00Z") << QByteArray();
        QTest::newRow("year before the first") << QByteArray("-290308-12-31T23:59:59Z") << QByteArray();
        QTest::newRow("year 400000") << QByteArray("+400000-01-01T00:00:00Z") << QByteArray();
        QTest::newRow("year -400000") << QByteArray("-400000-01-01") << QByteArray();
        QTest::newRow("largest six-digit year") << QByteArray("+999999-12-31T23:59:59Z") << QByteArray();
        QTest::newRow("compact year 400000") << QByteArray("+4000000101T000000Z") << QByteArray();
        QTest::newRow("offset carries past the last year") << QByteArray("+294246-12-31T23:00:00-05:00") << QByteArray();
        QTest::newRow("offset carries before the first year") << QByteArray("-290307-01-01T01:00:00+05:00") << QByteArray();
    }
    void farYearsFromText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        const auto parsed = DateTime::parseIso(QString::fromLatin1(text));
        QCOMPARE(parsed.has_value(), !written.isEmpty());
        // The servers' dates go through the same reader.
        QCOMPARE(DateTime::parseDotNet(QString::fromLatin1(text)).has_value(), !written.isEmpty());
        if (!parsed)
            return;
        QCOMPARE(parsed->toIso(), written);
        QCOMPARE(DateTime::parseIso(QString::fromLatin1(written)), parsed);
        // Moving it between UTC and local time stays inside the count.
        QCOMPARE(parsed->toLocal().toUtc(), parsed->toUtc());
    }

    void farYearsFromFields_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("micro");
        QTest::addColumn<bool>("valid");
        QTest::newRow("last year, last day") << 294246 << 12 << 31 << 59 << 999999 << true;
        QTest::newRow("first year, first day") << -290307 << 1 << 1 << 0 << 0 << true;
        QTest::newRow("year after the last") << 294247 << 1 << 1 << 0 << 0 << false;
        QTest::newRow("year before the first") << -290308 << 12 << 31 << 59 << 999999 << false;
        QTest::newRow("year 400000") << 400000 << 1 << 1 << 0 << 0 << false;
        QTest::newRow("largest int year") << std::numeric_limits<int>::max() << 1 << 1 << 0 << 0 << false;
        QTest::newRow("smallest int year") << std::numeric_limits<int>::min() << 1 << 1 << 0 << 0 << false;
        QTest::newRow("month 13") << 2024 << 13 << 1 << 0 << 0 << false;
        QTest::newRow("30 February") << 2024 << 2 << 30 << 0 << 0 << false;
        QTest::newRow("second 60") << 2024 << 1 << 1 << 60 << 0 << false;
        QTest::newRow("a million microseconds") << 2024 << 1 << 1 << 0 << 1000000 << false;
    }
    void farYearsFromFields()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, second);
        QFETCH(int, micro);
        QFETCH(bool, valid);
        const auto made = DateTime::fromFields(year, month, day, 23, 59, second, micro, true);
        QCOMPARE(made.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(made->year(), year);
        QCOMPARE(made->month(), month);
        QCOMPARE(made->day(), day);
        QCOMPARE(made->microsecond(), micro);
        QCOMPARE(DateTime::parseIso(QString::fromLatin1(made->toIso())), made);
    }

    void farYearsFromQt()
    {
        const QDateTime last(QDate(294246, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
        QCOMPARE(DateTime::fromQDateTime(last)->toIso(), QByteArray("+294246-12-31T23:59:59.999Z"));
        QVERIFY(!DateTime::fromQDateTime(QDateTime(QDate(400000, 1, 1), QTime(0, 0), Qt::UTC)));
        QVERIFY(!DateTime::fromQDateTime(QDateTime(QDate(-400000, 1, 1), QTime(0, 0), Qt::LocalTime)));
        QVERIFY(!DateTime::fromQDateTime(QDateTime()));
    }

    void serverDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("written"); // empty: no date
        QTest::newRow("empty text") << QString() << true << QByteArray();
        QTest::newRow("seven digits") << "2024-03-01T10:20:30.1234567" << true << QByteArray("2024-03-01T10:20:30.123450");
        QTest::newRow("seven digits, zone kept") << "2024-03-01T10:20:30.1234567Z" << true << QByteArray("2024-03-01T10:20:30.123450Z");
        QTest::newRow("six digits") << "2024-03-01T10:20:30.123456Z" << true << QByteArray("2024-03-01T10:20:30.123456Z");
        QTest::newRow("no date") << "soon" << false << QByteArray();
    }
    void serverDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, written);
        const auto parsed = DateTime::parseDotNet(text);
        QCOMPARE(bool(parsed), valid);
        if (valid)
            QCOMPARE(*parsed ? (*parsed)->toIso() : QByteArray(), written);
    }
};

KORVANE_TEST_MAIN(TestDates)
#include "tst_dates.moc"
