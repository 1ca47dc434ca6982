// The RDP settings override: its 148 keys in the writer's order, a full payload (a whole entry
// inside it) through reading and writing, the read failures with their codes, the sparse store's
// value semantics, and its search, which never compares a secret.
#include "records/RecordIO.h"
#include "records/server/Connection.h"
#include "records/server/ConnectionOverride.h"
#include "support/JsonKeys.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

QStringList goldenKeys() { return test::recordFixtureKeys(QStringLiteral("connectionoverride_keys.txt")); }

} // namespace

class TestConnectionOverride : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useZoneAwayFromUtc(); }

    // Built empty, read from {} or from every key null: the 148 keys, all null, in order; no "Cid".
    void emptyRecordWritesEveryKeyInOrder()
    {
        const QStringList golden = goldenKeys();
        QCOMPARE(golden.size(), 148);
        QCOMPARE(golden.first(), QStringLiteral("AudioQualityMode"));
        QCOMPARE(golden.last(), QStringLiteral("WebBrowserApplication"));
        const QString difference = test::emptyRecordDifference<BaseConnectionOverride>(golden);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Every key set: the keys come back in order with their values (dates to the microsecond,
    // local or UTC as read, the entry, credentials and jump host with what they hold), unknown
    // keys after the known ones.
    void fullPayloadRoundTrip()
    {
        const QByteArray in = test::recordFixture(QStringLiteral("connectionoverride_full.json"));
        QCOMPARE(test::keysInOrder(in), goldenKeys() + QStringList({"ZetaUnknown", "AlphaUnknown"}));
        const auto read = BaseConnectionOverride::fromJson(in);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const BaseConnectionOverride& o = read.value();
        const QByteArray out = o.toJson();
        const QString difference = test::recordMemberDifference(in, out, {QStringLiteral("CustomFieldEntities")});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        QCOMPARE(o.creationDateTime(), DateTime::fromFields(2024, 3, 5, 14, 7, 9, 250123, true));
        QCOMPARE(o.modifiedDateTime(), DateTime::fromFields(2023, 11, 2, 8, 9, 10, 1000, false));
        QCOMPARE(o.customWidth(), std::optional<std::int64_t>(1280));
        QCOMPARE(*o.credentialsConnection()->name(), QStringLiteral("inner entry"));
        QCOMPARE(o.credentialsConnection()->metaInformation()->cid, std::optional<QString>(QStringLiteral("meta-1")));
        QCOMPARE(o.credentials()->credentialType, std::optional<std::int64_t>(3));
        QCOMPARE(o.jump()->cid, std::optional<QString>(QStringLiteral("jump-1")));
        QCOMPARE(o.customFieldEntities()->size(), 2);
        QVERIFY(!o.customFieldEntities()->at(0));
        QCOMPARE(o.redirectedDrives()->at(1), std::optional<QString>());
        QCOMPARE(o.keyboardHook(), std::optional(KeyboardHook::Default));

        const auto again = BaseConnectionOverride::fromJson(out);
        QVERIFY(again.ok());
        QCOMPARE(again.value(), o);
        QCOMPARE(again.value().toJson(), out);
    }

    // Values as the rules give them and written back in their written form.
    void readAndWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("member");
        QTest::newRow("width with a fraction") << QByteArray(R"({"CustomWidth":1280.9})") << QByteArray(R"("CustomWidth":1280,)");
        QTest::newRow("negative height with a fraction") << QByteArray(R"({"CustomHeight":-1.5})") << QByteArray(R"("CustomHeight":-1,)");
        QTest::newRow("screen size as a real") << QByteArray(R"({"ScreenSize":2.0})") << QByteArray(R"("ScreenSize":2,)");
        QTest::newRow("seven fraction digits, UTC") << QByteArray(R"({"CreationDateTime":"2024-03-05T14:07:09.1234567Z"})")
                                                    << QByteArray(R"("CreationDateTime":"2024-03-05T14:07:09.123456Z")");
        QTest::newRow("local date") << QByteArray(R"({"ModifiedDateTime":"2024-03-05T14:07:09.5"})")
                                    << QByteArray(R"("ModifiedDateTime":"2024-03-05T14:07:09.500",)");
        QTest::newRow("custom field list starting with null")
            << QByteArray(R"({"CustomFieldEntities":[null,{"CustomFieldTitle":"t"}]})")
            << QByteArray("\"CustomFieldEntities\":[null,{\"");
        QTest::newRow("drives with an absent one") << QByteArray(R"({"RedirectedDrivesMac":[null,"/Volumes/x"]})")
                                                   << QByteArray(R"("RedirectedDrivesMac":[null,"/Volumes/x"],)");
        QTest::newRow("empty entry") << QByteArray(R"({"CredentialsConnection":{}})") << QByteArray(R"("CredentialsConnection":{"Cid":null,)");
        QTest::newRow("unknown key kept") << QByteArray(R"({"Later":[1,{"a":null}]})") << QByteArray(R"("WebBrowserApplication":null,"Later":[1,{"a":null}]})");
    }
    void readAndWrittenBack()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, member);
        const auto read = BaseConnectionOverride::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const QByteArray out = read.value().toJson();
        QVERIFY2(out.contains(member), out.constData());
        QCOMPARE(BaseConnectionOverride::fromJson(out).value().toJson(), out);
    }

    // "IsEmpty" is what the map held: absent is none, not false.
    void emptyFlagAsStored()
    {
        QVERIFY(!BaseConnectionOverride::fromJson("{}").value().isEmpty());
        QCOMPARE(BaseConnectionOverride::fromJson(R"({"IsEmpty":false})").value().isEmpty(), std::optional(false));
        QCOMPARE(BaseConnectionOverride::fromJson(R"({"IsEmpty":true})").value().isEmpty(), std::optional(true));
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument, format = RecordError::Format;
        QTest::newRow("width as text") << QByteArray(R"({"CustomWidth":"1280"})") << type
                                       << R"(expected a number, found a text at "CustomWidth")";
        QTest::newRow("override flag as text") << QByteArray(R"({"OverrideGateway":"yes"})") << type
                                               << R"(expected a boolean, found a text at "OverrideGateway")";
        QTest::newRow("password as number") << QByteArray(R"({"Password":1234})") << type
                                            << R"(expected a text, found a number at "Password")";
        QTest::newRow("screen size 99") << QByteArray(R"({"ScreenSize":99})") << argument
                                        << "`99` is not one of the supported values: " + enumCodesText<ScreenSize>();
        QTest::newRow("keyboard hook 9") << QByteArray(R"({"KeyboardHook":9})") << argument
                                         << "`9` is not one of the supported values: " + enumCodesText<KeyboardHook>();
        QTest::newRow("empty date") << QByteArray(R"({"CreationDateTime":""})") << format
                                    << R"(not an ISO-8601 date: "" at "CreationDateTime")";
        QTest::newRow("credentials as a list") << QByteArray(R"({"Credentials":[]})") << type
                                               << R"(expected an object, found an array at "Credentials")";
        QTest::newRow("entry as a text") << QByteArray(R"({"CredentialsConnection":"entry"})") << type
                                         << R"(expected an object, found a text at "CredentialsConnection")";
        QTest::newRow("jump host as a number") << QByteArray(R"({"Jump":1})") << type << R"(expected an object, found a number at "Jump")";
        QTest::newRow("inside the entry") << QByteArray(R"({"CredentialsConnection":{"Children":[{"HostPort":"x"}]}})") << type
                                          << R"(expected a number, found a text at "CredentialsConnection.Children[0].HostPort")";
        QTest::newRow("entry kind inside the entry") << QByteArray(R"({"CredentialsConnection":{"ConnectionType":143}})") << argument
                                                     << "`143` is not one of the supported values: " + enumCodesText<ConnectionType>();
        QTest::newRow("custom field that is no map") << QByteArray(R"({"CustomFieldEntities":[null,1]})") << type
                                                     << R"(expected an object, found a number at "CustomFieldEntities[1]")";
        QTest::newRow("drive that is no text") << QByteArray(R"({"RedirectedDrives":["C:",true]})") << type
                                               << R"(expected a text, found a boolean at "RedirectedDrives[1]")";
        QTest::newRow("drives as a map") << QByteArray(R"({"RedirectedDrives":{}})") << type
                                         << R"(expected an array, found an object at "RedirectedDrives")";
    }
    void readFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto read = BaseConnectionOverride::fromJson(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        QCOMPARE(read.error().message, message);
    }

    // Setting the protected password leaves the plain one; copies share nothing, the entry inside
    // included; the record stays small whatever it could hold.
    void valueSemantics()
    {
        BaseConnectionOverride original =
            BaseConnectionOverride::fromJson(R"({"Password":"plain","CredentialsConnection":{"Name":"inner"},"RedirectedDrives":["C:"]})").value();
        original.setSafePassword(QStringLiteral("protected"));
        QCOMPARE(original.password(), std::optional<QString>(QStringLiteral("plain")));
        QCOMPARE(original.safePassword(), std::optional<QString>(QStringLiteral("protected")));
        const QByteArray before = original.toJson();

        BaseConnectionOverride copy = original;
        copy.editCredentialsConnection()->setName(QStringLiteral("changed"));
        copy.editRedirectedDrives()->append(QStringLiteral("D:"));
        copy.setPassword(std::nullopt);
        QCOMPARE(original.toJson(), before);
        QVERIFY(!(copy == original));

        BaseConnectionOverride edited;
        edited.editUserName(); // left empty
        QCOMPARE(edited, BaseConnectionOverride());
        QVERIFY(sizeof(BaseConnectionOverride) <= 96);
    }

    // What the search compares: the listed texts, numbers, dates and lists, the entry under
    // "CredentialsConnection" down to its own nested records, the custom fields; never a
    // password, a private key, a pass phrase, a hidden value, a flag or an enumeration.
    void search_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("first listed") << QByteArray(R"({"ConnectionID":"Needle-1"})") << "needle" << true;
        QTest::newRow("last listed") << QByteArray(R"({"VPNUserName":"needle"})") << "needle" << true;
        QTest::newRow("diacritics folded") << QByteArray(R"({"UserName":"Zoë"})") << "zoe" << true;
        QTest::newRow("integer") << QByteArray(R"({"CustomWidth":1920})") << "192" << true;
        QTest::newRow("date") << QByteArray(R"({"ModifiedDateTime":"2023-04-05T10:20:30Z"})") << "2023-04-05 10:20:30.000z" << true;
        QTest::newRow("drives list") << QByteArray(R"({"RedirectedDrives":["C:","D:"]})") << "[c:, d:]" << true;
        QTest::newRow("entry inside") << QByteArray(R"({"CredentialsConnection":{"Host":"needle"}})") << "needle" << true;
        QTest::newRow("entry inside, its child") << QByteArray(R"({"CredentialsConnection":{"Children":[{},{"Name":"needle"}]}})")
                                                 << "needle" << true;
        QTest::newRow("entry inside, its metadata")
            << QByteArray(R"({"CredentialsConnection":{"MetaInformation":{"CustomField4Value":"needle"}}})") << "needle" << true;
        QTest::newRow("entry inside, its secret") << QByteArray(R"({"CredentialsConnection":{"HostPassword":"needle"}})") << "needle" << false;
        QTest::newRow("second custom field") << QByteArray(R"({"CustomFieldEntities":[null,{"CustomFieldValue":"needle"}]})") << "needle" << true;
        QTest::newRow("custom field's hidden value")
            << QByteArray(R"({"CustomFieldEntities":[{"CustomFieldValueSensitive":"needle"}]})") << "needle" << false;
        QTest::newRow("custom field title") << QByteArray(R"({"CustomField3Title":"needle"})") << "needle" << true;
        QTest::newRow("flag") << QByteArray(R"({"OverrideCredential":true})") << "true" << false;
        QTest::newRow("enumeration") << QByteArray(R"({"ScreenSize":12})") << "12" << false;
        QTest::newRow("unknown key") << QByteArray(R"({"Later":"needle"})") << "needle" << false;
        QTest::newRow("absent, 'null'") << QByteArray("{}") << "null" << false;
        QTest::newRow("empty query, empty record") << QByteArray("{}") << "" << true;
        for (const char* secret : {"Password", "GatewayPassword", "ToolPassword", "VPNPassword", "PrivateKeyData",
                                   "PrivateKeyPassPhrase", "SafePassword", "SafeGatewayPassword", "SafeToolPassword",
                                   "SafeVPNPassword", "SafePrivateKeyOverridePassword", "CustomField1ValueSensitive",
                                   "CustomField5ValueSensitive", "SafeCustomField2ValueSensitive"})
            QTest::newRow(secret) << QByteArray(QByteArray("{\"") + secret + "\":\"needle\"}") << "needle" << false;
        QTest::newRow("beside a secret") << QByteArray(R"({"Password":"needle","UserName":"needle"})") << "needle" << true;
    }
    void search()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const auto read = BaseConnectionOverride::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QCOMPARE(read.value().searchInProperties(query), matches);
        // The same through an entry's CyberArk dashboard.
        const auto entry = Connection::fromJson(QByteArray(R"({"CyberArkDashboard":{"RDPOverride":)" + json + "}}"));
        QVERIFY2(entry.ok(), qPrintable(entry.ok() ? QString() : entry.error().message));
        QCOMPARE(entry.value().searchInProperties(query), matches);
    }

    // An entry holds the override in its CyberArk dashboard, and the override an entry again:
    // read, written back in place, a failure anywhere fails the outer entry.
    void insideTheEntry()
    {
        const QByteArray json =
            R"({"Name":"outer","CyberArkDashboard":{"Cid":"d","RDPOverride":{"UserName":"u","CredentialsConnection":)"
            R"({"Name":"inner","CyberArkDashboard":{"RDPOverride":{"Domain":"deep"}}}},"Host":"kept"}})";
        const auto entry = Connection::fromJson(json);
        QVERIFY2(entry.ok(), qPrintable(entry.ok() ? QString() : entry.error().message));
        const BaseConnectionOverride& o = *entry.value().cyberArkDashboard()->rdpOverride;
        QCOMPARE(o.userName(), std::optional<QString>(QStringLiteral("u")));
        QCOMPARE(o.credentialsConnection()->cyberArkDashboard()->rdpOverride->domain(), std::optional<QString>(QStringLiteral("deep")));
        QVERIFY(entry.value().searchInProperties(QStringLiteral("DEEP")));

        const QByteArray out = entry.value().toJson();
        QVERIFY2(out.contains(R"("CyberArkDashboard":{"Cid":"d","RDPOverride":{"AudioQualityMode":null,)"), out.constData());
        QVERIFY2(out.contains(R"("VPNUserName":null,"WebBrowserApplication":null},"Host":"kept"})"), out.constData());
        QCOMPARE(Connection::fromJson(out).value(), entry.value());

        const auto bad = Connection::fromJson(R"({"CyberArkDashboard":{"RDPOverride":{"CredentialsConnection":{"CustomImage":{"ImageMD5":1}}}}})");
        QVERIFY(!bad.ok());
        QCOMPARE(bad.error().message,
                 QStringLiteral(R"(expected a text, found a number at "CyberArkDashboard.RDPOverride.CredentialsConnection.CustomImage.ImageMD5")"));
        const auto notAMap = Connection::fromJson(R"({"CyberArkDashboard":{"RDPOverride":"x"}})");
        QVERIFY(!notAMap.ok());
        QCOMPARE(notAMap.error().code, RecordError::Type);
    }

    // A ring of entries and overrides deeper than reading follows: written down to the depth a
    // reading takes (deeper ones as null), read back, and searched no deeper; nothing recurses
    // until the stack ends.
    void deepRing()
    {
        Connection chain;
        chain.setName(QStringLiteral("needle"));
        for (int i = 0; i < 2000; ++i) {
            BaseConnectionOverride o;
            o.setCredentialsConnection(std::move(chain));
            Connection outer;
            outer.editCyberArkDashboard().emplace().rdpOverride = std::move(o);
            chain = std::move(outer);
        }
        const QByteArray json = chain.toJson();
        QVERIFY(!json.contains("needle"));
        const auto back = Connection::fromJson(json);
        QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.error().message));
        QVERIFY(!chain.searchInProperties(QStringLiteral("needle")));

        // A text nested deeper than that through the ring fails with a depth error, not a crash.
        const int levels = 100000;
        const QByteArray deepText = QByteArray(R"({"CyberArkDashboard":{"RDPOverride":{"CredentialsConnection":)").repeated(levels)
                                    + R"({"Name":"needle"})" + QByteArray("}}}").repeated(levels);
        const auto tooDeep = Connection::fromJson(deepText);
        QVERIFY(!tooDeep.ok());
        QCOMPARE(tooDeep.error().code, RecordError::Depth);

        // Taken apart from the top, so that its end does not recurse either.
        while (chain.cyberArkDashboard() && chain.cyberArkDashboard()->rdpOverride) {
            Connection next = std::move(*chain.editCyberArkDashboard()->rdpOverride->editCredentialsConnection());
            chain = std::move(next);
        }
    }
};

KORVANE_TEST_MAIN(TestConnectionOverride)
#include "tst_connectionoverride.moc"
