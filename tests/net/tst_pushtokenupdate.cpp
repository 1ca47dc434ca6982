// The push-token update against the local identity service: nothing leaves the device without a
// push token, the update's body keeps its keys in the order the identity service reads, and the
// answers (the private keys held for the pairings, the pairings left unchanged) are read strictly.
#include "net/OidcService.h"
#include "net/OstrelHelper.h"
#include "net/crypto/CryptoUtils.h"
#include "storage/KorvaneSecureStorage.h"
#include "support/NetFixture.h"
#include "support/TestMain.h"

#include <QRegularExpression>

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kKeysPath = QStringLiteral("/api/v1/account/korvane_private_keys");
const QString kUpdatePath = QStringLiteral("/api/v1/account/update_korvane_pairings");

} // namespace

class TestPushTokenUpdate : public QObject {
    Q_OBJECT
private:
    PeerProcess m_peer;
    std::unique_ptr<NetFixture> m_net;
    QByteArray m_spaceKey;
    QByteArray m_deviceKey;
    QList<records::AuthenticatorEntry> m_saved;
    qsizetype m_pairingRequests = 0;

    QString encrypted(const QString& text) const { return CryptoUtils::encryptData(text, m_spaceKey).value().value(); }
    QString decrypted(const std::optional<QString>& text) const
    {
        return text ? CryptoUtils::decryptData(*text, m_spaceKey).value().value_or(QString()) : QString();
    }

    records::AuthenticatorEntry entry(const QString& type, const std::optional<QString>& account)
    {
        records::AuthenticatorEntry e;
        e.id = account.value_or(QStringLiteral("no-account"));
        e.type = type;
        e.account = account;
        e.push = 1;
        e.token = encrypted(QStringLiteral("old-token"));
        if (type == QLatin1String("sso"))
            e.deviceKey = encrypted(QString::fromLatin1(m_deviceKey.toBase64()));
        return e;
    }

    /// alice's single-sign-on pairing and dave's multi-factor one, made under "old-token", and
    /// the device key that now replaces the one alice's key was sealed with.
    void pairAliceAndDave()
    {
        QVERIFY(m_net->preferences().setPlainValue(QStringLiteral("deviceToken"), QStringLiteral("old-token")));
        OidcService oidc(m_net->context());
        QVERIFY(run(oidc.pairDeviceSsoWithUrl(QStringLiteral("korvane://pair?authn_code=alice.1"))).value());
        QVERIFY(run(oidc.pairDevice(QStringLiteral("dave.1"))).value());
        const auto stored = m_net->preferences().secureStorage().read(QStringLiteral("deviceKey")).value();
        QVERIFY(stored);
        m_deviceKey = QByteArray::fromBase64(stored->toLatin1());
        QVERIFY(m_net->preferences()
                    .secureStorage()
                    .write(QStringLiteral("deviceKey"), QString::fromLatin1(CryptoUtils::generateKey(128).value().toBase64()))
                    .ok());
        m_pairingRequests = m_net->requests().size();
    }

    /// What the peer received after the pairings were made.
    QList<QJsonObject> requestsAfterPairing() { return m_net->requests().mid(m_pairingRequests); }

    Result<PushTokenUpdate> update(const QList<records::AuthenticatorEntry>& entries)
    {
        OstrelHelper ostrel(m_net->context());
        return run(ostrel.updatePushNotificationTokens(accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 600),
                                                       QString::fromLatin1(m_spaceKey.toBase64()), entries));
    }

    bool saved(const QString& account) const
    {
        return std::any_of(m_saved.cbegin(), m_saved.cend(), [&](const auto& e) { return e.account == account; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        NetFixture::useBuiltCryptoLibrary();
        const auto started = m_peer.start();
        QVERIFY2(started.ok(), qPrintable(started ? QString() : started.error().message));
    }

    void init()
    {
        QVERIFY(m_peer.reset().ok());
        m_net = std::make_unique<NetFixture>(m_peer);
        m_spaceKey = CryptoUtils::generateKey(32).value();
        m_deviceKey = CryptoUtils::generateKey(128).value();
        m_saved.clear();
        m_net->context().updateAuthenticatorEntry = [this](records::AuthenticatorEntry e) -> QCoro::Task<bool> {
            m_saved.append(e);
            co_return true;
        };
        m_net->context().pushTokenSource = [] { return std::optional<QString>(QStringLiteral("new-token")); };
        NetFixture::clearLog();
    }

    void cleanup() { m_net.reset(); }

    // Without a push token the pairings stay where they are: no request at all, no entry or
    // preference rewritten, and the caller hears why.
    void noPushTokenSendsNothing_data()
    {
        QTest::addColumn<bool>("hasSource");
        QTest::addColumn<QString>("token");
        QTest::newRow("no token source") << false << QString();
        QTest::newRow("source has no token") << true << QString();
        QTest::newRow("source has an empty token") << true << u""_qs;
    }
    void noPushTokenSendsNothing()
    {
        QFETCH(bool, hasSource);
        QFETCH(QString, token);
        pairAliceAndDave();
        if (!hasSource)
            m_net->context().pushTokenSource = nullptr;
        else if (token.isNull())
            m_net->context().pushTokenSource = [] { return std::optional<QString>(); };
        else
            m_net->context().pushTokenSource = [token] { return std::optional<QString>(token); };

        const auto result = update({entry(QStringLiteral("sso"), QStringLiteral("alice")), entry(QStringLiteral("totp"), QStringLiteral("dave"))});
        QVERIFY(!result.ok());
        QVERIFY(result.error().message.contains(QLatin1String("push-messaging token")));
        QVERIFY(m_pairingRequests > 0);
        QCOMPARE(requestsAfterPairing().size(), 0);
        QVERIFY(m_saved.isEmpty());
        QCOMPARE(m_net->preferences().textOr(QStringLiteral("deviceToken")), QStringLiteral("old-token"));
        QCOMPARE(m_net->preferences().plainValue(QStringLiteral("deviceTokenOld")), QJsonValue(QJsonValue::Undefined));
    }

    // The identity service reads the body by key order: oldToken, newToken, updates; each item
    // username, pairingType and, for a re-encrypted key only, newEncryptedPrivateKey. An entry
    // without an account still sends its username, as null.
    void updateBodyKeepsItsOrder()
    {
        pairAliceAndDave();
        const auto result = update({entry(QStringLiteral("sso"), QStringLiteral("alice")),
                                    entry(QStringLiteral("totp"), QStringLiteral("dave")),
                                    entry(QStringLiteral("totp"), std::nullopt)});
        QVERIFY2(result.ok(), qPrintable(result ? QString() : result.error().message));
        QVERIFY(result->done);
        const auto posted = m_net->requests(kUpdatePath);
        QCOMPARE(posted.size(), 1);
        const QString body = posted[0].value(QStringLiteral("body")).toString();
        static const QRegularExpression expected(QRegularExpression::anchoredPattern(
            QStringLiteral(R"(\{"oldToken":"old-token","newToken":"new-token","updates":\[)"
                           R"(\{"username":"alice","pairingType":"encryption","newEncryptedPrivateKey":"[A-Za-z0-9_-]+"\},)"
                           R"(\{"username":"dave","pairingType":"mfa"\},)"
                           R"(\{"username":null,"pairingType":"mfa"\}\]\})")));
        QVERIFY2(expected.match(body).hasMatch(), qPrintable(body));
        QVERIFY(saved(QStringLiteral("alice")));
        QCOMPARE(decrypted(m_saved.constLast().token), QStringLiteral("new-token"));
    }

    // The private-key answer is a list of {username, encryptedPrivateKey}; one that is not stops
    // the update before anything is posted, while another status counts as no keys at all.
    void privateKeyAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error"); // empty: the update goes on, without alice's key
        QTest::newRow("not a list") << 200 << QByteArray(R"({"username":"alice"})") << u"not a list of keys"_qs;
        QTest::newRow("not JSON") << 200 << QByteArray("keys") << u"not a list of keys"_qs;
        QTest::newRow("a key that is no text") << 200 << QByteArray(R"([{"username":"alice","encryptedPrivateKey":5}])")
                                               << u"not a list of keys"_qs;
        QTest::newRow("alice's key missing") << 200 << QByteArray(R"([{"username":"alice","encryptedPrivateKey":null}])")
                                             << u"has no encrypted key"_qs;
        QTest::newRow("another account's key") << 200 << QByteArray(R"([{"username":"bob","encryptedPrivateKey":"AAAA"}])")
                                               << QString();
        QTest::newRow("a username that is null") << 200 << QByteArray(R"([{"username":null,"encryptedPrivateKey":"AAAA"}])")
                                                 << QString();
        QTest::newRow("refused") << 500 << QByteArray("[oops") << QString();
    }
    void privateKeyAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        pairAliceAndDave();
        QVERIFY(m_peer.script({"GET", kKeysPath, status, {}, answer, {}}).ok());
        const auto result = update({entry(QStringLiteral("sso"), QStringLiteral("alice")), entry(QStringLiteral("totp"), QStringLiteral("dave"))});
        QCOMPARE(m_net->requests(kKeysPath).size(), 1);
        const auto posted = m_net->requests(kUpdatePath);
        if (!error.isEmpty()) {
            QVERIFY(!result.ok());
            QVERIFY2(result.error().message.contains(error), qPrintable(result.error().message));
            QCOMPARE(posted.size(), 0);
            QVERIFY(m_saved.isEmpty());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result ? QString() : result.error().message));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted[0].value(QStringLiteral("body")).toString(),
                 QStringLiteral(R"({"oldToken":"old-token","newToken":"new-token","updates":[{"username":"dave","pairingType":"mfa"}]})"));
        QVERIFY(!saved(QStringLiteral("alice")));
    }

    // Only a pairing reported unchanged as an encryption pairing (or with no type) keeps its
    // stored device key; an answer that cannot be read changes nothing in that choice, and says so.
    void unaffectedPairings_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("aliceRekeyed");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("all taken") << QByteArray(R"({"affected":[{"keyHandle":"k"}],"unaffected":[]})") << true << false;
        QTest::newRow("alice unchanged") << QByteArray(R"({"unaffected":[{"username":"alice","reason":"stale","pairingType":"encryption"}]})")
                                         << false << false;
        QTest::newRow("alice unchanged, no type") << QByteArray(R"({"unaffected":[{"username":"alice"}]})") << false << false;
        QTest::newRow("alice's multi-factor pairing unchanged")
            << QByteArray(R"({"unaffected":[{"username":"alice","pairingType":"mfa"}]})") << true << false;
        QTest::newRow("no list") << QByteArray(R"({"affected":[]})") << true << false;
        QTest::newRow("not JSON") << QByteArray("done") << true << true;
        QTest::newRow("a list that is no list") << QByteArray(R"({"unaffected":"alice"})") << true << true;
    }
    void unaffectedPairings()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, aliceRekeyed);
        QFETCH(bool, unreadable);
        pairAliceAndDave();
        QVERIFY(m_peer.script({"POST", kUpdatePath, 200, {}, answer, {}}).ok());
        const auto result = update({entry(QStringLiteral("sso"), QStringLiteral("alice")), entry(QStringLiteral("totp"), QStringLiteral("dave"))});
        QVERIFY2(result.ok(), qPrintable(result ? QString() : result.error().message));
        QCOMPARE(result->answer, std::optional<QString>(QString::fromUtf8(answer)));
        QCOMPARE(saved(QStringLiteral("alice")), aliceRekeyed);
        QVERIFY(saved(QStringLiteral("dave")));
        QCOMPARE(NetFixture::logText().contains(QLatin1String("The token update's answer cannot be read")), unreadable);
    }
};

KORVANE_TEST_MAIN(TestPushTokenUpdate)
#include "tst_pushtokenupdate.moc"
