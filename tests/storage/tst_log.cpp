#include "storage/LogHelper.h"
#include "support/TestMain.h"

#include <QFile>

using namespace korvane;

class TestLog : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedHome> m_home;

private Q_SLOTS:
    void init() { m_home = std::make_unique<test::IsolatedHome>(); }
    void cleanup()
    {
        LogHelper::setClock({});
        m_home.reset();
    }

    void timestampText_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("microseconds") << Q_INT64_C(1769850307123456) << "2026-01-31 09:05:07.123456Z";
        QTest::newRow("milliseconds only") << Q_INT64_C(1769850307123000) << "2026-01-31 09:05:07.123Z";
        QTest::newRow("whole second") << Q_INT64_C(1769850307000000) << "2026-01-31 09:05:07.000Z";
        QTest::newRow("micro under a milli") << Q_INT64_C(1769850307000007) << "2026-01-31 09:05:07.000007Z";
    }
    void timestampText()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(LogHelper::formatTimestamp(micros), text);
    }

    void recordsAreAppendedExactly()
    {
        std::int64_t now = Q_INT64_C(1769850307123456);
        LogHelper::setClock(Clock{[&] { return now; }});
        QVERIFY(!LogHelper::logFileExist());
        LogHelper::writeInLog(QStringLiteral("first"));
        now += 1000000;
        LogHelper::writeInLog(QStringLiteral("zweite ✓"));
        QFile file(LogHelper::getLogFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected = " \n ----------------- \n " KORVANE_VERSION ": 2026-01-31 09:05:07.123456Z | first"
                                    " \n ----------------- \n " KORVANE_VERSION ": 2026-01-31 09:05:08.123456Z | zweite \xe2\x9c\x93";
        QCOMPARE(file.readAll(), expected);
        QCOMPARE(QFileInfo(LogHelper::getLogFilePath()).fileName(), QStringLiteral("logs__windows__.txt"));
    }

    void missingFileIsReportedAndDeleteRecreates()
    {
        QCOMPARE(LogHelper::getContentOfLogFile(), std::nullopt);
        QVERIFY(!LogHelper::deleteLogFile());
        QVERIFY(!LogHelper::openLogFile());
        QVERIFY(!LogHelper::logFileExist());

        LogHelper::writeInLog(QStringLiteral("x"));
        QVERIFY(LogHelper::deleteLogFile());
        QVERIFY(LogHelper::logFileExist());
        QCOMPARE(LogHelper::getContentOfLogFile(), std::optional<QString>(QString()));
        QVERIFY(LogHelper::createLogFile()); // an existing file is kept
        LogHelper::writeInLog(QStringLiteral("y"));
        QVERIFY(LogHelper::getContentOfLogFile()->endsWith(QLatin1String(" | y")));
    }
};

KORVANE_TEST_MAIN(TestLog)
#include "tst_log.moc"
