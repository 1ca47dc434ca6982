#include "storage/LogHelper.h"
#include "support/TestMain.h"

#include <QProcess>

using namespace korvane;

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
};

KORVANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
