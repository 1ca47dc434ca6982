#include "net/TokenHelper.h"

#include "net/DesktopLoginManager.h"
#include "net/ExpiresIn.h"
#include "net/FormParams.h"
#include "net/JsonText.h"
#include "net/Jwt.h"
#include "net/NetContext.h"
#include "net/OstrelHelper.h"
#include "net/PelmUrl.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"
#include "storage/WindowsCredentialsUtils.h"

#include <QJsonDocument>

namespace korvane {

namespace {

const QString kAccessToken = QStringLiteral("accessToken");
const QString kRefreshToken = QStringLiteral("refreshToken");
const QString kIdToken = QStringLiteral("idToken");
const QString kCompanyKey = QStringLiteral("companyKey");
const QString kTokenIdOstrel = QStringLiteral("tokenIdOstrel");

std::optional<QString> textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

template <typename T>
T valueOr(Result<T> result, T fallback, const char* what)
{
    if (result)
        return std::move(result).value();
    LogHelper::writeInLog(QString::fromLatin1(what) + QStringLiteral(": ") + result.error().message);
    return fallback;
}

} // namespace

std::optional<std::int64_t> TokenHelper::expiresAt(const QJsonObject& answer) const
{
    return expiresInInstantMillis(answer.value(QStringLiteral("expires_in")), m_context.clock.nowMillis());
}

TokenHelper::TokenHelper(NetContext& context, QObject* parent) : QObject(parent), m_context(context) {}

TokenHelper::~TokenHelper() = default;

std::optional<TokenRecord> TokenHelper::readRecord(const QString& id) const
{
    const auto stored = m_context.secureStorage().read(id);
    if (!stored) {
        LogHelper::writeInLog(QStringLiteral("Cannot read the token record: ") + stored.error().message);
        return std::nullopt;
    }
    if (!stored->has_value())
        return std::nullopt;
    auto record = TokenRecord::fromJsonText(**stored);
    if (!record) {
        LogHelper::writeInLog(id + QStringLiteral(": ") + record.error().message);
        return std::nullopt;
    }
    return std::move(record).value();
}

bool TokenHelper::saveTokens(const QString& id, const QString& recordJson)
{
    const auto written = m_context.secureStorage().write(id, recordJson);
    if (!written)
        LogHelper::writeInLog(QStringLiteral("Cannot store the token record: ") + written.error().message);
    return written.ok();
}

bool TokenHelper::isStillGood(const std::optional<QString>& accessToken) const
{
    if (!accessToken)
        return false;
    // A token without a readable expiry is treated as expired: it is renewed when it can be.
    const auto expiry = Jwt::expiryMillis(*accessToken);
    return expiry && *expiry - kRenewBeforeMillis >= m_context.clock.nowMillis();
}

bool TokenHelper::isStillGood(const TokenRecord& record) const
{
    const auto expiry = record.accessTokenExpiryMillis();
    return expiry && *expiry - kRenewBeforeMillis >= m_context.clock.nowMillis();
}

QCoro::Task<std::optional<TokenRecord>> TokenHelper::getTokens(std::optional<QString> id, std::optional<ApplicationType> type)
{
    QPointer<TokenHelper> self(this);
    if (!type) {
        const auto context = valueOr(m_context.database.getSelectedApplicationContext(),
                                     std::optional<records::SelectedApplicationContext>(), "Cannot read the selected space");
        const int index = context && context->type ? int(*context->type) : 0;
        type = enumFromCode<ApplicationType>(index).value_or(ApplicationType::Authenticator);
    }

    switch (*type) {
    case ApplicationType::Authenticator:
    case ApplicationType::Personal: {
        const auto space = id ? valueOr(m_context.database.getPersonalApplication(*id), std::optional<records::PersonalApplication>(),
                                        "Cannot read the Personal space")
                              : std::nullopt;
        if (space) {
            co_await updatePersonalTokens(*space);
        } else {
            const auto all = valueOr(m_context.database.getAllPersonalApplications(), QList<records::PersonalApplication>(),
                                     "Cannot read the Personal spaces");
            for (const auto& each : all)
                co_await refreshTokenWithPersonal(each);
        }
        break;
    }
    case ApplicationType::PasswordBrimvale: {
        const auto space = id ? valueOr(m_context.database.getBusinessApplication(*id), std::optional<records::BusinessApplication>(),
                                        "Cannot read the Business space")
                              : std::nullopt;
        if (space) {
            co_await updateBusinessTokens(*space);
        } else {
            const auto all = valueOr(m_context.database.getAllBusinessApplications(), QList<records::BusinessApplication>(),
                                     "Cannot read the Business spaces");
            for (const auto& each : all)
                co_await refreshTokenWithOstrel(each);
        }
        break;
    }
    case ApplicationType::Pelm: {
        // Only the space of that id: another server's space is never a stand-in.
        const auto space = valueOr(m_context.database.getPelmApplication(id), std::optional<records::PelmApplication>(),
                                   "Cannot read the server space");
        if (space)
            co_await updatePELMTokens(*space);
        break;
    }
    case ApplicationType::Startup:
    case ApplicationType::Settings:
        break;
    }
    if (!self || !id)
        co_return std::nullopt;
    co_return readRecord(*id);
}

// ---- the identity service's grants ------------------------------------------------------------

QCoro::Task<Result<HttpAnswer>> TokenHelper::postIdentityToken(QList<QPair<QString, QString>> form)
{
    HttpRequest request{"POST", NetContext::httpsUrl(m_context.configuredIdentityHost(), QStringLiteral("/auth/token")),
                        {{QStringLiteral("Accept"), QStringLiteral("application/json")},
                         {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}},
                        formEncode(form)};
    co_return co_await m_context.transport.send(std::move(request), m_context.clientTimeout);
}

QList<QPair<QString, QString>> TokenHelper::refreshGrant(const QString& refreshToken) const
{
    return {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("client_id"), m_context.setting(QStringLiteral("oidc_client_id"))}};
}

QList<QPair<QString, QString>> TokenHelper::onBehalfOfGrant(const QString& accessToken) const
{
    return {{QStringLiteral("grant_type"), QStringLiteral("on_behalf_of")},
            {QStringLiteral("access_token"), accessToken},
            {QStringLiteral("client_id"), m_context.setting(QStringLiteral("oidc_client_id"))}};
}

void TokenHelper::logMissingTokens(const HttpAnswer& answer) const
{
    // The answer without its token values: no token ever reaches the log.
    QString body = QStringLiteral("(unreadable body)");
    if (const auto parsed = parseJsonObject(answer.body)) {
        QJsonObject object = *parsed;
        for (const char* key : {"access_token", "refresh_token", "id_token"})
            object.remove(QLatin1String(key));
        body = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    LogHelper::writeInLog(QStringLiteral("BODY EMPTY, Error: ") + body + QStringLiteral(" . Code: ")
                          + QString::number(answer.status));
}

QCoro::Task<bool> TokenHelper::refreshTokenWithOstrel(records::BusinessApplication space)
{
    co_return co_await refreshAccessToken(space.id);
}

QCoro::Task<> TokenHelper::updateBusinessTokens(records::BusinessApplication space)
{
    co_await refreshTokenWithOstrel(std::move(space));
}

QCoro::Task<bool> TokenHelper::refreshAccessToken(std::optional<QString> id)
{
    QPointer<TokenHelper> self(this);
    AsyncLock::Guard guard = co_await m_tokenLock.lock();
    if (!self)
        co_return false;
    const bool offline = m_context.isOffline();
    if (!id)
        co_return false;
    const auto record = readRecord(*id);
    if (!record || offline)
        co_return false;

    const auto refreshToken = record->text(kRefreshToken);
    const auto idToken = record->text(kIdToken);
    const auto companyKey = record->text(kCompanyKey);
    if (isStillGood(*record))
        co_return true;
    if (!refreshToken)
        co_return false;

    const Result<HttpAnswer> sent = co_await postIdentityToken(refreshGrant(*refreshToken));
    if (!self)
        co_return false;
    if (!sent) {
        LogHelper::writeInLog(*id + QStringLiteral(": Token refresh failed: ") + sent.error().message);
        co_return false;
    }
    const HttpAnswer& answer = sent.value();
    const auto body = parseJsonObject(answer.body);
    if (answer.status == 200) {
        const auto newAccess = body ? textOf(*body, "access_token") : std::nullopt;
        const auto newRefresh = body ? textOf(*body, "refresh_token") : std::nullopt;
        if (!newAccess || !newRefresh) {
            logMissingTokens(answer);
            co_return false;
        }
        TokenRecord renewed;
        renewed.setAccessToken(newAccess, expiresAt(*body));
        renewed.set(kRefreshToken, newRefresh);
        // A new id token replaces the stored one; without one the stored one stays.
        const auto newIdToken = textOf(*body, "id_token");
        renewed.set(kIdToken, newIdToken ? newIdToken : idToken);
        renewed.set(kCompanyKey, companyKey);
        co_return saveTokens(*id, renewed);
    }

    const bool refused = body && body->value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant");
    if (refused && !m_silentAuthOngoing.contains(qMakePair(true, *id))) {
        LogHelper::writeInLog(*id + QStringLiteral(": Token error, silent refresh.."));
        // Awaited under the lock until its page is open; its polling runs outside the lock.
        co_await initSilentDesktop(*id, companyKey);
    }
    co_return false;
}

QCoro::Task<bool> TokenHelper::refreshTokenWithPersonal(records::PersonalApplication space)
{
    co_return co_await refreshAccessTokenPersonal(space.id);
}

QCoro::Task<> TokenHelper::updatePersonalTokens(records::PersonalApplication space)
{
    co_await refreshTokenWithPersonal(std::move(space));
}

QCoro::Task<bool> TokenHelper::refreshAccessTokenPersonal(std::optional<QString> id)
{
    QPointer<TokenHelper> self(this);
    AsyncLock::Guard guard = co_await m_tokenLock.lock();
    if (!self || !id)
        co_return false;
    auto record = readRecord(*id);
    if (!record || m_context.isOffline())
        co_return false;
    if (isStillGood(*record))
        co_return true;
    const auto refreshToken = record->text(kRefreshToken);
    if (!refreshToken)
        co_return false;

    const Result<HttpAnswer> sent = co_await postIdentityToken(refreshGrant(*refreshToken));
    if (!self)
        co_return false;
    if (!sent) {
        LogHelper::writeInLog(*id + QStringLiteral(": Token refresh failed: ") + sent.error().message);
        co_return false;
    }
    const HttpAnswer& answer = sent.value();
    if (answer.status != 200)
        co_return false;
    const auto body = parseJsonObject(answer.body);
    const auto newAccess = body ? textOf(*body, "access_token") : std::nullopt;
    const auto newRefresh = body ? textOf(*body, "refresh_token") : std::nullopt;
    if (!newAccess || !newRefresh) {
        logMissingTokens(answer);
        co_return false;
    }
    // The record's other values (master and personal keys, account keys) stay; so does the id
    // token unless the answer brings a new one.
    record->setAccessToken(newAccess, expiresAt(*body));
    record->set(kRefreshToken, newRefresh);
    if (const auto newIdToken = textOf(*body, "id_token"))
        record->set(kIdToken, newIdToken);
    co_return saveTokens(*id, *record);
}

// ---- server spaces -----------------------------------------------------------------------------

QCoro::Task<bool> TokenHelper::refreshTokenWithPelm(records::PelmApplication space)
{
    const auto id = space.id;
    co_return co_await refreshAccessTokenForPelm(id, std::move(space));
}

QCoro::Task<> TokenHelper::updatePELMTokens(records::PelmApplication space)
{
    QPointer<TokenHelper> self(this);
    const QString key = space.key();
    const bool valid = co_await refreshTokenWithPelm(std::move(space));
    if (self)
        setAppTokenValidity(key, valid);
}

QCoro::Task<bool> TokenHelper::refreshAccessTokenForPelm(std::optional<QString> id, std::optional<records::PelmApplication> space,
                                                         bool skipExpiredCheck)
{
    QPointer<TokenHelper> self(this);
    AsyncLock::Guard guard = co_await m_tokenLock.lock();
    if (!self || !id)
        co_return false;
    const auto record = readRecord(*id);
    if (!record)
        co_return false;
    const auto refreshToken = record->text(kRefreshToken);
    if (!skipExpiredCheck && isStillGood(*record))
        co_return true;
    if (!refreshToken)
        co_return false;

    const QString serverUrl = space && space->serverUrl ? *space->serverUrl : QString();
    const auto url = getCleanUrl(serverUrl, m_context.setting(QStringLiteral("pelm_token_url")));
    if (!url)
        co_return false;
    const QByteArray form = formEncode({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                        {QStringLiteral("refresh_token"), *refreshToken},
                                        {QStringLiteral("client_id"), QStringLiteral("korvane")},
                                        {QStringLiteral("clientVersion"), space && space->serverVersion ? *space->serverVersion : QString()},
                                        {QStringLiteral("clientApp"), QStringLiteral("Korvane")},
                                        {QStringLiteral("platform"), QStringLiteral("Default")},
                                        {QStringLiteral("scope"), m_context.setting(QStringLiteral("pelm_scopes"))}});
    HttpRequest request{"POST", *url,
                        {{QStringLiteral("Accept"), QStringLiteral("application/json")},
                         {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}},
                        form};
    const Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.clientTimeout);
    if (!self)
        co_return false;
    if (!sent) {
        LogHelper::writeInLog(*id + QStringLiteral(": Server token refresh failed: ") + sent.error().message);
        co_return false;
    }
    if (sent->status != 200 || sent->body.isEmpty())
        co_return false;
    const auto body = parseJsonObject(sent->body);
    if (!body)
        co_return false;
    const auto access = textOf(*body, "access_token");
    const auto refresh = textOf(*body, "refresh_token");
    const auto idToken = textOf(*body, "id_token");
    if (!access || !refresh || !idToken)
        co_return false;
    TokenRecord renewed;
    renewed.setAccessToken(access, expiresAt(*body));
    renewed.set(kRefreshToken, refresh);
    renewed.set(kIdToken, idToken);
    co_return saveTokens(*id, renewed);
}

std::optional<bool> TokenHelper::appTokenValidity(const QString& key) const
{
    const auto it = m_appTokenValidity.constFind(key);
    if (it == m_appTokenValidity.cend())
        return std::nullopt;
    return *it;
}

void TokenHelper::setAppTokenValidity(const QString& key, bool valid)
{
    m_appTokenValidity.insert(key, valid);
    Q_EMIT appTokenValidityChanged(key, valid);
}

// ---- silent sign-in ------------------------------------------------------------------------------

void TokenHelper::silentRefreshTokenUpdater(bool success, std::optional<SignInCredentials> credentials,
                                            std::optional<QString> applicationId, std::optional<QString> companyKey)
{
    TokenRecord record;
    record.setAccessToken(credentials ? std::optional<QString>(credentials->accessToken) : std::nullopt,
                          credentials ? credentials->accessTokenExpiresAt : std::nullopt);
    record.set(kRefreshToken, credentials ? credentials->refreshToken : std::nullopt);
    record.set(kIdToken, credentials ? credentials->idToken : std::nullopt);
    record.set(kCompanyKey, companyKey);
    LogHelper::writeInLog(applicationId.value_or(QStringLiteral("null")) + QStringLiteral(": Silent refresh done: ")
                          + (success ? QStringLiteral("true") : QStringLiteral("false")));
    if (applicationId)
        saveTokens(*applicationId, record);
    if (applicationId)
        m_silentAuthOngoing.removeAll(qMakePair(true, *applicationId));
}

QCoro::Task<> TokenHelper::initSilentDesktop(QString applicationId, std::optional<QString> companyKey)
{
    m_silentAuthOngoing.append(qMakePair(true, applicationId));
    auto* manager = new DesktopLoginManager(m_context, this);
    manager->applicationId = applicationId;
    manager->companyKey = companyKey;
    const bool useDev = m_context.useDev();
    const auto space = valueOr(m_context.database.getBusinessApplication(applicationId),
                               std::optional<records::BusinessApplication>(), "Cannot read the Business space");
    if (!space) {
        m_silentAuthOngoing.removeAll(qMakePair(true, applicationId));
        manager->deleteLater();
        co_return;
    }
    connect(manager, &DesktopLoginManager::finished, manager, &QObject::deleteLater);
    manager->initialize(useDev);
    // Built before the await: a closure made inside an awaited call would not outlive it safely.
    QPointer<TokenHelper> self(this);
    SignInResultCallback updater = [self](bool success, std::optional<SignInCredentials> credentials,
                                          std::optional<QString> id, std::optional<QString> key) {
        if (self)
            self->silentRefreshTokenUpdater(success, std::move(credentials), std::move(id), std::move(key));
    };
    const FormParams parameters{{QStringLiteral("login_hint"), space->email.value_or(QString())}};
    const auto started = co_await manager->silentAuth(parameters, std::move(updater));
    if (!started)
        LogHelper::writeInLog(applicationId + QStringLiteral(": Silent refresh could not start: ") + started.error().message);
}

// ---- sign-out and hand-over ----------------------------------------------------------------------

QCoro::Task<> TokenHelper::deleteTokens(std::optional<QString> id, ApplicationType type)
{
    QPointer<TokenHelper> self(this);
    if (type == ApplicationType::PasswordBrimvale || type == ApplicationType::Personal) {
        const auto record = co_await getTokens(id);
        if (!self)
            co_return;
        if (record) {
            OstrelHelper ostrel(m_context);
            const Result<bool> signedOut = co_await ostrel.logout(record->text(kIdToken));
            if (!signedOut)
                LogHelper::writeInLog(QStringLiteral("Error logout with Ostrel: ") + signedOut.error().message);
        }
    }
    if (!self || !id)
        co_return;
    // Deleted whether or not the identity service heard of the sign-out.
    const KorvaneSecureStorage& storage = m_context.secureStorage();
    const QString companyKeyName = PreferenceKey::companyKeyPrefix + *id;
    for (const QString& key : {*id, companyKeyName}) {
        const auto removed = storage.remove(key);
        if (!removed)
            LogHelper::writeInLog(QStringLiteral("Cannot delete a stored token: ") + removed.error().message);
    }
    WindowsCredentialsUtils::remove(companyKeyName);
}

QCoro::Task<> TokenHelper::deleteRefreshTokens(std::optional<QString> id)
{
    QPointer<TokenHelper> self(this);
    QStringList ids;
    if (id) {
        ids.append(*id);
    } else {
        const auto all = valueOr(m_context.database.getAllBusinessApplications(), QList<records::BusinessApplication>(),
                                 "Cannot read the Business spaces");
        for (const auto& space : all) {
            if (space.id)
                ids.append(*space.id);
        }
    }
    for (const QString& each : ids) {
        auto record = co_await getTokens(each);
        if (!self)
            co_return;
        if (!record)
            continue;
        record->set(kRefreshToken, QStringLiteral("invalid"));
        saveTokens(each, *record);
    }
}

QCoro::Task<Result<std::optional<QJsonObject>>> TokenHelper::connectOnBehalfOf(std::optional<QString> accessToken)
{
    if (!accessToken)
        co_return std::optional<QJsonObject>();
    QPointer<TokenHelper> self(this);
    const Result<HttpAnswer> sent = co_await postIdentityToken(onBehalfOfGrant(*accessToken));
    if (!sent)
        co_return sent.error();
    if (!self || sent->status != 200)
        co_return std::optional<QJsonObject>();
    auto body = parseJsonObject(sent->body);
    if (!body)
        co_return body.error();
    storeTokensInKeychain(textOf(*body, "access_token"), textOf(*body, "refresh_token"), textOf(*body, "id_token"));
    co_return std::optional<QJsonObject>(*body);
}

// ---- the app-wide token set ----------------------------------------------------------------------

bool TokenHelper::storeTokensInKeychain(const std::optional<QString>& accessToken, const std::optional<QString>& refreshToken,
                                        const std::optional<QString>& idToken)
{
    const KorvaneSecureStorage& storage = m_context.secureStorage();
    const QList<QPair<QString, std::optional<QString>>> values = {
        {kAccessToken, accessToken}, {kRefreshToken, refreshToken}, {kTokenIdOstrel, idToken}};
    for (const auto& [key, value] : values) {
        if (!value)
            continue;
        const auto written = storage.write(key, value);
        if (!written)
            LogHelper::writeInLog(QStringLiteral("Cannot store the identity tokens: ") + written.error().message);
    }
    setTimeStamp();
    return true;
}

void TokenHelper::setTimeStamp()
{
    m_context.preferences.setPlainValue(QStringLiteral("accessTokenTimestamp"),
                                        QJsonValue(double(m_context.clock.nowMillis() + 100000)));
}

std::optional<QString> TokenHelper::getRefreshToken()
{
    const auto stored = m_context.secureStorage().read(kRefreshToken);
    if (!stored || !stored->has_value())
        return std::nullopt;
    const auto endsAt = Jwt::secondsClaimAsMillis(**stored, QStringLiteral("rexp"));
    if (!endsAt) {
        LogHelper::writeInLog(QStringLiteral("The stored identity refresh token has no readable end"));
        return std::nullopt;
    }
    if (m_context.clock.nowMillis() < *endsAt)
        return **stored;
    return std::nullopt;
}

QCoro::Task<Result<bool>> TokenHelper::updateUsersToken()
{
    const auto refreshToken = getRefreshToken();
    if (!refreshToken)
        co_return false;
    QPointer<TokenHelper> self(this);
    const Result<HttpAnswer> sent = co_await postIdentityToken(refreshGrant(*refreshToken));
    if (!sent)
        co_return sent.error();
    if (!self || sent->status != 200)
        co_return false;
    const auto body = parseJsonObject(sent->body);
    if (!body)
        co_return body.error();
    storeTokensInKeychain(textOf(*body, "access_token"), textOf(*body, "refresh_token"), textOf(*body, "id_token"));
    co_return true;
}

} // namespace korvane
