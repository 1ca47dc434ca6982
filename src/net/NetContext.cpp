#include "net/NetContext.h"

#include "storage/AppEnv.h"
#include "storage/Configuration.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"

#include <QCoreApplication>

namespace korvane {

NetContext::NetContext(PreferenceService& preferences, AppDatabase& database, const AppEnv& env, Clock clock)
    : preferences(preferences), database(database), env(env), clock(std::move(clock))
{
}

NetContext::~NetContext() = default;

const KorvaneSecureStorage& NetContext::secureStorage() const
{
    return preferences.secureStorage();
}

QString NetContext::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(KORVANE_VERSION) : version;
}

bool NetContext::useDev() const
{
    return preferences.getValueBool(PreferenceKey::useDev);
}

QString NetContext::configuredIdentityHost() const
{
    return setting(QStringLiteral("oidc_url"));
}

QString NetContext::identityHostOfMap() const
{
    return env.value(useDev() ? QStringLiteral("DEV_OIDC_URL") : QStringLiteral("PROD_OIDC_URL"));
}

QString NetContext::setting(const QString& key) const
{
    Configuration configuration(preferences, env);
    return configuration.text(key);
}

QStringList NetContext::settingList(const QString& key) const
{
    Configuration configuration(preferences, env);
    const auto value = configuration.environementVariable(key);
    if (!value)
        return {};
    if (value->typeId() == QMetaType::QStringList)
        return value->toStringList();
    return {value->toString()};
}

QUrl NetContext::httpsUrl(const QString& host, const QString& path, const QList<QPair<QString, QString>>& query)
{
    if (host.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(path, QUrl::DecodedMode);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(formEncode(query)), QUrl::StrictMode);
    return url;
}

} // namespace korvane
