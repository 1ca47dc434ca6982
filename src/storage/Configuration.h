#pragma once
// Endpoints and sign-in parameters of the remote services: a development and a production map
// with the same keys, chosen by the preference `useDev`. Host names and client ids are
// deployment settings (AppEnv); the protocol values are fixed.
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace korvane {

class AppEnv;
class PreferenceService;

class Configuration {
public:
    Configuration(const PreferenceService& preferences, const AppEnv& env);

    /// The value under `key` (a QString, or a QStringList for "oidc_scopes"), or nothing when
    /// neither map has it. In development a non-empty `devOidcUrl` preference replaces `oidc_url`.
    std::optional<QVariant> environementVariable(const QString& key);
    /// The same, as text (scopes joined with blanks).
    QString text(const QString& key);

    static const QStringList& keys();

private:
    const PreferenceService& m_preferences;
    QHash<QString, QVariant> m_development;
    QHash<QString, QVariant> m_production;
};

} // namespace korvane
