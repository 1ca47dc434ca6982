// The property search of the records: which properties an entry compares, by which text form,
// through which comparison; nested records and lists of records by their own searches.
#include "core/TextSearch.h"
#include "records/server/Connection.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

class TestRecordSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The one comparison: lower case, then without diacritics; the query as typed.
    void comparison_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("case") << "web-server01" << "SERVER" << true;
        QTest::newRow("folded value") << QString::fromUtf8("Café") << "cafe" << true;
        QTest::newRow("same diacritic") << QString::fromUtf8("Café") << QString::fromUtf8("CAFÉ") << true;
        QTest::newRow("query keeps its diacritic") << "Cafe" << QString::fromUtf8("café") << false;
        QTest::newRow("decomposed value") << QString::fromUtf8("Cafe\u0301 noir") << "cafe n" << true;
        QTest::newRow("beyond Latin") << QString::fromUtf8("Zürich – 東京") << QString::fromUtf8("zurich – 東") << true;
        QTest::newRow("outside the basic plane") << QString::fromUtf8("key 🔑 ring") << QString::fromUtf8("🔑 r") << true;
        QTest::newRow("ASCII value, query beyond ASCII") << "Ecole" << QString::fromUtf8("é") << false;
        QTest::newRow("query not trimmed") << "host" << " host" << false;
        QTest::newRow("longer than the value") << "ab" << "abc" << false;
        QTest::newRow("empty query") << "" << "" << true;
        QTest::newRow("empty value") << "" << "a" << false;
    }
    void comparison()
    {
        QFETCH(QString, value);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        QCOMPARE(TextQuery(query).matches(value), matches);
        QCOMPARE(textMatches(value, query), matches);
    }

    // Every character of the basic plane compares as the general rule says (lower-case the value,
    // decompose it, drop the combining marks), whichever way the comparison takes.
    void comparisonAgreesWithTheGeneralRule()
    {
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const QString value = QStringLiteral("Ab") + QChar(char16_t(c)) + QStringLiteral("Cd");
            const QString lower = value.toLower();
            const QString folded = foldDiacritics(value);
            QVERIFY2(TextQuery(lower).matches(value), qPrintable(QString::number(c, 16)));
            if (folded.toLower() == folded)
                QVERIFY2(TextQuery(folded).matches(value), qPrintable(QString::number(c, 16)));
        }
    }

    // The entry's properties through their text forms.
    void entry_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("text, by case") << QByteArray(R"({"Host":"web-server01"})") << "SERVER" << true;
        QTest::newRow("text, by folding") << QByteArray(R"({"Description":"Café"})") << "cafe" << true;
        QTest::newRow("text, query with diacritic") << QByteArray(R"({"Description":"Cafe"})") << QString::fromUtf8("café") << false;
        QTest::newRow("integer") << QByteArray(R"({"HostPort":3389})") << "338" << true;
        QTest::newRow("negative integer") << QByteArray(R"({"SortPriority":-12})") << "-1" << true;
        QTest::newRow("integer read from a real") << QByteArray(R"({"HostPort":3389.9})") << "3389.9" << false;
        QTest::newRow("real, integral") << QByteArray(R"({"AutomaticallyCloseInterval":5})") << "5.0" << true;
        QTest::newRow("real, large") << QByteArray(R"({"AutomaticallyCloseInterval":1e21})") << "1e+21" << true;
        QTest::newRow("real, small") << QByteArray(R"({"AutomaticallyCloseInterval":0.00000015})") << "1.5e-7" << true;
        QTest::newRow("date, day and minute") << QByteArray(R"({"CreationDateTime":"2023-04-05T10:20:30Z"})") << "2023-04-05 10:20" << true;
        QTest::newRow("date, milliseconds and zone") << QByteArray(R"({"CreationDateTime":"2023-04-05T10:20:30Z"})") << "30.000z" << true;
        QTest::newRow("date, no T") << QByteArray(R"({"CreationDateTime":"2023-04-05T10:20:30Z"})") << "05T10" << false;
        QTest::newRow("date, microseconds") << QByteArray(R"({"UpdateDateTime":"2023-04-05T10:20:30.000123"})") << "30.000123" << true;
        QTest::newRow("date, local has no Z") << QByteArray(R"({"UpdateDateTime":"2023-04-05T10:20:30"})") << "30.000z" << false;
        QTest::newRow("text list, across items") << QByteArray(R"({"Groups":["a","b"]})") << "a, b" << true;
        QTest::newRow("text list, bracket") << QByteArray(R"({"Groups":["a","b"]})") << "[a" << true;
        QTest::newRow("text list, absent item") << QByteArray(R"({"AlternateHostList":["a",null]})") << "a, null]" << true;
        QTest::newRow("any JSON: text") << QByteArray(R"({"Tag":"Blue"})") << "blue" << true;
        QTest::newRow("any JSON: map") << QByteArray(R"({"Tag":{"k":[1,2.5,true,null,"x"],"n":5.0}})")
                                       << "{k: [1, 2.5, true, null, x], n: 5.0}" << true;
        QTest::newRow("absent property, 'null'") << QByteArray("{}") << "null" << false;
        QTest::newRow("empty query, empty entry") << QByteArray("{}") << "" << true;
        QTest::newRow("boolean") << QByteArray(R"({"IsFavorite":true})") << "true" << false;
        QTest::newRow("enumeration") << QByteArray(R"({"ConnectionType":26})") << "26" << false;
        QTest::newRow("cid") << QByteArray(R"({"Cid":"needle"})") << "needle" << false;
        QTest::newRow("data not searched") << QByteArray(R"({"Image":"needle","EmbeddedData":"needle","TemplateGroupData":"needle"})")
                                           << "needle" << false;
        QTest::newRow("unknown key") << QByteArray(R"({"Whatever":"needle"})") << "needle" << false;
        // Stored secrets never match, though the entry's search lists them.
        for (const char* secret : {"ClearTextPassword", "ClearTextPrivateKeyData", "HostPassword", "OldPassword", "VPNSafePassword"})
            QTest::newRow(secret) << QByteArray(QByteArray("{\"") + secret + "\":\"needle\"}") << "needle" << false;
        QTest::newRow("beside a secret") << QByteArray(R"({"VPNSafePassword":"needle","VPNUserName":"needle"})") << "needle" << true;
        QTest::newRow("last property") << QByteArray(R"({"VPNUserName":"Needle"})") << "needle" << true;
    }
    void entry()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const auto read = Connection::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QCOMPARE(read.value().searchInProperties(query), matches);
    }

    // Reals JSON has no number for: searched by their names, written as null.
    void realsWithoutJsonNumber()
    {
        Connection c;
        c.setAutomaticallyCloseInterval(-std::numeric_limits<double>::infinity());
        QVERIFY(c.searchInProperties(QStringLiteral("-INFINITY")));
        QVERIFY(c.toJson().contains(R"("AutomaticallyCloseInterval":null)"));
        c.setAutomaticallyCloseInterval(std::numeric_limits<double>::quiet_NaN());
        QVERIFY(c.searchInProperties(QStringLiteral("nan")));
        QVERIFY(!c.searchInProperties(QStringLiteral("infinity")));
    }

    // Entries inside the entry and the settings records it holds, each by its own search.
    void nested_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("matches");
        QTest::newRow("second child only") << QByteArray(R"({"Name":"a","Children":[{"Name":"b"},{"Host":"needle"}]})") << true;
        QTest::newRow("absent child skipped") << QByteArray(R"({"Children":[null,{"Host":"needle"}]})") << true;
        QTest::newRow("template group") << QByteArray(R"({"TemplateGroup":[{"TemplateGroup":[{"Name":"needle"}]}]})") << true;
        QTest::newRow("parent entry") << QByteArray(R"({"ParentLegacy":{"Description":"needle"}})") << true;
        QTest::newRow("metadata") << QByteArray(R"({"MetaInformation":{"CustomField3Value":"needle"}})") << true;
        QTest::newRow("second custom field of the metadata")
            << QByteArray(R"({"MetaInformation":{"CustomFieldEntities":[{"CustomFieldTitle":"t"},{"CustomFieldValue":"needle"}]}})") << true;
        QTest::newRow("secret of the metadata") << QByteArray(R"({"MetaInformation":{"SafeCustomField1ValueSensitive":"needle"}})") << false;
        QTest::newRow("secret of a custom field")
            << QByteArray(R"({"MetaInformation":{"CustomFieldEntities":[{"CustomFieldValueSensitive":"needle"}]}})") << false;
        QTest::newRow("a child's secret") << QByteArray(R"({"Children":[{"HostPassword":"needle"}]})") << false;
        QTest::newRow("a child's boolean") << QByteArray(R"({"Children":[{"IsPrivate":true}]})") << false;
        // A record whose table lists nothing answers false, whatever it holds: here a subclass
        // and its base, and the records the entry's search leaves out.
        QTest::newRow("subclass without a list") << QByteArray(R"({"VPNMac":{"Cid":"needle","Host":"needle"}})") << false;
        QTest::newRow("its base without a list") << QByteArray(R"({"VPN":{"Host":"needle"}})") << false;
        QTest::newRow("record left out") << QByteArray(R"({"Agent":{"Cid":"needle"},"ProxyTunnelMac":{"Host":"needle"}})") << false;
    }
    void nested()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, matches);
        const auto read = Connection::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QCOMPARE(read.value().searchInProperties(QStringLiteral("NEEDLE")), matches);
        // The empty query matches every entry at its first property, absent or not.
        QVERIFY(read.value().searchInProperties(QString()));
    }

    // The empty query matches a record with at least one searched property, absent or not; a
    // record whose list holds only nested records matches it only through one that is present.
    void emptyQuery()
    {
        QVERIFY(CustomFieldEntity().searchInProperties(QString()));
        QVERIFY(ConnectionMetaInformation().searchInProperties(QString()));
        QVERIFY(!VPNConnectionMac().searchInProperties(QString()));
        QVERIFY(!RDPConnection().searchInProperties(QString()));
        QVERIFY(!ConnectionMetaInformation().searchInProperties(QStringLiteral("null")));
    }

    // A search never changes the record.
    void searchLeavesTheRecord()
    {
        const Connection c = Connection::fromJson(R"({"Name":"n","Children":[null,{"Name":"c"}],"MetaInformation":{}})").value();
        const QByteArray before = c.toJson();
        QVERIFY(!c.searchInProperties(QStringLiteral("absent")));
        QVERIFY(c.searchInProperties(QStringLiteral("C")));
        QCOMPARE(c.toJson(), before);
    }
};

KORVANE_TEST_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
