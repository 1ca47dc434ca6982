#include "support/TestMain.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

using namespace korvane;

namespace {
QString xdotool() { return QStandardPaths::findExecutable(QStringLiteral("xdotool")); }

/// The ids of the windows named `name` (only the visible ones when asked).
QStringList windows(const QString& name, bool visibleOnly)
{
    QStringList arguments{QStringLiteral("search")};
    if (visibleOnly)
        arguments << QStringLiteral("--onlyvisible");
    arguments << QStringLiteral("--name") << QLatin1Char('^') + name + QLatin1Char('$');
    QProcess search;
    search.start(xdotool(), arguments);
    search.waitForFinished(5000);
    return QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestX11Shell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("Needs an X11 display (run under xvfb-run)");
        if (xdotool().isEmpty())
            QSKIP("Needs xdotool");
    }

    // The program's tray window runs hidden beside the main window; the system-wide hot key
    // (Control+Shift+Space by default) brings it up, whatever window has the focus.
    void hotKeyReachesTheTrayWindow()
    {
        test::IsolatedHome home;
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(KORVANE_TEST_HELPERS_DIR "/../bin/korvane"), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!windows(QStringLiteral("Korvane"), true).isEmpty(), 20000);
        // The tray window starts hidden.
        QVERIFY(windows(QStringLiteral("Korvane sub window"), true).isEmpty());

        // The tray window's process connects shortly after the main window shows: press until it
        // answers.
        bool shown = false;
        for (int attempt = 0; attempt < 40 && !shown; ++attempt) {
            QProcess::execute(xdotool(), {QStringLiteral("key"), QStringLiteral("ctrl+shift+space")});
            QTest::qWait(500);
            shown = !windows(QStringLiteral("Korvane sub window"), true).isEmpty();
        }
        QVERIFY(shown);

        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        // The tray window leaves with the main window.
        QTRY_VERIFY_WITH_TIMEOUT(windows(QStringLiteral("Korvane sub window"), false).isEmpty(), 10000);
    }
};

KORVANE_TEST_MAIN(TestX11Shell)
#include "tst_x11_shell.moc"
