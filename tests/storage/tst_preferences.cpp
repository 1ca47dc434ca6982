#include "platform/AtomicFile.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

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

    // The start reads dozens of preferences: the file is parsed once, not once per value, and a
    // value the other window writes is still read at once.
    void readsParseOnceAndSeeOtherWriters()
    {
        const PreferenceService prefs;
        const PreferenceService other;
        QVERIFY(prefs.setPlainValue(QStringLiteral("windowWidth"), 1440.0));
        const int parses = prefs.plainFile().parseCount();
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1440.0);
            QCOMPARE(prefs.boolOr(QStringLiteral("landOnStartup")), true);
        }
        QCOMPARE(prefs.plainFile().parseCount(), parses);

        QVERIFY(other.setValue(QStringLiteral("languageCode"), QStringLiteral("fr")));
        QCOMPARE(prefs.textOr(QStringLiteral("languageCode")), QStringLiteral("fr"));
        QVERIFY(other.setValue(QStringLiteral("languageCode"), QStringLiteral("de")));
        QCOMPARE(prefs.textOr(QStringLiteral("languageCode")), QStringLiteral("de"));
        QVERIFY(other.removeValue(QStringLiteral("windowWidth")));
        QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1200.0);

        // And one written by another process.
        QProcess writer;
        writer.start(QStringLiteral(KORVANE_TEST_HELPERS_DIR "/korvane-test-store_writer"),
                     {QStringLiteral("plain"), QFileInfo(prefs.plainFilePath()).absolutePath(), QStringLiteral("w"),
                      QStringLiteral("1")});
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(prefs.textOr(QStringLiteral("w0")), QStringLiteral("value-w0"));
    }

    void oversizedFileIsSetAside()
    {
        const PreferenceService prefs;
        QVERIFY(AtomicFile::makePrivateFolder(QFileInfo(prefs.plainFilePath()).absolutePath()));
        QFile f(prefs.plainFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"windowWidth\": 640, \"pad\": \"");
        f.write(QByteArray(PreferenceService::kMaxFileBytes, 'x'));
        f.write("\"}");
        f.close();
        const int lines = countInLog(QStringLiteral("The preferences file could not be read"));
        QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1200.0);
        QCOMPARE(prefs.plainFile().parseCount(), 0);
        QCOMPARE(countInLog(QStringLiteral("The preferences file could not be read")), lines + 1);
        QCOMPARE(QDir(QFileInfo(prefs.plainFilePath()).absolutePath())
                     .entryList({QStringLiteral("shared_preferences.json.corrupt-*")}).size(), 1);
        QVERIFY(prefs.setValue(QStringLiteral("a"), true));
        QCOMPARE(prefs.getValueBool(QStringLiteral("a")), true);
        QCOMPARE(prefs.realOr(QStringLiteral("windowWidth")), 1200.0);
    }

    // A failed write says so to its caller and leaves one log line naming the key, never the value.
    void failedWritesAreReported_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("full disk") << false;
        QTest::newRow("read-only folder") << true;
    }
    void failedWritesAreReported()
    {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const PreferenceService prefs(dir.path());
        QVERIFY(prefs.setValue(QStringLiteral("languageCode"), QStringLiteral("en")));
        QVERIFY(prefs.setValue(QStringLiteral("companyKey"), QStringLiteral("old-company-key"), true));
        if (readOnlyFolder)
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
        else
            AtomicFile::setSyncFunction([](int) {
                errno = ENOSPC;
                return -1;
            });
        const auto failures = [](const QString& key) {
            return countInLog(QStringLiteral("The preference \"") + key + QStringLiteral("\" could not be saved"));
        };

        QVERIFY(!prefs.setValue(QStringLiteral("languageCode"), QStringLiteral("secret-fr")));
        QCOMPARE(failures(QStringLiteral("languageCode")), 1);
        QVERIFY(!prefs.setPlainValue(QStringLiteral("windowWidth"), 900.0));
        QCOMPARE(failures(QStringLiteral("windowWidth")), 1);
        QVERIFY(!prefs.removeValue(QStringLiteral("languageCode")));
        QCOMPARE(failures(QStringLiteral("languageCode")), 2);
        QVERIFY(!prefs.disableScreenshots());
        QCOMPARE(failures(QStringLiteral("screenshotsDisabled")), 1);
        const QString secret = QStringLiteral("new-company-key-s3cr3t");
        QVERIFY(!prefs.setValue(QStringLiteral("companyKey"), secret, true));
        QCOMPARE(failures(QStringLiteral("companyKey")), 1);
        QVERIFY(!logText().contains(secret));
        QVERIFY(!logText().contains(QStringLiteral("secret-fr")));

        // Nothing changed, and nothing was left behind.
        QCOMPARE(prefs.textOr(QStringLiteral("languageCode")), QStringLiteral("en"));
        QCOMPARE(PreferenceService(dir.path()).textOr(QStringLiteral("languageCode")), QStringLiteral("en"));
        QCOMPARE(prefs.getValue(QStringLiteral("companyKey"), true)->toString(), QStringLiteral("old-company-key"));
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.tmp-*")}).isEmpty());
        AtomicFile::setSyncFunction(nullptr);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
};

KORVANE_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
