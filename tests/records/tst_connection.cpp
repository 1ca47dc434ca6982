// The server entry record: its 391 keys in writer order, a full payload through reading and
// writing, the read failures with their codes, reals, the integer range of every integer kind,
// the sparse store's value semantics and the depth at which writing and searching stop.
#include "records/RecordIO.h"
#include "records/cloud/Vault.h"
#include "records/server/Connection.h"
#include "support/JsonKeys.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

#include <cstring>

using namespace korvane;
using namespace korvane::records;

namespace {

QStringList goldenKeys() { return test::fixtureKeys(QStringLiteral("connection_keys.txt")); }

// A chain of `depth` entries through "ParentLegacy", the innermost named `name`.
Connection chainOfParents(int depth, const QString& name)
{
    Connection inner;
    inner.setName(name);
    for (int i = 1; i < depth; ++i) {
        Connection outer;
        outer.setParentLegacy(std::move(inner));
        inner = std::move(outer);
    }
    return inner;
}

// Takes a chain of children apart from the top when it goes, so that its end does not recurse.
struct Dismantled {
    Connection& chain;
    ~Dismantled()
    {
        while (chain.children() && !chain.children()->isEmpty() && chain.children()->first()) {
            Connection next = std::move(*chain.editChildren()->first());
            chain = std::move(next);
        }
    }
};

int objectDepth(const QByteArray& json)
{
    int depth = 0, deepest = 0;
    bool inText = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::awayFromUtc(); }

    // Built empty, read from {} or from every key null: the 391 keys, all null, in the writer's
    // order ("Cid" first, "VPNUserName" last).
    void emptyRecordWritesEveryKeyInOrder()
    {
        const QStringList golden = goldenKeys();
        QCOMPARE(golden.size(), 391);
        QCOMPARE(golden.first(), QStringLiteral("Cid"));
        QCOMPARE(golden.last(), QStringLiteral("VPNUserName"));

        const QByteArray expected = test::nullObject(golden);
        QCOMPARE(Connection().toJson(), expected);
        QCOMPARE(Connection::fromJson("{}").value().toJson(), expected);
        const auto allNull = Connection::fromJson(expected);
        QVERIFY(allNull.ok());
        QCOMPARE(allNull.value(), Connection());
        QCOMPARE(allNull.value().toJson(), expected);
    }

    // Every key set: read and written again, the keys come back in order with their values (dates
    // to the microsecond, local or UTC as read, reals with ".0", any-JSON values unchanged),
    // nested records keep what they hold, unknown keys follow the known ones in their order.
    void fullPayloadRoundTrip()
    {
        const QByteArray in = test::recordFixture(QStringLiteral("connection_full.json"));
        const auto read = Connection::fromJson(in);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const Connection& c = read.value();
        const QByteArray out = c.toJson();

        const QStringList keys = test::keysInOrder(in);
        QCOMPARE(keys.size(), 393);
        QCOMPARE(keys.mid(0, 391), goldenKeys());
        QCOMPARE(keys.mid(391), QStringList({"ZetaUnknown", "AlphaUnknown"}));
        const QString difference = test::memberDifference(in, out, {QStringLiteral("Children"), QStringLiteral("TemplateGroup")});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        QCOMPARE(c.cid, std::optional<QString>(QStringLiteral("c-1")));
        QCOMPARE(c.updateDateTime(), std::optional(DateTime::fromFields(2024, 3, 5, 14, 7, 9, 250123, true)));
        QCOMPARE(c.creationDateTime(), std::optional(DateTime::fromFields(2023, 11, 2, 8, 9, 10, 1000, false)));
        QCOMPARE(c.automaticallyCloseInterval(), std::optional(5.0));
        QCOMPARE(c.connectionType(), std::optional(ConnectionType::NiceDCV));
        QCOMPARE(c.groups()->size(), 3);
        QVERIFY(!c.groups()->at(1));
        QCOMPARE(c.children()->size(), 2);
        QVERIFY(!c.children()->at(0));
        QCOMPARE(*c.children()->at(1)->children()->at(0)->hostPort(), std::int64_t(3389));
        QCOMPARE(*c.parentLegacy()->name(), QStringLiteral("parent"));
        QCOMPARE(c.rdp()->cid, std::optional<QString>(QStringLiteral("cid-RDP")));
        QCOMPARE(c.vpnMac()->cid, std::optional<QString>(QStringLiteral("cid-VPNMac")));
        QCOMPARE(c.template_()->cid, std::optional<QString>(QStringLiteral("cid-Template")));

        // Read again from what was written: the same record, the same text.
        const auto again = Connection::fromJson(out);
        QVERIFY(again.ok());
        QCOMPARE(again.value(), c);
        QCOMPARE(again.value().toJson(), out);
    }

    // A value of the wrong kind fails the whole entry with a type error; an enumeration value
    // that is no member's code with the argument error and its exact text; a date that does not
    // parse with a format error.
    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument, format = RecordError::Format;
        QTest::newRow("text") << QByteArray(R"({"Name":5})") << type << R"(expected a text, found a number at "Name")";
        QTest::newRow("cid") << QByteArray(R"({"Cid":true})") << type << R"(expected a text, found a boolean at "Cid")";
        QTest::newRow("boolean") << QByteArray(R"({"IsPrivate":"true"})") << type
                                 << R"(expected a boolean, found a text at "IsPrivate")";
        QTest::newRow("boolean as number") << QByteArray(R"({"UseVPN":1})") << type << R"(expected a boolean, found a number at "UseVPN")";
        QTest::newRow("integer") << QByteArray(R"({"SortPriority":"2"})") << type
                                 << R"(expected a number, found a text at "SortPriority")";
        QTest::newRow("real") << QByteArray(R"({"AutomaticallyCloseInterval":"5"})") << type
                              << R"(expected a number, found a text at "AutomaticallyCloseInterval")";
        QTest::newRow("date") << QByteArray(R"({"CreationDateTime":20230405})") << type
                              << R"(expected a date text, found a number at "CreationDateTime")";
        QTest::newRow("list of texts") << QByteArray(R"({"Groups":"a"})") << type << R"(expected an array, found a text at "Groups")";
        QTest::newRow("item of a text list") << QByteArray(R"({"AlternateHostList":["a",1]})") << type
                                             << R"(expected a text, found a number at "AlternateHostList[1]")";
        QTest::newRow("list of entries") << QByteArray(R"({"Children":{}})") << type
                                         << R"(expected an array, found an object at "Children")";
        QTest::newRow("item of an entry list") << QByteArray(R"({"TemplateGroup":[null,"x"]})") << type
                                               << R"(expected an object, found a text at "TemplateGroup[1]")";
        QTest::newRow("inside a child") << QByteArray(R"({"Children":[null,{"Name":"a","HostPort":"3389"}]})") << type
                                        << R"(expected a number, found a text at "Children[1].HostPort")";
        QTest::newRow("entry record") << QByteArray(R"({"ParentLegacy":[]})") << type
                                      << R"(expected an object, found an array at "ParentLegacy")";
        QTest::newRow("nested record as a list") << QByteArray(R"({"RDP":[]})") << type << R"(expected an object, found an array at "RDP")";
        QTest::newRow("inside a nested record") << QByteArray(R"({"MetaInformation":{"CustomField1Hidden":"no"}})") << type
                                                << R"(expected a boolean, found a text at "MetaInformation.CustomField1Hidden")";
        QTest::newRow("cid of a nested record") << QByteArray(R"({"VPNMac":{"Cid":7}})") << type
                                                << R"(expected a text, found a number at "VPNMac.Cid")";
        QTest::newRow("root") << QByteArray("[]") << type << "expected an object, found an array";

        QString kinds;
        for (int code = 0; code <= 142; ++code)
            kinds += (code ? QStringLiteral(", ") : QString()) + QString::number(code);
        QTest::newRow("entry kind 143") << QByteArray(R"({"ConnectionType":143})") << argument
                                        << "`143` is not one of the supported values: " + kinds;
        QTest::newRow("entry kind as text") << QByteArray(R"({"ConnectionType":"1"})") << argument
                                            << "`1` is not one of the supported values: " + kinds;
        QTest::newRow("screen size 24") << QByteArray(R"({"ScreenSize":24})") << argument
                                        << "`24` is not one of the supported values: " + enumCodesText<ScreenSize>();
        QTest::newRow("enumeration in a child") << QByteArray(R"({"Children":[{"ColorMode":2.5}]})") << argument
                                                << "`2.5` is not one of the supported values: " + enumCodesText<ColorMode>();

        QTest::newRow("date that is no date") << QByteArray(R"({"CreationDateTime":"soon"})") << format
                                              << R"(not an ISO-8601 date: "soon" at "CreationDateTime")";
        QTest::newRow("empty date") << QByteArray(R"({"UpdateDateTime":""})") << format
                                    << R"(not an ISO-8601 date: "" at "UpdateDateTime")";
        QTest::newRow("not JSON") << QByteArray(R"({"Name":)") << format << "malformed JSON: ";
    }
    void readFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto read = Connection::fromJson(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        if (message.startsWith(QLatin1String("malformed")))
            QVERIFY2(read.error().message.startsWith(message), qPrintable(read.error().message));
        else
            QCOMPARE(read.error().message, message);
        // The same failure fails a list that holds the entry.
        const auto list = Connection::listFromJson(QByteArray("[{}," + json + "]"));
        QVERIFY(!list.ok());
        QCOMPARE(list.error().code, code);
    }

    // A number too large for an integer is a type error, whichever kind holds the integer.
    void integersOutOfRange_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("integer, just past the largest") << "entry" << QByteArray(R"({"SortPriority":9223372036854775808})");
        QTest::newRow("integer, largest unsigned") << "entry" << QByteArray(R"({"HostPort":18446744073709551615})");
        QTest::newRow("integer, huge real") << "entry" << QByteArray(R"({"DocumentSize":1e19})");
        QTest::newRow("integer, huge negative real") << "entry" << QByteArray(R"({"SubMode":-1e300})");
        QTest::newRow("integer in a child") << "entry" << QByteArray(R"({"Children":[{"ChildrenCount":1e20}]})");
        QTest::newRow("stored integer") << "stored vault" << QByteArray(R"({"name":"v","version":1e19})");
        QTest::newRow("stored date (microseconds)") << "stored vault" << QByteArray(R"({"name":"v","recentlyViewedDate":18446744073709551615})");
        QTest::newRow("stored enumeration (position)") << "stored vault" << QByteArray(R"({"name":"v","vaultContentType":1e300})");
    }
    void integersOutOfRange()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, json);
        const Error error = where == QLatin1String("entry") ? Connection::fromJson(json).error()
                                                            : Vault::fromStored(StoredForm{1, json, {}}).error();
        QCOMPARE(error.code, RecordError::Type);
        QVERIFY2(error.message.startsWith(QLatin1String("number out of range: ")), qPrintable(error.message));
        // The largest integers themselves fit.
        QCOMPARE(Connection::fromJson(R"({"SortPriority":9223372036854775807})").value().sortPriority(),
                 std::optional<std::int64_t>(9223372036854775807LL));
        QCOMPARE(Connection::fromJson(R"({"SortPriority":-9223372036854775808})").value().sortPriority(),
                 std::optional<std::int64_t>(std::numeric_limits<std::int64_t>::min()));
    }

    // A real reads any JSON number and is written so that it reads back as the same double.
    void reals_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("integer") << QByteArray("5") << 5.0 << QByteArray("5.0");
        QTest::newRow("integral real") << QByteArray("5.0") << 5.0 << QByteArray("5.0");
        QTest::newRow("fraction") << QByteArray("0.1") << 0.1 << QByteArray("0.1");
        QTest::newRow("negative") << QByteArray("-2.5") << -2.5 << QByteArray("-2.5");
        QTest::newRow("negative zero") << QByteArray("-0.0") << -0.0 << QByteArray("-0.0");
        QTest::newRow("last plain integral") << QByteArray("1.2345678901234568e20") << 123456789012345680000.0
                                             << QByteArray("123456789012345680000.0");
        QTest::newRow("exponent from 1e21") << QByteArray("1e21") << 1e21 << QByteArray("1e+21");
        QTest::newRow("large exponent") << QByteArray("1.7976931348623157e308") << 1.7976931348623157e308
                                        << QByteArray("1.7976931348623157e+308");
        QTest::newRow("smallest plain") << QByteArray("0.000001") << 0.000001 << QByteArray("0.000001");
        QTest::newRow("exponent below 1e-6") << QByteArray("0.00000015") << 1.5e-7 << QByteArray("1.5e-7");
        QTest::newRow("shortest digits") << QByteArray("0.30000000000000004") << 0.30000000000000004
                                         << QByteArray("0.30000000000000004");
        QTest::newRow("unsigned integer") << QByteArray("18446744073709551615") << 18446744073709551615.0
                                          << QByteArray("18446744073709552000.0");
    }
    void reals()
    {
        QFETCH(QByteArray, number);
        QFETCH(double, value);
        QFETCH(QByteArray, written);
        const auto read = Connection::fromJson(QByteArray("{\"AutomaticallyCloseInterval\":" + number + "}"));
        QVERIFY(read.ok());
        const double got = *read.value().automaticallyCloseInterval();
        QVERIFY(std::memcmp(&got, &value, sizeof got) == 0); // bit for bit, the sign of zero included
        const QByteArray json = read.value().toJson();
        QVERIFY2(json.contains(QByteArray("\"AutomaticallyCloseInterval\":" + written + ",")), json.constData());
        const double back = *Connection::fromJson(json).value().automaticallyCloseInterval();
        QVERIFY(std::memcmp(&back, &value, sizeof back) == 0);
    }

    // Copies share nothing: editing a copy's texts, nested records and children leaves the
    // original as it was. A field set to none takes no room, and an edited field that was left
    // empty is the same as no field.
    void sparseCopiesShareNothing()
    {
        Connection original = Connection::fromJson(
            R"({"Name":"n","Groups":["a"],"RDP":{"Cid":"r"},"Children":[{"Name":"child"}],"ParentLegacy":{"Name":"p"}})").value();
        const QByteArray before = original.toJson();

        Connection copy = original;
        QCOMPARE(copy, original);
        copy.setName(QStringLiteral("changed"));
        copy.editGroups()->append(QStringLiteral("b"));
        copy.editRdp()->cid = QStringLiteral("changed");
        (*copy.editChildren())[0]->setName(QStringLiteral("changed"));
        copy.editParentLegacy()->editParentLegacy().emplace();
        copy.setHostPort(3389);
        QCOMPARE(original.toJson(), before);
        QVERIFY(!(copy == original));

        Connection assigned;
        assigned = copy;
        assigned.editChildren()->append(Nested<Connection>(Connection()));
        QCOMPARE(copy.children()->size(), 1);

        // Moved: the source is left empty, the target holds everything.
        Connection moved = std::move(copy);
        QCOMPARE(*moved.name(), QStringLiteral("changed"));
        QCOMPARE(copy, Connection());

        moved.setName(std::nullopt);
        moved.setHostPort(std::nullopt);
        QVERIFY(!moved.name());
        QVERIFY(moved.toJson().contains(R"("Name":null)"));
        Connection edited;
        edited.editDescription(); // left empty
        edited.editRdp();
        QCOMPARE(edited, Connection());
        QCOMPARE(edited.toJson(), Connection().toJson());

        // The record itself stays small, whatever the number of its fields.
        QVERIFY(sizeof(Connection) <= 96);
    }

    // Writing stops where reading does: past the depth a reading follows, a nested entry is
    // written as null, and what is written reads back. Searching answers false past it. Neither
    // follows a deeper chain down until the stack ends.
    void depthCap()
    {
        const int cap = ReadContext::kMaxDepth;
        const Connection deep = chainOfParents(cap + 50, QStringLiteral("needle"));
        const QByteArray json = deep.toJson();
        QCOMPARE(objectDepth(json), cap);
        const auto back = Connection::fromJson(json);
        QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.error().message));
        QVERIFY(!deep.searchInProperties(QStringLiteral("needle")));
        QVERIFY(chainOfParents(cap, QStringLiteral("needle")).searchInProperties(QStringLiteral("needle")));
        QCOMPARE(objectDepth(chainOfParents(cap, QStringLiteral("x")).toJson()), cap);

        // Far deeper than the stack would take, through children.
        Connection chain;
        const Dismantled cleanup{chain};
        chain.setName(QStringLiteral("needle"));
        for (int i = 0; i < 200000; ++i) {
            Connection parent;
            parent.editChildren().emplace().append(Nested<Connection>(std::move(chain)));
            chain = std::move(parent);
        }
        QVERIFY(!chain.searchInProperties(QStringLiteral("needle")));
        QCOMPARE(objectDepth(chain.toJson()), cap);
    }
};

KORVANE_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
