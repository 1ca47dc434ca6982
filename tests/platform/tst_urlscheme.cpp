#include "platform/UrlScheme.h"
#include "support/TestMain.h"

#include <QFileInfo>

using namespace korvane;

class TestUrlScheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The entry lands in the user's applications folder, names the scheme's MIME type and starts
    // the program with the link; a second registration leaves an unchanged entry alone.
    void writesTheDesktopEntry()
    {
        const QString path = UrlScheme::desktopEntryPath(QStringLiteral("korvane"));
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/")));
        QVERIFY(UrlScheme::registerScheme(QStringLiteral("korvane"), QStringLiteral("/opt/Kor vane/bin/korvane")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nMimeType=x-scheme-handler/korvane;\n")));
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/Kor vane/bin/korvane\" %u\n")));
        file.close();

        const QDateTime written = QFileInfo(path).lastModified();
        QTest::qWait(20);
        QVERIFY(UrlScheme::registerScheme(QStringLiteral("korvane"), QStringLiteral("/opt/Kor vane/bin/korvane")));
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    // Characters with a meaning in Exec lines are escaped.
    void execIsQuoted()
    {
        const QString entry = UrlScheme::desktopEntry(QStringLiteral("korvane"), QStringLiteral("/a\"b$c%d"));
        QVERIFY(entry.contains(QStringLiteral("Exec=\"/a\\\"b\\$c%%d\" %u\n")));
    }
};

KORVANE_TEST_MAIN(TestUrlScheme)
#include "tst_urlscheme.moc"
