#include "platform/UrlScheme.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

using namespace korvane;

namespace {
// The "key=value" lines of a desktop entry's main group.
QHash<QString, QString> entryKeys(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Runs desktop-file-validate; its complaints (errors and warnings, not hints) or nothing.
QString validationProblems(const QString& validator, const QString& path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {path});
    if (!process.waitForFinished(60000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitCode() != 0 || output.contains(QStringLiteral("error:")) || output.contains(QStringLiteral("warning:")))
        return output.isEmpty() ? QStringLiteral("exit code %1").arg(process.exitCode()) : output;
    return {};
}
} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `cmake --install` puts the launcher entry and the icon where desktops look for them, and
    // the entry starts the program from the menu under the name, icon and window class it has.
    void installsLauncherAndIcon()
    {
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (cmake.isEmpty())
            QSKIP("cmake is not on the PATH");
        QTemporaryDir prefix;
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        // Tests run in the build folder.
        install.start(cmake, {QStringLiteral("--install"), QStringLiteral("."), QStringLiteral("--prefix"), prefix.path(),
                              QStringLiteral("--component"), QStringLiteral("desktop")});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        const QString entry = prefix.path() + QStringLiteral("/share/applications/korvane.desktop");
        const QHash<QString, QString> keys = entryKeys(entry);
        QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Korvane"));
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("korvane"));
        QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("korvane"));
        QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Utility;Security;"));
        // Qt names the X11 window class after the application.
        QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());

        const QString icon = prefix.path() + QStringLiteral("/share/icons/hicolor/scalable/apps/korvane.svg");
        QVERIFY(QFileInfo::exists(icon));
        QSvgRenderer renderer(icon);
        QVERIFY(renderer.isValid());
        // The desktop component holds nothing else.
        QVERIFY(!QFileInfo::exists(prefix.path() + QStringLiteral("/bin")));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/install-deps.sh installs it)");
        const QString problems = validationProblems(validator, entry);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The link handler entry the program writes at start is a valid desktop entry, whatever the
    // path it names.
    void handlerEntryIsValid_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::newRow("plain path") << "/usr/lib/korvane/korvane";
        QTest::newRow("path needing quotes") << "/opt/My \"Apps\" $1/korvane";
    }
    void handlerEntryIsValid()
    {
        QFETCH(QString, executable);
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/korvane-korvane-handler.desktop");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(UrlScheme::desktopEntry(QStringLiteral("korvane"), executable).toUtf8());
        file.close();
        const QString problems = validationProblems(validator, path);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

KORVANE_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
