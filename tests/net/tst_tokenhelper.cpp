// The token store against the local peer's identity and server token services: renewal 30
// seconds before expiry, one grant for concurrent look-ups, the silent sign-in after a refused
// refresh token, the account keys a Personal refresh keeps, what counts as a successful refresh,
// sign-out that always deletes locally, and the app-wide token set.
#include "net/AsyncLock.h"
#include "net/Jwt.h"
#include "net/OstrelHelper.h"
#include "net/TokenHelper.h"
#include "storage/KorvaneSecureStorage.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QCoroTimer>
#include <QUrlQuery>

using namespace korvane;
using namespace korvane::test;

namespace {

QString formValue(const QJsonObject& request, const QString& name)
{
    return QUrlQuery(request.value(QStringLiteral("body")).toString()).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

class TestTokenHelper : public PeerTest {
    Q_OBJECT
private:
    ManualClock m_clock;
    std::unique_ptr<TokenHelper> m_tokens;

    std::int64_t now() const { return m_clock.micros / 1000; }
    QJsonObject businessRecord(std::int64_t secondsLeft, const QString& refreshToken)
    {
        return {{QStringLiteral("accessToken"), accessTokenExpiringIn(now(), secondsLeft)},
                {QStringLiteral("refreshToken"), refreshToken},
                {QStringLiteral("idToken"), QStringLiteral("the-id-token")},
                {QStringLiteral("companyKey"), QStringLiteral("the-company-key")}};
    }

    Clock fixtureClock() override { return m_clock.clock(); }
    void setUpTest() override
    {
        // On a whole second, so a token's expiry in seconds lands exactly where the test puts it.
        m_clock.micros = QDateTime::currentSecsSinceEpoch() * 1'000'000;
        context().signInPollInterval = std::chrono::milliseconds(20);
        m_tokens = std::make_unique<TokenHelper>(context());
        m_net->addBusinessSpace(QStringLiteral("biz-1"), m_net->peerHost());
    }
    void tearDownTest() override { m_tokens.reset(); }

private Q_SLOTS:
    void businessTokenIsRenewedThirtySecondsBeforeExpiry_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<bool>("renewed");
        QTest::newRow("31 s left") << 31 << false;
        QTest::newRow("30 s left") << 30 << false;
        QTest::newRow("29 s left") << 29 << true;
        QTest::newRow("expired") << -100 << true;
    }
    void businessTokenIsRenewedThirtySecondsBeforeExpiry()
    {
        QFETCH(int, secondsLeft);
        QFETCH(bool, renewed);
        const QJsonObject stored = businessRecord(secondsLeft, identityRefreshToken());
        m_net->storeRecord(QStringLiteral("biz-1"), stored);
        const auto record = run(m_tokens->getTokens(QStringLiteral("biz-1"), ApplicationType::PasswordBrimvale));
        QVERIFY(record);
        const auto grants = m_net->requests(QStringLiteral("/auth/token"));
        QCOMPARE(grants.size(), renewed ? 1 : 0);
        if (!renewed) {
            QCOMPARE(record->object(), stored);
            return;
        }
        QCOMPARE(formValue(grants[0], QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        QCOMPARE(formValue(grants[0], QStringLiteral("refresh_token")), stored.value(QStringLiteral("refreshToken")).toString());
        QCOMPARE(formValue(grants[0], QStringLiteral("client_id")), QStringLiteral("korvane-desktop"));
        QCOMPARE(NetFixture::headersNamed(grants[0], {QStringLiteral("Accept"), QStringLiteral("Content-Type")}),
                 (QList<QPair<QString, QString>>{{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}}));
        QVERIFY(record->text(QStringLiteral("accessToken")) != stored.value(QStringLiteral("accessToken")).toString());
        QVERIFY(record->text(QStringLiteral("refreshToken")) != stored.value(QStringLiteral("refreshToken")).toString());
        // The identity service's answer brings a new id token, which replaces the stored one.
        const auto idClaims = Jwt::claims(record->text(QStringLiteral("idToken")).value_or(QString()));
        QVERIFY(idClaims.ok());
        QCOMPARE(idClaims->value(QStringLiteral("typ")).toString(), QStringLiteral("id"));
        QCOMPARE(record->text(QStringLiteral("companyKey")), QStringLiteral("the-company-key"));
        QCOMPARE(record->object().keys().size(), 4);
    }

    void refreshAnswersTrueOnlyForAGoodOrStoredToken_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<bool>("withRefreshToken");
        QTest::addColumn<int>("answerStatus");
        QTest::addColumn<QString>("answerBody");
        QTest::addColumn<bool>("expected");
        QTest::newRow("still good") << 300 << true << 0 << QString() << true;
        QTest::newRow("expired, no refresh token") << -5 << false << 0 << QString() << false;
        QTest::newRow("renewed") << -5 << true << 0 << QString() << true;
        QTest::newRow("200 without tokens") << -5 << true << 200 << QStringLiteral(R"({"access_token":"a","note":"x"})") << false;
        QTest::newRow("refused") << -5 << true << 500 << QStringLiteral("{}") << false;
    }
    void refreshAnswersTrueOnlyForAGoodOrStoredToken()
    {
        QFETCH(int, secondsLeft);
        QFETCH(bool, withRefreshToken);
        QFETCH(int, answerStatus);
        QFETCH(QString, answerBody);
        QFETCH(bool, expected);
        QJsonObject stored = businessRecord(secondsLeft, identityRefreshToken());
        if (!withRefreshToken)
            stored.remove(QStringLiteral("refreshToken"));
        m_net->storeRecord(QStringLiteral("biz-1"), stored);
        if (answerStatus)
            QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), answerStatus, {}, answerBody.toUtf8(), {}}).ok());
        QCOMPARE(run(m_tokens->refreshAccessToken(QStringLiteral("biz-1"))), expected);
        if (answerStatus == 200) {
            // The answer is logged without its token values.
            const QString log = NetFixture::logText();
            QVERIFY2(log.contains(QLatin1String(R"(BODY EMPTY, Error: {"note":"x"} . Code: 200)")), qPrintable(log));
            QCOMPARE(m_net->storedRecord(QStringLiteral("biz-1")), stored);
        }
    }

    // A token the client cannot read (not a JWT) is good for the lifetime its answer named:
    // without it every look-up would refresh again.
    void opaqueTokenKeepsTheLifetimeOfItsAnswer_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Business space") << int(ApplicationType::PasswordBrimvale);
        QTest::newRow("Personal space") << int(ApplicationType::Personal);
    }
    void opaqueTokenKeepsTheLifetimeOfItsAnswer()
    {
        QFETCH(int, type);
        const QString id = type == int(ApplicationType::Personal) ? QStringLiteral("per-1") : QStringLiteral("biz-1");
        if (type == int(ApplicationType::Personal))
            m_net->addPersonalSpace(id, false);
        m_net->storeRecord(id, businessRecord(-10, QStringLiteral("rt-1")));
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 200, {},
                               R"({"access_token":"at-opaque-1","refresh_token":"rt-2","token_type":"Bearer","expires_in":3600})", 1})
                    .ok());
        const QString jwt = accessTokenExpiringIn(now(), 7200);
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 200, {},
                               QJsonDocument(QJsonObject{{QStringLiteral("access_token"), jwt}, {QStringLiteral("refresh_token"), QStringLiteral("rt-3")},
                                                         {QStringLiteral("expires_in"), 3600}})
                                   .toJson(QJsonDocument::Compact),
                               1})
                    .ok());

        const auto first = run(m_tokens->getTokens(id, ApplicationType(type)));
        QVERIFY(first);
        QCOMPARE(first->text(QStringLiteral("accessToken")), QStringLiteral("at-opaque-1"));
        QCOMPARE(first->accessTokenExpiryMillis(), std::optional<std::int64_t>(now() + 3600 * 1000));
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);

        // Later look-ups within the lifetime send nothing.
        m_clock.advanceSeconds(3600 - 31);
        QCOMPARE(run(m_tokens->getTokens(id, ApplicationType(type)))->text(QStringLiteral("accessToken")), QStringLiteral("at-opaque-1"));
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);

        // 30 seconds before its end it is renewed like any token; a readable token brings its own
        // expiry, and the lifetime kept for the opaque one goes.
        m_clock.advanceSeconds(2);
        const auto renewed = run(m_tokens->getTokens(id, ApplicationType(type)));
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 2);
        QCOMPARE(formValue(m_net->requests(QStringLiteral("/auth/token")).at(1), QStringLiteral("refresh_token")), QStringLiteral("rt-2"));
        QCOMPARE(renewed->text(QStringLiteral("accessToken")), jwt);
        QVERIFY(!m_net->storedRecord(id).contains(TokenRecord::kAccessTokenExpiresAt));
    }

    void refreshStoresANewIdToken_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("answerHasIdToken");
        QTest::newRow("Business, new id token") << int(ApplicationType::PasswordBrimvale) << true;
        QTest::newRow("Business, no id token in the answer") << int(ApplicationType::PasswordBrimvale) << false;
        QTest::newRow("Personal, new id token") << int(ApplicationType::Personal) << true;
        QTest::newRow("Personal, no id token in the answer") << int(ApplicationType::Personal) << false;
    }
    void refreshStoresANewIdToken()
    {
        QFETCH(int, type);
        QFETCH(bool, answerHasIdToken);
        const QString id = type == int(ApplicationType::Personal) ? QStringLiteral("per-1") : QStringLiteral("biz-1");
        if (type == int(ApplicationType::Personal))
            m_net->addPersonalSpace(id, false);
        m_net->storeRecord(id, businessRecord(-10, QStringLiteral("rt-1")));
        QJsonObject answer{{QStringLiteral("access_token"), accessTokenExpiringIn(now(), 3600)}, {QStringLiteral("refresh_token"), QStringLiteral("rt-2")}};
        if (answerHasIdToken)
            answer.insert(QStringLiteral("id_token"), QStringLiteral("the-new-id-token"));
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 200, {}, QJsonDocument(answer).toJson(QJsonDocument::Compact), 1}).ok());

        const auto record = run(m_tokens->getTokens(id, ApplicationType(type)));
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);
        QVERIFY(record);
        QCOMPARE(record->text(QStringLiteral("idToken")), answerHasIdToken ? QStringLiteral("the-new-id-token") : QStringLiteral("the-id-token"));
        QCOMPARE(record->text(QStringLiteral("refreshToken")), QStringLiteral("rt-2"));
        QCOMPARE(record->text(QStringLiteral("companyKey")), QStringLiteral("the-company-key"));
    }

    void concurrentLookupsSendOneGrant()
    {
        m_net->storeRecord(QStringLiteral("biz-1"), businessRecord(10, identityRefreshToken()));
        auto first = m_tokens->getTokens(QStringLiteral("biz-1"), ApplicationType::PasswordBrimvale);
        auto second = m_tokens->getTokens(QStringLiteral("biz-1"), ApplicationType::PasswordBrimvale);
        const auto a = run(std::move(first));
        const auto b = run(std::move(second));
        QVERIFY(a && b);
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);
        QCOMPARE(a->text(QStringLiteral("accessToken")), b->text(QStringLiteral("accessToken")));
        QVERIFY(m_tokens->isStillGood(b->text(QStringLiteral("accessToken"))));
    }

    void lockServesWaitersInArrivalOrder()
    {
        AsyncLock lock;
        QStringList order;
        const auto worker = [&](QString name) -> QCoro::Task<> {
            AsyncLock::Guard guard = co_await lock.lock();
            order.append(name + QStringLiteral("+"));
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            order.append(name + QStringLiteral("-"));
        };
        auto a = worker(QStringLiteral("a"));
        auto b = worker(QStringLiteral("b"));
        auto c = worker(QStringLiteral("c"));
        QCOMPARE(lock.waiting(), std::size_t(2));
        run(std::move(a));
        run(std::move(b));
        run(std::move(c));
        QCOMPARE(order, (QStringList{"a+", "a-", "b+", "b-", "c+", "c-"}));
        QVERIFY(!lock.isLocked());
    }

    void refusedRefreshTokenStartsOneSilentSignIn()
    {
        m_net->storeRecord(QStringLiteral("biz-1"), businessRecord(-10, QStringLiteral("invalid")));
        QList<QUrl> pages;
        m_net->browser().onOpen = [&](const QUrl& url) { pages.append(url); };

        QCOMPARE(run(m_tokens->refreshAccessToken(QStringLiteral("biz-1"))), false);
        QVERIFY(NetFixture::logText().contains(QLatin1String("biz-1: Token error, silent refresh..")));
        QCOMPARE(pages.size(), 1);
        QVERIFY(m_tokens->isSilentAuthOngoing().contains(qMakePair(true, QStringLiteral("biz-1"))));
        const auto authorizations = m_net->requests(QStringLiteral("/auth/device-authorization"));
        QCOMPARE(authorizations.size(), 1);
        QCOMPARE(formValue(authorizations[0], QStringLiteral("login_hint")), QStringLiteral("user@korvane.test"));

        // Refused again while it runs: no second sign-in.
        QCOMPARE(run(m_tokens->refreshAccessToken(QStringLiteral("biz-1"))), false);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(m_net->requests(QStringLiteral("/auth/device-authorization")).size(), 1);

        // The user completes the page: the new tokens are stored with the carried company key. The
        // clock moves on, so a poll that was answered "pending" before is followed by another.
        QVERIFY(m_net->decide(pages.first(), true).ok());
        m_clock.advanceSeconds(1);
        QTRY_VERIFY(m_tokens->isSilentAuthOngoing().isEmpty());
        const QJsonObject stored = m_net->storedRecord(QStringLiteral("biz-1"));
        QCOMPARE(stored.value(QStringLiteral("companyKey")).toString(), QStringLiteral("the-company-key"));
        QVERIFY(Jwt::claims(stored.value(QStringLiteral("idToken")).toString()).ok());
        QVERIFY(stored.value(QStringLiteral("refreshToken")).toString() != QLatin1String("invalid"));
        QVERIFY(NetFixture::logText().contains(QLatin1String("biz-1: Silent refresh done: true")));
    }

    void silentSignInForAnUnknownSpaceSendsNothing()
    {
        run(m_tokens->initSilentDesktop(QStringLiteral("no-such-space"), QStringLiteral("k")));
        QVERIFY(m_tokens->isSilentAuthOngoing().isEmpty());
        QCOMPARE(m_net->requests().size(), 0);
    }

    void personalRefreshKeepsTheAccountKeys()
    {
        m_net->addPersonalSpace(QStringLiteral("per-1"));
        QJsonObject stored = {{QStringLiteral("accessToken"), accessTokenExpiringIn(now(), 5)},
                              {QStringLiteral("refreshToken"), identityRefreshToken()},
                              {QStringLiteral("idToken"), QStringLiteral("id")},
                              {QStringLiteral("masterKey"), QStringLiteral("m")},
                              {QStringLiteral("personalKey"), QStringLiteral("p")},
                              {QStringLiteral("privateKeyDk"), QStringLiteral("pdk")},
                              {QStringLiteral("emergencyDk"), QStringLiteral("edk")},
                              {QStringLiteral("pubKey"), QStringLiteral("pub")},
                              {QStringLiteral("privateKey"), QStringLiteral("priv")}};
        m_net->storeRecord(QStringLiteral("per-1"), stored);
        // No type: the selected space (the Personal one) decides which refresh runs.
        const auto record = run(m_tokens->getTokens(QStringLiteral("per-1")));
        QVERIFY(record);
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);
        for (const char* key : {"masterKey", "personalKey", "privateKeyDk", "emergencyDk", "pubKey", "privateKey"})
            QCOMPARE(record->text(QLatin1String(key)), stored.value(QLatin1String(key)).toString());
        QVERIFY(record->text(QStringLiteral("accessToken")) != stored.value(QStringLiteral("accessToken")).toString());
        // The identity service's answer carries a new id token, which replaces the stored one.
        QVERIFY(Jwt::claims(record->text(QStringLiteral("idToken")).value_or(QString())).ok());
    }

    void offlineRefreshesSendNothing()
    {
        m_net->context().isOfflineSource = [] { return true; };
        m_net->storeRecord(QStringLiteral("biz-1"), businessRecord(-10, identityRefreshToken()));
        m_net->addPersonalSpace(QStringLiteral("per-1"), false);
        m_net->storeRecord(QStringLiteral("per-1"), businessRecord(-10, identityRefreshToken()));
        QCOMPARE(run(m_tokens->refreshAccessToken(QStringLiteral("biz-1"))), false);
        QCOMPARE(run(m_tokens->refreshAccessTokenPersonal(QStringLiteral("per-1"))), false);
        QCOMPARE(m_net->requests().size(), 0);
    }

    void serverRefreshStoresOnlyAWholeTokenSet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("expected");
        QTest::newRow("issued by the server") << 0 << QString() << true;
        QTest::newRow("empty body") << 200 << QString() << false;
        QTest::newRow("no id token") << 200 << QStringLiteral(R"({"access_token":"a","refresh_token":"r"})") << false;
        QTest::newRow("refused") << 400 << QStringLiteral(R"({"error":"invalid_grant"})") << false;
    }
    void serverRefreshStoresOnlyAWholeTokenSet()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, expected);
        const auto space = m_net->addServerSpace(QStringLiteral("srv-1"), QStringLiteral("https://%1/pelm/").arg(m_net->peerHost()));
        const QJsonObject stored = businessRecord(-10, serverRefreshToken());
        m_net->storeRecord(QStringLiteral("srv-1"), stored);
        if (status)
            QVERIFY(m_peer.script({"POST", QStringLiteral("/pelm/api/connect/token"), status, {}, body.toUtf8(), {}}).ok());
        run(m_tokens->getTokens(QStringLiteral("srv-1"), ApplicationType::Pelm));
        QCOMPARE(m_net->requests(QStringLiteral("/pelm/api/connect/token")).size(), 1);
        QCOMPARE(m_tokens->appTokenValidity(QStringLiteral("srv-1")), std::optional<bool>(expected));
        const QJsonObject after = m_net->storedRecord(QStringLiteral("srv-1"));
        QCOMPARE(after == stored, !expected);
        if (expected)
            QCOMPARE(after.keys(), (QStringList{"accessToken", "idToken", "refreshToken"}));
    }

    void signOutAlwaysDeletesLocally_data()
    {
        QTest::addColumn<bool>("identityReachable");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("signOuts");
        QTest::newRow("Business, identity service answers") << true << int(ApplicationType::PasswordBrimvale) << 1;
        QTest::newRow("Business, identity service unreachable") << false << int(ApplicationType::PasswordBrimvale) << 0;
        QTest::newRow("server space: no sign-out") << true << int(ApplicationType::Pelm) << 0;
    }
    void signOutAlwaysDeletesLocally()
    {
        QFETCH(bool, identityReachable);
        QFETCH(int, type);
        QFETCH(int, signOuts);
        const QString idToken = makeTestJwt({{QStringLiteral("typ"), QStringLiteral("id")}, {QStringLiteral("sid"), QStringLiteral("s")}});
        QJsonObject record = businessRecord(600, identityRefreshToken());
        record.insert(QStringLiteral("idToken"), idToken);
        m_net->storeRecord(QStringLiteral("biz-1"), record);
        QVERIFY(m_net->preferences().setValue(QStringLiteral("company-key-biz-1"), QStringLiteral("ZGF0YQ=="), true));
        QVERIFY(m_net->preferences().secureStorage().write(QStringLiteral("other"), QStringLiteral("kept")).ok());
        if (!identityReachable) {
            m_net->env().set(QStringLiteral("PROD_OIDC_URL"), QStringLiteral("127.0.0.1:") + QString::number(closedPort()));
        }
        run(m_tokens->deleteTokens(QStringLiteral("biz-1"), ApplicationType(type)));

        const auto logouts = m_net->requests(QStringLiteral("/auth/logout"));
        QCOMPARE(logouts.size(), signOuts);
        if (signOuts)
            QCOMPARE(logouts[0].value(QStringLiteral("query")).toString(), QStringLiteral("hint_id_token=") + idToken);
        const KorvaneSecureStorage& storage = m_net->preferences().secureStorage();
        QCOMPARE(storage.containsKey(QStringLiteral("biz-1")).value(), false);
        QCOMPARE(storage.containsKey(QStringLiteral("company-key-biz-1")).value(), false);
        QCOMPARE(storage.read(QStringLiteral("other")).value(), std::optional<QString>(QStringLiteral("kept")));
    }

    void logoutWithoutIdTokenSendsNothing()
    {
        OstrelHelper ostrel(m_net->context());
        const auto signedOut = run(ostrel.logout(std::nullopt));
        QVERIFY(signedOut.ok());
        QCOMPARE(*signedOut, false);
        QCOMPARE(m_net->requests().size(), 0);
    }

    void refreshTokensOfEveryBusinessSpaceCanBeInvalidated()
    {
        m_net->addBusinessSpace(QStringLiteral("biz-2"), QStringLiteral("other.example"), false);
        m_net->storeRecord(QStringLiteral("biz-1"), businessRecord(600, QStringLiteral("r1")));
        m_net->storeRecord(QStringLiteral("biz-2"), businessRecord(600, QStringLiteral("r2")));
        run(m_tokens->deleteRefreshTokens());
        for (const QString& id : {QStringLiteral("biz-1"), QStringLiteral("biz-2")}) {
            const QJsonObject record = m_net->storedRecord(id);
            QCOMPARE(record.value(QStringLiteral("refreshToken")).toString(), QStringLiteral("invalid"));
            QCOMPARE(record.value(QStringLiteral("companyKey")).toString(), QStringLiteral("the-company-key"));
        }
    }

    void tokenHandOverOnBehalfOfAnotherDevice()
    {
        const QString accessToken = accessTokenExpiringIn(now(), 600);
        const auto handed = run(m_tokens->connectOnBehalfOf(accessToken));
        QVERIFY(handed.ok() && handed->has_value());
        const auto grants = m_net->requests(QStringLiteral("/auth/token"));
        QCOMPARE(grants.size(), 1);
        QCOMPARE(formValue(grants[0], QStringLiteral("grant_type")), QStringLiteral("on_behalf_of"));
        QCOMPARE(formValue(grants[0], QStringLiteral("access_token")), accessToken);
        const KorvaneSecureStorage& storage = m_net->preferences().secureStorage();
        QCOMPARE(storage.read(QStringLiteral("accessToken")).value(), (*handed)->value(QStringLiteral("access_token")).toString());
        QCOMPARE(storage.read(QStringLiteral("tokenIdOstrel")).value(), (*handed)->value(QStringLiteral("id_token")).toString());
        QCOMPARE(m_net->preferences().integerOr(QStringLiteral("accessTokenTimestamp")), now() + 100000);

        const auto refused = run(m_tokens->connectOnBehalfOf(QStringLiteral("not-a-token")));
        QVERIFY(refused.ok() && !refused->has_value());
        QCOMPARE(run(m_tokens->connectOnBehalfOf(std::nullopt)).value(), std::nullopt);
    }

    void appWideRefreshTokenEndsAtItsEnd()
    {
        QVERIFY(m_tokens->storeTokensInKeychain(std::nullopt,
                                                makeTestJwt({{QStringLiteral("rexp"), double(now() / 1000 - 1)}}), std::nullopt));
        QCOMPARE(m_tokens->getRefreshToken(), std::nullopt);
        QCOMPARE(run(m_tokens->updateUsersToken()).value(), false);
        QCOMPARE(m_net->requests().size(), 0);

        const QString live = identityRefreshToken();
        QVERIFY(m_tokens->storeTokensInKeychain(std::nullopt, live, std::nullopt));
        QCOMPARE(m_tokens->getRefreshToken(), live);
        QCOMPARE(run(m_tokens->updateUsersToken()).value(), true);
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);
        QVERIFY(m_net->preferences().secureStorage().read(QStringLiteral("refreshToken")).value() != live);
    }

    void jwtPayloadReading_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("error");
        QTest::newRow("two parts") << QStringLiteral("a.b") << QStringLiteral("Invalid token");
        QTest::newRow("not Base64") << QStringLiteral("a.!!!.c") << QStringLiteral("Invalid payload");
        QTest::newRow("not an object") << QStringLiteral("a.WzFd.c") << QStringLiteral("Invalid payload");
        QTest::newRow("readable") << makeTestJwt({{QStringLiteral("exp"), 12}}) << QString();
    }
    void jwtPayloadReading()
    {
        QFETCH(QString, token);
        QFETCH(QString, error);
        const auto claims = Jwt::claims(token);
        QCOMPARE(claims.ok(), error.isEmpty());
        if (!claims)
            QCOMPARE(claims.error().message, error);
        else
            QCOMPARE(Jwt::expiryMillis(token), std::optional<std::int64_t>(12000));
    }
};

KORVANE_TEST_MAIN(TestTokenHelper)
#include "tst_tokenhelper.moc"
