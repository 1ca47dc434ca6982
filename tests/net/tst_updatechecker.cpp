// The auto-updater's check: reading appcasts (newest offer, only when newer, only https
// downloads, unreadable feeds refused) and one check against the local peer over TLS.
#include "net/UpdateChecker.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::test;

namespace {
QByteArray appcast(const QList<QPair<QString, QString>>& items)
{
    QByteArray xml = R"(<?xml version="1.0"?><rss version="2.0" xmlns:s="urn:feed"><channel><title>Korvane</title>)";
    for (const auto& [version, url] : items)
        xml += QStringLiteral(R"(<item><enclosure url="%1" s:version="%2" length="1" type="application/octet-stream"/></item>)")
                   .arg(url, version)
                   .toUtf8();
    return xml + "</channel></rss>";
}
const QString kDownload = QStringLiteral("https://downloads.example/korvane.msi");
} // namespace

class TestUpdateChecker : public PeerTest {
    Q_OBJECT
private Q_SLOTS:
    void readingFeeds_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("offered");
        QTest::newRow("newer version") << appcast({{"1.4.0", kDownload}}) << true << "1.4.0";
        QTest::newRow("newest of several") << appcast({{"1.3.1", kDownload}, {"1.10.0", kDownload}, {"1.9.9", kDownload}}) << true << "1.10.0";
        QTest::newRow("same version") << appcast({{"1.3.0", kDownload}}) << true << "";
        QTest::newRow("older version") << appcast({{"1.2.9", kDownload}}) << true << "";
        QTest::newRow("plain http download is no offer") << appcast({{"2.0.0", "http://downloads.example/k.msi"}}) << true << "";
        QTest::newRow("item without a version") << appcast({{"", kDownload}}) << true << "";
        QTest::newRow("empty channel") << appcast({}) << true << "";
        QTest::newRow("an error page") << QByteArray("<html><body>Bad gateway</body></html>") << false << "";
        QTest::newRow("truncated") << appcast({{"1.4.0", kDownload}}).left(90) << false << "";
        QTest::newRow("not XML") << QByteArray("{\"version\":\"9\"}") << false << "";
    }
    void readingFeeds()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, readable);
        QFETCH(QString, offered);
        const auto read = UpdateChecker::readFeed(xml, QVersionNumber(1, 3, 0));
        QCOMPARE(read.ok(), readable);
        if (!readable)
            return;
        QCOMPARE(read->has_value(), !offered.isEmpty());
        if (*read) {
            QCOMPARE((*read)->versionText, offered);
            QCOMPARE((*read)->download, QUrl(kDownload));
        }
    }

    void configuredOnlyWithAnHttpsFeed_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<bool>("configured");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("plain http") << "http://downloads.example/download/korvane_msi.xml" << false;
        QTest::newRow("https") << "https://downloads.example/download/korvane_msi.xml" << true;
    }
    void configuredOnlyWithAnHttpsFeed()
    {
        QFETCH(QString, feed);
        QFETCH(bool, configured);
        HttpTransport transport;
        UpdateChecker checker(transport, feed, QStringLiteral("1.0.0"));
        QCOMPARE(checker.isConfigured(), configured);
        if (!configured)
            QVERIFY(!run(checker.check()).ok());
    }

    void checkAgainstTheFeed()
    {
        const QString feed = QStringLiteral("https://%1/download/korvane_msi.xml").arg(m_net->peerHost());
        UpdateChecker checker(context().transport, feed, QStringLiteral("1.3.0"));

        QVERIFY(m_peer.script({"GET", QStringLiteral("/download/korvane_msi.xml"), 200, {}, appcast({{"1.4.0", kDownload}}), 1}).ok());
        const auto offer = run(checker.check());
        QVERIFY(offer.ok() && offer->has_value());
        QCOMPARE((*offer)->versionText, QStringLiteral("1.4.0"));

        // A server's error answer is a failed check, never "up to date".
        QVERIFY(m_peer.script({"GET", QStringLiteral("/download/korvane_msi.xml"), 503, {}, "<html>down</html>", {}}).ok());
        const auto failed = run(checker.check());
        QVERIFY(!failed.ok());
        QVERIFY(failed.error().message.contains(QStringLiteral("503")));
    }
};

KORVANE_TEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
