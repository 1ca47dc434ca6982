#pragma once
// A data source whose answers a test sets and whose calls it counts: what the models and services
// are tested against until each client has its own peer-backed tests.
#include "services/AppService.h"
#include "services/DataSource.h"
#include "storage/AppEnv.h"
#include "storage/PreferenceService.h"

#include <QStringList>

namespace korvane::test {

class ScriptedSource : public DataSource {
public:
    explicit ScriptedSource(SourceKind kind = SourceKind::Business) : m_kind(kind) {}

    SourceKind kind() const override { return m_kind; }
    SourceCapabilities capabilities() const override { return {}; }

    QCoro::Task<QList<records::Vault>> getAllVaults() override { co_return QList<records::Vault>(vaults); }
    QCoro::Task<std::optional<records::AuthenticatedUser>> currentUser(std::optional<QString>, bool) override
    {
        ++userRequests;
        co_return std::optional<records::AuthenticatedUser>(user);
    }
    void rememberUser(const std::optional<records::AuthenticatedUser>& remembered) override { this->remembered = remembered; }
    QCoro::Task<QList<records::User>> getUsers() override { co_return QList<records::User>(users); }
    QCoro::Task<std::optional<records::User>> getUserById(QString id) override
    {
        for (const records::User& u : users)
            if (u.id == id)
                co_return std::optional<records::User>(u);
        co_return std::nullopt;
    }
    QCoro::Task<QList<records::Group>> getGroups() override { co_return QList<records::Group>(groups); }
    QCoro::Task<Result<void>> loadVault(std::optional<QString> vaultId) override
    {
        loadedVaults.append(vaultId.value_or(QStringLiteral("null")));
        if (loadError)
            co_return Error{*loadError};
        co_return Result<void>::success();
    }
    void clearLoadedEntries() override { ++clears; }
    QCoro::Task<Result<QJsonValue>> storedEntries() override { co_return QJsonValue(entries); }
    QCoro::Task<Result<QByteArray>> favoritesText() override { co_return QByteArray(favorites); }

    QList<records::Vault> vaults;
    std::optional<records::AuthenticatedUser> user;
    std::optional<records::AuthenticatedUser> remembered;
    QList<records::User> users;
    QList<records::Group> groups;
    std::optional<QString> loadError;
    QJsonValue entries;
    QByteArray favorites;
    int userRequests = 0;
    int clears = 0;
    QStringList loadedVaults;

private:
    SourceKind m_kind;
};

/// The four sources of a run, with scripted Business, Personal and server sources; the app
/// service's flags pick the current one, as in the program.
struct ScriptedSources {
    PreferenceService preferences;
    AppEnv env;
    AppService app{preferences, env};
    DataSources all{app};
    ScriptedSource* business = install(SourceKind::Business);
    ScriptedSource* personal = install(SourceKind::Personal);
    ScriptedSource* server = install(SourceKind::Server);

    ScriptedSource* install(SourceKind kind)
    {
        auto source = std::make_unique<ScriptedSource>(kind);
        ScriptedSource* raw = source.get();
        all.replace(std::move(source));
        return raw;
    }
};

} // namespace korvane::test
