#pragma once
// The checks that the tests of the entry's settings records share. Each takes the record type
// and the way the entry holds it, so that every check also runs inside an entry.
#include "records/server/Connection.h"
#include "support/RecordFixtures.h"

#include <QTest>

namespace korvane::test {

inline QByteArray jsonObject(const QByteArray& members) { return "{" + members + "}"; }

/// Columns of a table of values: the record's JSON, a key, how the key's value is written.
inline void addValueColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("written");
}

/// Reads the row's JSON as R: the row's key is written as the row says, "Cid" comes first, and
/// what is written reads back to the same record.
template <typename R>
void checkWrittenValue()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    QFETCH(QByteArray, written);
    const auto read = R::fromJson(json);
    QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
    const QByteArray out = read.value().toJson();
    QCOMPARE(jsonMember(out, key), written);
    QCOMPARE(jsonMemberKeys(out).first(), QStringLiteral("Cid"));
    QCOMPARE(R::fromJson(out).value(), read.value());
}

/// Columns of a table of read failures: the record's JSON, the error's code and its message.
inline void addFailureColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
}

/// Reading the row's JSON as R fails with the row's code and message; held by an entry under
/// `entryKey`, it fails the entry with the same code.
template <typename R>
void checkReadFailure(const char* entryKey)
{
    QFETCH(QByteArray, json);
    QFETCH(int, code);
    QFETCH(QString, message);
    const auto read = R::fromJson(json);
    QVERIFY(!read.ok());
    QCOMPARE(read.error().code, code);
    QCOMPARE(read.error().message, message);
    const QByteArray inEntry = QByteArray("{\"Name\":\"n\",\"") + entryKey + "\":" + json + "}";
    const auto entry = records::Connection::fromJson(inEntry);
    QVERIFY(!entry.ok());
    QCOMPARE(entry.error().code, code);
}

/// Columns of a table of searches: the record's JSON, the query, whether it matches.
inline void addSearchColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
}

/// R read from the row's JSON answers the row's query as the row says, and so does an entry that
/// holds it (through `set`) and nothing else.
template <typename R>
void checkSearch(void (records::Connection::*set)(records::Nested<R>))
{
    QFETCH(QByteArray, json);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    const auto read = R::fromJson(json);
    QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
    QCOMPARE(read.value().searchInProperties(query), matches);
    records::Connection entry;
    (entry.*set)(read.value());
    QCOMPARE(entry.searchInProperties(query), matches);
}

} // namespace korvane::test
