// The messages for failed requests, from real transport failures against the local peer: no
// connection, a deadline, a certificate nobody trusts, a malformed exchange; then the answers that
// could not be read and the ready texts.
#include "net/HttpTransport.h"
#include "records/RecordTypes.h"
#include "state/ErrorMessageHelper.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QJsonObject>
#include <QTcpServer>

using namespace korvane;
using namespace korvane::test;

class TestErrorMessages : public PeerTest {
    Q_OBJECT
private:
    /// The failure of one request through a transport that trusts `trustPeer`'s CA or nothing extra.
    Error failureOf(HttpRequest request, bool trustPeer, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        HttpTransport transport;
        if (trustPeer)
            transport.setSslConfiguration(context().transport.sslConfiguration());
        const Result<HttpAnswer> sent = wait(transport.send(std::move(request), deadline));
        [&] { QVERIFY(!sent.ok()); }();
        return sent.ok() ? Error{} : sent.error();
    }

private Q_SLOTS:
    void transportFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("no connection") << "refused" << ErrorMessageHelper::kNoConnection;
        QTest::newRow("deadline") << "slow" << ErrorMessageHelper::kTimedOut;
        QTest::newRow("untrusted certificate") << "certificate" << QStringLiteral("The server's certificate could not be verified. Check with your administrator.");
        QTest::newRow("not an address the transport takes") << "invalid" << ErrorMessageHelper::kProtocol;
    }
    void transportFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        NetFixture::clearLog();
        HttpRequest request;
        request.method = "GET";
        Error error;
        if (failure == QLatin1String("refused")) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            request.url = QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(port));
            error = failureOf(request, true);
            QCOMPARE(HttpTransport::failureOf(error), TransportFailure::Connection);
        } else if (failure == QLatin1String("slow")) {
            const QJsonObject answer{{QStringLiteral("method"), QStringLiteral("GET")},
                                     {QStringLiteral("path"), QStringLiteral("/slow")},
                                     {QStringLiteral("body"), QStringLiteral("late")},
                                     {QStringLiteral("delayMs"), 2000}};
            QVERIFY(m_net->script(answer).ok());
            request.url = m_peer.url(QStringLiteral("/slow"));
            error = failureOf(request, true, std::chrono::milliseconds(200));
            QCOMPARE(HttpTransport::failureOf(error), TransportFailure::Deadline);
        } else if (failure == QLatin1String("certificate")) {
            request.url = m_peer.url(QStringLiteral("/hello"));
            error = failureOf(request, false);
            QCOMPARE(HttpTransport::failureOf(error), TransportFailure::Tls);
        } else {
            request.url = QUrl(QStringLiteral("ftp://127.0.0.1/x"));
            error = failureOf(request, true);
            QCOMPARE(HttpTransport::failureOf(error), TransportFailure::Other);
        }
        QCOMPARE(ErrorMessageHelper::httpError(RequestError::transport(error)), message);
        // Only a refused certificate is written to the log, in the system's own words.
        const QString log = NetFixture::logText();
        QCOMPARE(log.contains(error.message.trimmed()), failure == QLatin1String("certificate"));
    }

    void otherFailures_data()
    {
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const int reading = int(RequestError::Origin::Reading);
        QTest::newRow("a value of the wrong kind") << reading << records::RecordError::Type << "x" << ErrorMessageHelper::kBadFormat;
        QTest::newRow("JSON that does not parse") << reading << records::RecordError::Format << "x" << ErrorMessageHelper::kBadFormat;
        // The same code means a deadline for the transport; the origin keeps them apart.
        QTest::newRow("reading code 1 is no deadline") << reading << 1 << "x" << ErrorMessageHelper::kBadFormat;
        QTest::newRow("a ready text") << int(RequestError::Origin::Text) << 0 << "The vault is locked." << "The vault is locked.";
        QTest::newRow("TLS without a certificate problem") << int(RequestError::Origin::Transport) << int(TransportFailure::Tls)
                                                           << "The handshake was cut short" << ErrorMessageHelper::kSecureConnection;
        QTest::newRow("TLS in OpenSSL's words") << int(RequestError::Origin::Transport) << int(TransportFailure::Tls)
                                                << "  CERTIFICATE_VERIFY_FAILED: unable to get local issuer  "
                                                << QStringLiteral("The server's certificate could not be verified. Check with your administrator.");
    }
    void otherFailures()
    {
        QFETCH(int, origin);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const RequestError error{RequestError::Origin(origin), Error{text, code}};
        QCOMPARE(ErrorMessageHelper::httpError(error), message);
    }
};

KORVANE_TEST_MAIN(TestErrorMessages)
#include "tst_errormessages.moc"
