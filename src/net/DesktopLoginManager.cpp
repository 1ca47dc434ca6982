#include "net/DesktopLoginManager.h"

#include "net/ExpiresIn.h"
#include "net/JsonText.h"
#include "net/Jwt.h"
#include "net/NetContext.h"
#include "records/cloud/Identity.h"
#include "storage/LogHelper.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace korvane {

namespace {

const QString kDeviceCodeGrant = QStringLiteral("urn:ietf:params:oauth:grant-type:device_code");

/// Dart's Uri.encodeFull: percent-encodes what may not appear in a URI, keeps its delimiters.
QString encodeFull(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!#$&'()*+,/:;=?@[]~"));
}

/// Why an exchange brought no answer, for the log. The messages name the failure and at most the
/// address, which holds no secret here (the forms travel in the bodies).
QString transportProblem(const Error& error)
{
    switch (HttpTransport::failureOf(error)) {
    case TransportFailure::Tls:
        return QStringLiteral("TLS refused: ") + error.message;
    case TransportFailure::Deadline:
        return QStringLiteral("timed out");
    case TransportFailure::Connection:
        return QStringLiteral("no connection: ") + error.message;
    case TransportFailure::Other:
        break;
    }
    return error.message;
}

/// "status 200, text/html" of an answer whose body is not a JSON object.
QString notJson(const HttpAnswer& answer)
{
    const QByteArray type = answer.header("Content-Type").value_or(QByteArray());
    QString text = QStringLiteral("is not a JSON object (status ") + QString::number(answer.status);
    if (!type.isEmpty())
        text += QStringLiteral(", ") + QString::fromLatin1(type.left(80));
    return text + QLatin1Char(')');
}

/// "has no \"key\"" or "has a \"key\" of the wrong kind".
QString keyProblem(const char* key, const QJsonValue& value)
{
    const QString quoted = QLatin1Char('"') + QLatin1String(key) + QLatin1Char('"');
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("has no ") + quoted;
    return QStringLiteral("has a ") + quoted + QStringLiteral(" of the wrong kind");
}

/// An OAuth error code as the log may show it: the codes are short ASCII names; anything else is
/// not repeated (it could carry whatever the service put there).
QString loggableErrorCode(const QString& code)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.:-]{1,64}$"));
    return name.match(code).hasMatch() ? code : QStringLiteral("(an unreadable error code)");
}

std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

DesktopLoginManager::DesktopLoginManager(NetContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_pollTimer(new QTimer(this)), m_countdownTimer(new QTimer(this))
{
    // Never early: a poll due one period after the last must not be skipped by an early tick.
    m_pollTimer->setTimerType(Qt::PreciseTimer);
    m_countdownTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { pollTick(m_attempt); });
    connect(m_countdownTimer, &QTimer::timeout, this, &DesktopLoginManager::countdownTick);
}

DesktopLoginManager::~DesktopLoginManager() = default;

void DesktopLoginManager::initialize(bool useDev)
{
    loginProvider = useDev ? LoginProvider::varnholtStaging : LoginProvider::varnholt;
}

FormParams DesktopLoginManager::deviceAuthorizationForm(const QString& clientId, const QStringList& scopes,
                                                        const QString& redirectUrl, const FormParams& parameters)
{
    FormParams form{{QStringLiteral("client_id"), clientId},
                    {QStringLiteral("scope"), scopes.join(QLatin1Char(' '))},
                    {QStringLiteral("redirect_uri"), encodeFull(redirectUrl)},
                    {QStringLiteral("auth_type"), QStringLiteral("none")}};
    form.merge(parameters);
    form.set(QStringLiteral("open_korvane"), QStringLiteral("true"));
    return form;
}

QCoro::Task<Result<void>> DesktopLoginManager::login(SignInResultCallback callback, FormParams parameters)
{
    loginParameters = parameters;
    resultCallback = std::move(callback);
    // A new sign-in replaces one that still runs on this manager: its ticks and answers are dropped.
    m_pollTimer->stop();
    m_pollInFlight = false;
    const quint64 attempt = ++m_attempt;
    m_active = true;
    m_lastPollProblem.clear();
    setUserCode(QString());
    m_startedMillis = m_context.clock.nowMillis();
    m_pollPeriodMillis = std::max<std::int64_t>(1, m_context.signInPollInterval.count());
    m_nextPollMillis = 0;
    countdown = kCountdownSeconds;
    m_pollTimer->setInterval(m_context.signInPollInterval);
    m_countdownTimer->setInterval(m_context.signInCountdownTick);
    m_countdownTimer->start();
    co_return co_await deviceFlowPolling(std::move(parameters), attempt);
}

QCoro::Task<Result<void>> DesktopLoginManager::silentAuth(FormParams parameters, SignInResultCallback updater)
{
    co_return co_await login(std::move(updater), std::move(parameters));
}

void DesktopLoginManager::countdownTick()
{
    if (!m_active) {
        m_countdownTimer->stop();
        return;
    }
    // Seconds by the clock: a tick that fires early or late counts for what really passed.
    const std::int64_t elapsed = std::max<std::int64_t>(0, m_context.clock.nowMillis() - m_startedMillis);
    const int left = int(std::max<std::int64_t>(0, kCountdownSeconds - elapsed / 1000));
    if (left != countdown) {
        countdown = left;
        QPointer<DesktopLoginManager> self(this);
        Q_EMIT countdownChanged(left);
        if (!self || !m_active)
            return;
    }
    if (elapsed > std::int64_t(kCountdownSeconds) * 1000) {
        QString reason = QStringLiteral("[Login] The sign-in was not completed within %1 seconds").arg(kCountdownSeconds);
        if (!m_lastPollProblem.isEmpty())
            reason += QStringLiteral(" (last poll: ") + m_lastPollProblem + QLatin1Char(')');
        fail(reason);
    }
}

QCoro::Task<Result<void>> DesktopLoginManager::deviceFlowPolling(FormParams parameters, quint64 attempt)
{
    QPointer<DesktopLoginManager> self(this);
    NetContext& context = m_context;
    const QString host = context.identityHostOfMap();
    const QString clientId = context.setting(QStringLiteral("oidc_client_id"));
    const FormParams form = deviceAuthorizationForm(clientId, context.settingList(QStringLiteral("oidc_scopes")),
                                                    context.setting(QStringLiteral("oidc_redirect_url")), parameters);

    HttpRequest request{"POST", NetContext::httpsUrl(host, QStringLiteral("/auth/device-authorization")),
                        {{QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded")}},
                        form.encoded()};
    const Result<HttpAnswer> sent = co_await context.transport.send(std::move(request), context.clientTimeout);
    if (!self || attempt != m_attempt)
        co_return Result<void>::success();
    if (!sent) {
        fail(QStringLiteral("[Login] The device authorization could not be sent (") + transportProblem(sent.error())
             + QLatin1Char(')'));
        co_return sent.error();
    }
    const HttpAnswer& answer = sent.value();
    if (answer.status != 200) {
        fail(QStringLiteral("[Login] Can't log, device-authorization returned ") + QString::number(answer.status));
        co_return Result<void>::success();
    }

    // An answer that cannot start a poll ends the sign-in now rather than at the countdown's end.
    const QString unusable = QStringLiteral("[Login] The device authorization answer ");
    const auto body = parseJsonObject(answer.body);
    if (!body) {
        fail(unusable + notJson(answer));
        co_return Result<void>::success();
    }
    const QJsonValue deviceCode = body->value(QStringLiteral("device_code"));
    if (!deviceCode.isString() || deviceCode.toString().isEmpty()) {
        fail(unusable + keyProblem("device_code", deviceCode));
        co_return Result<void>::success();
    }
    const QJsonValue expiresIn = body->value(QStringLiteral("expires_in"));
    const auto deadline = expiresInInstantMillis(expiresIn, context.clock.nowMillis());
    if (!deadline) {
        fail(expiresIn.isUndefined() || expiresIn.isNull()
                 ? unusable + keyProblem("expires_in", expiresIn)
                 : unusable + QStringLiteral("has an \"expires_in\" that is not a whole number of seconds"));
        co_return Result<void>::success();
    }
    // The page with the code filled in saves the user typing it; the plain page is the fallback.
    QJsonValue pageText = body->value(QStringLiteral("verification_uri_complete"));
    if (!pageText.isString() || pageText.toString().isEmpty())
        pageText = body->value(QStringLiteral("verification_uri"));
    if (!pageText.isString() || pageText.toString().isEmpty()) {
        fail(unusable + keyProblem("verification_uri", pageText));
        co_return Result<void>::success();
    }
    const QUrl page(pageText.toString(), QUrl::StrictMode);
    if (!page.isValid() || page.host().isEmpty()) {
        fail(QStringLiteral("[Login] The sign-in page address cannot be read"));
        co_return Result<void>::success();
    }

    m_tokenEndpoint = NetContext::httpsUrl(host, QStringLiteral("/auth/token"));
    m_tokenForm = FormParams{{QStringLiteral("client_id"), clientId},
                             {QStringLiteral("grant_type"), kDeviceCodeGrant},
                             {QStringLiteral("device_code"), deviceCode.toString()}}
                      .encoded();
    m_deadlineMillis = *deadline;
    // "interval" is not read: the poll starts at the base period and each "slow_down" lengthens it.
    m_pollTimer->start();
    setUserCode(optionalText(*body, "user_code").value_or(QString()));
    if (!self || !m_active || attempt != m_attempt)
        co_return Result<void>::success();

    const Result<void> opened = co_await context.browser->open(page);
    if (!self || attempt != m_attempt)
        co_return Result<void>::success();
    // The address itself is not logged: a completed one carries the user code.
    if (!opened)
        fail(QStringLiteral("[Login] The sign-in page on ") + page.host() + QStringLiteral(" could not be opened"));
    co_return Result<void>::success();
}

QCoro::Task<> DesktopLoginManager::pollTick(quint64 attempt)
{
    if (attempt != m_attempt || !m_active)
        co_return;
    const std::int64_t now = m_context.clock.nowMillis();
    if (now >= m_deadlineMillis) {
        fail(QStringLiteral("[Login] The device code expired before the sign-in was completed"));
        co_return;
    }
    // One poll at a time, and none before the period since the last one has passed by the clock.
    if (m_pollInFlight || now < m_nextPollMillis)
        co_return;
    m_pollInFlight = true;
    m_nextPollMillis = now + m_pollPeriodMillis;
    QPointer<DesktopLoginManager> self(this);
    HttpRequest request{"POST", m_tokenEndpoint,
                        {{QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded")}}, m_tokenForm};
    const Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.clientTimeout);
    if (!self || attempt != m_attempt)
        co_return;
    m_pollInFlight = false;
    if (!m_active)
        co_return;
    if (!sent) {
        const QString problem = transportProblem(sent.error());
        // A refused certificate will not be accepted a second later; a lost connection may come back.
        if (HttpTransport::failureOf(sent.error()) == TransportFailure::Tls)
            fail(QStringLiteral("[Login] The token endpoint could not be reached (") + problem + QLatin1Char(')'));
        else
            m_lastPollProblem = problem;
        co_return;
    }
    handleTokenAnswer(sent.value());
}

void DesktopLoginManager::handleTokenAnswer(const HttpAnswer& answer)
{
    const auto body = parseJsonObject(answer.body);
    const QJsonValue accessToken = body ? body->value(QStringLiteral("access_token")) : QJsonValue();
    const QJsonValue error = body ? body->value(QStringLiteral("error")) : QJsonValue();
    // Some services say "pending" with a 200: an error code without a token is an error answer.
    const bool errorAnswer = answer.status != 200 || (error.isString() && !accessToken.isString());
    if (!errorAnswer) {
        if (!body) {
            fail(QStringLiteral("[Login] The token answer ") + notJson(answer));
            return;
        }
        if (!accessToken.isString() || accessToken.toString().isEmpty()) {
            fail(QStringLiteral("[Login] The token answer ") + keyProblem("access_token", accessToken));
            return;
        }
        finish(true, SignInCredentials{accessToken.toString(), optionalText(*body, "refresh_token"), optionalText(*body, "id_token"),
                                       expiresInInstantMillis(body->value(QStringLiteral("expires_in")), m_context.clock.nowMillis())});
        return;
    }
    if (!error.isString()) {
        fail(QStringLiteral("[Login] The token endpoint's answer ")
             + (body ? QStringLiteral("has no error code (status %1)").arg(answer.status) : notJson(answer)));
        return;
    }
    const QString code = error.toString();
    if (code == QLatin1String("authorization_pending")) {
        m_lastPollProblem = QStringLiteral("still waiting for the user");
        return;
    }
    if (code == QLatin1String("slow_down")) {
        // For this poll and every later one (RFC 8628, 3.5).
        m_pollPeriodMillis += kSlowDownMillis;
        m_nextPollMillis += kSlowDownMillis;
        m_lastPollProblem = QStringLiteral("asked to slow down");
        return;
    }
    fail(QStringLiteral("[Login] The token endpoint ended the sign-in: ") + loggableErrorCode(code));
}

void DesktopLoginManager::setUserCode(const QString& code)
{
    if (code == m_userCode)
        return;
    m_userCode = code;
    Q_EMIT userCodeChanged(code);
}

void DesktopLoginManager::finish(bool success, std::optional<SignInCredentials> credentials, const QString& reason)
{
    if (!m_active)
        return;
    m_active = false;
    m_pollTimer->stop();
    m_countdownTimer->stop();
    if (!success)
        LogHelper::writeInLog(reason.isEmpty() ? QStringLiteral("[Login] The sign-in failed") : reason);
    QPointer<DesktopLoginManager> self(this);
    setUserCode(QString());
    if (!self)
        return;
    const SignInResultCallback callback = resultCallback;
    if (callback) {
        if (success)
            callback(true, std::move(credentials), applicationId, companyKey);
        else
            callback(false, std::nullopt, std::nullopt, std::nullopt);
    }
    if (self)
        Q_EMIT finished(success);
}

Result<std::optional<QString>> DesktopLoginManager::getUserInfo(const SignInCredentials& credentials)
{
    if (!credentials.idToken)
        return std::optional<QString>();
    const auto claims = Jwt::claims(*credentials.idToken);
    if (!claims)
        return claims.error();
    const auto claim = [&claims](const char* key) -> std::optional<records::JsonRaw> {
        const QJsonValue value = claims->value(QLatin1String(key));
        return value.isUndefined() ? std::nullopt : std::optional<records::JsonRaw>(rawJson(value));
    };
    records::IdTokenUserInfo info;
    info.name = claim("name");
    info.email = claim("email");
    info.picture = claim("picture");
    info.preferredUsername = claim("preferred_username");
    info.sub = claim("sub");
    info.privateKey = claim("private_key");
    info.username = claim("username");
    return std::optional<QString>(QString::fromUtf8(info.toJson()));
}

} // namespace korvane
