#include "net/AuthServiceV3.h"

#include "net/JsonText.h"
#include "net/Jwt.h"
#include "net/NetContext.h"
#include "net/PersonalHttpRequests.h"
#include "net/TokenHelper.h"
#include "net/crypto/CryptoUtils.h"
#include "records/cloud/Identity.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"

#include <QJsonDocument>
#include <cmath>

namespace korvane {

QString AuthServiceV3::organisationDomainSuffix(bool useDev) const
{
    return m_context.env.value(useDev ? QStringLiteral("DEV_ORGANIZATION_DOMAIN_SUFFIX")
                                   : QStringLiteral("PROD_ORGANIZATION_DOMAIN_SUFFIX"));
}

QCoro::Task<ServerConfigurationOutcome> AuthServiceV3::getServerConfigurations(QString address, bool useDev, bool addExtension)
{
    NetContext& context = m_context;
    if (addExtension) {
        const QString suffix = organisationDomainSuffix(useDev);
        if (!suffix.isEmpty() && !address.endsWith(suffix))
            address += suffix;
    }
    HttpRequest request{"GET", NetContext::httpsUrl(address, QStringLiteral("/api/server-configurations")),
                        {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                         {QStringLiteral("Accept"), QStringLiteral("application/json, text/plain, */*")}},
                        std::nullopt};
    if (!request.url.isValid())
        co_return ServerConfigurationOutcome{std::nullopt, QStringLiteral("Not a valid organisation address: ") + address};
    const Result<HttpAnswer> sent = co_await context.transport.send(std::move(request), context.clientTimeout);
    if (!sent)
        co_return ServerConfigurationOutcome{std::nullopt, sent.error().message};
    if (sent->status != 200)
        co_return ServerConfigurationOutcome{};

    // A JSON null reads as an empty object.
    const QByteArray body = sent->body.trimmed() == "null" ? QByteArray("{}") : sent->body;
    auto read = records::ServerConfigurations::fromJson(body);
    if (!read)
        co_return ServerConfigurationOutcome{std::nullopt, read.error().message};
    records::ServerConfigurations configurations = std::move(read).value();
    configurations.url = address;

    if (configurations.encryptionServiceUrl && !configurations.encryptionServiceUrl->isEmpty()) {
        HttpRequest health{"GET", QUrl(*configurations.encryptionServiceUrl + QStringLiteral("/healthz"), QUrl::StrictMode), {},
                           std::nullopt};
        const Result<HttpAnswer> checked = co_await context.transport.send(std::move(health), context.clientTimeout);
        if (!checked)
            co_return ServerConfigurationOutcome{std::nullopt, checked.error().message};
        if (checked->status != 204)
            configurations.encryptionServiceUrl.reset();
    }

    if (configurations.korvane && configurations.korvane->enforceBiometricLock.value_or(false)) {
        const LockingFlags flags = context.lockingFlags();
        if (!flags.useBiometric && !flags.usePIN)
            co_return ServerConfigurationOutcome{std::nullopt, kForcedBiometricLockMessage};
    }
    co_return ServerConfigurationOutcome{std::move(configurations), std::nullopt};
}

QCoro::Task<Result<records::AuthenticationResult>> AuthServiceV3::preLogin(bool fromExecuteFunctionAfterRefreshToken)
{
    NetContext& context = m_context;
    HttpHeaders headers = co_await createHttpRequestHeader();
    const HttpAnswer answer = co_await post(QStringLiteral("/authentication/pre-login"), std::move(headers));

    records::AuthenticationResult failed;
    failed.hasError = true;

    if (answer.status == 200) {
        auto read = records::AuthenticationResult::fromJson(answer.body);
        if (!read)
            co_return read.error();
        records::AuthenticationResult result = std::move(read).value();
        result.hasError = false;

        const auto spaceRead = context.database.getBusinessApplication();
        if (!spaceRead)
            co_return spaceRead.error();
        std::optional<records::BusinessApplication> space = *spaceRead;
        std::optional<TokenRecord> record;
        if (space && space->id)
            record = co_await m_tokens.getTokens(*space->id, ApplicationType::Startup);
        const std::optional<QString> companyKey = record ? record->text(QStringLiteral("companyKey")) : std::nullopt;
        const QString idToken = record ? record->text(QStringLiteral("idToken")).value_or(QString()) : QString();
        const auto claims = Jwt::claims(idToken);
        if (!claims)
            co_return claims.error();
        const bool hasPid = claims->contains(QStringLiteral("pid")) && !claims->value(QStringLiteral("pid")).isNull();

        if (space && space->id) {
            space->userVaultId = result.authenticatedUser ? result.authenticatedUser->vaultId : std::nullopt;
            const auto updated = context.database.updateBusinessApplicationById(*space->id, *space);
            if (!updated)
                LogHelper::writeInLog(QStringLiteral("Cannot store the user's vault: ") + updated.error().message);
        }

        // With an encryption service the data key travels in the id token, encrypted for the key
        // pair made for the sign-in.
        std::optional<QString> encryptedKey;
        if (!(space && space->useEncryptionService.value_or(0) == 1 && hasPid))
            encryptedKey = result.encryptedBrimvaleKey;
        if (!encryptedKey && claims->value(QStringLiteral("private_key")).isString())
            encryptedKey = CryptoUtils::addPaddingToBase64String(claims->value(QStringLiteral("private_key")).toString());

        if (!companyKey) {
            result.forbidResultReason = 0;
            co_return result;
        }
        const QString preference = PreferenceKey::companyKeyPrefix + space->id.value_or(QString());
        const auto stored = context.preferences.getValue(preference, true);
        if (!stored)
            co_return stored.error();
        if (stored->isString() && !stored->toString().isEmpty())
            co_return result; // the data key is already there: nothing to open
        if (!encryptedKey)
            co_return Error{QStringLiteral("No encrypted organisation key to open")};
        const auto opened = CryptoUtils::decryptAssymetric(*encryptedKey, *companyKey);
        if (!opened || !opened->has_value()) {
            result.forbidResultReason = 0;
            co_return result;
        }
        if (!context.preferences.setValue(preference, **opened, true))
            LogHelper::writeInLog(QStringLiteral("Cannot store the organisation key"));
        co_return result;
    }

    if (answer.status == 401 && !fromExecuteFunctionAfterRefreshToken) {
        const auto spaceRead = context.database.getBusinessApplication();
        if (!spaceRead)
            co_return spaceRead.error();
        if (!spaceRead->has_value())
            co_return Error{QStringLiteral("No Business space is selected")};
        const records::BusinessApplication space = **spaceRead;
        std::function<QCoro::Task<Result<records::AuthenticationResult>>(bool)> retry = [this](bool flag) { return preLogin(flag); };
        const auto again = co_await m_tokens.executeFunctionAfterRefreshToken(space, std::move(retry));
        if (!again)
            co_return failed;
        co_return *again;
    }

    if (answer.status == 403) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson("[" + answer.body + "]", &error);
        const bool single = error.error == QJsonParseError::NoError && document.isArray() && document.array().size() == 1;
        const QJsonValue reason = single ? document.array().at(0) : QJsonValue(QJsonValue::Undefined);
        const bool isInteger = reason.isDouble() && std::trunc(reason.toDouble()) == reason.toDouble();
        if (!single || !(reason.isNull() || isInteger))
            co_return Error{QStringLiteral("The refusal reason is not a number: ") + answer.bodyText()};
        records::AuthenticationResult refused;
        if (isInteger)
            refused.forbidResultReason = std::int64_t(reason.toDouble());
        refused.hasError = false;
        co_return refused;
    }
    co_return failed;
}

// ---- the identity service's public keys ------------------------------------------------------------

Result<OstrelUserProvisionResponse> OstrelUserProvisionResponse::fromJson(const QJsonObject& object)
{
    OstrelUserProvisionResponse response;
    for (const auto& [key, field] : {std::pair{"userId", &response.userId}, std::pair{"pubkey", &response.pubkey}}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isString())
            return Error{QStringLiteral("\"") + QLatin1String(key) + QStringLiteral("\" is not a text")};
        *field = value.toString();
    }
    return response;
}

QByteArray OstrelUserProvisionResponse::toJson() const
{
    records::UserPublicKey record;
    record.userId = userId;
    record.pubkey = pubkey;
    return record.toJson();
}

QString OstrelUserProvisionResponse::toString() const
{
    return QStringLiteral("User id: ") + userId.value_or(QStringLiteral("null")) + QStringLiteral(" pubKey: ")
        + pubkey.value_or(QStringLiteral("null"));
}

QCoro::Task<Result<std::optional<OstrelUserProvisionResponse>>> OstrelService::getUserPublicKey(QString username)
{
    NetContext& context = m_context;
    const QString host = context.configuredIdentityHost();
    const std::optional<QString> token = co_await getAccessToken();
    HttpHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString())}};
    const QUrl url = NetContext::httpsUrl(host, QStringLiteral("/api/v1/users/pubkey"), {{QStringLiteral("username"), username}});
    Http http(context);
    const HttpAnswer answer = co_await http.get(url.toString(QUrl::FullyEncoded), headers);
    if (answer.status != 200)
        co_return std::optional<OstrelUserProvisionResponse>();
    const auto object = parseJsonObject(answer.body);
    if (!object)
        co_return object.error();
    auto response = OstrelUserProvisionResponse::fromJson(*object);
    if (!response)
        co_return response.error();
    co_return std::optional<OstrelUserProvisionResponse>(*response);
}

} // namespace korvane
