#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace korvane;

namespace {
const QString kTransferKey = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

QString program() { return QStringLiteral(KORVANE_TEST_HELPERS_DIR "/../bin/korvane"); }

void startProgram(QProcess& process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANE_AUTHENTICATOR_TRANSFER_KEY"), kTransferKey);
    process.setProcessEnvironment(environment);
    process.start(program(), {});
}

std::optional<QString> secureValue(const QString& key)
{
    KorvaneSecureStorage secure;
    auto value = secure.read(key);
    return value ? value.value() : std::nullopt;
}

bool stopProgram(QProcess& process)
{
    process.terminate();
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program starts, creates its log file in the XDG data folder, and quits cleanly when
    // the session asks it to.
    void startsCreatesLogAndQuitsCleanly()
    {
        test::IsolatedHome home;
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KORVANE_TEST_HELPERS_DIR "/../bin/korvane"), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(LogHelper::getLogFilePath()), 20000);
        QVERIFY(LogHelper::getLogFilePath().startsWith(home.path() + QStringLiteral("/home/.local/share/Korvane/")));
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A first start on an empty profile leaves what the start-up writes; a second start keeps
    // the keys and knows it is not the first.
    void firstAndSecondStart()
    {
        test::IsolatedHome home;
        {
            PreferenceService preferences;
            preferences.setPlainValue(QStringLiteral("windowFullScreen"), true);
        }
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        startProgram(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(secureValue(QStringLiteral("pelmKey")).has_value(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(secureValue(QStringLiteral("importExportKey")).has_value(), 20000);
        const QString pelmKey = *secureValue(QStringLiteral("pelmKey"));
        QCOMPARE(QByteArray::fromBase64(pelmKey.toLatin1()).size(), 32);
        QCOMPARE(*secureValue(QStringLiteral("importExportKey")), QString::fromLatin1(kTransferKey.toLatin1().toBase64()));

        PreferenceService preferences;
        QCOMPARE(preferences.plainValue(QStringLiteral("firstOpened")).toBool(false), true);
        QCOMPARE(preferences.plainValue(QStringLiteral("androidNotificationsConfigured")).toBool(false), true);
        QVERIFY(preferences.plainValue(QStringLiteral("windowFullScreen")).isUndefined());
        const QJsonObject locking = QJsonDocument::fromJson(preferences.plainValue(QStringLiteral("lockingOptions")).toString().toUtf8()).object();
        QCOMPARE(locking.value(QStringLiteral("appIsLocked")).toBool(true), false);
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QFile::exists(support + QStringLiteral("/korvane.db")));
        QVERIFY(QFile::exists(LogHelper::getLogFilePath()));
        QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                              + QStringLiteral("/korvane-korvane-handler.desktop")));
        QVERIFY(stopProgram(first));

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        startProgram(second);
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(preferences.plainValue(QStringLiteral("firstOpened")).toBool(true), false, 20000);
        QVERIFY(stopProgram(second));
        QCOMPARE(*secureValue(QStringLiteral("pelmKey")), pelmKey);
        QCOMPARE(*secureValue(QStringLiteral("importExportKey")), QString::fromLatin1(kTransferKey.toLatin1().toBase64()));
    }

    // A second process started while the first runs hands over, exits with 0 and leaves the
    // stores alone; the first comes to the front.
    void secondProcessHandsOver()
    {
        test::IsolatedHome home;
        QProcess first;
        first.setProcessChannelMode(QProcess::SeparateChannels);
        startProgram(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(secureValue(QStringLiteral("pelmKey")).has_value(), 20000);
        PreferenceService preferences;
        const QJsonValue firstOpened = preferences.plainValue(QStringLiteral("firstOpened"));

        QProcess second;
        startProgram(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(preferences.plainValue(QStringLiteral("firstOpened")), firstOpened);

        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += first.readAllStandardError()).contains("bringing it to the front"), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(stopProgram(first));
    }
};

KORVANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
