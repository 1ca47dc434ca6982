// Favourite folders, their document and the entry summaries: writer key order, a full document
// through reading and writing, the read failures with their codes, the summary read from an
// entry record (and the reverse), and a folder's entry ids.
#include "records/RecordRegistry.h"
#include "records/server/Connection.h"
#include "records/server/Favourites.h"
#include "support/JsonKeys.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"


using namespace korvane;
using namespace korvane::records;

namespace {

const QHash<QString, test::RoundTrip>& readers()
{
    static const QHash<QString, test::RoundTrip> registry = {
        {QStringLiteral("BaseConnectionInfo"), &test::roundTrip<BaseConnectionInfo>},
        {QStringLiteral("FavoriteItemPayload"), &test::roundTrip<FavoriteItemPayload>},
        {QStringLiteral("FavoriteFolder"), &test::roundTrip<FavoriteFolder>},
        {QStringLiteral("FavoriteFolderContainer"), &test::roundTrip<FavoriteFolderContainer>},
    };
    return registry;
}

// The objects of the list under `key` in a written document, each as its JSON text.
QList<QByteArray> objectsIn(const QByteArray& json, const QByteArray& key)
{
    QList<QByteArray> out;
    const qsizetype at = json.indexOf(QByteArray("\"" + key + "\":["));
    if (at < 0)
        return out;
    int depth = 0;
    bool inText = false;
    qsizetype start = -1;
    for (qsizetype i = at + key.size() + 4; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            if (depth++ == 0 && c == '{')
                start = i;
        } else if (c == '}' || c == ']') {
            if (--depth == 0 && c == '}')
                out.append(json.mid(start, i - start + 1));
            if (depth < 0)
                break;
        }
    }
    return out;
}

} // namespace

class TestFavourites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useZoneAwayFromUtc(); }

    // Nothing set: every key written as null, in the writer's order; the summary ends with
    // "VPNApplication", the payload adds "IsPrivate" after it.
    void emptyRecordsWriteEveryKeyInOrder()
    {
        const QStringList payload = test::recordFixtureKeys(QStringLiteral("favoriteitempayload_keys.txt"));
        QCOMPARE(payload.size(), 22);
        QCOMPARE(payload.first(), QStringLiteral("ConnectionType"));
        QCOMPARE(payload.at(20), QStringLiteral("VPNApplication"));
        QCOMPARE(payload.last(), QStringLiteral("IsPrivate"));
        QCOMPARE(test::emptyWritesMismatch<BaseConnectionInfo>(payload.mid(0, 21)), QString());
        QCOMPARE(test::emptyWritesMismatch<FavoriteItemPayload>(payload), QString());
        QCOMPARE(test::emptyWritesMismatch<FavoriteFolder>(test::recordFixtureKeys(QStringLiteral("favoritefolder_keys.txt"))), QString());
        QCOMPARE(test::emptyWritesMismatch<FavoriteFolderContainer>(test::recordFixtureKeys(QStringLiteral("favoritefoldercontainer_keys.txt"))),
                 QString());
    }

    // The whole document read and written again gives the same text: every key of every
    // payload in order, enumerations by code, dates to the microsecond (UTC and local), any JSON
    // as "Image", absent folders and payloads kept in place, unknown keys after the known ones.
    void fullDocumentRoundTrip()
    {
        const QByteArray in = test::recordFixture(QStringLiteral("favourites_full.json"));
        const auto read = FavoriteFolderContainer::fromJson(in);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const FavoriteFolderContainer& document = read.value();
        const QByteArray out = document.toJson();
        QCOMPARE(out, in);

        QCOMPARE(test::keysInOrder(out), QStringList({"CacheID", "Folders", "SavedBy"}));
        const QList<QByteArray> folders = objectsIn(out, "Folders");
        QCOMPARE(folders.size(), 2);
        QCOMPARE(test::keysInOrder(folders.at(0)), test::recordFixtureKeys(QStringLiteral("favoritefolder_keys.txt")) + QStringList({"Colour"}));
        QCOMPARE(test::keysInOrder(folders.at(1)), test::recordFixtureKeys(QStringLiteral("favoritefolder_keys.txt")));
        const QList<QByteArray> payloads = objectsIn(folders.at(0), "Payloads");
        QCOMPARE(payloads.size(), 2);
        QCOMPARE(test::keysInOrder(payloads.at(0)),
                 test::recordFixtureKeys(QStringLiteral("favoriteitempayload_keys.txt")) + QStringList({"LegacyFlag", "AlsoUnknown"}));

        QCOMPARE(document.folders->size(), 3);
        QVERIFY(!document.folders->at(1));
        const FavoriteFolder& folder = *document.folders->at(0);
        QCOMPARE(*folder.ids, QList<std::optional<QString>>({QStringLiteral("e-1"), std::nullopt, QStringLiteral("e-2")}));
        QCOMPARE(folder.payloads->size(), 3);
        QVERIFY(!folder.payloads->at(1));
        const FavoriteItemPayload& first = *folder.payloads->at(0);
        QCOMPARE(first.connectionType, std::optional(ConnectionType::NiceDCV));
        QCOMPARE(first.contactType, std::optional(ContactConnectionType::Familly));
        QCOMPARE(first.credentialType, std::optional(CredentialResolverConnectionType::DropBoxPasswords));
        QCOMPARE(first.expiration, std::optional(DateTime::fromFields(2025, 2, 28, 23, 59, 59, 123456, true)));
        QCOMPARE(first.image->json, QByteArray("[137,80,78,71]"));
        QCOMPARE(first.name, std::optional<QString>(QString::fromUtf8("Zoë \"web\" 01")));
        QCOMPARE(first.isPrivate, std::optional(true));
        const FavoriteItemPayload& third = *folder.payloads->at(2);
        QCOMPARE(third.expiration, std::optional(DateTime::fromFields(2024, 6, 1, 8, 0, 0, 0, false)));
        QVERIFY(!third.pamType);
        QCOMPARE(third.isPrivate, std::optional(false));

        // Read again from what was written: the same record.
        QCOMPARE(FavoriteFolderContainer::fromJson(out).value(), document);

        // A payload alone reads and writes the same way; read as the bare summary, "IsPrivate" is
        // a key it does not know and still comes back in the same place.
        for (const QByteArray& payload : payloads) {
            QCOMPARE(test::roundTrip<FavoriteItemPayload>(payload).value(), payload);
            QCOMPARE(test::roundTrip<BaseConnectionInfo>(payload).value(), payload);
        }
    }

    // A value of the wrong kind fails the whole record with a type error, an enumeration value
    // that is no member's code with the argument error and its exact text, a date that does not
    // parse with a format error; a failure deep inside fails every record that holds it.
    void readFailures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument, format = RecordError::Format;
        const QString payload = QStringLiteral("FavoriteItemPayload");
        QTest::newRow("name as a number") << payload << QByteArray(R"({"Name":5})") << type
                                          << R"(expected a text, found a number at "Name")";
        QTest::newRow("private as a text") << payload << QByteArray(R"({"IsPrivate":"yes"})") << type
                                           << R"(expected a boolean, found a text at "IsPrivate")";
        QTest::newRow("repository as a list") << "BaseConnectionInfo" << QByteArray(R"({"Repository":[]})") << type
                                              << R"(expected a text, found an array at "Repository")";
        QTest::newRow("expiration as a number") << payload << QByteArray(R"({"Expiration":20240101})") << type
                                                << R"(expected a date text, found a number at "Expiration")";
        QTest::newRow("expiration that is no date") << payload << QByteArray(R"({"Expiration":"next week"})") << format
                                                    << R"(not an ISO-8601 date: "next week" at "Expiration")";

        QString kinds;
        for (int code = 0; code <= 142; ++code)
            kinds += (code ? QStringLiteral(", ") : QString()) + QString::number(code);
        QTest::newRow("entry kind 143") << payload << QByteArray(R"({"ConnectionType":143})") << argument
                                        << "`143` is not one of the supported values: " + kinds;
        QTest::newRow("entry kind as a text") << payload << QByteArray(R"({"ConnectionType":"1"})") << argument
                                              << "`1` is not one of the supported values: " + kinds;
        QTest::newRow("contact kind 9") << "BaseConnectionInfo" << QByteArray(R"({"ContactType":9})") << argument
                                        << "`9` is not one of the supported values: " + enumCodesText<ContactConnectionType>();
        QTest::newRow("VPN application 2.5") << payload << QByteArray(R"({"VPNApplication":2.5})") << argument
                                             << "`2.5` is not one of the supported values: " + enumCodesText<VPNApplication>();
        QTest::newRow("sync kind as a boolean") << payload << QByteArray(R"({"SyncType":true})") << argument
                                                << "`true` is not one of the supported values: " + enumCodesText<SyncConnectionType>();

        const QString folder = QStringLiteral("FavoriteFolder");
        QTest::newRow("id list as a number") << folder << QByteArray(R"({"IDList":7})") << type
                                             << R"(expected a text, found a number at "IDList")";
        QTest::newRow("ids as a text") << folder << QByteArray(R"({"IDs":"a;b"})") << type
                                       << R"(expected an array, found a text at "IDs")";
        QTest::newRow("an id as a number") << folder << QByteArray(R"({"IDs":["a",2]})") << type
                                           << R"(expected a text, found a number at "IDs[1]")";
        QTest::newRow("payload as a text") << folder << QByteArray(R"({"Payloads":[null,"e-1"]})") << type
                                           << R"(expected an object, found a text at "Payloads[1]")";
        QTest::newRow("inside a payload") << folder << QByteArray(R"({"Payloads":[{"PamType":15}]})") << argument
                                          << "`15` is not one of the supported values: " + enumCodesText<PamConnectionType>();

        const QString document = QStringLiteral("FavoriteFolderContainer");
        QTest::newRow("folders as an object") << document << QByteArray(R"({"Folders":{}})") << type
                                              << R"(expected an array, found an object at "Folders")";
        QTest::newRow("deep inside the document")
            << document << QByteArray(R"({"CacheID":"c","Folders":[null,{"Name":"n","Payloads":[{},{"ID":1}]}]})") << type
            << R"(expected a text, found a number at "Folders[1].Payloads[1].ID")";
        QTest::newRow("cache id as a number") << document << QByteArray(R"({"CacheID":1})") << type
                                              << R"(expected a text, found a number at "CacheID")";
    }
    void readFailures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Result<QByteArray> read = readers().value(record)(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        QCOMPARE(read.error().message, message);
    }

    // A payload and the entry record read as each other through the keys they share. A summary
    // made from an entry takes those keys and nothing else of the entry: its secrets stay out of
    // the favourites document.
    void entryAndSummaryReadAsEachOther()
    {
        const QByteArray entry = R"({"Name":"web","ID":"e-1","Group":"Servers","IsPrivate":true,"Host":"web01",)"
                                 R"("Password":"hunter2","SafePassword":"enc","Credentials":{"Password":"p"},"SortPriority":3})";
        const auto summary = FavoriteItemPayload::fromEntryJson(entry);
        QVERIFY(summary.ok());
        const FavoriteItemPayload& s = summary.value();
        QCOMPARE(s.name, std::optional<QString>(QStringLiteral("web")));
        QCOMPARE(s.id, std::optional<QString>(QStringLiteral("e-1")));
        QCOMPARE(s.group, std::optional<QString>(QStringLiteral("Servers")));
        QCOMPARE(s.isPrivate, std::optional(true));
        FavoriteItemPayload expected;
        expected.name = s.name;
        expected.id = s.id;
        expected.group = s.group;
        expected.isPrivate = true;
        QCOMPARE(s, expected); // the thirteen keys the entry lacks stay absent
        const QByteArray written = s.toJson();
        QCOMPARE(test::keysInOrder(written), test::recordFixtureKeys(QStringLiteral("favoriteitempayload_keys.txt")));
        QVERIFY(!written.contains("hunter2") && !written.contains("Password"));
        // An entry that does not read fails the summary.
        QCOMPARE(FavoriteItemPayload::fromEntryJson(R"({"Name":5})").error().code, RecordError::Type);

        // The payload's JSON read as an entry fills the entry's fields of the shared keys.
        const QByteArray payload = objectsIn(test::recordFixture(QStringLiteral("favourites_full.json")), "Payloads").first();
        const auto asEntry = Connection::fromJson(payload);
        QVERIFY2(asEntry.ok(), qPrintable(asEntry.ok() ? QString() : asEntry.error().message));
        const Connection& c = asEntry.value();
        QCOMPARE(c.connectionType(), std::optional(ConnectionType::NiceDCV));
        QCOMPARE(c.customImageID(), std::optional<QString>(QStringLiteral("img-7")));
        QCOMPARE(c.group(), std::optional<QString>(QStringLiteral("Servers\\Linux")));
        QCOMPARE(c.id(), std::optional<QString>(QStringLiteral("e-1")));
        QCOMPARE(c.image()->json, QByteArray("[137,80,78,71]"));
        QCOMPARE(c.imageName(), std::optional<QString>(QStringLiteral("Tux")));
        QCOMPARE(c.isPrivate(), std::optional(true));
        QCOMPARE(c.name(), std::optional<QString>(QString::fromUtf8("Zoë \"web\" 01")));
        QCOMPARE(c.parentID(), std::optional<QString>(QStringLiteral("p-1")));
    }

    // "IDList" holds the ids joined by ";": none for an absent or empty list, one id without a
    // separator, two with exactly one.
    void folderEntryIds_data()
    {
        QTest::addColumn<std::optional<QString>>("idList");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("absent") << std::optional<QString>() << QStringList();
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringList();
        QTest::newRow("one") << std::optional<QString>(QStringLiteral("e-1")) << QStringList({"e-1"});
        QTest::newRow("two") << std::optional<QString>(QStringLiteral("e-1;e-2")) << QStringList({"e-1", "e-2"});
    }
    void folderEntryIds()
    {
        QFETCH(std::optional<QString>, idList);
        QFETCH(QStringList, ids);
        FavoriteFolder folder;
        folder.idList = idList;
        QCOMPARE(folder.entryIds(), ids);
        FavoriteFolder built;
        built.setEntryIds(ids);
        QCOMPARE(built.idList, std::optional<QString>(idList.value_or(QString())));
        QCOMPARE(built.idList->count(QLatin1Char(';')), std::max<qsizetype>(0, ids.size() - 1));
    }

    // A folder built with a name and no payloads writes "IDList" and "IDs" as null; a document
    // of two folders writes them as two objects of four keys, in the list's order.
    void builtFoldersAndDocument()
    {
        FavoriteFolder work;
        work.name = QStringLiteral("Work\\Servers");
        work.payloads.emplace();
        QCOMPARE(work.toJson(), QByteArray(R"({"IDList":null,"IDs":null,"Name":"Work\\Servers","Payloads":[]})"));

        FavoriteFolder root;
        root.name = QString();
        root.setEntryIds({QStringLiteral("e-1")});
        FavoriteFolderContainer document;
        document.cacheID = QStringLiteral("c-1");
        document.folders = QList<Nested<FavoriteFolder>>{work, root};
        const QList<QByteArray> folders = objectsIn(document.toJson(), "Folders");
        QCOMPARE(folders.size(), 2);
        for (const QByteArray& folder : folders)
            QCOMPARE(test::keysInOrder(folder), test::recordFixtureKeys(QStringLiteral("favoritefolder_keys.txt")));
        QVERIFY(folders.at(0).contains(R"("Name":"Work\\Servers")"));
        QVERIFY(folders.at(1).contains(R"("IDList":"e-1")"));

        // The document holds its own copies: changing the folders it was built from, or a copy
        // of it, leaves it as it was.
        const QByteArray before = document.toJson();
        work.name = QStringLiteral("changed");
        FavoriteFolderContainer copy = document;
        (*copy.folders)[0]->payloads->append(Nested<FavoriteItemPayload>(FavoriteItemPayload()));
        (*copy.folders)[1]->setEntryIds({});
        QCOMPARE(document.toJson(), before);
    }
};

KORVANE_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
