// The usage-event queue sent to a cluster played by the local peer over TLS: one bulk request per
// queued index with basic authentication and newline-delimited JSON; nothing sent without consent
// or a configured cluster; a refused request costs only its events and a log line without secrets.
#include "services/UsageEventSender.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QJsonDocument>

using namespace korvane;
using namespace korvane::test;

class TestUsageEvents : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<UsageEventQueue> m_events;
    const QString m_password = QStringLiteral("index-secret");

    void configure() const
    {
        m_net->env().set(QStringLiteral("OPENSEARCH_URL"), QStringLiteral("https://%1/cluster").arg(m_net->peerHost()));
        m_net->env().set(QStringLiteral("OPENSEARCH_PASSWORD"), m_password);
    }

    void setUpTest() override
    {
        UsageEventQueue::Hooks hooks;
        hooks.post = [this](UsageEventBulkRequest request) { return sendUsageEvents(context().transport, std::move(request)); };
        m_events = std::make_unique<UsageEventQueue>(m_net->preferences(), m_net->env(), hooks, m_net->folder());
        configure();
    }
    void tearDownTest() override { m_events.reset(); }

private Q_SLOTS:

    void queuedIndicesAreSentInBulk()
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/cluster/_bulk"), 200, {}, R"({"errors":false})", 2}).ok());
        m_events->writeGeneralEvent();
        m_events->writeFeatureEvent(FeatureEventType::OfflineMode, QStringLiteral("On"));
        m_events->writeFeatureEvent(FeatureEventType::QrCodeAdd, QStringLiteral("Failed"));
        run(m_events->sendEvents());

        const auto sent = m_net->requests(QStringLiteral("/cluster/_bulk"));
        QCOMPARE(sent.size(), 2);
        QStringList indices;
        for (const QJsonObject& request : sent) {
            QCOMPARE(request.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
            QCOMPARE(NetFixture::header(request, QStringLiteral("Authorization")),
                     std::optional<QString>(QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("Korvane:" + m_password.toUtf8()).toBase64())));
            QCOMPARE(NetFixture::header(request, QStringLiteral("Content-Type")), std::optional<QString>(QStringLiteral("application/x-ndjson")));
            const QStringList lines = request.value(QStringLiteral("body")).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size() % 2, 0);
            for (qsizetype i = 0; i < lines.size(); i += 2) {
                const QJsonObject action = QJsonDocument::fromJson(lines[i].toUtf8()).object().value(QStringLiteral("index")).toObject();
                indices << action.value(QStringLiteral("_index")).toString();
                QVERIFY(!action.value(QStringLiteral("_id")).toString().isEmpty());
                QVERIFY(QJsonDocument::fromJson(lines[i + 1].toUtf8()).object().contains(QStringLiteral("eventID")));
            }
        }
        indices.sort();
        QCOMPARE(indices, QStringList({UsageEventQueue::kFeatureIndex, UsageEventQueue::kFeatureIndex, UsageEventQueue::kGeneralIndex}));
        // The queue is gone: a second start sends nothing again.
        run(m_events->sendEvents());
        QCOMPARE(m_net->requests(QStringLiteral("/cluster/_bulk")).size(), 2);
    }

    void nothingLeavesWithoutConsentOrCluster_data()
    {
        QTest::addColumn<bool>("consent");
        QTest::addColumn<bool>("configured");
        QTest::newRow("shareAnonymousData off") << false << true;
        QTest::newRow("no cluster configured") << true << false;
    }
    void nothingLeavesWithoutConsentOrCluster()
    {
        QFETCH(bool, consent);
        QFETCH(bool, configured);
        if (!consent)
            QVERIFY(m_net->preferences().setPlainValue(QStringLiteral("shareAnonymousData"), false));
        if (!configured)
            m_net->env().set(QStringLiteral("OPENSEARCH_URL"), QString());
        m_events->writeGeneralEvent();
        run(m_events->sendEvents());
        QVERIFY(m_net->requests().isEmpty());
    }

    void refusedRequestIsLoggedWithoutSecrets()
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/cluster/_bulk"), 401, {}, "denied", {}}).ok());
        m_events->writeGeneralEvent();
        run(m_events->sendEvents());
        QCOMPARE(m_net->requests(QStringLiteral("/cluster/_bulk")).size(), 1);
        const QString log = NetFixture::logText();
        QVERIFY2(log.contains(QStringLiteral("Error sending UsageEventQueue data: status 401")), qPrintable(log));
        QVERIFY(!log.contains(m_password));
        QVERIFY(!log.contains(QString::fromLatin1(QByteArray("Korvane:" + m_password.toUtf8()).toBase64())));
    }
};

KORVANE_TEST_MAIN(TestUsageEvents)
#include "tst_usageevents.moc"
