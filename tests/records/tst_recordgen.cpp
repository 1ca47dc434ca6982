// The record generator's own rules, on small tables of the test's: what a search list may name,
// what a sparse record may hold, which search a subclass gets, what the field flags allow and
// in which order a writer may put its keys.
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Generated {
    int exitCode = -1;
    QString errors;
    QString source; // the generated .cpp of the table
};

Generated generate(const QByteArray& table)
{
    Generated out;
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QTemporaryDir dir;
    if (python.isEmpty() || !dir.isValid())
        return out;
    QFile file(dir.filePath(QStringLiteral("t/Table.rec")));
    QDir(dir.path()).mkpath(QStringLiteral("t"));
    if (!file.open(QIODevice::WriteOnly))
        return out;
    file.write(table);
    file.close();
    QProcess process;
    process.start(python, {QStringLiteral(KORVANE_TEST_FIXTURES "/../../tools/recordgen/recordgen.py"), QStringLiteral("--root"),
                           dir.path(), QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), file.fileName()});
    if (!process.waitForFinished(60000))
        return out;
    out.exitCode = process.exitCode();
    out.errors = QString::fromUtf8(process.readAllStandardError());
    QFile source(dir.filePath(QStringLiteral("out/records/t/Table.cpp")));
    if (source.open(QIODevice::ReadOnly))
        out.source = QString::fromUtf8(source.readAll());
    return out;
}

// The body of the generated search of one record.
QString searchOf(const QString& source, const QString& record)
{
    const QString head = QStringLiteral("bool searchRecord(const TextQuery& q, const %1& r, int depth)\n{").arg(record);
    const qsizetype at = source.indexOf(head);
    if (at < 0)
        return QString();
    return source.mid(at + head.size(), source.indexOf(QStringLiteral("\n}\n"), at) - at - head.size());
}

const QByteArray kBase = R"(
enum Colour
  Red 0
  Blue 1

record Item
  label  text

record Base
  cid      text  key=Cid
  flag     bool
  colour   Colour
  name     text
  port     int
  weight   real
  when     date
  tags     list<text?>
  numbers  list<int>
  names    map<text>
  any      raw
  items    list<Item?>
  item     Item
  password text  secret
)";

} // namespace

class TestRecordGen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 runs the generator");
    }

    // What a search may name: properties of the text-like kinds, records, lists of records.
    void searchLists_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("properties and records") << QByteArray("  search name port weight when tags any items item") << QString();
        QTest::newRow("boolean") << QByteArray("  search name flag") << "'flag' (bool) cannot take part in a search";
        QTest::newRow("enumeration") << QByteArray("  search colour") << "'colour' (Colour) cannot take part in a search";
        QTest::newRow("cid") << QByteArray("  search cid") << "'Cid' never takes part in a search";
        QTest::newRow("secret") << QByteArray("  search name password") << "'password' is a stored secret; a search never compares it";
        QTest::newRow("list of integers") << QByteArray("  search numbers") << "'numbers' (list<int>) cannot take part in a search";
        QTest::newRow("map") << QByteArray("  search names") << "'names' (map<text>) cannot take part in a search";
        QTest::newRow("no such field") << QByteArray("  search nothing") << "search names 'nothing', which is no field of Base";
        QTest::newRow("twice") << QByteArray("  search name\n  search name") << "search names 'name' twice";
    }
    void searchLists()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, refusal);
        const Generated g = generate(kBase + line + "\n");
        if (refusal.isEmpty()) {
            QCOMPARE(g.exitCode, 0);
            QVERIFY(!searchOf(g.source, QStringLiteral("Base")).isEmpty());
        } else {
            QCOMPARE(g.exitCode, 1);
            QVERIFY2(g.errors.contains(refusal), qPrintable(g.errors));
        }
    }

    // A subclass's search replaces its base's: without a list of its own it searches nothing,
    // with one it searches only what that list names.
    void subclassSearch()
    {
        const Generated g = generate(kBase + "  search name port items\n\nrecord Quiet : Base\n\nrecord Own : Base\n  extra text\n  search extra\n");
        QCOMPARE(g.exitCode, 0);
        QVERIFY(searchOf(g.source, QStringLiteral("Base")).contains(QStringLiteral("searchProperty(q, r.name)")));
        QVERIFY(searchOf(g.source, QStringLiteral("Quiet")).contains(QStringLiteral("return false;")));
        QVERIFY(!searchOf(g.source, QStringLiteral("Quiet")).contains(QStringLiteral("searchProperty")));
        const QString own = searchOf(g.source, QStringLiteral("Own"));
        QVERIFY(own.contains(QStringLiteral("searchProperty(q, r.extra)")));
        QVERIFY2(!own.contains(QStringLiteral("r.name")) && !own.contains(QStringLiteral("r.items")), qPrintable(own));
    }

    // A sparse record's fields hold no value until one is set, and it cannot nest a second store;
    // a field named after a C++ keyword is refused with the name to use.
    void tableRules_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("accepted") << QByteArray("record S sparse\n  a text\n  b Colour\n  search a\n\nenum Colour\n  Red 0\n") << QString();
        QTest::newRow("always set") << QByteArray("record S sparse\n  a text set default=\"\"\n")
                                    << "the fields of a sparse record hold no value until one is set";
        QTest::newRow("clashing name") << QByteArray("record S sparse\n  setup text\n") << "'setup' would clash with the accessors";
        QTest::newRow("sparse on sparse") << QByteArray("record S sparse\n  a text\n\nrecord T : S sparse\n  b text\n")
                                          << "a sparse record cannot derive from another sparse record";
        QTest::newRow("keyword") << QByteArray("record S sparse\n  template text  key=Template\n")
                                 << "'template' is a C++ keyword; name the field 'template_'";
    }
    void tableRules()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, refusal);
        const Generated g = generate(table);
        if (refusal.isEmpty()) {
            QCOMPARE(g.exitCode, 0);
            QVERIFY(g.source.contains(QStringLiteral("const SparseSlotOps* const S::SparseLayout::ops[2]")));
        } else {
            QCOMPARE(g.exitCode, 1);
            QVERIFY2(g.errors.contains(refusal), qPrintable(g.errors));
        }
    }

    // Required keys are always set and have no default; a secret kept out of the store is never
    // always set; a reading order names every field read, once; a sparse record reads and
    // compares every field as it comes.
    void fieldRules_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("accepted")
            << QByteArray("record R store=embedded\n  a text set required\n  b text store=null secret compare=no\n"
                          "  c text set through=pick\n  readOrder c b a\n")
            << QString();
        QTest::newRow("required, not set") << QByteArray("record R\n  a text required\n")
                                           << "a required field is always set, read from JSON and has no default";
        QTest::newRow("required with a default") << QByteArray("record R\n  a text set required default=x\n")
                                                 << "a required field is always set, read from JSON and has no default";
        QTest::newRow("stored as null, always set") << QByteArray("record R store=embedded\n  a text set store=null\n")
                                                    << "a field stored as null cannot be always set";
        QTest::newRow("unknown store value") << QByteArray("record R\n  a text store=maybe\n") << "store= must be yes, no or null";
        QTest::newRow("reading order misses a field") << QByteArray("record R\n  a text\n  b text\n  readOrder b\n")
                                                      << "readOrder differs from the fields read: missing ['a']";
        QTest::newRow("reading order names a field twice") << QByteArray("record R\n  a text\n  readOrder a a\n")
                                                           << "readOrder differs from the fields read";
        QTest::newRow("sparse without comparing") << QByteArray("record S sparse\n  a text compare=no\n")
                                                  << "a sparse record's fields all take part in equality";
    }
    void fieldRules()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, refusal);
        const Generated g = generate(table);
        if (refusal.isEmpty()) {
            QCOMPARE(g.exitCode, 0);
            // The field left out of comparisons is left out of the written equality.
            QVERIFY(g.source.contains(QStringLiteral("bool R::operator==(const R& other) const")));
            QVERIFY(!g.source.contains(QStringLiteral("b == other.b")));
        } else {
            QCOMPARE(g.exitCode, 1);
            QVERIFY2(g.errors.contains(refusal), qPrintable(g.errors));
        }
    }

    // A record may write its keys in an order other than its table's: the order names every
    // written field once (inherited ones included); a sparse record keeps the table's order.
    void writerOrder_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("refusal");
        const QByteArray base = "record B\n  a text\n  b int\n\nrecord D : B\n  c bool\n  d text json=r\n";
        QTest::newRow("accepted") << QByteArray(base + "  jsonOrder c a\n  jsonOrder b\n") << QString();
        QTest::newRow("field left out") << QByteArray(base + "  jsonOrder c a\n") << "missing ['b']";
        QTest::newRow("unknown field") << QByteArray(base + "  jsonOrder c a b e\n") << "unknown ['e']";
        QTest::newRow("field not written") << QByteArray(base + "  jsonOrder c a b d\n") << "unknown ['d']";
        QTest::newRow("field twice") << QByteArray(base + "  jsonOrder c a b a\n") << "twice ['a']";
        QTest::newRow("sparse") << QByteArray("record S sparse\n  a text\n  b text\n  jsonOrder b a\n")
                                << "a sparse record writes its fields in table order";
    }
    void writerOrder()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, refusal);
        const Generated g = generate(table);
        if (!refusal.isEmpty()) {
            QCOMPARE(g.exitCode, 1);
            QVERIFY2(g.errors.contains(refusal), qPrintable(g.errors));
            return;
        }
        QCOMPARE(g.exitCode, 0);
        const qsizetype writer = g.source.indexOf(QStringLiteral("void writeRecord(JsonWriter& w, const D& r)"));
        QVERIFY(writer >= 0);
        const QString body = g.source.mid(writer, g.source.indexOf(QStringLiteral("\n}\n"), writer) - writer);
        const qsizetype c = body.indexOf(QStringLiteral("plainKey(\"c\")")), a = body.indexOf(QStringLiteral("plainKey(\"a\")")),
                        b = body.indexOf(QStringLiteral("plainKey(\"b\")"));
        QVERIFY2(c >= 0 && c < a && a < b, qPrintable(body));
        // The base keeps its table's order.
        const qsizetype baseWriter = g.source.indexOf(QStringLiteral("void writeRecord(JsonWriter& w, const B& r)"));
        const QString baseBody = g.source.mid(baseWriter, g.source.indexOf(QStringLiteral("\n}\n"), baseWriter) - baseWriter);
        QVERIFY(baseBody.indexOf(QStringLiteral("plainKey(\"a\")")) < baseBody.indexOf(QStringLiteral("plainKey(\"b\")")));
    }
};

KORVANE_TEST_MAIN(TestRecordGen)
#include "tst_recordgen.moc"
