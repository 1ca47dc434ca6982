// The device-code sign-in against the local peer's identity service: the device-authorization
// form, pending polls then success, denial, expiry, an unusable or refused authorization, the
// countdown, the browser that cannot open the page, and the id token's user information.
#include "net/DesktopLoginManager.h"
#include "net/Jwt.h"
#include "net/crypto/CryptoUtils.h"
#include "storage/AppEnv.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>

using namespace korvane;
using namespace korvane::test;

using FormFields = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(FormFields)

namespace {

struct Outcome {
    bool success = false;
    std::optional<SignInCredentials> credentials;
    std::optional<QString> applicationId;
    std::optional<QString> companyKey;
};

FormFields formOf(const QJsonObject& request)
{
    FormFields fields;
    for (const auto& [name, value] : QUrlQuery(request.value(QStringLiteral("body")).toString()).queryItems(QUrl::FullyDecoded))
        fields.append({name, QString(value).replace(QLatin1Char('+'), QLatin1Char(' '))});
    return fields;
}

} // namespace

class TestDesktopLogin : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<DesktopLoginManager> m_manager;
    QList<Outcome> m_outcomes;

    SignInResultCallback recorder()
    {
        return [this](bool success, std::optional<SignInCredentials> credentials, std::optional<QString> id,
                      std::optional<QString> key) { m_outcomes.append({success, std::move(credentials), std::move(id), std::move(key)}); };
    }
    QString fixedFields() const
    {
        return QStringLiteral("&login_hint=user@korvane.test&prompt=login");
    }
    int polls() { return int(m_net->requests(QStringLiteral("/auth/token")).size()); }

    void setUpTest() override
    {
        context().signInPollInterval = std::chrono::milliseconds(20);
        m_manager = std::make_unique<DesktopLoginManager>(context());
        m_outcomes.clear();
    }
    void tearDownTest() override { m_manager.reset(); }

private Q_SLOTS:
    void deviceAuthorizationForm_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<FormFields>("callerFields");
        QTest::newRow("caller's pairs in order") << QStringLiteral("&login_hint=a@b.c&prompt=login")
                                                 << FormFields{{"login_hint", "a@b.c"}, {"prompt", "login"}};
        QTest::newRow("a repeated key keeps its first place, last value")
            << QStringLiteral("&prompt=login&acr_values=0&prompt=select_account")
            << FormFields{{"prompt", "select_account"}, {"acr_values", "0"}};
        QTest::newRow("a value is cut at its first equals sign") << QStringLiteral("&public_key=abc==&x=a=b")
                                                                 << FormFields{{"public_key", "abc"}, {"x", "a"}};
        QTest::newRow("pieces without a value are skipped") << QStringLiteral("&flag&&y=1") << FormFields{{"y", "1"}};
        QTest::newRow("a fixed field takes the caller's value in place") << QStringLiteral("&auth_type=full") << FormFields{};
    }
    void deviceAuthorizationForm()
    {
        QFETCH(QString, parameters);
        QFETCH(FormFields, callerFields);
        const FormFields form = DesktopLoginManager::deviceAuthorizationForm(
            QStringLiteral("cid"), {QStringLiteral("openid"), QStringLiteral("email")}, QStringLiteral("https://id.example/op/success?a=b c"),
            parameters);
        FormFields expected = {{"client_id", "cid"},
                               {"scope", "openid email"},
                               {"redirect_uri", "https://id.example/op/success?a=b%20c"},
                               {"auth_type", parameters.contains(QLatin1String("auth_type")) ? "full" : "none"}};
        expected += callerFields;
        expected.append(qMakePair(QStringLiteral("open_korvane"), QStringLiteral("true")));
        QCOMPARE(form, expected);
    }

    void pendingPollsThenSuccess()
    {
        // The page is completed at once; the service still says "pending" three times.
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 400, {}, R"({"error":"authorization_pending"})", 3}).ok());
        m_net->browser().onOpen = [this](const QUrl& page) { QVERIFY(m_net->decide(page, true).ok()); };
        const auto pair = CryptoUtils::generateKeyPair();
        QVERIFY(pair.ok());
        const QJsonObject keys = QJsonDocument::fromJson(pair->toUtf8()).object();
        const QString publicKey = keys.value(QStringLiteral("publicKey")).toString();

        const auto started = run(m_manager->login(recorder(), fixedFields() + QStringLiteral("&public_key=") + publicKey));
        QVERIFY(started.ok());
        QCOMPARE(m_manager->loginParameters, fixedFields() + QStringLiteral("&public_key=") + publicKey);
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

    void deniedSignInFails()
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
    }

    void expiredCodeFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("instant already past") << "past";
        // The service names an instant: 600 is ten minutes after 1970, long gone.
        QTest::newRow("small number is an instant") << "600";
        QTest::newRow("the service says the code expired") << "expired_token";
    }
    void expiredCodeFails()
    {
        QFETCH(QString, how);
        if (how != QLatin1String("expired_token")) {
            const double expires = how == QLatin1String("past") ? double(QDateTime::currentSecsSinceEpoch() - 1) : 600.0;
            const QJsonObject answer{{QStringLiteral("device_code"), QStringLiteral("dc")},
                                     {QStringLiteral("user_code"), QStringLiteral("UC")},
                                     {QStringLiteral("verification_uri"), m_peer.url(QStringLiteral("/auth/device?user_code=UC")).toString()},
                                     {QStringLiteral("expires_in"), expires},
                                     {QStringLiteral("interval"), 1}};
            QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/device-authorization"), 200, {},
                                   QJsonDocument(answer).toJson(QJsonDocument::Compact), {}})
                        .ok());
        } else {
            QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 400, {}, R"({"error":"expired_token"})", {}}).ok());
        }
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QCOMPARE(polls(), how == QLatin1String("expired_token") ? 1 : 0);
    }

    void unusableAuthorizationFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("logged");
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"invalid_client"})") << true;
        QTest::newRow("missing device code") << 200 << QByteArray("{\"verification_uri\":\"https://x/\",\"interval\":1,\"expires_in\":9}") << false;
        QTest::newRow("not an object") << 200 << QByteArray("[]") << false;
        QTest::newRow("expiry not a number") << 200
                                             << QByteArray("{\"verification_uri\":\"https://x/\",\"device_code\":\"d\",\"interval\":1,\"expires_in\":\"9\"}")
                                             << false;
    }
    void unusableAuthorizationFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, logged);
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/device-authorization"), status, {}, body, {}}).ok());
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QVERIFY(!m_manager->isSigningIn());
        QCOMPARE(NetFixture::logText().contains(QStringLiteral("[Login] Can't log, device-authorization returned ") + QString::number(status)),
                 logged);
        QVERIFY(m_net->browser().opened.isEmpty());
    }

    void browserThatCannotOpenThePageEndsTheSignIn()
    {
        m_net->browser().refuse = true;
        QVERIFY(run(m_manager->login(recorder(), fixedFields())).ok());
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QTest::qWait(60);
        QCOMPARE(polls(), 0);
    }

    void unreachableServiceIsAnErrorAndAFailure()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        AppEnv::setValuesForTesting({{QStringLiteral("PROD_OIDC_URL"), QStringLiteral("127.0.0.1:") + QString::number(port)}});
        const auto started = run(m_manager->login(recorder(), fixedFields()));
        QVERIFY(!started.ok());
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
    }

    void countdownEndsASignInOnce()
    {
        m_net->context().signInCountdownTick = std::chrono::milliseconds(2);
        m_net->context().signInPollInterval = std::chrono::hours(1);
        DesktopLoginManager manager(m_net->context());
        QSignalSpy ticks(&manager, &DesktopLoginManager::countdownChanged);
        QVERIFY(run(manager.login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QVERIFY(!m_outcomes.first().success);
        QCOMPARE(ticks.size(), DesktopLoginManager::kCountdownSeconds);
        QCOMPARE(manager.countdown, 0);

        // A new sign-in on the same manager starts a full countdown of its own.
        m_outcomes.clear();
        QVERIFY(run(manager.login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QCOMPARE(ticks.size(), 2 * DesktopLoginManager::kCountdownSeconds);
    }

    void successIsNotFollowedByTheCountdownsFailure()
    {
        m_net->context().signInCountdownTick = std::chrono::milliseconds(10);
        DesktopLoginManager manager(m_net->context());
        manager.applicationId = QStringLiteral("biz-1");
        manager.companyKey = QStringLiteral("ck");
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 200, {}, R"({"access_token":"a","refresh_token":"r"})", {}}).ok());
        QVERIFY(run(manager.login(recorder(), fixedFields())).ok());
        QTRY_COMPARE(m_outcomes.size(), 1);
        QTest::qWait(1200); // past the 91 countdown ticks
        QCOMPARE(m_outcomes.size(), 1);
        QVERIFY(m_outcomes.first().success);
        QCOMPARE(m_outcomes.first().applicationId, QStringLiteral("biz-1"));
        QCOMPARE(m_outcomes.first().companyKey, QStringLiteral("ck"));
    }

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
