#include "services/DataSource.h"

#include "services/AppService.h"

namespace korvane {

using namespace records;

DataSource::~DataSource() = default;

Error DataSource::unsupported(const char* operation) const
{
    return Error{QStringLiteral("This space does not offer %1.").arg(QLatin1String(operation))};
}

QCoro::Task<QList<Vault>> DataSource::getAllVaults() { co_return {}; }
QCoro::Task<std::optional<Vault>> DataSource::getVault(QString) { co_return std::nullopt; }
QCoro::Task<QList<Vault>> DataSource::getPublicVaults() { co_return {}; }
QCoro::Task<QList<DeletedEntry>> DataSource::getDeletedEntries(QString) { co_return {}; }
QCoro::Task<bool> DataSource::deleteEntryPermanently(QString, QString) { co_return false; }

QCoro::Task<std::optional<AuthenticatedUser>> DataSource::currentUser(std::optional<QString>, bool)
{
    co_return std::nullopt;
}
void DataSource::rememberUser(const std::optional<AuthenticatedUser>&) {}
QCoro::Task<QList<User>> DataSource::getUsers() { co_return {}; }
QCoro::Task<std::optional<User>> DataSource::getUserById(QString) { co_return std::nullopt; }
QCoro::Task<QList<Group>> DataSource::getGroups() { co_return {}; }
bool DataSource::canViewVault(const AuthenticatedUser&, const Vault&) const { return false; }

QCoro::Task<Result<void>> DataSource::loadVault(std::optional<QString>) { co_return unsupported("loading a vault"); }
void DataSource::clearLoadedEntries() {}
QCoro::Task<QList<DecryptedEntry>> DataSource::passwordAnalyserEntries(QString) { co_return {}; }
QCoro::Task<Result<QJsonValue>> DataSource::storedEntries() { co_return unsupported("stored entries"); }
QCoro::Task<Result<QByteArray>> DataSource::favoritesText() { co_return unsupported("favourites"); }
QCoro::Task<QStringList> DataSource::favoriteIds() { co_return {}; }
QCoro::Task<bool> DataSource::deleteFavorite(QString) { co_return false; }
QCoro::Task<bool> DataSource::entryExists(QString, QString) { co_return false; }

namespace {

// The stand-in of a source whose client is not built yet: its kind and what it will offer.
class StandInSource final : public DataSource {
public:
    StandInSource(SourceKind kind, SourceCapabilities capabilities) : m_kind(kind), m_capabilities(capabilities) {}
    SourceKind kind() const override { return m_kind; }
    SourceCapabilities capabilities() const override { return m_capabilities; }

private:
    SourceKind m_kind;
    SourceCapabilities m_capabilities;
};

SourceCapabilities capabilitiesOf(SourceKind kind)
{
    SourceCapabilities c;
    switch (kind) {
    case SourceKind::Business:
        c.severalVaults = c.organisation = c.offlineCache = c.recycleBin = c.publicVaults = true;
        break;
    case SourceKind::Personal:
        c.personalBox = c.recycleBin = true;
        break;
    case SourceKind::Server:
        c.severalVaults = c.offlineCache = c.serverFeatures = true;
        break;
    case SourceKind::Authenticator:
        break;
    }
    return c;
}

} // namespace

DataSources::DataSources(const AppService& app) : m_app(app)
{
    for (const SourceKind kind : {SourceKind::Business, SourceKind::Personal, SourceKind::Server, SourceKind::Authenticator})
        m_sources[int(kind)] = std::make_unique<StandInSource>(kind, capabilitiesOf(kind));
}

DataSources::~DataSources() = default;

SourceKind DataSources::currentKind() const
{
    if (m_app.isPelm)
        return SourceKind::Server;
    if (m_app.isPersonalAccount || m_app.isPersonalLegacy)
        return SourceKind::Personal;
    return SourceKind::Business;
}

DataSource& DataSources::of(SourceKind kind) { return *m_sources[int(kind)]; }

void DataSources::replace(std::unique_ptr<DataSource> source)
{
    if (source)
        m_sources[int(source->kind())] = std::move(source);
}

} // namespace korvane
