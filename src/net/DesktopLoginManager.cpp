#include "net/DesktopLoginManager.h"

#include "net/JsonText.h"
#include "net/Jwt.h"
#include "net/NetContext.h"
#include "storage/LogHelper.h"

#include <QTimer>
#include <cmath>

namespace korvane {

namespace {

const QString kDeviceCodeGrant = QStringLiteral("urn:ietf:params:oauth:grant-type:device_code");

/// Dart's Uri.encodeFull: percent-encodes what may not appear in a URI, keeps its delimiters.
QString encodeFull(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!#$&'()*+,/:;=?@[]~"));
}

} // namespace

DesktopLoginManager::DesktopLoginManager(NetContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_pollTimer(new QTimer(this)), m_countdownTimer(new QTimer(this))
{
    m_pollTimer->setInterval(m_context.signInPollInterval);
    m_countdownTimer->setInterval(m_context.signInCountdownTick);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { pollTick(m_attempt); });
    connect(m_countdownTimer, &QTimer::timeout, this, &DesktopLoginManager::countdownTick);
}

DesktopLoginManager::~DesktopLoginManager() = default;

void DesktopLoginManager::initialize(bool useDev)
{
    loginProvider = useDev ? LoginProvider::varnholtStaging : LoginProvider::varnholt;
}

QList<QPair<QString, QString>> DesktopLoginManager::deviceAuthorizationForm(const QString& clientId, const QStringList& scopes,
                                                                            const QString& redirectUrl, const QString& parameters)
{
    QList<QPair<QString, QString>> form = {{QStringLiteral("client_id"), clientId},
                                           {QStringLiteral("scope"), scopes.join(QLatin1Char(' '))},
                                           {QStringLiteral("redirect_uri"), encodeFull(redirectUrl)},
                                           {QStringLiteral("auth_type"), QStringLiteral("none")}};
    QStringList pieces = parameters.split(QLatin1Char('&'));
    pieces.append(QStringLiteral("open_korvane=true"));
    for (const QString& piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        const QString& key = parts.at(0);
        const QString& value = parts.at(1);
        const auto existing = std::find_if(form.begin(), form.end(), [&](const auto& field) { return field.first == key; });
        if (existing != form.end())
            existing->second = value;
        else
            form.append({key, value});
    }
    return form;
}

QCoro::Task<Result<void>> DesktopLoginManager::login(SignInResultCallback callback, QString parameters)
{
    loginParameters = parameters;
    resultCallback = std::move(callback);
    // A new sign-in replaces one that still runs on this manager: its ticks and answers are dropped.
    m_pollTimer->stop();
    m_pollInFlight = false;
    const quint64 attempt = ++m_attempt;
    m_active = true;
    countdown = kCountdownSeconds;
    startTimer();
    co_return co_await deviceFlowPolling(std::move(parameters), attempt);
}

QCoro::Task<Result<void>> DesktopLoginManager::silentAuth(QString parameters, SignInResultCallback updater)
{
    co_return co_await login(std::move(updater), std::move(parameters));
}

void DesktopLoginManager::startTimer()
{
    m_countdownTimer->start();
}

void DesktopLoginManager::countdownTick()
{
    if (countdown > 0) {
        --countdown;
        Q_EMIT countdownChanged(countdown);
        return;
    }
    m_countdownTimer->stop();
    finish(false);
}

QCoro::Task<Result<void>> DesktopLoginManager::deviceFlowPolling(QString parameters, quint64 attempt)
{
    QPointer<DesktopLoginManager> self(this);
    NetContext& context = m_context;
    const QString host = context.identityHostOfMap();
    const QString clientId = context.setting(QStringLiteral("oidc_client_id"));
    const auto form = deviceAuthorizationForm(clientId, context.settingList(QStringLiteral("oidc_scopes")),
                                              context.setting(QStringLiteral("oidc_redirect_url")), parameters);

    HttpRequest request{"POST", NetContext::httpsUrl(host, QStringLiteral("/auth/device-authorization")),
                        {{QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded")}},
                        formEncode(form)};
    const Result<HttpAnswer> sent = co_await context.transport.send(std::move(request), context.clientTimeout);
    if (!self || attempt != m_attempt)
        co_return Result<void>::success();
    if (!sent) {
        finish(false);
        co_return sent.error();
    }
    const HttpAnswer& answer = sent.value();
    if (answer.status != 200) {
        LogHelper::writeInLog(QStringLiteral("[Login] Can't log, device-authorization returned ") + QString::number(answer.status));
        finish(false);
        co_return Result<void>::success();
    }

    const auto body = parseJsonObject(answer.body);
    const auto present = [&](const char* key) {
        return body && body->contains(QLatin1String(key)) && !body->value(QLatin1String(key)).isNull();
    };
    // An answer that cannot start a poll ends the sign-in now rather than at the countdown's end.
    if (!present("verification_uri") || !present("device_code") || !present("interval") || !present("expires_in")) {
        finish(false);
        co_return Result<void>::success();
    }
    const QJsonValue verificationUri = body->value(QStringLiteral("verification_uri"));
    const QJsonValue deviceCode = body->value(QStringLiteral("device_code"));
    const QJsonValue expiresIn = body->value(QStringLiteral("expires_in"));
    const double expires = expiresIn.toDouble();
    if (!verificationUri.isString() || !deviceCode.isString() || !expiresIn.isDouble() || !std::isfinite(expires)
        || expires != std::trunc(expires)) {
        finish(false);
        co_return Result<void>::success();
    }

    m_tokenEndpoint = NetContext::httpsUrl(host, QStringLiteral("/auth/token"));
    m_tokenForm = formEncode({{QStringLiteral("client_id"), clientId},
                              {QStringLiteral("grant_type"), kDeviceCodeGrant},
                              {QStringLiteral("device_code"), deviceCode.toString()}});
    // Our identity service names the end as an instant (seconds since the epoch), not a lifetime.
    m_deadlineMillis = std::int64_t(expires) * 1000;
    m_pollTimer->start();

    const QUrl page(verificationUri.toString(), QUrl::StrictMode);
    if (page.isValid()) {
        const Result<void> opened = co_await context.browser->open(page);
        if (!self || attempt != m_attempt)
            co_return Result<void>::success();
        if (!opened) {
            LogHelper::writeInLog(QStringLiteral("[Login] Can't open the sign-in page: ") + opened.error().message);
            finish(false);
        }
    }
    co_return Result<void>::success();
}

QCoro::Task<> DesktopLoginManager::pollTick(quint64 attempt)
{
    if (attempt != m_attempt || !m_active)
        co_return;
    if (m_context.clock.nowMillis() >= m_deadlineMillis) {
        finish(false);
        co_return;
    }
    // One poll at a time: a slow answer is waited for rather than overlapped.
    if (m_pollInFlight)
        co_return;
    m_pollInFlight = true;
    QPointer<DesktopLoginManager> self(this);
    HttpRequest request{"POST", m_tokenEndpoint,
                        {{QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded")}}, m_tokenForm};
    const Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.clientTimeout);
    if (!self)
        co_return;
    if (attempt != m_attempt)
        co_return;
    m_pollInFlight = false;
    if (!m_active || !sent)
        co_return; // a poll that could not be sent: the next tick tries again
    const HttpAnswer& answer = sent.value();
    const auto body = parseJsonObject(answer.body);
    if (answer.status == 200) {
        m_pollTimer->stop();
        if (!body || !body->value(QStringLiteral("access_token")).isString()) {
            LogHelper::writeInLog(QStringLiteral("[Login] The token answer holds no access token"));
            finish(false);
            co_return;
        }
        const auto optionalText = [&](const char* key) -> std::optional<QString> {
            const QJsonValue value = body->value(QLatin1String(key));
            return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
        };
        finish(true, SignInCredentials{body->value(QStringLiteral("access_token")).toString(),
                                       optionalText("refresh_token"), optionalText("id_token")});
        co_return;
    }
    // Pending and slow-down answers poll on; a refusal or an expired code is final.
    const QString error = body ? body->value(QStringLiteral("error")).toString() : QString();
    if (error == QLatin1String("access_denied") || error == QLatin1String("expired_token"))
        finish(false);
}

void DesktopLoginManager::finish(bool success, std::optional<SignInCredentials> credentials)
{
    if (!m_active)
        return;
    m_active = false;
    m_pollTimer->stop();
    m_countdownTimer->stop();
    QPointer<DesktopLoginManager> self(this);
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
    JsonWriter writer;
    writer.beginObject();
    for (const char* key : {"name", "email", "picture", "preferred_username", "sub", "private_key", "username"}) {
        writer.plainKey(key);
        writeJsonValue(writer, claims->value(QLatin1String(key)));
    }
    writer.endObject();
    return std::optional<QString>(QString::fromUtf8(writer.take()));
}

} // namespace korvane
