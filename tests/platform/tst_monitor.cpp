#include "platform/Monitor.h"
#include "support/TestMain.h"

using namespace korvane;

class TestMonitor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaledSize_data()
    {
        QTest::addColumn<int>("pixelWidth");
        QTest::addColumn<int>("pixelHeight");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("96 dpi") << 1920 << 1080 << 96.0 << QSize(1920, 1000);
        QTest::newRow("144 dpi") << 2880 << 1620 << 144.0 << QSize(1920, 1000);
        QTest::newRow("halves round away from zero") << 1001 << 1001 << 192.0 << QSize(501, 421);
        QTest::newRow("unreadable dpi counts as 96") << 1280 << 1024 << 0.0 << QSize(1280, 944);
    }
    void scaledSize()
    {
        QFETCH(int, pixelWidth);
        QFETCH(int, pixelHeight);
        QFETCH(double, dpi);
        QFETCH(QSize, expected);
        QCOMPARE(Monitor::scaledSize({pixelWidth, pixelHeight, dpi}), expected);
    }

    void focusedMonitorIsRead()
    {
        const auto metrics = Monitor::focused();
        QVERIFY(metrics.has_value());
        QVERIFY(metrics->pixelWidth > 0);
        QVERIFY(metrics->dpi > 0);
    }
};

KORVANE_TEST_MAIN(TestMonitor)
#include "tst_monitor.moc"
