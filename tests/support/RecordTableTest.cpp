#include "support/RecordTableTest.h"

#include <QSet>
#include <QTest>

namespace korvane::test {

RecordChecks RecordTableTest::checksOf(const QString& kind) const
{
    for (const Kind& k : kinds())
        if (k.name == kind)
            return k.checks;
    qFatal("no record kind %s in this test", qPrintable(kind));
}

void RecordTableTest::failure(const char* row, const QString& kind, const QByteArray& json, int code, const QString& message)
{
    QTest::newRow(row) << kind << json << code << message;
}

void RecordTableTest::written(const char* row, const QString& kind, const QByteArray& json, const QByteArray& fragment)
{
    QTest::newRow(row) << kind << json << fragment;
}

void RecordTableTest::match(const char* row, const QString& kind, const QByteArray& json, const QString& query, bool matches)
{
    QTest::newRow(row) << kind << json << query << matches;
}

void RecordTableTest::emptyForm_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("keyCount");
    for (const Kind& k : kinds())
        if (!k.stem.isEmpty())
            QTest::newRow(qPrintable(k.name)) << k.name << k.stem << k.keyCount;
}

void RecordTableTest::emptyForm()
{
    QFETCH(QString, kind);
    QFETCH(QString, stem);
    QFETCH(int, keyCount);
    const QStringList keys = recordFixtureKeys(stem + QStringLiteral("_keys.txt"));
    QCOMPARE(keys.size(), keyCount);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    const QString fault = checksOf(kind).emptyForm(keys);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void RecordTableTest::roundTrip_data()
{
    emptyForm_data();
}

void RecordTableTest::roundTrip()
{
    QFETCH(QString, kind);
    QFETCH(QString, stem);
    QFETCH(int, keyCount);
    const QByteArray json = recordFixture(stem + QStringLiteral("_full.json"));
    // The payload sets every known key, in the writer's order, before the unknown ones.
    const QStringList keys = recordFixtureKeys(stem + QStringLiteral("_keys.txt"));
    const auto members = jsonMembers(json);
    QVERIFY(members.size() > keyCount);
    for (int i = 0; i < keyCount; ++i) {
        QCOMPARE(members[i].first, keys[i]);
        QVERIFY2(members[i].second != "null", qPrintable(keys[i]));
    }
    const QString fault = checksOf(kind).roundTrip(json);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void RecordTableTest::readFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    failureCases();
}

void RecordTableTest::readFailures()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(int, code);
    QFETCH(QString, message);
    const std::optional<Error> error = checksOf(kind).failure(json);
    QVERIFY2(error, "read without failure");
    QCOMPARE(error->message, message);
    QCOMPARE(error->code, code);
}

void RecordTableTest::writtenAs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("fragment");
    writtenCases();
}

void RecordTableTest::writtenAs()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, fragment);
    const std::optional<QByteArray> out = checksOf(kind).rewrite(json);
    QVERIFY2(out, "the reading fails");
    QVERIFY2(out->contains(fragment), out->constData());
}

void RecordTableTest::search_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    searchCases();
}

void RecordTableTest::search()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    const std::optional<bool> found = checksOf(kind).search(json, query);
    QVERIFY2(found, "the reading fails");
    QCOMPARE(*found, matches);
}

} // namespace korvane::test
