#include "storage/LogHelper.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace korvane;

namespace {
QByteArray plainFile(const PreferenceService& p)
{
    QFile f(p.plainFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestPreferences : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedHome> m_home;

private Q_SLOTS:
    void init() { m_home = std::make_unique<test::IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void plainValuesKeepTheirKind_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("bool") << QJsonValue(true) << true;
        QTest::newRow("text") << QJsonValue(QStringLiteral("fr")) << true;
        QTest::newRow("integer refused") << QJsonValue(5) << false;
        QTest::newRow("object refused") << QJsonValue(QJsonObject{{"a", 1}}) << false;
    }
    void plainValuesKeepTheirKind()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, stored);
        const PreferenceService prefs;
        QCOMPARE(prefs.setValue(QStringLiteral("k"), value), stored);
        const QJsonValue back = *prefs.getValue(QStringLiteral("k"));
        QCOMPARE(back, stored ? value : QJsonValue(QJsonValue::Undefined));
        // Every instance reads the file anew.
        QCOMPARE(*PreferenceService().getValue(QStringLiteral("k")), back);
    }

    void secretKeysNeverReachThePlainFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isSecure");
        QTest::newRow("accessToken plain") << "accessToken" << false;
        QTest::newRow("refreshToken plain") << "refreshToken" << false;
        QTest::newRow("company key of a space") << "company-key-42" << false;
        QTest::newRow("davDataKey") << "davDataKey" << false;
        QTest::newRow("any key asked secure") << "myToken" << true;
    }
    void secretKeysNeverReachThePlainFile()
    {
        QFETCH(QString, key);
        QFETCH(bool, isSecure);
        const PreferenceService prefs;
        const QString secret = QStringLiteral("s3cr3t-value");
        QVERIFY(prefs.setValue(key, secret, isSecure));
        QCOMPARE(prefs.getValue(key, isSecure)->toString(), secret);
        QCOMPARE(**prefs.secureStorage().read(key), secret);
        QVERIFY(!plainFile(prefs).contains(secret.toUtf8()));
        if (isSecretPreferenceKey(key))
            QVERIFY(!prefs.setPlainValue(key, secret));
        QVERIFY(!LogHelper::getContentOfLogFile().value_or(QString()).contains(secret));
    }

    void secureReadMovesAPlainValue()
    {
        const PreferenceService prefs;
        // An older version left the value in the plain file.
        QFile f(prefs.plainFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"legacySecret": "old-value", "other": true})");
        f.close();
        QCOMPARE(prefs.getValue(QStringLiteral("legacySecret"), true)->toString(), QStringLiteral("old-value"));
        QVERIFY(prefs.getValue(QStringLiteral("legacySecret"))->isUndefined());
        QCOMPARE(**prefs.secureStorage().read(QStringLiteral("legacySecret")), QStringLiteral("old-value"));
        QCOMPARE(prefs.getValue(QStringLiteral("other"))->toBool(), true);
        QCOMPARE(prefs.getValue(QStringLiteral("legacySecret"), true)->toString(), QStringLiteral("old-value"));
    }

    void secureMissLeavesOneLogRecord()
    {
        const PreferenceService prefs;
        QVERIFY(prefs.getValue(QStringLiteral("nothing"), true)->isUndefined());
        const QString log = LogHelper::getContentOfLogFile().value_or(QString());
        QCOMPARE(log.count(QLatin1String("Error (0): 1168 Not found.")), 1);
        QVERIFY(!QFile::exists(prefs.secureStorage().filePath()));
    }

    void typedReadersUseTheTableWhenAbsent()
    {
        const PreferenceService prefs;
        QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1200.0);
        QCOMPARE(prefs.realOr(QStringLiteral("windowHeight")), 850.0);
        QCOMPARE(prefs.boolOr(QStringLiteral("landOnStartup")), true);
        QCOMPARE(prefs.integerOr(QStringLiteral("clipboardTimer")), 6);
        QCOMPARE(prefs.textOr(QStringLiteral("searchDelayTime")), QStringLiteral("FourHundredMs"));
        QVERIFY(prefs.setPlainValue(QStringLiteral("windowWidth"), 1440.5));
        QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1440.5);
        // A value of the wrong kind reads as absent.
        QVERIFY(prefs.setPlainValue(QStringLiteral("landOnStartup"), QStringLiteral("no")));
        QCOMPARE(prefs.boolOr(QStringLiteral("landOnStartup")), true);
        QVERIFY(prefs.removeValue(QStringLiteral("windowWidth")));
        QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1200.0);
    }

    void encryptionKeySelection_data()
    {
        QTest::addColumn<bool>("isPersonal");
        QTest::addColumn<bool>("forceBusiness");
        QTest::addColumn<QString>("perSpaceKey");
        QTest::addColumn<QString>("sharedKey");
        QTest::addColumn<QByteArray>("expected");
        const QString personal = QString::fromLatin1(QByteArray("personal").toBase64());
        const QString space = QString::fromLatin1(QByteArray("space").toBase64());
        const QString shared = QString::fromLatin1(QByteArray("shared").toBase64());
        QTest::newRow("per-space key wins") << false << false << space << shared << QByteArray("space");
        QTest::newRow("shared key when none per space") << false << false << QString() << shared << QByteArray("shared");
        QTest::newRow("personal") << true << false << space << shared << QByteArray("personal");
        QTest::newRow("personal forced to business") << true << true << space << shared << QByteArray("space");
        QTest::newRow("no key stored") << false << false << QString() << QString() << QByteArray();
        QTest::newRow("not base64") << false << false << QStringLiteral("@@@") << QString() << QByteArray();
        Q_UNUSED(personal);
    }
    void encryptionKeySelection()
    {
        QFETCH(bool, isPersonal);
        QFETCH(bool, forceBusiness);
        QFETCH(QString, perSpaceKey);
        QFETCH(QString, sharedKey);
        QFETCH(QByteArray, expected);
        PreferenceService prefs;
        prefs.setKeySources({[] { return std::optional<QString>(QString::fromLatin1(QByteArray("personal").toBase64())); },
                             [] { return std::optional<QString>(QStringLiteral("7")); }});
        QVERIFY(prefs.setValue(QStringLiteral("isPersonal"), isPersonal));
        if (!perSpaceKey.isEmpty())
            QVERIFY(prefs.setValue(QStringLiteral("company-key-7"), perSpaceKey, true));
        if (!sharedKey.isEmpty())
            QVERIFY(prefs.setValue(QStringLiteral("companyKey"), sharedKey, true));
        QCOMPARE(prefs.getEncryptionKey(std::nullopt, forceBusiness).value_or(QByteArray()), expected);
    }

    void twoProcessesWritingLoseNothing()
    {
        const PreferenceService prefs;
        const QString folder = QFileInfo(prefs.plainFilePath()).absolutePath();
        const QString tool = QStringLiteral(KORVANE_TEST_HELPERS_DIR "/korvane-test-store_writer");
        QProcess other;
        other.start(tool, {QStringLiteral("plain"), folder, QStringLiteral("p"), QStringLiteral("60")});
        for (int i = 0; i < 60; ++i)
            QVERIFY(prefs.setValue(QStringLiteral("q") + QString::number(i), true));
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(prefs.getValue(QStringLiteral("p") + QString::number(i))->toString(),
                     QStringLiteral("value-p") + QString::number(i));
            QCOMPARE(prefs.getValueBool(QStringLiteral("q") + QString::number(i)), true);
        }
    }

    void corruptPreferencesAreSetAside()
    {
        const PreferenceService prefs;
        QVERIFY(prefs.setValue(QStringLiteral("a"), true));
        QFile f(prefs.plainFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"a\": tru");
        f.close();
        QVERIFY(prefs.getValue(QStringLiteral("a"))->isUndefined());
        QCOMPARE(QDir(QFileInfo(prefs.plainFilePath()).absolutePath())
                     .entryList({QStringLiteral("shared_preferences.json.corrupt-*")}).size(), 1);
        QVERIFY(prefs.setValue(QStringLiteral("b"), true));
        QCOMPARE(prefs.getValueBool(QStringLiteral("b")), true);
    }
};

KORVANE_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
