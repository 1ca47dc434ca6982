// An entry's permission rule and its custom image: keys in order with nulls, the image kept
// whatever JSON it is, the read failures with their codes, and what each one's search compares,
// alone and inside the entry.
#include "records/RecordIO.h"
#include "records/server/Connection.h"
#include "records/server/PermissionImage.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

Result<QByteArray> rewritePermission(const QByteArray& json)
{
    auto read = ConnectionPermission::fromJson(json);
    if (!read.ok())
        return read.error();
    return read.value().toJson();
}

Result<QByteArray> rewriteImage(const QByteArray& json)
{
    auto read = CustomImageConnection::fromJson(json);
    if (!read.ok())
        return read.error();
    return read.value().toJson();
}

} // namespace

class TestPermissionImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Read and written again: the keys in order, null when absent, the values as read.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("empty rule") << false << QByteArray("{}") << QByteArray(R"({"IsEmpty":null,"Override":null,"Right":null,"Roles":null})");
        QTest::newRow("full rule") << false << QByteArray(R"({"IsEmpty":false,"Override":3,"Right":1,"Roles":["admins","users",null]})")
                                   << QByteArray(R"({"IsEmpty":false,"Override":3,"Right":1,"Roles":["admins","users",null]})");
        QTest::newRow("rule out of order, codes as reals, unknown key")
            << false << QByteArray(R"({"Roles":[],"Extra":{"a":1},"Right":35.0,"Override":5})")
            << QByteArray(R"({"IsEmpty":null,"Override":5,"Right":35,"Roles":[],"Extra":{"a":1}})");
        QTest::newRow("empty image") << true << QByteArray("{}") << QByteArray(R"({"Cid":null,"Image":null,"ImageMD5":null})");
        QTest::newRow("image as Base64 text") << true << QByteArray(R"({"Cid":"c","Image":"iVBORw0KGgo=","ImageMD5":"ab12"})")
                                              << QByteArray(R"({"Cid":"c","Image":"iVBORw0KGgo=","ImageMD5":"ab12"})");
        QTest::newRow("image as a number") << true << QByteArray(R"({"Image":12.5})") << QByteArray(R"({"Cid":null,"Image":12.5,"ImageMD5":null})");
        QTest::newRow("image as a list") << true << QByteArray(R"({"Image":[137,80,null]})")
                                         << QByteArray(R"({"Cid":null,"Image":[137,80,null],"ImageMD5":null})");
        QTest::newRow("image as a map, cid last") << true << QByteArray(R"({"Image":{"bytes":"x"},"ImageMD5":"m","Cid":"c"})")
                                                  << QByteArray(R"({"Cid":"c","Image":{"bytes":"x"},"ImageMD5":"m"})");
    }
    void roundTrip()
    {
        QFETCH(bool, image);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        const auto out = image ? rewriteImage(json) : rewritePermission(json);
        QVERIFY2(out.ok(), qPrintable(out.ok() ? QString() : out.error().message));
        QCOMPARE(out.value(), written);
        QCOMPARE((image ? rewriteImage(written) : rewritePermission(written)).value(), written);
    }

    // The members a rule's codes name, and the null that absent roles are (not an empty list).
    void ruleValues()
    {
        const auto rule = ConnectionPermission::fromJson(R"({"Right":1,"Override":3})");
        QVERIFY(rule.ok());
        QCOMPARE(rule.value().right, std::optional(SecurityRoleRight::ViewPassword));
        QCOMPARE(rule.value().override, std::optional(SecurityRoleOverride::Everyone));
        QVERIFY(!rule.value().roles);
        QVERIFY(!rule.value().isEmpty);
        QVERIFY(!ConnectionPermission::fromJson(R"({"Roles":null})").value().roles);
        QCOMPARE(ConnectionPermission::fromJson(R"({"Roles":[]})").value().roles, std::optional(QList<std::optional<QString>>()));
    }

    void readFailures_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument;
        QString rights;
        for (int code = 0; code <= 35; ++code)
            rights += (code ? QStringLiteral(", ") : QString()) + QString::number(code);
        QTest::newRow("right 36") << false << QByteArray(R"({"Right":36})") << argument << "`36` is not one of the supported values: " + rights;
        QTest::newRow("right 1.5") << false << QByteArray(R"({"Right":1.5})") << argument << "`1.5` is not one of the supported values: " + rights;
        QTest::newRow("override 6") << false << QByteArray(R"({"Override":6})") << argument
                                    << "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5";
        QTest::newRow("override as text") << false << QByteArray(R"({"Override":"3"})") << argument
                                          << "`3` is not one of the supported values: 0, 1, 2, 3, 4, 5";
        QTest::newRow("roles as text") << false << QByteArray(R"({"Roles":"admins"})") << type
                                       << R"(expected an array, found a text at "Roles")";
        QTest::newRow("a role that is no text") << false << QByteArray(R"({"Roles":["a",2]})") << type
                                                << R"(expected a text, found a number at "Roles[1]")";
        QTest::newRow("empty flag") << false << QByteArray(R"({"IsEmpty":"no"})") << type
                                    << R"(expected a boolean, found a text at "IsEmpty")";
        QTest::newRow("digest") << true << QByteArray(R"({"ImageMD5":5})") << type << R"(expected a text, found a number at "ImageMD5")";
        QTest::newRow("cid") << true << QByteArray(R"({"Image":"x","Cid":false})") << type
                             << R"(expected a text, found a boolean at "Cid")";
    }
    void readFailures()
    {
        QFETCH(bool, image);
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto out = image ? rewriteImage(json) : rewritePermission(json);
        QVERIFY(!out.ok());
        QCOMPARE(out.error().code, code);
        QCOMPARE(out.error().message, message);
    }

    // A rule compares the text form of its roles only; an image its digest only, never the image
    // or the "Cid". Inside the entry, the image is reached through "CustomImage".
    void search_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("roles, one role") << "rule" << QByteArray(R"({"Roles":["admins","users"]})") << "USERS" << true;
        QTest::newRow("roles, across the separator") << "rule" << QByteArray(R"({"Roles":["admins","users"]})") << "[admins, users]" << true;
        QTest::newRow("roles, absent role") << "rule" << QByteArray(R"({"Roles":["admins",null]})") << "admins, null" << true;
        QTest::newRow("right") << "rule" << QByteArray(R"({"Right":1,"Override":3})") << "1" << false;
        QTest::newRow("empty flag") << "rule" << QByteArray(R"({"IsEmpty":true})") << "true" << false;
        QTest::newRow("empty query, no roles") << "rule" << QByteArray("{}") << "" << true;
        QTest::newRow("digest") << "image" << QByteArray(R"({"ImageMD5":"9e107d9d"})") << "9E10" << true;
        QTest::newRow("image data") << "image" << QByteArray(R"({"Image":"needle"})") << "needle" << false;
        QTest::newRow("cid") << "image" << QByteArray(R"({"Cid":"needle"})") << "needle" << false;
        QTest::newRow("entry, image digest") << "entry" << QByteArray(R"({"CustomImage":{"ImageMD5":"needle"}})") << "needle" << true;
        QTest::newRow("entry, image data") << "entry" << QByteArray(R"({"CustomImage":{"Image":"needle"}})") << "needle" << false;
    }
    void search()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        bool found = false;
        if (record == QLatin1String("rule"))
            found = ConnectionPermission::fromJson(json).value().searchInProperties(query);
        else if (record == QLatin1String("image"))
            found = CustomImageConnection::fromJson(json).value().searchInProperties(query);
        else
            found = Connection::fromJson(json).value().searchInProperties(query);
        QCOMPARE(found, matches);
    }

    // The entry reads its image as the record and writes it back where it stands; a bad image
    // fails the entry.
    void imageInsideTheEntry()
    {
        const QByteArray json = R"({"CustomImage":{"Cid":"img","Image":[1,2],"ImageMD5":"m","Later":true}})";
        const auto entry = Connection::fromJson(json);
        QVERIFY(entry.ok());
        QCOMPARE(entry.value().customImage()->imageMD5, std::optional<QString>(QStringLiteral("m")));
        QCOMPARE(entry.value().customImage()->image->json, QByteArray("[1,2]"));
        QVERIFY(entry.value().toJson().contains(R"("CustomImage":{"Cid":"img","Image":[1,2],"ImageMD5":"m","Later":true})"));
        const auto bad = Connection::fromJson(R"({"CustomImage":{"ImageMD5":["m"]}})");
        QVERIFY(!bad.ok());
        QCOMPARE(bad.error().message, QStringLiteral(R"(expected a text, found an array at "CustomImage.ImageMD5")"));
    }
};

KORVANE_TEST_MAIN(TestPermissionImage)
#include "tst_permissionimage.moc"
