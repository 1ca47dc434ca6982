// The built program's command line, run as a process in a home of its own: help, version and
// mistakes end the run before anything is stored; a korvane: link goes to the running instance.
#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

using namespace korvane;
using namespace korvane::test;

namespace {
const QString kProgram = QStringLiteral("bin/korvane");

// Ends a run the test gave up on, so a failing case never leaves a window running.
struct ProcessGuard {
    QProcess& process;
    ~ProcessGuard()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;

    // What a run would leave behind: the data folder and the runtime folder.
    bool storesUntouched() const
    {
        const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Korvane");
        const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/korvane");
        return !QFileInfo::exists(data) && !QFileInfo::exists(runtime);
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void endsBeforeTouchingTheStores_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("inOutput"); // stdout with 0, else stderr
        const QStringList help{QStringLiteral("--phone"), QStringLiteral("--version"), QStringLiteral("--help"),
                               QStringLiteral("korvane:")};
        const QStringList version{QStringLiteral("Korvane " KORVANE_VERSION "\n")};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help;
        QTest::newRow("help wins over a link") << QStringList{QStringLiteral("korvane://x"), QStringLiteral("--help")} << 0 << help;
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 1
                                        << QStringList{QStringLiteral("Unknown option 'bogus'"), QStringLiteral("--help")};
        QTest::newRow("unknown beside a known one") << QStringList{QStringLiteral("--phone"), QStringLiteral("--bogus")} << 1
                                                    << QStringList{QStringLiteral("bogus")};
        QTest::newRow("Qt's --help-all is not offered") << QStringList{QStringLiteral("--help-all")} << 1
                                                         << QStringList{QStringLiteral("help-all")};
        QTest::newRow("not a link") << QStringList{QStringLiteral("notes.txt")} << 1
                                    << QStringList{QStringLiteral("Not a korvane: link")};
        QTest::newRow("a link of another scheme") << QStringList{QStringLiteral("https://example.com")} << 1
                                                  << QStringList{QStringLiteral("Not a korvane: link")};
    }
    void endsBeforeTouchingTheStores()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, inOutput);
        QProcess process;
        const ProcessGuard guard{process};
        process.start(kProgram, arguments);
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString& said = exitCode == 0 ? out : err;
        for (const QString& text : inOutput)
            QVERIFY2(said.contains(text), qPrintable(QStringLiteral("%1 not in: %2").arg(text, said)));
        if (exitCode != 0)
            QVERIFY2(out.isEmpty(), qPrintable(out));
        QVERIFY(storesUntouched());
    }

    // A later start hands its links to the running instance (which comes to the front), with or
    // without other options, and leaves with 0 before touching any store.
    void linkIsHandedToTheRunningInstance_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("handed");
        const QString link = QStringLiteral("korvane://open/item?id=1&space=b");
        QTest::newRow("a link") << QStringList{link} << QStringList{link};
        QTest::newRow("beside --phone") << QStringList{QStringLiteral("--phone"), QStringLiteral("KORVANE:open")}
                                        << QStringList{QStringLiteral("KORVANE:open")};
        QTest::newRow("no link") << QStringList{} << QStringList{};
    }
    void linkIsHandedToTheRunningInstance()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, handed);
        const auto folder = RuntimeFolder::path();
        QVERIFY(folder);
        SingleInstance running(RuntimeFolder::instanceName(), folder.value());
        QCOMPARE(running.claim({}), SingleInstance::Claim::Primary);
        QSignalSpy received(&running, &SingleInstance::messageReceived);

        QProcess process;
        const ProcessGuard guard{process};
        process.start(kProgram, arguments);
        // The running instance answers on this loop.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 60000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), handed);
        const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Korvane");
        QVERIFY(!QFileInfo::exists(data));
    }
};

KORVANE_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
