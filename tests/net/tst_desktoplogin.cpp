// The device-code sign-in against the local peer: our identity service's own answers (the full
// sign-in, denial) and scripted answers of a standard provider (a lifetime for "expires_in", no
// "interval", "slow_down", final error codes, the completed verification page), the form values
// as they arrive, the expiry and the countdown on a clock the test moves, and the one log line
// that each failure writes.
#include "net/DesktopLoginManager.h"
#include "net/Jwt.h"
#include "net/crypto/CryptoUtils.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>

using namespace korvane;
using namespace korvane::test;

using FormFields = QList<QPair<QString, QString>>;
using Headers = QList<QPair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(FormFields)
Q_DECLARE_METATYPE(Headers)

namespace {

// Values that must never reach the log.
const QString kDeviceCode = QStringLiteral("dc-secret-7f3a90");
const QString kUserCode = QStringLiteral("WDJB-MJHT");
const QString kOpaqueAccess = QStringLiteral("at-opaque-91c2");
const QString kOpaqueRefresh = QStringLiteral("rt-opaque-55d0");

struct Outcome {
    bool success = false;
    std::optional<SignInCredentials> credentials;
    std::optional<QString> applicationId;
    std::optional<QString> companyKey;
};

/// A logged form body as sent pairs: split first, then "+" read as a blank, then percent-decoded.
FormFields formOf(const QJsonObject& request)
{
    const auto decode = [](QString text) { return QUrl::fromPercentEncoding(text.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8()); };
    FormFields fields;
    for (const QString& piece : request.value(QStringLiteral("body")).toString().split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        fields.append({decode(piece.left(equals)), equals < 0 ? QString() : decode(piece.mid(equals + 1))});
    }
    return fields;
}

QString valueOf(const FormFields& fields, const QString& name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// A standard provider's device authorization answer: a lifetime, no "interval".
QJsonObject standardDeviceAnswer()
{
    return {{QStringLiteral("device_code"), kDeviceCode},
            {QStringLiteral("user_code"), kUserCode},
            {QStringLiteral("verification_uri"), QStringLiteral("https://id.example/device")},
            {QStringLiteral("verification_uri_complete"), QString(QStringLiteral("https://id.example/device?user_code=") + kUserCode)},
            {QStringLiteral("expires_in"), 1800}};
}

} // namespace

class TestDesktopLogin : public PeerTest {
    Q_OBJECT
private:
    ManualClock m_clock;
    std::unique_ptr<DesktopLoginManager> m_manager;
    QList<Outcome> m_outcomes;

    SignInResultCallback recorder()
    {
        return [this](bool success, std::optional<SignInCredentials> credentials, std::optional<QString> id,
                      std::optional<QString> key) { m_outcomes.append({success, std::move(credentials), std::move(id), std::move(key)}); };
    }
    FormParams fixedFields() const
    {
        return {{QStringLiteral("login_hint"), QStringLiteral("user@korvane.test")}, {QStringLiteral("prompt"), QStringLiteral("login")}};
    }
    int polls() { return int(m_net->requests(QStringLiteral("/auth/token")).size()); }

    /// The sign-in's time from a clock the test moves, started on the current second (the peer's
    /// own instants stay ahead of it).
    void useManualClock()
    {
        m_clock.micros = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000 * 1000;
        m_net->context().clock = m_clock.clock();
    }
    std::int64_t now() const { return m_clock.micros / 1000; }
    void advanceMillis(std::int64_t millis) { m_clock.micros += millis * 1000; }
    /// Moves the clock past the poll period and waits for the poll that follows.
    void nextPoll()
    {
        const int before = polls();
        m_clock.advanceSeconds(1);
        QTRY_COMPARE(polls(), before + 1);
    }
    /// Lets the poll timer tick several times with the clock standing still.
    static void idleTicks() { QTest::qWait(120); }

    void scriptDeviceAnswer(const QJsonObject& answer)
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/device-authorization"), 200, {}, json(answer), {}}).ok());
    }
    void scriptToken(int status, const QByteArray& body, std::optional<int> times = std::nullopt, const Headers& headers = {})
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), status, headers, body, times}).ok());
    }
    /// The log holds exactly one line of the sign-in; it names `reason` and no code or token.
    void expectOneFailureLine(const QString& reason)
    {
        const QString log = NetFixture::logText();
        QCOMPARE(log.count(QStringLiteral("[Login]")), 1);
        QVERIFY2(log.contains(reason), qPrintable(log));
        for (const QString& secret : {kDeviceCode, kUserCode, kOpaqueAccess, kOpaqueRefresh})
            QVERIFY2(!log.contains(secret), qPrintable(log));
    }

    void setUpTest() override
    {
        context().signInPollInterval = std::chrono::milliseconds(20);
        m_manager = std::make_unique<DesktopLoginManager>(context());
        m_outcomes.clear();
    }
    void tearDownTest() override { m_manager.reset(); }

private Q_SLOTS:
    // ---- the form ----------------------------------------------------------------------------------

    void deviceAuthorizationForm_data()
    {
        QTest::addColumn<FormFields>("parameters");
        QTest::addColumn<FormFields>("callerFields");
        QTest::addColumn<QString>("authType");
        QTest::newRow("caller's pairs in order") << FormFields{{"login_hint", "a@b.c"}, {"prompt", "login"}}
                                                 << FormFields{{"login_hint", "a@b.c"}, {"prompt", "login"}} << "none";
        QTest::newRow("a repeated key keeps its first place, last value")
            << FormFields{{"prompt", "login"}, {"acr_values", "0"}, {"prompt", "select_account"}}
            << FormFields{{"prompt", "select_account"}, {"acr_values", "0"}} << "none";
        QTest::newRow("values keep equals signs, ampersands and plus signs")
            << FormFields{{"public_key", "abc=="}, {"login_hint", "a+b&c@x.org"}}
            << FormFields{{"public_key", "abc=="}, {"login_hint", "a+b&c@x.org"}} << "none";
        QTest::newRow("an empty key names no field") << FormFields{{"", "x"}, {"y", ""}} << FormFields{{"y", ""}} << "none";
        QTest::newRow("a fixed field takes the caller's value in place") << FormFields{{"auth_type", "full"}} << FormFields{} << "full";
    }
    void deviceAuthorizationForm()
    {
        QFETCH(FormFields, parameters);
        QFETCH(FormFields, callerFields);
        QFETCH(QString, authType);
        FormParams given;
        for (const auto& [key, value] : parameters)
            given.set(key, value);
        const FormParams form = DesktopLoginManager::deviceAuthorizationForm(
            QStringLiteral("cid"), {QStringLiteral("openid"), QStringLiteral("email")}, QStringLiteral("https://id.example/op/success?a=b c"),
            given);
        FormFields expected = {{"client_id", "cid"},
                               {"scope", "openid email"},
                               {"redirect_uri", "https://id.example/op/success?a=b%20c"},
                               {"auth_type", authType}};
        expected += callerFields;
        expected.append({QStringLiteral("open_korvane"), QStringLiteral("true")});
        QCOMPARE(form.pairs(), expected);
    }

    void formEncodingKeepsEveryCharacter()
    {
        const FormParams form{{QStringLiteral("login_hint"), QStringLiteral("a+b&c@x.org")},
                              {QStringLiteral("k y"), QStringLiteral("v=1 é")}};
        QCOMPARE(form.encoded(), QByteArray("login_hint=a%2Bb%26c%40x.org&k+y=v%3D1+%C3%A9"));
    }

    // ---- our identity service -------------------------------------------------------------------------

    void pendingPollsThenSuccess()
    {
        // The page is completed at once; the service still says "pending" three times.
        scriptToken(400, R"({"error":"authorization_pending"})", 3);
        m_net->browser().onOpen = [this](const QUrl& page) { QVERIFY(m_net->decide(page, true).ok()); };
        const auto pair = CryptoUtils::generateKeyPair();
        QVERIFY(pair.ok());
        const QJsonObject keys = QJsonDocument::fromJson(pair->toUtf8()).object();
        const QString publicKey = keys.value(QStringLiteral("publicKey")).toString();
        FormParams parameters = fixedFields();
        parameters.set(QStringLiteral("public_key"), publicKey);

        const auto started = run(m_manager->login(recorder(), parameters));
        QVERIFY(started.ok());
        QCOMPARE(m_manager->loginParameters, parameters);
        QTRY_COMPARE(m_outcomes.size(), 1);
        QTest::qWait(100);
        QCOMPARE(m_outcomes.size(), 1);
        const Outcome& outcome = m_outcomes.first();
        QVERIFY(outcome.success);
        QVERIFY(outcome.credentials);
        QCOMPARE(outcome.applicationId, std::nullopt);
        QCOMPARE(outcome.companyKey, std::nullopt);
        QCOMPARE(polls(), 4);
        QVERIFY(!m_manager->isSigningIn());
        QCOMPARE(NetFixture::logText().count(QStringLiteral("[Login]")), 0);

        const auto authorizations = m_net->requests(QStringLiteral("/auth/device-authorization"));
        QCOMPARE(authorizations.size(), 1);
        const FormFields sent = formOf(authorizations[0]);
        QStringList names;
        for (const auto& field : sent)
            names.append(field.first);
        QCOMPARE(names, (QStringList{"client_id", "scope", "redirect_uri", "auth_type", "login_hint", "prompt", "public_key", "open_korvane"}));
        QCOMPARE(sent.at(0).second, QStringLiteral("korvane-desktop"));
        QCOMPARE(sent.at(1).second, QStringLiteral("openid profile email ostrel:user:pubkey ostrel:account:write ostrel:account:read "
                                                   "offline_access ostrel:organization:read ostrel:organization:write"));
        QCOMPARE(NetFixture::header(authorizations[0], QStringLiteral("content-type")), QStringLiteral("application/x-www-form-urlencoded"));

        const FormFields poll = formOf(m_net->requests(QStringLiteral("/auth/token")).first());
        QCOMPARE(poll.value(0), qMakePair(QStringLiteral("client_id"), QStringLiteral("korvane-desktop")));
        QCOMPARE(poll.value(1), qMakePair(QStringLiteral("grant_type"), QStringLiteral("urn:ietf:params:oauth:grant-type:device_code")));
        QCOMPARE(poll.value(2).first, QStringLiteral("device_code"));

        // The id token's user information, and the private key sealed for this sign-in's key pair.
        const auto info = DesktopLoginManager::getUserInfo(*outcome.credentials);
        QVERIFY(info.ok() && info->has_value());
        const QJsonObject claims = QJsonDocument::fromJson((*info)->toUtf8()).object();
        QCOMPARE(claims.keys().size(), 7);
        QCOMPARE(claims.value(QStringLiteral("email")).toString(), QStringLiteral("user@korvane.test"));
        QVERIFY(claims.value(QStringLiteral("picture")).isNull());
        const auto opened = CryptoUtils::decryptAssymetric(claims.value(QStringLiteral("private_key")).toString(),
                                                           keys.value(QStringLiteral("privateKey")).toString());
        QVERIFY(opened.ok() && opened->has_value());
        QCOMPARE(CryptoUtils::decodeBase64(**opened).value().size(), 32);
    }

    void loginHintArrivesAsGiven()
    {
        // Our identity service signs in the account the hint names: its id token carries it back.
        const QString hint = QStringLiteral("a+b&c@x.org");
        m_net->browser().onOpen = [this](const QUrl& page) { QVERIFY(m_net->decide(page, true).ok()); };
        QVERIFY(run(m_manager->login(recorder(), {{QStringLiteral("login_hint"), hint}, {QStringLiteral("prompt"), QStringLiteral("login")}})).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QVERIFY(m_outcomes.first().success);

        const auto authorization = m_net->requests(QStringLiteral("/auth/device-authorization")).value(0);
        QVERIFY(authorization.value(QStringLiteral("body")).toString().contains(QLatin1String("&login_hint=a%2Bb%26c%40x.org&prompt=login&")));
        QCOMPARE(valueOf(formOf(authorization), QStringLiteral("login_hint")), hint);
        const auto claims = Jwt::claims(m_outcomes.first().credentials->idToken.value_or(QString()));
        QVERIFY(claims.ok());
        QCOMPARE(claims->value(QStringLiteral("email")).toString(), hint);
    }

    void deniedSignInEndsAtOnce()
    {
        m_net->browser().onOpen = [this](const QUrl& page) { QVERIFY(m_net->decide(page, false).ok()); };
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QVERIFY(!m_outcomes.first().credentials);
        const int sent = polls();
        QTest::qWait(100);
        QCOMPARE(polls(), sent);
        QCOMPARE(m_outcomes.size(), 1);
        expectOneFailureLine(QStringLiteral("[Login] The token endpoint ended the sign-in: access_denied"));
    }

    // ---- a standard provider's answers -------------------------------------------------------------------

    void standardAnswerOpensTheBestPageAndKeepsTheUserCode_data()
    {
        QTest::addColumn<QStringList>("drop");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("userCode");
        const QString complete = QStringLiteral("https://id.example/device?user_code=") + kUserCode;
        QTest::newRow("the completed page first") << QStringList{} << complete << kUserCode;
        QTest::newRow("the plain page without a completed one") << QStringList{"verification_uri_complete"}
                                                                << QStringLiteral("https://id.example/device") << kUserCode;
        QTest::newRow("the completed page alone") << QStringList{"verification_uri"} << complete << kUserCode;
        QTest::newRow("no user code") << QStringList{"user_code"} << complete << QString();
    }
    void standardAnswerOpensTheBestPageAndKeepsTheUserCode()
    {
        QFETCH(QStringList, drop);
        QFETCH(QString, page);
        QFETCH(QString, userCode);
        QJsonObject answer = standardDeviceAnswer();
        for (const QString& key : drop)
            answer.remove(key);
        scriptDeviceAnswer(answer);
        scriptToken(400, R"({"error":"authorization_pending"})");
        QSignalSpy codes(m_manager.get(), &DesktopLoginManager::userCodeChanged);

        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QCOMPARE(m_net->browser().opened, QList<QUrl>{QUrl(page)});
        QCOMPARE(m_manager->userCode(), userCode);
        QCOMPARE(codes.size(), userCode.isEmpty() ? 0 : 1);
        // No "interval" in the answer: the poll runs all the same.
        QTRY_VERIFY(polls() >= 2);
        QVERIFY(m_manager->isSigningIn());
        QVERIFY(m_outcomes.isEmpty());
    }

    void standardSignInCarriesTheTokenLifetime()
    {
        useManualClock();
        scriptDeviceAnswer(standardDeviceAnswer());
        scriptToken(400, R"({"error":"authorization_pending"})", 1);
        // Some services say "pending" with a 200.
        scriptToken(200, R"({"error":"authorization_pending"})", 1);
        const QString idToken = makeTestJwt({{QStringLiteral("sub"), QStringLiteral("u-1")}, {QStringLiteral("email"), QStringLiteral("a@x.org")}});
        scriptToken(200, json({{QStringLiteral("access_token"), kOpaqueAccess},
                               {QStringLiteral("refresh_token"), kOpaqueRefresh},
                               {QStringLiteral("id_token"), idToken},
                               {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                               {QStringLiteral("expires_in"), 3600}}));

        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(polls(), 1);
        nextPoll();
        QVERIFY(m_outcomes.isEmpty());
        nextPoll();
        QTRY_COMPARE(m_outcomes.size(), 1);
        const Outcome& outcome = m_outcomes.first();
        QVERIFY(outcome.success && outcome.credentials);
        QCOMPARE(outcome.credentials->accessToken, kOpaqueAccess);
        QCOMPARE(outcome.credentials->refreshToken, kOpaqueRefresh);
        QCOMPARE(outcome.credentials->idToken, idToken);
        // A lifetime: an hour from the answer, by the clock.
        QCOMPARE(outcome.credentials->accessTokenExpiresAt, std::optional<std::int64_t>(now() + 3600 * 1000));
        QCOMPARE(m_manager->userCode(), QString());
        QCOMPARE(NetFixture::logText().count(QStringLiteral("[Login]")), 0);
    }

    void slowDownLengthensThePollPeriod()
    {
        useManualClock();
        scriptDeviceAnswer(standardDeviceAnswer());
        scriptToken(400, R"({"error":"slow_down"})", 2);
        scriptToken(400, R"({"error":"authorization_pending"})");
        const std::int64_t base = 20;

        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(polls(), 1);
        QTRY_COMPARE(m_manager->pollPeriodMillis(), base + 5000);
        // The next poll is due one lengthened period after the one that was told to slow down.
        advanceMillis(base + 5000 - 1);
        idleTicks();
        QCOMPARE(polls(), 1);
        advanceMillis(1);
        QTRY_COMPARE(polls(), 2);

        QTRY_COMPARE(m_manager->pollPeriodMillis(), base + 10000);
        advanceMillis(base + 10000 - 1);
        idleTicks();
        QCOMPARE(polls(), 2);
        advanceMillis(1);
        QTRY_COMPARE(polls(), 3);

        // "Pending" keeps the period it has reached.
        advanceMillis(base + 10000 - 1);
        idleTicks();
        QCOMPARE(polls(), 3);
        advanceMillis(1);
        QTRY_COMPARE(polls(), 4);
        QCOMPARE(m_manager->pollPeriodMillis(), base + 10000);
        QVERIFY(m_manager->isSigningIn());
    }

    void finalTokenErrorsEndAtOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QString>("reason");
        const QString ended = QStringLiteral("[Login] The token endpoint ended the sign-in: ");
        for (const char* code : {"invalid_grant", "invalid_client", "unsupported_grant_type", "access_denied", "expired_token",
                                 "temporarily_unavailable"})
            QTest::newRow(code) << 400 << QByteArray("{\"error\":\"") + code + "\"}" << Headers{} << ended + QLatin1String(code);
        QTest::newRow("an error code that is no name") << 400 << QByteArray(R"({"error":"<b>dc-secret-7f3a90</b>"})") << Headers{}
                                                       << ended + QStringLiteral("(an unreadable error code)");
        QTest::newRow("an HTML error page") << 502 << QByteArray("<html><body>Bad gateway</body></html>")
                                            << Headers{{"Content-Type", "text/html"}}
                                            << QStringLiteral("answer is not a JSON object (status 502, text/html)");
        QTest::newRow("JSON without an error code") << 400 << QByteArray(R"({"message":"no"})") << Headers{}
                                                    << QStringLiteral("answer has no error code (status 400)");
        QTest::newRow("HTML instead of tokens") << 200 << QByteArray("<html></html>") << Headers{{"Content-Type", "text/html"}}
                                                << QStringLiteral("[Login] The token answer is not a JSON object (status 200, text/html)");
        QTest::newRow("tokens without an access token") << 200 << QByteArray(R"({"refresh_token":"rt-opaque-55d0"})") << Headers{}
                                                        << QStringLiteral("[Login] The token answer has no \"access_token\"");
    }
    void finalTokenErrorsEndAtOnce()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Headers, headers);
        QFETCH(QString, reason);
        // The clock stands still: a sign-in that went on would not poll again, and the countdown
        // and the code's expiry never end it.
        useManualClock();
        scriptDeviceAnswer(standardDeviceAnswer());
        scriptToken(status, body, std::nullopt, headers);
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QVERIFY(!m_manager->isSigningIn());
        QCOMPARE(polls(), 1);
        expectOneFailureLine(reason);
    }

    // ---- expiry and countdown, by the clock ------------------------------------------------------------

    void deviceCodeExpiry_data()
    {
        QTest::addColumn<bool>("instant");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("advance");
        QTest::addColumn<bool>("ended");
        QTest::newRow("lifetime, a second left") << false << 30 << 29 << false;
        QTest::newRow("lifetime, run out") << false << 30 << 30 << true;
        QTest::newRow("600 is ten minutes from now, not 1970") << false << 600 << 60 << false;
        QTest::newRow("instant, a second left") << true << 30 << 29 << false;
        QTest::newRow("instant, run out") << true << 30 << 30 << true;
        QTest::newRow("instant already past") << true << -1 << 0 << true;
    }
    void deviceCodeExpiry()
    {
        QFETCH(bool, instant);
        QFETCH(int, seconds);
        QFETCH(int, advance);
        QFETCH(bool, ended);
        useManualClock();
        QJsonObject answer = standardDeviceAnswer();
        answer.insert(QStringLiteral("expires_in"), instant ? double(now() / 1000 + seconds) : double(seconds));
        scriptDeviceAnswer(answer);
        scriptToken(400, R"({"error":"authorization_pending"})");

        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        if (advance == 0) {
            QTRY_COMPARE(m_outcomes.size(), 1);
            QCOMPARE(polls(), 0);
        } else {
            QTRY_COMPARE(polls(), 1);
            m_clock.advanceSeconds(advance);
            if (ended)
                QTRY_COMPARE(m_outcomes.size(), 1);
            else
                QTRY_COMPARE(polls(), 2);
        }
        QCOMPARE(m_manager->isSigningIn(), !ended);
        if (ended) {
            QVERIFY(!m_outcomes.first().success);
            expectOneFailureLine(QStringLiteral("[Login] The device code expired before the sign-in was completed"));
        } else {
            QVERIFY(m_outcomes.isEmpty());
        }
    }

    void countdownEndsASignInOnce()
    {
        useManualClock();
        m_net->context().signInCountdownTick = std::chrono::milliseconds(5);
        scriptToken(400, R"({"error":"authorization_pending"})");
        QSignalSpy ticks(m_manager.get(), &DesktopLoginManager::countdownChanged);
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());

        m_clock.advanceSeconds(30);
        QTRY_COMPARE(m_manager->countdown, 60);
        QCOMPARE(ticks.last().at(0).toInt(), 60);
        m_clock.advanceSeconds(60);
        QTRY_COMPARE(m_manager->countdown, 0);
        idleTicks();
        QVERIFY(m_outcomes.isEmpty());
        m_clock.advanceSeconds(1);
        QTRY_COMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        // The last poll's news rides along: the user never completed the page.
        expectOneFailureLine(QStringLiteral("[Login] The sign-in was not completed within 90 seconds (last poll: still waiting for the user)"));

        // A new sign-in on the same manager runs a full countdown of its own.
        m_outcomes.clear();
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QCOMPARE(m_manager->countdown, DesktopLoginManager::kCountdownSeconds);
        m_clock.advanceSeconds(90);
        idleTicks();
        QVERIFY(m_outcomes.isEmpty());
        m_clock.advanceSeconds(1);
        QTRY_COMPARE(m_outcomes.size(), 1);
    }

    void successIsNotFollowedByTheCountdownsFailure()
    {
        useManualClock();
        m_net->context().signInCountdownTick = std::chrono::milliseconds(5);
        m_manager->applicationId = QStringLiteral("biz-1");
        m_manager->companyKey = QStringLiteral("ck");
        scriptToken(200, R"({"access_token":"a","refresh_token":"r"})");
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        m_clock.advanceSeconds(120);
        idleTicks();
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(m_outcomes.first().success);
        QCOMPARE(m_outcomes.first().applicationId, QStringLiteral("biz-1"));
        QCOMPARE(m_outcomes.first().companyKey, QStringLiteral("ck"));
    }

    // ---- a device authorization that cannot start a poll -------------------------------------------------

    void unusableAuthorizationFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        const QString answer = QStringLiteral("[Login] The device authorization answer ");
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"invalid_client"})")
                                 << QStringLiteral("[Login] Can't log, device-authorization returned 400");
        QTest::newRow("HTML instead of JSON") << 200 << QByteArray("<!doctype html><p>Sign in</p>")
                                              << answer + QStringLiteral("is not a JSON object (status 200");
        QTest::newRow("not an object") << 200 << QByteArray("[]") << answer + QStringLiteral("is not a JSON object");
        QTest::newRow("missing device code") << 200 << QByteArray("{\"verification_uri\":\"https://x/\",\"interval\":1,\"expires_in\":9}")
                                             << answer + QStringLiteral("has no \"device_code\"");
        QTest::newRow("missing expiry") << 200 << QByteArray("{\"verification_uri\":\"https://x/\",\"device_code\":\"dc-secret-7f3a90\"}")
                                        << answer + QStringLiteral("has no \"expires_in\"");
        QTest::newRow("expiry not a number")
            << 200 << QByteArray("{\"verification_uri\":\"https://x/\",\"device_code\":\"dc-secret-7f3a90\",\"interval\":1,\"expires_in\":\"9\"}")
            << answer + QStringLiteral("has an \"expires_in\" that is not a whole number of seconds");
        QTest::newRow("no page at all") << 200 << QByteArray(R"({"device_code":"dc-secret-7f3a90","expires_in":900})")
                                        << answer + QStringLiteral("has no \"verification_uri\"");
        QTest::newRow("a page address that cannot be read")
            << 200 << QByteArray("{\"verification_uri\":\"https://[x/WDJB-MJHT\",\"device_code\":\"dc-secret-7f3a90\",\"expires_in\":900}")
            << QStringLiteral("[Login] The sign-in page address cannot be read");
    }
    void unusableAuthorizationFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/device-authorization"), status, {}, body, {}}).ok());
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QVERIFY(!m_manager->isSigningIn());
        QVERIFY(m_net->browser().opened.isEmpty());
        QTest::qWait(60);
        QCOMPARE(polls(), 0);
        expectOneFailureLine(reason);
    }

    void browserThatCannotOpenThePageEndsTheSignIn()
    {
        m_net->browser().refuse = true;
        scriptDeviceAnswer(standardDeviceAnswer());
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QCOMPARE(m_manager->userCode(), QString());
        QTest::qWait(60);
        QCOMPARE(polls(), 0);
        expectOneFailureLine(QStringLiteral("[Login] The sign-in page on id.example could not be opened"));
    }

    void authorizationThatCannotBeSentIsAnErrorAndAFailure_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no connection") << false << QStringLiteral("[Login] The device authorization could not be sent (no connection");
        QTest::newRow("certificate not trusted") << true << QStringLiteral("[Login] The device authorization could not be sent (TLS refused");
    }
    void authorizationThatCannotBeSentIsAnErrorAndAFailure()
    {
        QFETCH(bool, tls);
        QFETCH(QString, reason);
        if (tls) {
            // The system's trust alone: the peer's test CA is unknown.
            m_net->context().transport.setSslConfiguration(QSslConfiguration::defaultConfiguration());
        } else {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            const quint16 port = closed.serverPort();
            closed.close();
            m_net->env().set(QStringLiteral("PROD_OIDC_URL"), QStringLiteral("127.0.0.1:") + QString::number(port));
        }
        const auto started = run(m_manager->login(recorder(), fixedFields()));
        QVERIFY(!started.ok());
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        expectOneFailureLine(reason);
    }

    // ---- the id token ------------------------------------------------------------------------------

    void userInformationNeedsAReadableIdToken_data()
    {
        QTest::addColumn<QString>("idToken");
        QTest::addColumn<QString>("error");
        QTest::newRow("two parts") << QStringLiteral("a.b") << QStringLiteral("Invalid token");
        QTest::newRow("bad payload") << QStringLiteral("a.%%%.c") << QStringLiteral("Invalid payload");
    }
    void userInformationNeedsAReadableIdToken()
    {
        QFETCH(QString, idToken);
        QFETCH(QString, error);
        QCOMPARE(DesktopLoginManager::getUserInfo({QStringLiteral("a"), std::nullopt, std::nullopt}).value(), std::nullopt);
        const auto info = DesktopLoginManager::getUserInfo({QStringLiteral("a"), std::nullopt, idToken});
        QVERIFY(!info.ok());
        QCOMPARE(info.error().message, error);
    }

    // The user information keeps the seven claims in a fixed order, null for a missing one, any
    // JSON value as it came, and nothing else from the token.
    void userInformationKeepsSevenClaimsInOrder_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("info");
        QTest::newRow("all texts, other claims dropped")
            << QByteArray(R"({"exp":1,"username":"u","sub":"s","private_key":"k","preferred_username":"p","picture":"i","email":"e","name":"n"})")
            << QStringLiteral(R"({"name":"n","email":"e","picture":"i","preferred_username":"p","sub":"s","private_key":"k","username":"u"})");
        QTest::newRow("missing and null claims")
            << QByteArray(R"({"email":"e","picture":null})")
            << QStringLiteral(R"({"name":null,"email":"e","picture":null,"preferred_username":null,"sub":null,"private_key":null,"username":null})");
        QTest::newRow("other kinds of value")
            << QByteArray(R"({"name":{"b":1.0,"a":[true,"é"]},"email":false,"sub":12345678901,"username":2.5,"picture":"a\u00e9"})")
            << QStringLiteral(R"({"name":{"a":[true,"é"],"b":1},"email":false,"picture":"aé","preferred_username":null,"sub":12345678901,)"
                              R"("private_key":null,"username":2.5})");
        QTest::newRow("empty claims") << QByteArray("{}")
                                      << QStringLiteral(R"({"name":null,"email":null,"picture":null,"preferred_username":null,"sub":null,)"
                                                        R"("private_key":null,"username":null})");
    }
    void userInformationKeepsSevenClaimsInOrder()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, info);
        const QString idToken = QStringLiteral("h.")
            + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + QStringLiteral(".s");
        const auto read = DesktopLoginManager::getUserInfo({QStringLiteral("a"), std::nullopt, idToken});
        QVERIFY(read.ok() && read->has_value());
        QCOMPARE(**read, info);
    }

    void providerFollowsTheDevelopmentFlag()
    {
        DesktopLoginManager manager(m_net->context());
        QCOMPARE(manager.loginProvider, LoginProvider::varnholt);
        manager.initialize(true);
        QCOMPARE(manager.loginProvider, LoginProvider::varnholtStaging);
        QCOMPARE(enumTextForm(manager.loginProvider), QStringLiteral("LoginProvider.varnholtStaging"));
    }
};

KORVANE_TEST_MAIN(TestDesktopLogin)
#include "tst_desktoplogin.moc"
