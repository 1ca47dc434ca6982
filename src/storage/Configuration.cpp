#include "storage/Configuration.h"

#include "storage/AppEnv.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"

namespace korvane {

namespace {
QHash<QString, QVariant> buildMap(const AppEnv& appEnv, bool development)
{
    const QString env = development ? QStringLiteral("DEV_") : QStringLiteral("PROD_");
    const auto setting = [&](const char* name) { return appEnv.value(env + QLatin1String(name)); };
    const QString personalOrigin = setting("PERSONAL_ORIGIN");

    const QStringList developmentScopes = {
        QStringLiteral("openid"), QStringLiteral("profile"), QStringLiteral("email"),
        QStringLiteral("ostrel:account:write"), QStringLiteral("ostrel:account:read"), QStringLiteral("ostrel:user:pubkey"),
        QStringLiteral("offline_access"), QStringLiteral("ostrel:organization:read"), QStringLiteral("ostrel:organization:write")};
    const QStringList productionScopes = {
        QStringLiteral("openid"), QStringLiteral("profile"), QStringLiteral("email"),
        QStringLiteral("ostrel:user:pubkey"), QStringLiteral("ostrel:account:write"), QStringLiteral("ostrel:account:read"),
        QStringLiteral("offline_access"), QStringLiteral("ostrel:organization:read"), QStringLiteral("ostrel:organization:write")};

    return {
        {QStringLiteral("oidc_url"), setting("OIDC_URL")},
        {QStringLiteral("oidc_redirect_url"), appEnv.value(QStringLiteral("OIDC_REDIRECT_URL"))},
        {QStringLiteral("oidc_client_id"), setting("OIDC_CLIENT_ID")},
        {QStringLiteral("oidc_scopes"), development ? developmentScopes : productionScopes},
        {QStringLiteral("cloud_base_url"), setting("CLOUD_BASE_URL")},
        {QStringLiteral("personal_origin"), personalOrigin},
        {QStringLiteral("personal_origin_server"), setting("PERSONAL_ORIGIN_SERVER")},
        {QStringLiteral("personal_new_server"), personalOrigin},
        {QStringLiteral("pwned_url"), appEnv.value(QStringLiteral("PWNED_URL"))},
        {QStringLiteral("pelm_scopes"), QStringLiteral("openid offline_access")},
        {QStringLiteral("pelm_redirect_url"), QStringLiteral("login-success")},
        {QStringLiteral("pelm_authorize_url"), QStringLiteral("api/connect/authorize")},
        {QStringLiteral("pelm_token_url"), QStringLiteral("api/connect/token")},
        {QStringLiteral("pelm_client_id"), QStringLiteral("korvane")},
        {QStringLiteral("pelm_client"), QStringLiteral("Korvane")},
        {QStringLiteral("pelm_grant_type"), QStringLiteral("urn:ietf:params:oauth:grant-type:device_code")},
        {QStringLiteral("varnholt_send"), setting("VARNHOLT_SEND")},
    };
}
} // namespace

Configuration::Configuration(const PreferenceService& preferences, const AppEnv& env)
    : m_preferences(preferences), m_development(buildMap(env, true)), m_production(buildMap(env, false))
{
}

const QStringList& Configuration::keys()
{
    static const QStringList all = buildMap(AppEnv(), false).keys();
    return all;
}

std::optional<QVariant> Configuration::environementVariable(const QString& key)
{
    if (m_preferences.getValueBool(PreferenceKey::useDev) && m_development.contains(key)) {
        const QJsonValue devOidc = m_preferences.plainValue(PreferenceKey::devOidcUrl);
        if (devOidc.isString() && !devOidc.toString().isEmpty())
            m_development.insert(QStringLiteral("oidc_url"), devOidc.toString());
        return m_development.value(key);
    }
    if (m_production.contains(key))
        return m_production.value(key);
    return std::nullopt;
}

QString Configuration::text(const QString& key)
{
    const auto value = environementVariable(key);
    if (!value)
        return {};
    if (value->typeId() == QMetaType::QStringList)
        return value->toStringList().join(QLatin1Char(' '));
    return value->toString();
}

} // namespace korvane
