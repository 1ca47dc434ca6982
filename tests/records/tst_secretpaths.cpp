// The tables of secret fields: their shape, what their rows find in an entry's JSON, and which
// row a shown property is read with.
#include "records/server/Definitions.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace korvane;
using namespace korvane::records;

namespace {
QStringList passwordRows()
{
    QStringList rows;
    for (const JsonPath& path : Definitions::safePasswordPropertyPaths())
        rows << path.expression();
    return rows;
}

QJsonValue entryJson()
{
    return QJsonDocument::fromJson(R"({
        "Credentials": {
            "SafePassword": "main",
            "SafePasswordstateAPIKey": "api",
            "PasswordList": [
                {"SafePassword": "p1", "OTPRecoveryCodes": [{"SafeCode": "r1"}, {"SafeCode": "r2"}]},
                {"SafePassword": "p2"},
                {"SafePassword": "p3", "OTPRecoveryCodes": [{"SafeCode": "r3"}]}
            ]
        },
        "DataEntry": {
            "CryptocurrencyStorage": {"SafePrivateKey": "k", "Address": "a"},
            "DoorCodes": [],
            "SafeCreditCard": "4111"
        },
        "Terminal": {"SSHGateways": [{"SafePassword": "g1"}, {"SafePassword": "g2"}]}
    })").object();
}

QStringList texts(const QList<QJsonValue>& values)
{
    QStringList out;
    for (const QJsonValue& v : values)
        out << (v.isString() ? v.toString() : v.isObject() ? QStringLiteral("{object}") : QStringLiteral("?"));
    return out;
}

const JsonPath* passwordRow(const QString& expression)
{
    for (const JsonPath& path : Definitions::safePasswordPropertyPaths())
        if (path.expression() == expression)
            return &path;
    return nullptr;
}
} // namespace

class TestSecretPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tables()
    {
        const QStringList passwords = passwordRows();
        const QStringList& sensitive = Definitions::safeSensitivePropertyPaths();
        QCOMPARE(passwords.size(), 246);
        QCOMPARE(sensitive.size(), 32);
        QCOMPARE(passwords.first(), QStringLiteral("$.ActiveDirectoryConsole.SafePassword"));
        QCOMPARE(passwords[46], QStringLiteral("$.Credentials.SafePassword"));
        QCOMPARE(passwords.last(), QStringLiteral("$.WebDav.SafePrivateKeyData"));
        QCOMPARE(sensitive.first(), QStringLiteral("Aws.SafeQuickConnectPrivateKeyData"));
        QCOMPARE(sensitive.last(), QStringLiteral("MetaInformation.CustomFieldEntities[*].SafeCustomFieldValueSensitive"));
        QCOMPARE(QSet<QString>(passwords.cbegin(), passwords.cend()).size(), passwords.size());
        for (const QString& row : sensitive) {
            QVERIFY2(!row.startsWith(QLatin1String("$")), qPrintable(row));
            QVERIFY2(!passwords.contains(QLatin1String("$.") + row), qPrintable(row));
            QVERIFY2(Definitions::compileSensitivePath(row), qPrintable(row));
        }
        // The first run goes through the sub-records alphabetically, one run each.
        QStringList seen;
        for (int i = 0; i < 225; ++i) {
            const QString sub = passwords[i].section(QLatin1Char('.'), 1, 1);
            if (seen.isEmpty() || seen.last() != sub) {
                QVERIFY2(!seen.contains(sub), qPrintable(sub));
                QVERIFY2(seen.isEmpty() || seen.last().compare(sub, Qt::CaseInsensitive) < 0, qPrintable(sub));
                seen << sub;
            }
        }
        QCOMPARE(&Definitions::safePasswordPropertyPaths(), &Definitions::safePasswordPropertyPaths());
    }

    // A row whose key begins another row's key stands before it, so the first match is its own.
    void prefixesStandFirst()
    {
        for (const QStringList& rows : {passwordRows(), Definitions::safeSensitivePropertyPaths()})
            for (int i = 0; i < rows.size(); ++i)
                for (int j = i + 1; j < rows.size(); ++j)
                    QVERIFY2(!rows[i].startsWith(rows[j]), qPrintable(rows[j] + QLatin1String(" after ") + rows[i]));
    }

    void evaluation_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("plain field") << "$.Credentials.SafePassword" << QStringList{"main"};
        QTest::newRow("list items in order") << "$.Credentials.PasswordList[*].SafePassword" << QStringList{"p1", "p2", "p3"};
        QTest::newRow("codes of every item") << "$.Credentials.PasswordList[*].OTPRecoveryCodes[*].SafeCode" << QStringList{"r1", "r2", "r3"};
        QTest::newRow("empty list") << "$.DataEntry.DoorCodes[*].SafeCode" << QStringList{};
        QTest::newRow("missing list") << "$.Ftp.SSHGateways[*].SafePassword" << QStringList{};
        QTest::newRow("missing sub-record") << "$.HpRGS.Password" << QStringList{};
        QTest::newRow("nested record field") << "$.DataEntry.CryptocurrencyStorage.SafePrivateKey" << QStringList{"k"};
        QTest::newRow("gateways") << "$.Terminal.SSHGateways[*].SafePassword" << QStringList{"g1", "g2"};
    }
    void evaluation()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, found);
        const JsonPath* path = passwordRow(row);
        QVERIFY2(path, "no such password row");
        QCOMPARE(texts(path->evaluate(entryJson())), found);
    }

    // A sensitive row is evaluated with "$." in front; it may address a whole record.
    void sensitiveRows()
    {
        const auto crypto = Definitions::compileSensitivePath(QStringLiteral("DataEntry.CryptocurrencyStorage"));
        QVERIFY(crypto);
        QCOMPARE(texts(crypto->evaluate(entryJson())), QStringList{"{object}"});
        const auto card = Definitions::compileSensitivePath(QStringLiteral("DataEntry.SafeCreditCard"));
        QCOMPARE(texts(card->evaluate(entryJson())), QStringList{"4111"});
    }

    void shownProperties_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("sensitive");
        QTest::addColumn<QString>("path");
        QTest::newRow("credential password is row 47") << "Credentials.SafePassword" << true << false << "$.Credentials.SafePassword";
        QTest::newRow("longer key of the same start") << "Credentials.SafePasswordstateAPIKey" << true << false << "$.Credentials.SafePasswordstateAPIKey";
        QTest::newRow("list element") << "Credentials.PasswordList[*].SafePassword" << true << false << "$.Credentials.PasswordList[*].SafePassword";
        QTest::newRow("credit card before its longer rows") << "DataEntry.SafeCreditCard" << false << true << "$.DataEntry.SafeCreditCard";
        QTest::newRow("credit card code") << "DataEntry.SafeCreditCardSC" << false << true << "$.DataEntry.SafeCreditCardSC";
        // The whole record is sensitive; its private key is a password row that continues it.
        QTest::newRow("crypto storage") << "DataEntry.CryptocurrencyStorage" << true << true << "$.DataEntry.CryptocurrencyStorage";
        QTest::newRow("refresh token") << "GoogleCloud.SafeRefreshToken" << true << false << "$.GoogleCloud.SafeRefreshToken";
        // A key is never found inside another sub-record's name or field name.
        QTest::newRow("inside another sub-record") << "Shell.SafePassword" << false << false << "";
        QTest::newRow("part of a field name") << "Credentials.SafePass" << false << false << "";
        QTest::newRow("terminal is not TerminalMac") << "Terminal.SafeSmartcardPin" << true << false << "$.Terminal.SafeSmartcardPin";
        QTest::newRow("not a secret") << "Credentials.UserName" << false << false << "";
        QTest::newRow("empty") << "" << false << false << "";
    }
    void shownProperties()
    {
        QFETCH(QString, key);
        QFETCH(bool, password);
        QFETCH(bool, sensitive);
        QFETCH(QString, path);
        QCOMPARE(Definitions::isPasswordProperty(key), password);
        QCOMPARE(Definitions::isSensitiveProperty(key), sensitive);
        QCOMPARE(Definitions::propertyPath(key).value_or(QString()), path);
    }
};

KORVANE_TEST_MAIN(TestSecretPaths)
#include "tst_secretpaths.moc"
