#include "platform/UrlScheme.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace korvane;

namespace {
const QString kScheme = QStringLiteral("korvane");
const QString kHandler = QStringLiteral("korvane-korvane-handler.desktop");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int modeOf(const QString& path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
} // namespace

class TestUrlScheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QFile::remove(UrlScheme::mimeAppsListPath());
        QFile::remove(UrlScheme::desktopEntryPath(kScheme));
    }

    // The bare path where nothing in it needs quoting (xdg-open 1.1.3 splits Exec on blanks and
    // runs the first word as it is, quotes included); else the desktop entry quoting, whose
    // backslashes the string escaping of the value doubles.
    void execLine_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/lib/korvane/korvane" << "/usr/lib/korvane/korvane %u";
        QTest::newRow("dots, dashes, non-ASCII") << "/opt/körvane-1.0/bin/korvane_x" << "/opt/körvane-1.0/bin/korvane_x %u";
        QTest::newRow("blank") << "/opt/Kor vane/korvane" << "\"/opt/Kor vane/korvane\" %u";
        QTest::newRow("double quote") << "/opt/a\"b/korvane" << "\"/opt/a\\\\\"b/korvane\" %u";
        QTest::newRow("dollar") << "/opt/a$b/korvane" << "\"/opt/a\\\\$b/korvane\" %u";
        QTest::newRow("backquote") << "/opt/a`b/korvane" << "\"/opt/a\\\\`b/korvane\" %u";
        QTest::newRow("backslash") << "/opt/a\\b/korvane" << "\"/opt/a\\\\\\\\b/korvane\" %u";
        QTest::newRow("single quote") << "/home/o'neil/korvane" << "\"/home/o'neil/korvane\" %u";
        QTest::newRow("percent") << "/opt/100%/korvane" << "\"/opt/100%%/korvane\" %u";
        QTest::newRow("shell characters") << "/opt/a;b&c#d/korvane" << "\"/opt/a;b&c#d/korvane\" %u";
        QTest::newRow("tab") << "/opt/a\tb/korvane" << "\"/opt/a\\tb/korvane\" %u";
    }
    void execLine()
    {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        QCOMPARE(UrlScheme::execLine(executable), exec);
        QVERIFY(UrlScheme::desktopEntry(kScheme, executable).contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n')));
    }

    // Our scheme's line in [Default Applications] is added or replaced, as `xdg-mime default`
    // does; every other line and group stays as it was.
    void mimeAppsMerge_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray ours = "x-scheme-handler/korvane=korvane-korvane-handler.desktop";
        QTest::newRow("absent") << QByteArray() << "[Default Applications]\n" + ours + "\n";
        QTest::newRow("other groups only")
            << QByteArray("[Added Associations]\ntext/html=firefox.desktop;\n")
            << "[Added Associations]\ntext/html=firefox.desktop;\n\n[Default Applications]\n" + ours + "\n";
        QTest::newRow("defaults without ours, blank line before the next group kept")
            << QByteArray("# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\n"
                          "x-scheme-handler/korvane=other.desktop;\n")
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop\n" + ours
                   + "\n\n[Added Associations]\nx-scheme-handler/korvane=other.desktop;\n";
        QTest::newRow("another handler replaced in place")
            << QByteArray("[Default Applications]\nx-scheme-handler/korvane=other.desktop\ntext/html=firefox.desktop\n")
            << "[Default Applications]\n" + ours + "\ntext/html=firefox.desktop\n";
        QTest::newRow("spaced and repeated lines become one")
            << QByteArray("[Default Applications]\nx-scheme-handler/korvane = other.desktop\n# note\n"
                          "x-scheme-handler/korvane=third.desktop\n")
            << "[Default Applications]\n" + ours + "\n# note\n";
        QTest::newRow("already ours") << "[Default Applications]\n" + ours + "\n" << "[Default Applications]\n" + ours + "\n";
        QTest::newRow("a longer scheme name is another scheme")
            << QByteArray("[Default Applications]\nx-scheme-handler/korvanex=x.desktop\n")
            << "[Default Applications]\nx-scheme-handler/korvanex=x.desktop\n" + ours + "\n";
        QTest::newRow("no final line break")
            << QByteArray("[Default Applications]\ntext/html=firefox.desktop")
            << "[Default Applications]\ntext/html=firefox.desktop\n" + ours + "\n";
    }
    void mimeAppsMerge()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, expected);
        QCOMPARE(UrlScheme::withDefaultHandler(existing, kScheme, kHandler), expected);
    }

    // Registration writes the entry and the default; the user's list keeps its rights, a list
    // kept as a link stays a link, and a second registration rewrites nothing.
    void registerWritesEntryAndDefault()
    {
        const QString entry = UrlScheme::desktopEntryPath(kScheme);
        QVERIFY(entry.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/")));
        QCOMPARE(UrlScheme::mimeAppsListPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));

        // The user's list lives elsewhere and is linked in.
        const QString target = qEnvironmentVariable("HOME") + QStringLiteral("/dotfiles/mimeapps.list");
        QVERIFY(writeAll(target, "[Default Applications]\ntext/html=firefox.desktop\n"));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        QVERIFY(QDir().mkpath(QFileInfo(UrlScheme::mimeAppsListPath()).absolutePath()));
        QVERIFY(QFile::link(target, UrlScheme::mimeAppsListPath()));

        QVERIFY(UrlScheme::registerScheme(kScheme, QStringLiteral("/usr/lib/korvane/korvane")));
        const QByteArray text = readAll(entry);
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nMimeType=x-scheme-handler/korvane;\n"));
        QVERIFY(text.contains("\nExec=/usr/lib/korvane/korvane %u\n"));
        QVERIFY(QFileInfo(UrlScheme::mimeAppsListPath()).isSymLink());
        QCOMPARE(readAll(target), QByteArray("[Default Applications]\ntext/html=firefox.desktop\n"
                                             "x-scheme-handler/korvane=korvane-korvane-handler.desktop\n"));
        QCOMPARE(modeOf(target), 0640);

        const QDateTime entryWritten = QFileInfo(entry).lastModified();
        const QDateTime listWritten = QFileInfo(target).lastModified();
        QTest::qWait(20);
        QVERIFY(UrlScheme::registerScheme(kScheme, QStringLiteral("/usr/lib/korvane/korvane")));
        QCOMPARE(QFileInfo(entry).lastModified(), entryWritten);
        QCOMPARE(QFileInfo(target).lastModified(), listWritten);
        const QStringList leftovers = QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers, QStringList{QStringLiteral("mimeapps.list")});
    }

    // The real openers hand a korvane: link to the registered program. The program here is a
    // script that writes its argument to a file; the openers run in a clean session of their own
    // (the generic desktop, no desktop environment's variables) over this test's home folders.
    void openersDeliverTheLink_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::newRow("xdg-open") << "xdg-open" << QStringList() << "bin";
        QTest::newRow("gio open") << "gio" << QStringList{"open"} << "bin";
        // xdg-open 1.1.3 cannot start a program whose path has blanks (it splits Exec on
        // blanks); gio follows the desktop entry quoting.
        QTest::newRow("gio open, path with blanks, quote and dollar") << "gio" << QStringList{"open"} << "my \"apps\" $HOME";
    }
    void openersDeliverTheLink()
    {
        QFETCH(QString, opener);
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        const QString program = QStandardPaths::findExecutable(opener);
        if (program.isEmpty())
            QSKIP(qPrintable(opener + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)")));

        QTemporaryDir root;
        const QString handler = root.path() + QLatin1Char('/') + folder + QStringLiteral("/korvane-link");
        const QString received = root.path() + QStringLiteral("/received");
        QVERIFY(writeAll(handler, "#!/bin/sh\nprintf '%s' \"$1\" > \"$KORVANE_LINK_RECEIVED\"\n"));
        QVERIFY(QFile::setPermissions(handler, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(UrlScheme::registerScheme(kScheme, handler));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG",
                                 "XDG_MENU_PREFIX", "BROWSER", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
            environment.remove(QString::fromLatin1(name));
        // xdg-open takes its generic path for this desktop name, and opens links only where
        // there is a display (it never connects to it).
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        // Only this test's folders: no handler installed on the machine takes part.
        const QString system = root.path() + QStringLiteral("/system");
        QVERIFY(QDir().mkpath(system + QStringLiteral("/applications")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), system);
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), system);
        environment.insert(QStringLiteral("KORVANE_LINK_RECEIVED"), received);

        const QString link = QStringLiteral("korvane://open?space=personal&entry=a1%20b2");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments << link);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, process.readAll().constData());
        // gio starts the program and returns at once; the file comes a moment later.
        QTRY_COMPARE(readAll(received), link.toUtf8());
    }
};

KORVANE_TEST_MAIN(TestUrlScheme)
#include "tst_urlscheme.moc"
