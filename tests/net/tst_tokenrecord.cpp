// The token record's stored text: records already in the secure store must read back, and a record
// written again must give the same bytes (key order, null against absent, numbers as written).
#include "net/TokenRecord.h"
#include "support/TestMain.h"

#include <QJsonArray>

using namespace korvane;

class TestTokenRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A stored text is read and written again; the written bytes are the stored form.
    void storedTextIsWrittenInItsFixedForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("Business record, known keys reordered")
            << QStringLiteral(R"({"companyKey":"ck","idToken":"it","refreshToken":"rt","accessToken":"at"})")
            << QStringLiteral(R"({"accessToken":"at","refreshToken":"rt","idToken":"it","companyKey":"ck"})");
        QTest::newRow("Personal record with every known key")
            << QStringLiteral(R"({"privateKey":"pk","pubKey":"pub","emergencyDk":"e","privateKeyDk":"d","personalKey":"p",)"
                              R"("masterKey":"m","accessTokenExpiresAt":1700000000000,"idToken":null,"refreshToken":"r","accessToken":"a"})")
            << QStringLiteral(R"({"accessToken":"a","refreshToken":"r","idToken":null,"masterKey":"m","personalKey":"p",)"
                              R"("privateKeyDk":"d","emergencyDk":"e","pubKey":"pub","privateKey":"pk","accessTokenExpiresAt":1700000000000})");
        QTest::newRow("unknown keys follow by name, values kept")
            << QStringLiteral(R"({"zeta":[1,2.5,{"b":true,"a":null}],"accessToken":"a","alpha":{"y":1,"x":"\u00e9"},"Beta":false})")
            << QStringLiteral(R"({"accessToken":"a","Beta":false,"alpha":{"x":"é","y":1},"zeta":[1,2.5,{"a":null,"b":true}]})");
        QTest::newRow("numbers as Qt writes them")
            << QStringLiteral(R"({"accessTokenExpiresAt":1.7e12,"n":1.0,"f":0.1,"neg":-3})")
            << QStringLiteral(R"({"accessTokenExpiresAt":1700000000000,"f":0.1,"n":1,"neg":-3})");
        QTest::newRow("texts and key names escaped")
            << QStringLiteral("{\"accessToken\":\"a\\\"b\\\\c\\n\\u0001\\/\",\"odd \\\"key\\\"\\t\":\"x\"}")
            << QStringLiteral("{\"accessToken\":\"a\\\"b\\\\c\\n\\u0001/\",\"odd \\\"key\\\"\\t\":\"x\"}");
        QTest::newRow("empty record") << QStringLiteral("{}") << QStringLiteral("{}");
    }
    void storedTextIsWrittenInItsFixedForm()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        const auto record = TokenRecord::fromJsonText(stored);
        QVERIFY(record.ok());
        QCOMPARE(record->toJsonText(), written);
        // Written text reads back as the same record and is stable.
        const auto again = TokenRecord::fromJsonText(written);
        QVERIFY(again.ok());
        QCOMPARE(*again, *record);
        QCOMPARE(again->toJsonText(), written);
    }

    // What the program sets: none is written as null, a kept expiry instant as a plain number.
    void valuesSetInTheProgramAreWrittenInTheStoredForm()
    {
        TokenRecord record;
        record.set(QStringLiteral("refreshToken"), std::nullopt);
        record.set(QStringLiteral("companyKey"), QStringLiteral("k"));
        record.setAccessToken(QStringLiteral("opaque"), 1700000000123);
        record.set(QStringLiteral("extra"), QStringLiteral("é\u2028"));
        QCOMPARE(record.toJsonText(),
                 QStringLiteral(R"({"accessToken":"opaque","refreshToken":null,"companyKey":"k","accessTokenExpiresAt":1700000000123,)"
                                R"("extra":"é)")
                     + QChar(0x2028) + QStringLiteral(R"("})"));
        record.setAccessToken(std::nullopt, std::nullopt);
        QCOMPARE(record.toJsonText(), QStringLiteral(R"({"accessToken":null,"refreshToken":null,"companyKey":"k","extra":"é)") + QChar(0x2028)
                                          + QStringLiteral(R"("})"));
    }

    void storedTextThatIsNoObjectIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("array") << QStringLiteral("[]");
        QTest::newRow("text") << QStringLiteral(R"("a")");
        QTest::newRow("cut off") << QStringLiteral(R"({"accessToken":"a")");
        QTest::newRow("empty") << QString();
    }
    void storedTextThatIsNoObjectIsRefused()
    {
        QFETCH(QString, stored);
        const auto record = TokenRecord::fromJsonText(stored);
        QVERIFY(!record.ok());
        QCOMPARE(record.error().message, QStringLiteral("The stored token record is not a JSON object"));
    }
};

KORVANE_TEST_MAIN(TestTokenRecord)
#include "tst_tokenrecord.moc"
