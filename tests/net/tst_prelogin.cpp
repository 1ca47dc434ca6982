// The organisation's sign-in demands, the pre-login with its data key, and the identity service's
// public-key look-up, against the local peer over TLS.
#include "net/AuthServiceV3.h"
#include "net/HttpTypes.h"
#include "net/TokenHelper.h"
#include "net/crypto/CryptoUtils.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::test;

namespace {

QString base64UrlNoPadding(const QString& base64)
{
    return CryptoUtils::removeBase64Padding(CryptoUtils::base64UrlSafeEncode(CryptoUtils::decodeBase64(base64).value()));
}

} // namespace

class TestPreLogin : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<TokenHelper> m_tokens;
    std::unique_ptr<AuthServiceV3> m_auth;
    QString m_publicKey;
    QString m_privateKey;
    QByteArray m_dataKey;

    QString sealedDataKey() const
    {
        const auto sealed = CryptoUtils::encryptAssymetric(m_dataKey, CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(m_publicKey)).value());
        return QString::fromLatin1(sealed.value()->toBase64());
    }
    void storeSpaceTokens(const std::optional<QString>& companyKey, const QJsonObject& idClaims = {})
    {
        QJsonObject record{{QStringLiteral("accessToken"), accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 3600)},
                           {QStringLiteral("refreshToken"), identityRefreshToken()},
                           {QStringLiteral("idToken"), makeTestJwt(idClaims)}};
        if (companyKey)
            record.insert(QStringLiteral("companyKey"), *companyKey);
        m_net->storeRecord(QStringLiteral("biz-1"), record);
    }
    void scriptPreLogin(int status, const QByteArray& body, std::optional<int> times = std::nullopt)
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/api/authentication/pre-login"), status, {}, body, times}).ok());
    }
    QByteArray preLoginBody(const QString& encryptedKey) const
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("authenticatedUser"),
                                          QJsonObject{{QStringLiteral("id"), QStringLiteral("user-1")}, {QStringLiteral("vaultId"), QStringLiteral("vault-9")}}},
                                         {QStringLiteral("canUseEmergencyKey"), false},
                                         {QStringLiteral("encryptedBrimvaleKey"), encryptedKey}})
            .toJson(QJsonDocument::Compact);
    }
    std::optional<QString> storedDataKey()
    {
        const auto value = m_net->preferences().getValue(QStringLiteral("company-key-biz-1"), true);
        return value && value->isString() ? std::optional<QString>(value->toString()) : std::nullopt;
    }

    void setUpTest() override
    {
        m_tokens = std::make_unique<TokenHelper>(context());
        m_auth = std::make_unique<AuthServiceV3>(context(), *m_tokens);
        m_net->addBusinessSpace(QStringLiteral("biz-1"), m_net->peerHost());
        const QJsonObject pair = QJsonDocument::fromJson(CryptoUtils::generateKeyPair().value().toUtf8()).object();
        m_publicKey = pair.value(QStringLiteral("publicKey")).toString();
        m_privateKey = pair.value(QStringLiteral("privateKey")).toString();
        m_dataKey = CryptoUtils::generateKey(32).value();
    }

    void tearDownTest() override
    {
        m_auth.reset();
        m_tokens.reset();
    }

private Q_SLOTS:
    // ---- server configuration ------------------------------------------------------------------

    void serverConfigurationOfTheOrganisation()
    {
        const ServerConfigurationOutcome outcome = run(m_auth->getServerConfigurations(m_net->peerHost(), false, false));
        QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
        QVERIFY(outcome.configurations);
        QCOMPARE(outcome.configurations->url, m_net->peerHost());
        QCOMPARE(outcome.configurations->organizationId, QStringLiteral("org-korvane-peer"));
        QCOMPARE(outcome.configurations->encryptionServiceUrl, QStringLiteral("https://") + m_net->peerHost());
        const auto sent = m_net->requests(QStringLiteral("/api/server-configurations"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(!NetFixture::header(sent[0], QStringLiteral("Authorization")));
        QCOMPARE(NetFixture::headersNamed(sent[0], {QStringLiteral("Content-Type"), QStringLiteral("Accept")}),
                 (QList<QPair<QString, QString>>{{"Content-Type", "application/json"}, {"Accept", "application/json, text/plain, */*"}}));
        QCOMPARE(m_net->requests(QStringLiteral("/healthz")).size(), 1);
    }

    void serverConfigurationOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("healthStatus");
        QTest::addColumn<QString>("expect"); // "config", "none", "error", "biometric"
        QTest::newRow("health check other than 204 drops the service") << 200 << QByteArray() << 200 << "config-no-service";
        QTest::newRow("null body") << 200 << QByteArray("null") << 0 << "config-empty";
        QTest::newRow("not found") << 404 << QByteArray("{}") << 0 << "none";
        QTest::newRow("wrong kind of value") << 200 << QByteArray(R"({"forceSSOLogin":"yes"})") << 0 << "error";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << 0 << "error";
        QTest::newRow("forced biometric lock, none set") << 200 << QByteArray(R"({"korvane":{"enforceBiometricLock":true}})") << 0 << "biometric";
    }
    void serverConfigurationOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, healthStatus);
        QFETCH(QString, expect);
        if (!body.isEmpty() || status != 200)
            QVERIFY(m_peer.script({"GET", QStringLiteral("/api/server-configurations"), status, {}, body, {}}).ok());
        if (healthStatus)
            QVERIFY(m_peer.script({"GET", QStringLiteral("/healthz"), healthStatus, {}, "", {}}).ok());
        const ServerConfigurationOutcome outcome = run(m_auth->getServerConfigurations(m_net->peerHost(), false, false));
        if (expect.startsWith(QLatin1String("config"))) {
            QVERIFY(outcome.configurations && !outcome.error);
            QCOMPARE(outcome.configurations->url, m_net->peerHost());
            if (expect == QLatin1String("config-no-service"))
                QCOMPARE(outcome.configurations->encryptionServiceUrl, std::nullopt);
            else
                QCOMPARE(outcome.configurations->encryptionServiceUrl, QString());
            if (expect == QLatin1String("config-empty")) {
                QVERIFY(!outcome.configurations->isLoginViaOrganizationEnabled && !outcome.configurations->forceSSOLogin);
                QCOMPARE(outcome.configurations->organizationId, QString());
            }
        } else if (expect == QLatin1String("none")) {
            QVERIFY(!outcome.configurations && !outcome.error);
        } else if (expect == QLatin1String("biometric")) {
            QVERIFY(!outcome.configurations);
            QCOMPARE(outcome.error, AuthServiceV3::kForcedBiometricLockMessage);
        } else {
            QVERIFY(!outcome.configurations && outcome.error);
        }
    }

    void forcedBiometricLockPassesWithAPin()
    {
        m_net->context().lockingFlagsSource = [] { return LockingFlags{false, true}; };
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/server-configurations"), 200, {}, R"({"korvane":{"enforceBiometricLock":true}})", {}}).ok());
        const ServerConfigurationOutcome outcome = run(m_auth->getServerConfigurations(m_net->peerHost(), false, false));
        QVERIFY(outcome.configurations && !outcome.error);
    }

    void unreachableEncryptionServiceIsAnError()
    {
        const QByteArray body = QStringLiteral("{\"encryptionServiceUrl\":\"https://127.0.0.1:%1\"}").arg(closedPort()).toUtf8();
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/server-configurations"), 200, {}, body, {}}).ok());
        const ServerConfigurationOutcome outcome = run(m_auth->getServerConfigurations(m_net->peerHost(), false, false));
        QVERIFY(!outcome.configurations && outcome.error);
    }

    void domainSuffixIsAppendedOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("addExtension");
        QTest::newRow("name only") << QStringLiteral("127.0.0.1") << true;
        QTest::newRow("already has the suffix") << QStringLiteral("127.0.0.1:%1") << true;
    }
    void domainSuffixIsAppendedOnce()
    {
        QFETCH(QString, address);
        QFETCH(bool, addExtension);
        // The peer's port stands in for the environment's domain suffix.
        const QString suffix = QStringLiteral(":") + QString::number(m_peer.port());
        m_net->env().set(QStringLiteral("PROD_ORGANIZATION_DOMAIN_SUFFIX"), suffix);
        const ServerConfigurationOutcome outcome =
            run(m_auth->getServerConfigurations(address.contains(QLatin1String("%1")) ? address.arg(m_peer.port()) : address, false, addExtension));
        QVERIFY2(outcome.configurations, qPrintable(outcome.error.value_or(QString())));
        QCOMPARE(outcome.configurations->url, QStringLiteral("127.0.0.1") + suffix);
    }

    // ---- pre-login -------------------------------------------------------------------------------

    void preLoginOpensAndKeepsTheDataKey()
    {
        storeSpaceTokens(m_privateKey);
        scriptPreLogin(200, preLoginBody(sealedDataKey()));
        const auto result = run(m_auth->preLogin());
        QVERIFY2(result.ok(), qPrintable(result ? QString() : result.error().message));
        QCOMPARE(result->hasError, std::optional<bool>(false));
        QCOMPARE(result->forbidResultReason, std::nullopt);
        QCOMPARE(storedDataKey(), QString::fromLatin1(m_dataKey.toBase64()));
        QCOMPARE(m_net->database().getBusinessApplication(QStringLiteral("biz-1")).value()->userVaultId, QStringLiteral("vault-9"));
        const auto sent = m_net->requests(QStringLiteral("/api/authentication/pre-login"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(NetFixture::header(sent[0], QStringLiteral("brimvale-platform")), QStringLiteral("10"));
    }

    void encryptionServiceKeyComesFromTheIdToken()
    {
        QVERIFY(m_net->database().getBusinessApplication(QStringLiteral("biz-1")).ok());
        auto space = m_net->database().getBusinessApplication(QStringLiteral("biz-1")).value().value();
        space.useEncryptionService = 1;
        QVERIFY(m_net->database().updateBusinessApplicationById(QStringLiteral("biz-1"), space).ok());
        storeSpaceTokens(m_privateKey, {{QStringLiteral("pid"), QStringLiteral("p-1")},
                                        {QStringLiteral("private_key"), base64UrlNoPadding(sealedDataKey())}});
        scriptPreLogin(200, preLoginBody(QStringLiteral("bm90IHRoZSBrZXk=")));
        const auto result = run(m_auth->preLogin());
        QVERIFY(result.ok());
        QCOMPARE(result->forbidResultReason, std::nullopt);
        QCOMPARE(storedDataKey(), QString::fromLatin1(m_dataKey.toBase64()));
    }

    void dataKeyProblemsAreReasonZero_data()
    {
        QTest::addColumn<bool>("withCompanyKey");
        QTest::addColumn<bool>("sealedForUs");
        QTest::addColumn<bool>("alreadyStored");
        QTest::addColumn<QVariant>("reason");
        QTest::newRow("no company key") << false << true << false << QVariant(0);
        QTest::newRow("key sealed for someone else") << true << false << false << QVariant(0);
        QTest::newRow("key already stored: nothing opened") << true << false << true << QVariant();
    }
    void dataKeyProblemsAreReasonZero()
    {
        QFETCH(bool, withCompanyKey);
        QFETCH(bool, sealedForUs);
        QFETCH(bool, alreadyStored);
        QFETCH(QVariant, reason);
        storeSpaceTokens(withCompanyKey ? std::optional<QString>(m_privateKey) : std::nullopt);
        if (alreadyStored)
            QVERIFY(m_net->preferences().setValue(QStringLiteral("company-key-biz-1"), QStringLiteral("a2VwdA=="), true));
        QString sealed = sealedDataKey();
        if (!sealedForUs) {
            const QJsonObject other = QJsonDocument::fromJson(CryptoUtils::generateKeyPair().value().toUtf8()).object();
            const QByteArray otherKey = CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(other.value(QStringLiteral("publicKey")).toString())).value();
            sealed = QString::fromLatin1(CryptoUtils::encryptAssymetric(m_dataKey, otherKey).value()->toBase64());
        }
        scriptPreLogin(200, preLoginBody(sealed));
        const auto result = run(m_auth->preLogin());
        QVERIFY(result.ok());
        QCOMPARE(result->hasError, std::optional<bool>(false));
        QCOMPARE(result->forbidResultReason, reason.isValid() ? std::optional<std::int64_t>(reason.toInt()) : std::nullopt);
        QCOMPARE(storedDataKey(), alreadyStored ? std::optional<QString>(QStringLiteral("a2VwdA==")) : std::nullopt);
    }

    void refusedPreLogin_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("reason");
        QTest::addColumn<bool>("readable");
        QTest::newRow("reason 2") << QByteArray("2") << QVariant(2) << true;
        QTest::newRow("null") << QByteArray("null") << QVariant() << true;
        QTest::newRow("not a number") << QByteArray("\"two\"") << QVariant() << false;
        QTest::newRow("empty") << QByteArray() << QVariant() << false;
    }
    void refusedPreLogin()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, reason);
        QFETCH(bool, readable);
        storeSpaceTokens(m_privateKey);
        scriptPreLogin(403, body);
        const auto result = run(m_auth->preLogin());
        QCOMPARE(result.ok(), readable);
        if (!readable)
            return;
        QCOMPARE(result->hasError, std::optional<bool>(false));
        QCOMPARE(result->forbidResultReason, reason.isValid() ? std::optional<std::int64_t>(reason.toInt()) : std::nullopt);
        QCOMPARE(result->authenticatedUser, std::nullopt);
    }

    void unauthorizedTwiceRefreshesOnceThenFails()
    {
        // An expired token: it is refreshed once, before the first pre-login; the refresh after the
        // 401 finds the renewed token good and sends nothing more.
        const QString expired = accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), -60);
        const QString refreshToken = identityRefreshToken();
        m_net->storeRecord(QStringLiteral("biz-1"), {{QStringLiteral("accessToken"), expired},
                                                     {QStringLiteral("refreshToken"), refreshToken},
                                                     {QStringLiteral("idToken"), makeTestJwt({})},
                                                     {QStringLiteral("companyKey"), m_privateKey}});
        scriptPreLogin(401, "");
        const auto result = run(m_auth->preLogin());
        QVERIFY(result.ok());
        QCOMPARE(result->hasError, std::optional<bool>(true));

        const auto grants = m_net->requests(QStringLiteral("/auth/token"));
        QCOMPARE(grants.size(), 1);
        const QString grant = grants[0].value(QStringLiteral("body")).toString();
        QVERIFY(grant.startsWith(QLatin1String("grant_type=refresh_token&refresh_token=")));
        QVERIFY(grant.contains(QString::fromLatin1(formEncodeComponent(refreshToken))));

        const QJsonObject stored = m_net->storedRecord(QStringLiteral("biz-1"));
        const QString renewed = stored.value(QStringLiteral("accessToken")).toString();
        QVERIFY(renewed != expired);
        QVERIFY(m_tokens->isStillGood(renewed));
        QVERIFY(stored.value(QStringLiteral("refreshToken")).toString() != refreshToken);
        QCOMPARE(stored.value(QStringLiteral("companyKey")).toString(), m_privateKey);
        // Both pre-login requests carried the renewed token, never the expired one.
        const auto preLogins = m_net->requests(QStringLiteral("/api/authentication/pre-login"));
        QCOMPARE(preLogins.size(), 2);
        for (const auto& request : preLogins)
            QCOMPARE(NetFixture::header(request, QStringLiteral("Authorization")), QStringLiteral("Bearer ") + renewed);
    }

    void unauthorizedThenAcceptedAfterRefresh()
    {
        storeSpaceTokens(m_privateKey);
        scriptPreLogin(401, "", 1);
        scriptPreLogin(200, preLoginBody(sealedDataKey()));
        const auto result = run(m_auth->preLogin());
        QVERIFY(result.ok());
        QCOMPARE(result->hasError, std::optional<bool>(false));
        QCOMPARE(storedDataKey(), QString::fromLatin1(m_dataKey.toBase64()));
    }

    void offlinePreLoginIsAnErrorResult()
    {
        storeSpaceTokens(m_privateKey);
        m_net->context().isOfflineSource = [] { return true; };
        const auto result = run(m_auth->preLogin());
        QVERIFY(result.ok());
        QCOMPARE(result->hasError, std::optional<bool>(true));
        QCOMPARE(m_net->requests().size(), 0);
        QCOMPARE(storedDataKey(), std::nullopt);
    }

    // ---- public keys -------------------------------------------------------------------------------

    void publicKeyOfAKnownUser()
    {
        storeSpaceTokens(m_privateKey);
        // The identity service knows a user once it has issued tokens for the account.
        QVERIFY(run(m_tokens->connectOnBehalfOf(accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 600,
                                                                      QStringLiteral("colleague+1@korvane.test"))))
                    ->has_value());
        OstrelService ostrel(m_net->context(), *m_tokens);
        const auto found = run(ostrel.getUserPublicKey(QStringLiteral("colleague+1@korvane.test")));
        QVERIFY(found.ok() && found->has_value());
        QVERIFY((*found)->userId && (*found)->pubkey);
        QCOMPARE(CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(*(*found)->pubkey)).value().size(), 32);
        const auto sent = m_net->requests(QStringLiteral("/api/v1/users/pubkey"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("query")).toString(), QStringLiteral("username=colleague%2B1%40korvane.test"));
        QCOMPARE(NetFixture::header(sent[0], QStringLiteral("brimvale-platform")), QStringLiteral("4"));
        QVERIFY(NetFixture::header(sent[0], QStringLiteral("Authorization")).value_or(QString()).startsWith(QLatin1String("Bearer ey")));

        const auto missing = run(ostrel.getUserPublicKey(QStringLiteral("nobody@korvane.test")));
        QVERIFY(missing.ok() && !missing->has_value());
    }

    void publicKeyAnswerReading()
    {
        QCOMPARE(OstrelUserProvisionResponse::fromJson({}).value(), OstrelUserProvisionResponse{});
        QVERIFY(!OstrelUserProvisionResponse::fromJson({{QStringLiteral("pubkey"), 3}}).ok());
        const OstrelUserProvisionResponse response{QStringLiteral("u"), std::nullopt};
        QCOMPARE(response.toJson(), QByteArray(R"({"userId":"u","pubkey":null})"));
        QCOMPARE(OstrelUserProvisionResponse{}.toJson(), QByteArray(R"({"userId":null,"pubkey":null})"));
        const OstrelUserProvisionResponse escaped{QStringLiteral("i\"d"), QStringLiteral("k\u00e9")};
        QCOMPARE(escaped.toJson(), QStringLiteral("{\"userId\":\"i\\\"d\",\"pubkey\":\"k\u00e9\"}").toUtf8());
        QCOMPARE(response.toString(), QStringLiteral("User id: u pubKey: null"));
    }
};

KORVANE_TEST_MAIN(TestPreLogin)
#include "tst_prelogin.moc"
