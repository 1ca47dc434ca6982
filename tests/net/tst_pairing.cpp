// Push-approval pairing against the local identity service: the multi-factor pairing (only with
// the configured identity service), the single-sign-on pairing with the device key, and the token
// update that re-encrypts the single-sign-on private keys and rewrites only the entries whose own
// update the identity service took.
#include "net/OidcService.h"
#include "net/OstrelHelper.h"
#include "net/crypto/CryptoUtils.h"
#include "storage/KorvaneSecureStorage.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QUrlQuery>

using namespace korvane;
using namespace korvane::test;

namespace {

QByteArray decodePadded(const QString& text)
{
    return CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(text)).value();
}

} // namespace

class TestPairing : public PeerTest {
    Q_OBJECT
private:
    QByteArray m_spaceKey;
    QList<records::AuthenticatorEntry> m_saved;

    QString spaceKeyText() const { return QString::fromLatin1(m_spaceKey.toBase64()); }
    QString encrypted(const QString& text) const { return CryptoUtils::encryptData(text, m_spaceKey).value().value(); }
    QString decrypted(const std::optional<QString>& text) const
    {
        return text ? CryptoUtils::decryptData(*text, m_spaceKey).value().value_or(QString()) : QString();
    }
    QByteArray storedDeviceKey()
    {
        const auto stored = m_net->preferences().secureStorage().read(QStringLiteral("deviceKey")).value();
        return stored ? QByteArray::fromBase64(stored->toLatin1()) : QByteArray();
    }
    records::AuthenticatorEntry entry(const QString& type, const QString& account, int push, const QByteArray& deviceKey = {})
    {
        records::AuthenticatorEntry e;
        e.id = account;
        e.type = type;
        e.account = account;
        e.push = push;
        e.token = encrypted(QStringLiteral("old-token"));
        if (!deviceKey.isEmpty())
            e.deviceKey = encrypted(QString::fromLatin1(deviceKey.toBase64()));
        return e;
    }
    const records::AuthenticatorEntry* saved(const QString& account) const
    {
        for (const auto& e : m_saved) {
            if (e.account == account)
                return &e;
        }
        return nullptr;
    }

    void setUpTest() override
    {
        m_spaceKey = CryptoUtils::generateKey(32).value();
        m_saved.clear();
        context().updateAuthenticatorEntry = [this](records::AuthenticatorEntry e) -> QCoro::Task<bool> {
            m_saved.append(e);
            co_return true;
        };
    }

private Q_SLOTS:

    void multiFactorPairingSendsTheDeviceToken_data()
    {
        QTest::addColumn<QString>("deviceToken");
        QTest::newRow("no token registered") << QString();
        QTest::newRow("registered token") << QStringLiteral("push-123");
    }
    void multiFactorPairingSendsTheDeviceToken()
    {
        QFETCH(QString, deviceToken);
        if (!deviceToken.isEmpty())
            QVERIFY(m_net->preferences().setPlainValue(QStringLiteral("deviceToken"), deviceToken));
        OidcService oidc(m_net->context());
        QCOMPARE(run(oidc.pairDevice(QStringLiteral("dave.7"))).value(), true);
        const auto sent = m_net->requests(QStringLiteral("/api/v1/rht/pair/dave.7"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("body")).toString(),
                 QStringLiteral(R"({"device_type":"ios","device_token":"%1","korvaneVersion":"%2")").arg(deviceToken, NetContext::appVersion())
                     + QLatin1Char('}'));
    }

    void multiFactorPairingRefusedIsFalse()
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/api/v1/rht/pair/x"), 201, {}, "", {}}).ok());
        OidcService oidc(m_net->context());
        QCOMPARE(run(oidc.pairDevice(QStringLiteral("x"))).value(), false);
        QVERIFY(NetFixture::logText().contains(QLatin1String("Error in process to pair device. Code: 201")));
    }

    void pairingLinkOnlyReachesTheIdentityService_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("error");
        QTest::newRow("identity service, other port") << QStringLiteral("https://127.0.0.1:9/pair/dave.1") << true << false << false;
        QTest::newRow("another host") << QStringLiteral("https://collector.example/pair/dave.1") << false << true << false;
        QTest::newRow("no pairing code") << QStringLiteral("https://127.0.0.1/pair") << false << false << true;
    }
    void pairingLinkOnlyReachesTheIdentityService()
    {
        QFETCH(QString, link);
        QFETCH(bool, sent);
        QFETCH(bool, dialog);
        QFETCH(bool, error);
        QVERIFY(m_net->preferences().setPlainValue(QStringLiteral("deviceToken"), QStringLiteral("secret-push-token")));
        QStringList dialogs;
        OidcService oidc(m_net->context());
        const auto done = run(oidc.pairDeviceWithUrl(link, [&](const QString& message) { dialogs.append(message); }));
        QCOMPARE(!done.ok(), error);
        QCOMPARE(m_net->requests(QStringLiteral("/api/v1/rht/pair/dave.1")).size(), sent ? 1 : 0);
        QCOMPARE(m_net->requests().size(), sent ? 1 : 0);
        QCOMPARE(dialogs, dialog ? QStringList{OidcService::kPairingError} : QStringList{});
    }

    void singleSignOnPairingKeepsOnlyTheDeviceKey_data()
    {
        QTest::addColumn<bool>("keyStored");
        QTest::newRow("first pairing makes the key") << false;
        QTest::newRow("a stored key is used") << true;
    }
    void singleSignOnPairingKeepsOnlyTheDeviceKey()
    {
        QFETCH(bool, keyStored);
        const QByteArray existing = CryptoUtils::generateKey(128).value();
        if (keyStored)
            QVERIFY(m_net->preferences().secureStorage().write(QStringLiteral("deviceKey"), QString::fromLatin1(existing.toBase64())).ok());
        QVERIFY(m_net->preferences().setPlainValue(QStringLiteral("deviceToken"), QStringLiteral("push-token-7")));
        OidcService oidc(m_net->context());
        QCOMPARE(run(oidc.pairDeviceSsoWithUrl(QStringLiteral("korvane://pair?authn_code=alice%40korvane.test.42"))).value(), true);
        const QByteArray deviceKey = storedDeviceKey();
        QCOMPARE(deviceKey.size(), OidcService::kDeviceKeyBytes);
        if (keyStored)
            QCOMPARE(deviceKey, existing);
        QVERIFY(m_net->preferences().getValueBool(QStringLiteral("isPairingSso")));

        const auto sent = m_net->requests(QStringLiteral("/auth-encryption-context/authenticator-context"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QUrlQuery(sent[0].value(QStringLiteral("query")).toString()).queryItemValue(QStringLiteral("authn_code"), QUrl::FullyDecoded),
                 QStringLiteral("alice@korvane.test.42"));
        QCOMPARE(NetFixture::header(sent[0], QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(sent[0].value(QStringLiteral("body")).toString().toUtf8()).object();
        QCOMPARE(body.keys().size(), 5);
        // The exact text: the keys in this order, the version and device token as sent.
        QCOMPARE(sent[0].value(QStringLiteral("body")).toString(),
                 QStringLiteral(R"({"pubkey":"%1","encryptedPrivateKey":"%2","deviceType":"IOS","deviceToken":"%3","korvaneVersion":"%4"})")
                     .arg(body.value(QStringLiteral("pubkey")).toString(), body.value(QStringLiteral("encryptedPrivateKey")).toString(),
                          QStringLiteral("push-token-7"), NetContext::appVersion()));
        QCOMPARE(body.value(QStringLiteral("deviceType")).toString(), QStringLiteral("IOS"));
        QVERIFY(!body.value(QStringLiteral("encryptedPrivateKey")).toString().contains(QLatin1Char('=')));
        const auto privateKey = CryptoUtils::decryptAttachment(decodePadded(body.value(QStringLiteral("encryptedPrivateKey")).toString()), deviceKey);
        QVERIFY(privateKey.ok() && privateKey->has_value());
        QCOMPARE((*privateKey)->size(), 32);
    }

    void tokenUpdateRewritesOnlyAcceptedPairings_data()
    {
        QTest::addColumn<bool>("bobReportedUnaffected");
        QTest::newRow("identity service takes every update") << false;
        QTest::newRow("identity service leaves bob's key") << true;
    }
    void tokenUpdateRewritesOnlyAcceptedPairings()
    {
        QFETCH(bool, bobReportedUnaffected);
        // Pairings made earlier on this device under the push token "old-token".
        QVERIFY(m_net->preferences().setPlainValue(QStringLiteral("deviceToken"), QStringLiteral("old-token")));
        OidcService oidc(m_net->context());
        for (const QString& code : {QStringLiteral("alice.1"), QStringLiteral("bob.1")})
            QVERIFY(run(oidc.pairDeviceSsoWithUrl(QStringLiteral("korvane://pair?authn_code=") + code)).value());
        QVERIFY(run(oidc.pairDevice(QStringLiteral("dave.1"))).value());
        const QByteArray oldDeviceKey = storedDeviceKey();
        // The device key is now another one (a new installation of the authenticator).
        const QByteArray newDeviceKey = CryptoUtils::generateKey(128).value();
        QVERIFY(m_net->preferences().secureStorage().write(QStringLiteral("deviceKey"), QString::fromLatin1(newDeviceKey.toBase64())).ok());
        m_net->context().pushTokenSource = [] { return std::optional<QString>(QStringLiteral("new-token")); };

        if (bobReportedUnaffected) {
            QVERIFY(m_peer.script({"POST", QStringLiteral("/api/v1/account/update_korvane_pairings"), 200, {},
                                   R"({"affected":[{"keyHandle":"k"}],"unaffected":[{"username":"bob","reason":"stale","pairingType":"encryption"}]})",
                                   {}})
                        .ok());
        }
        const QList<records::AuthenticatorEntry> entries = {entry(QStringLiteral("sso"), QStringLiteral("alice"), 1, oldDeviceKey),
                                                            entry(QStringLiteral("sso"), QStringLiteral("bob"), 1, oldDeviceKey),
                                                            entry(QStringLiteral("sso"), QStringLiteral("carol"), 1, oldDeviceKey),
                                                            entry(QStringLiteral("totp"), QStringLiteral("dave"), 1),
                                                            entry(QStringLiteral("totp"), QStringLiteral("erin"), 0),
                                                            entry(QStringLiteral("hotp"), QStringLiteral("frank"), 1)};
        OstrelHelper ostrel(m_net->context());
        const QString accessToken = accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 600);
        const auto update = run(ostrel.updatePushNotificationTokens(accessToken, spaceKeyText(), entries));
        QVERIFY2(update.ok(), qPrintable(update ? QString() : update.error().message));
        QVERIFY(update->done);
        QVERIFY(update->answer);

        const auto query = m_net->requests(QStringLiteral("/api/v1/account/korvane_private_keys"));
        QCOMPARE(query.size(), 1);
        QCOMPARE(query[0].value(QStringLiteral("query")).toString(), QStringLiteral("old_token=old-token&usernames=alice%2Cbob%2Ccarol"));
        const auto posted = m_net->requests(QStringLiteral("/api/v1/account/update_korvane_pairings"));
        QCOMPARE(posted.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posted[0].value(QStringLiteral("body")).toString().toUtf8()).object();
        QCOMPARE(body.value(QStringLiteral("oldToken")).toString(), QStringLiteral("old-token"));
        QCOMPARE(body.value(QStringLiteral("newToken")).toString(), QStringLiteral("new-token"));
        const QJsonArray items = body.value(QStringLiteral("updates")).toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].toObject().value(QStringLiteral("username")).toString(), QStringLiteral("alice"));
        QCOMPARE(items[0].toObject().value(QStringLiteral("pairingType")).toString(), QStringLiteral("encryption"));
        QCOMPARE(items[2].toObject(), (QJsonObject{{"username", "dave"}, {"pairingType", "mfa"}}));
        // The re-encrypted private key opens with the new device key.
        const auto reopened = CryptoUtils::decryptAttachment(decodePadded(items[0].toObject().value(QStringLiteral("newEncryptedPrivateKey")).toString()),
                                                             newDeviceKey);
        QVERIFY(reopened.ok() && reopened->has_value());

        // Only the single-sign-on entries whose own update was taken get the new device key.
        QVERIFY(saved(QStringLiteral("alice")));
        QCOMPARE(decrypted(saved(QStringLiteral("alice"))->deviceKey), QString::fromLatin1(newDeviceKey.toBase64()));
        QCOMPARE(saved(QStringLiteral("bob")) != nullptr, !bobReportedUnaffected);
        QVERIFY(!saved(QStringLiteral("carol")));
        QVERIFY(!saved(QStringLiteral("frank")));
        QCOMPARE(decrypted(saved(QStringLiteral("dave"))->token), QStringLiteral("new-token"));
        QCOMPARE(decrypted(saved(QStringLiteral("erin"))->token), QStringLiteral("new-token"));
        QCOMPARE(m_net->preferences().textOr(QStringLiteral("deviceToken")), QStringLiteral("new-token"));
        QCOMPARE(m_net->preferences().plainValue(QStringLiteral("deviceTokenOld")).toString(), QStringLiteral("old-token"));
        QCOMPARE(storedDeviceKey(), newDeviceKey);
    }

    void nothingToUpdate_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("push");
        QTest::newRow("no access token") << false << 1;
        QTest::newRow("no push entry") << true << 0;
    }
    void nothingToUpdate()
    {
        QFETCH(bool, withToken);
        QFETCH(int, push);
        OstrelHelper ostrel(m_net->context());
        const auto update = run(ostrel.updatePushNotificationTokens(withToken ? std::optional<QString>(QStringLiteral("t")) : std::nullopt,
                                                                    spaceKeyText(), {entry(QStringLiteral("totp"), QStringLiteral("dave"), push)}));
        QVERIFY(update.ok());
        QCOMPARE(*update, (PushTokenUpdate{true, std::nullopt}));
        QCOMPARE(m_net->requests().size(), 0);
    }

    void refusedUpdateChangesNothing()
    {
        m_net->context().pushTokenSource = [] { return std::optional<QString>(QStringLiteral("new-token")); };
        QVERIFY(m_peer.script({"POST", QStringLiteral("/api/v1/account/update_korvane_pairings"), 403, {}, "denied", {}}).ok());
        OstrelHelper ostrel(m_net->context());
        const auto update = run(ostrel.updatePushNotificationTokens(accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 600),
                                                                    spaceKeyText(), {entry(QStringLiteral("totp"), QStringLiteral("dave"), 1)}));
        QVERIFY(update.ok());
        QCOMPARE(*update, (PushTokenUpdate{false, std::nullopt}));
        QVERIFY(m_saved.isEmpty());
        QVERIFY(NetFixture::logText().contains(QLatin1String("Erreur syncing: denied")));
        QCOMPARE(m_net->preferences().plainValue(QStringLiteral("deviceToken")), QJsonValue(QJsonValue::Undefined));
    }
};

KORVANE_TEST_MAIN(TestPairing)
#include "tst_pairing.moc"
