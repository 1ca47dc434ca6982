#include "state/VaultModel.h"

#include "storage/LocalDatabaseService.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "state/ModelHelper.h"
#include "storage/KeyValueBoxes.h"
#include "services/DataSource.h"
#include "services/OfflineNotifier.h"
#include "state/GroupModel.h"
#include "state/NameFilter.h"
#include "state/PermissionSets.h"
#include "state/UsageProfileModel.h"
#include "state/UserModel.h"

#include <QJsonArray>
#include <QPointer>
#include <algorithm>

namespace korvane {

using namespace records;

const QString VaultModel::kPersonalVaultId = QStringLiteral("0");
const QString VaultModel::kSystemVaultId = QStringLiteral("00000000-0000-0000-0000-000000910ba1");

namespace {

QString nameOf(const Vault& v) { return v.name; }

bool isUserVaultType(const Vault& v) { return v.type == std::optional<std::int64_t>(0); }

QList<Vault> cachedVaults(const LocalDatabaseService& cache)
{
    auto stored = cache.getAllCloudVaults();
    if (!stored.ok()) {
        LogHelper::writeInLog(QStringLiteral("Cannot read the cached vaults: ") + stored.error().message);
        return {};
    }
    return stored->value_or(QList<Vault>());
}

} // namespace

VaultModel::VaultModel(DataSources& sources, const UserModel& users, const PreferenceService& preferences,
                       const OfflineNotifier& offline, const LocalDatabaseService& cache, QString folder, Clock clock,
                       QObject* parent)
    : QObject(parent), m_sources(sources), m_users(users), m_preferences(preferences), m_offline(offline), m_cache(cache),
      m_folder(std::move(folder)), m_clock(std::move(clock))
{
}

DataSource& VaultModel::source() const { return m_sources.business(); }

bool VaultModel::serverIsCurrent() const { return m_sources.currentKind() == SourceKind::Server; }

Vault VaultModel::personalVault()
{
    Vault v;
    v.id = kPersonalVaultId;
    v.name = QStringLiteral("Personal");
    v.description = QStringLiteral("My personal vault");
    v.vaultContentType = VaultContentType::Default;
    return v;
}

Vault VaultModel::systemVault()
{
    Vault v;
    v.id = kSystemVaultId;
    v.name = QStringLiteral("System Vault");
    v.type = 3;
    v.vaultContentType = VaultContentType::Default;
    return v;
}

// ---- orders ---------------------------------------------------------------------------------

void VaultModel::sortByName(QList<Vault>& vaults)
{
    std::stable_sort(vaults.begin(), vaults.end(), [](const Vault& a, const Vault& b) {
        return ModelHelper::textLess(ModelHelper::foldedName(nameOf(a)), ModelHelper::foldedName(nameOf(b)));
    });
}

void VaultModel::sortPlain(QList<Vault>& vaults)
{
    std::stable_sort(vaults.begin(), vaults.end(),
                     [](const Vault& a, const Vault& b) { return ModelHelper::textLess(nameOf(a).toLower(), nameOf(b).toLower()); });
}

void VaultModel::sortOffline(QList<Vault>& vaults)
{
    std::stable_sort(vaults.begin(), vaults.end(), [](const Vault& a, const Vault& b) {
        if (a.offlineEntriesLoaded != b.offlineEntriesLoaded)
            return a.offlineEntriesLoaded;
        return ModelHelper::textLess(nameOf(a).toLower(), nameOf(b).toLower());
    });
}

void VaultModel::userVaultFirst(QList<Vault>& vaults, const std::function<void(QList<Vault>&)>& sort)
{
    std::optional<Vault> own;
    const auto it = std::find_if(vaults.begin(), vaults.end(), isUserVaultType);
    if (it != vaults.end()) {
        own = *it;
        vaults.erase(it);
    }
    sort(vaults);
    if (own)
        vaults.prepend(*own);
}

// ---- loads ----------------------------------------------------------------------------------

QCoro::Task<QList<Vault>> VaultModel::getAll()
{
    QPointer<VaultModel> self(this);
    QList<Vault> loaded;
    if (m_offline.isOffline())
        loaded = cachedVaults(m_cache);
    else
        loaded = co_await source().getAllVaults();
    if (!self)
        co_return loaded;
    m_vaults.clear();
    for (const Vault& v : loaded)
        if (v.state.value_or(0) == 0)
            m_vaults.append(v);
    sortByName(m_vaults);
    userVaultFirst(m_selectorVaults, sortByName);
    Q_EMIT changed();
    co_return QList<Vault>(m_vaults); // a copy: QCoro moves from an lvalue
}

QCoro::Task<QList<Vault>> VaultModel::getSelectorVaults(bool forceHttpCall, bool ignoreUserVault, bool includeSystemVault,
                                                        bool skipRecall)
{
    QPointer<VaultModel> self(this);
    if (serverIsCurrent())
        co_return QList<Vault>();
    const bool offline = m_offline.isOffline();
    QList<Vault> answer;
    if (m_preferences.getValueBool(QStringLiteral("isPersonal"))) {
        m_selectorVaults = {personalVault()};
        m_currentVault = personalVault();
        answer = {personalVault()};
    } else {
        m_selectorVaults.clear();
        QList<Vault> source;
        if (offline || !forceHttpCall) {
            source = cachedVaults(m_cache);
            if (source.isEmpty() && !offline && !skipRecall)
                co_return co_await getSelectorVaults(true, ignoreUserVault, includeSystemVault, true);
            for (Vault& v : source)
                if (v.vaultPermissions)
                    (void)v.vaultPermissions->rebuildMapsFromCompanions();
        } else {
            source = co_await this->source().getAllVaults();
            if (!self)
                co_return source;
            if (!source.isEmpty()) {
                const QList<Vault> cached = cachedVaults(m_cache);
                for (Vault& v : source) {
                    v.offlineEntriesLoaded = false;
                    for (const Vault& c : cached)
                        if (c.id == v.id) {
                            v.offlineEntriesLoaded = c.offlineEntriesLoaded;
                            break;
                        }
                }
            }
        }
        QList<Vault> shared;
        for (const Vault& v : source)
            if (v.type == std::optional<std::int64_t>(1) && v.state.value_or(0) == 0)
                shared.append(v);
        if (includeSystemVault)
            shared.prepend(systemVault());
        std::optional<Vault> own;
        if (!ignoreUserVault) {
            const std::optional<AuthenticatedUser> user = co_await this->source().currentUser(std::nullopt, true);
            if (!self)
                co_return QList<Vault>();
            if (user)
                for (const Vault& v : source)
                    if (v.isOwnUserVault(&*user)) {
                        own = v;
                        break;
                    }
        }
        answer = shared;
        if (own)
            answer.prepend(*own);
        m_selectorVaults = answer;
        if (offline) {
            sortPlain(m_vaults);
            userVaultFirst(answer, sortOffline);
            userVaultFirst(m_selectorVaults, sortOffline);
        } else {
            userVaultFirst(answer, sortByName);
        }
    }
    if (!answer.isEmpty() && !offline) {
        QList<std::optional<AnyVault>> copy;
        for (const Vault& v : answer)
            copy.append(AnyVault(v));
        // Not awaited: the selector does not wait for the cache.
        m_cache.putVaults(copy);
    }
    Q_EMIT changed();
    co_return answer;
}

QCoro::Task<QList<Vault>> VaultModel::getSelectorVaultsWithViewPermissions()
{
    QPointer<VaultModel> self(this);
    if (m_preferences.getValueBool(QStringLiteral("isPersonal"))) {
        m_currentVault = personalVault();
        const QList<Vault> answer = {personalVault()};
        co_return QList<Vault>(answer);
    }
    QList<Vault> fetched;
    fetched = co_await source().getAllVaults();
    std::optional<AuthenticatedUser> user;
    if (self)
        user = co_await source().currentUser(std::nullopt, false);
    if (!self)
        co_return QList<Vault>();
    QList<Vault> answer;
    std::optional<Vault> own;
    for (const Vault& v : fetched) {
        if (user && v.isOwnUserVault(&*user)) {
            own = v;
            continue;
        }
        if (v.type == std::optional<std::int64_t>(1) && v.state.value_or(0) == 0 && user &&
            source().canViewVault(*user, v))
            answer.append(v);
    }
    if (own)
        answer.prepend(*own);
    sortByName(m_vaults);
    userVaultFirst(m_selectorVaults, sortByName);
    if (!m_currentVault && !m_selectorVaults.isEmpty())
        m_currentVault = m_selectorVaults.first();
    Q_EMIT changed();
    co_return answer;
}

QCoro::Task<std::optional<Vault>> VaultModel::getOne(QString vaultId, bool forceDatabaseFetch)
{
    if (m_offline.isOffline() || forceDatabaseFetch) {
        auto cached = m_cache.getVaultById(vaultId);
        if (!cached.ok() || !*cached || !std::holds_alternative<Vault>(**cached))
            co_return std::optional<Vault>();
        co_return std::optional<Vault>(std::get<Vault>(**cached));
    }
    co_return co_await source().getVault(vaultId);
}

QCoro::Task<std::optional<Vault>> VaultModel::getUserVault()
{
    if (m_offline.isOffline()) {
        const LocalDatabaseService& cache = m_cache;
        auto user = cache.getUser();
        if (!user.ok() || !*user || !(*user)->vaultId)
            co_return std::optional<Vault>();
        auto vault = cache.getVaultById(*(*user)->vaultId);
        if (!vault.ok() || !*vault || !std::holds_alternative<Vault>(**vault))
            co_return std::optional<Vault>();
        co_return std::optional<Vault>(std::get<Vault>(**vault));
    }
    const std::optional<AuthenticatedUser> user = m_users.currentUser();
    if (!user || !user->vaultId)
        co_return std::optional<Vault>();
    co_return co_await source().getVault(*user->vaultId);
}

QCoro::Task<QList<Vault>> VaultModel::getPublicVault()
{
    co_return co_await source().getPublicVaults();
}

QCoro::Task<QList<DeletedEntry>> VaultModel::getDeletedEntries(QString vaultId)
{
    co_return co_await source().getDeletedEntries(vaultId);
}

QCoro::Task<bool> VaultModel::deleteEntryPermanently(QString vaultId, QString entryId)
{
    co_return co_await source().deleteEntryPermanently(vaultId, entryId);
}

// ---- selection -------------------------------------------------------------------------------

std::optional<Vault> VaultModel::currentVault()
{
    if (m_temporaryVault)
        return m_temporaryVault;
    if (m_currentVault)
        return m_currentVault;
    if (!m_vaults.isEmpty())
        m_currentVault = m_vaults.first();
    return m_currentVault;
}

void VaultModel::setCurrentVault(const std::optional<Vault>& vault, bool setAppState)
{
    m_temporaryVault.reset();
    m_currentVault = vault;
    if (setAppState)
        Q_EMIT appStateVaultChanged(vault);
    refreshVault();
    Q_EMIT changed();
}

std::optional<Vault> VaultModel::currentSelectedVaultFromSelector()
{
    if (!m_selectorVault && !m_selectorVaults.isEmpty())
        m_selectorVault = m_selectorVaults.first();
    return m_selectorVault;
}

void VaultModel::setCurrentSelectedVaultFromSelector(const std::optional<Vault>& vault)
{
    m_selectorVault = vault;
    Q_EMIT changed();
}

void VaultModel::setRootEntry(const std::optional<DecryptedEntry>& entry)
{
    m_rootEntry = entry;
    Q_EMIT changed();
}

void VaultModel::refreshVaultDropdown()
{
    Q_EMIT vaultDropdown(std::nullopt);
    Q_EMIT changed();
}

void VaultModel::dispatchGetAllEntries()
{
    m_entriesReloadedPending = true;
    Q_EMIT allEntriesRequested(true);
}

void VaultModel::completeEntriesReloaded()
{
    if (!m_entriesReloadedPending)
        return;
    m_entriesReloadedPending = false;
    Q_EMIT entriesReloaded();
}

void VaultModel::toggleDropdown()
{
    m_dropdownOpen = false;
    Q_EMIT dropdownToggled(false);
    Q_EMIT changed();
}

// ---- recently viewed ---------------------------------------------------------------------------

void VaultModel::addToRecentlyView(const QString& userId, const QString& vaultId)
{
    const LocalDatabaseService cache = m_cache;
    const DateTime now = DateTime::fromUtcMicros(m_clock.nowMicros()).toLocal();
    RecentlyViewedVault view;
    view.id = vaultId;
    view.recentlyViewedDate = now;
    (void)cache.putRecentlyViewedVault(view);

    const KeyValueBox box(userId + QStringLiteral("-settings"), m_folder);
    const auto older = box.get(QStringLiteral("vaults-recently-viewed"));
    if (older.ok() && older->isArray() && !older->toArray().isEmpty()) {
        QList<RecentlyViewedVault> moved;
        for (const QJsonValue id : older->toArray()) {
            RecentlyViewedVault v;
            v.id = id.toString();
            v.recentlyViewedDate = now;
            moved.append(v);
        }
        (void)cache.putRecentlyViewedVaults(moved);
        (void)box.put(QStringLiteral("vaults-recently-viewed"), QJsonArray());
    }

    auto stored = cache.getRecentlyViewedVaults();
    if (!stored.ok() || !*stored || (*stored)->size() <= 10)
        return;
    QList<RecentlyViewedVault> views = **stored;
    // Newest first; a view without a date counts as the newest.
    std::stable_sort(views.begin(), views.end(), [](const RecentlyViewedVault& a, const RecentlyViewedVault& b) {
        const std::int64_t ka = a.recentlyViewedDate ? a.recentlyViewedDate->toUtcMicros() : std::numeric_limits<std::int64_t>::max();
        const std::int64_t kb = b.recentlyViewedDate ? b.recentlyViewedDate->toUtcMicros() : std::numeric_limits<std::int64_t>::max();
        return ka > kb;
    });
    (void)cache.deleteRecentlyViewedVault(views.last());
}

} // namespace korvane
