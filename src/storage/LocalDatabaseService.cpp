#include "storage/LocalDatabaseService.h"

#include "records/server/ServerEnums.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/objectstore/ObjectStore.h"

#include <QFuture>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace korvane {

using namespace records;

const QString LocalDatabaseService::kSystemVaultId = QStringLiteral("00000000-0000-0000-0000-000000910ba1");

namespace {

const QString cEntry = QStringLiteral("Entry");
const QString cVault = QStringLiteral("Vault");
const QString cUser = QStringLiteral("AuthenticatedUser");
const QString cSystemSettings = QStringLiteral("SystemSettings");
const QString cPelmVault = QStringLiteral("PelmVault");
const QString cDataSourceSettings = QStringLiteral("DataSourceSettings");
const QString cAccountInfo = QStringLiteral("PelmAccountInfoEntity");
const QString cRecentlyViewed = QStringLiteral("RecentlyViewedVault");
const QString cLoginAccess = QStringLiteral("PelmLoginAccessEntity");
const QString cTree = QStringLiteral("PartialConnectionModelCollection");
const QString cUserEntity = QStringLiteral("UserEntity");

const QStringList kBusinessPurgeSet = {cEntry, cVault, cSystemSettings};
const QStringList kPelmPurgeSet = {cEntry, cPelmVault, cDataSourceSettings, cAccountInfo, cLoginAccess, cTree};

// ---- stored forms ------------------------------------------------------------------------

QList<StoredIndex> extraColumns(const Entry& e)
{
    const std::optional<QString> name = e.metadata ? e.metadata->name : std::nullopt;
    return {StoredIndex{QStringLiteral("parentId"), e.metadata ? e.metadata->parentId : std::nullopt},
            StoredIndex{QStringLiteral("nameLower"), name ? std::optional<QString>(lowerForSearch(*name)) : std::nullopt},
            StoredIndex{QStringLiteral("nameFolded"), name ? std::optional<QString>(foldForSearch(*name)) : std::nullopt},
            // No column: the store keeps it in memory for the search's hits.
            StoredIndex{QStringLiteral("name"), name}};
}
QList<StoredIndex> extraColumns(const PelmVault& v) { return {StoredIndex{QStringLiteral("idString"), v.idString}}; }
QList<StoredIndex> extraColumns(const SystemSettings& s) { return {StoredIndex{QStringLiteral("systemSettingsId"), s.id}}; }
template <typename R>
QList<StoredIndex> extraColumns(const R&)
{
    return {};
}

template <typename R>
Result<std::int64_t> store(ObjectStore& s, const QString& collection, const R& record)
{
    StoredForm form = record.toStored();
    form.indexes += extraColumns(record);
    return s.put(collection, form);
}

/// Removes what `filters` match in the collection (all of it when none), then stores `record`.
/// Run inside the store's write, so the two land together.
template <typename R>
Result<void> replaceRecord(ObjectStore& s, const QString& collection, const R& record, const QList<ObjectFilter>& filters = {})
{
    auto cleared = s.remove(collection, filters);
    if (!cleared.ok())
        return cleared.error();
    return Result<void>::outcomeOf(store(s, collection, record));
}

template <typename R>
Result<QList<R>> decodeAll(const QString& collection, const QList<StoredForm>& forms)
{
    QList<R> records;
    records.reserve(forms.size());
    for (const StoredForm& form : forms) {
        auto record = R::fromStored(form);
        if (!record.ok())
            return Error{QStringLiteral("Cached %1 %2 cannot be read: %3").arg(collection).arg(form.isarId).arg(record.error().message)};
        records.append(std::move(record).value());
    }
    return records;
}

template <typename R>
Result<std::optional<QList<R>>> readAll(const std::shared_ptr<ObjectStore>& s, const QString& collection,
                                        const QList<ObjectFilter>& filters = {})
{
    if (!s)
        return std::optional<QList<R>>();
    QList<R> records;
    auto done = s->forEach(collection, filters, [&](const StoredForm& form) -> Result<void> {
        auto record = R::fromStored(form);
        if (!record.ok())
            return Error{QStringLiteral("Cached %1 %2 cannot be read: %3").arg(collection).arg(form.isarId).arg(record.error().message)};
        records.append(std::move(record).value());
        return Result<void>::success();
    });
    if (!done.ok())
        return done.error();
    return std::optional<QList<R>>(std::move(records));
}

template <typename R>
Result<std::optional<R>> readFirst(const std::shared_ptr<ObjectStore>& s, const QString& collection,
                                   const QList<ObjectFilter>& filters = {})
{
    if (!s)
        return std::optional<R>();
    auto form = s->findFirst(collection, filters);
    if (!form.ok())
        return form.error();
    if (!*form)
        return std::optional<R>();
    auto record = R::fromStored(**form);
    if (!record.ok())
        return Error{QStringLiteral("Cached %1 cannot be read: %2").arg(collection, record.error().message)};
    return std::optional<R>(std::move(record).value());
}

Result<void> purge(ObjectStore& s, const QStringList& collections)
{
    return s.write([&]() -> Result<void> {
        for (const QString& c : collections) {
            auto done = s.remove(c);
            if (!done.ok())
                return done.error();
        }
        return Result<void>::success();
    });
}

QString vaultIdOf(const AnyVault& v)
{
    if (const auto* cloud = std::get_if<Vault>(&v))
        return cloud->id.value_or(QString());
    return std::get<PelmVault>(v).id.value_or(QString());
}

// A write the offline permission refuses, or one without an open store, caches nothing and says so.
Error offlineRefused()
{
    return Error{QStringLiteral("Offline copies are not allowed for this user")};
}
Error notOpen(const QString& spaceId)
{
    return Error{QStringLiteral("The offline cache \"%1\" is not open").arg(spaceId)};
}

// ---- records kept one per space (or one per id) ------------------------------------------------

/// Whose offline permission a write of the record waits for.
enum class Gate { None, Business, Pelm };

template <typename R>
struct CachedRecord {
    using Record = R;
    const QString& collection;
    Gate gate;
    /// The stored records a put replaces; without it, the whole collection.
    QList<ObjectFilter> (*replaced)(const R&) = nullptr;
    /// What a put changes in its copy before storing it.
    void (*prepare)(R&) = nullptr;
    /// Further stored records a put replaces beside `replaced` (either match goes).
    QList<ObjectFilter> (*alsoReplaced)(const R&) = nullptr;

    /// Stores `record` in place of what it replaces; nothing given, nothing changes.
    Result<void> put(const std::shared_ptr<ObjectStore>& s, const QString& spaceId, std::optional<R> record) const
    {
        if (!record)
            return Result<void>::success();
        if (!s)
            return notOpen(spaceId);
        if (prepare)
            prepare(*record);
        const QList<ObjectFilter> filters = replaced ? replaced(*record) : QList<ObjectFilter>();
        return s->write([&]() -> Result<void> {
            if (alsoReplaced) {
                auto cleared = s->remove(collection, alsoReplaced(*record));
                if (!cleared.ok())
                    return cleared.error();
            }
            return replaceRecord(*s, collection, *record, filters);
        });
    }

    Result<std::optional<R>> get(const std::shared_ptr<ObjectStore>& s, const QList<ObjectFilter>& filters = {}) const
    {
        return readFirst<R>(s, collection, filters);
    }
};

template <typename R>
QList<ObjectFilter> sameId(const R& record)
{
    return {{QStringLiteral("id"), record.id}};
}

const CachedRecord<AuthenticatedUser> kUser{cUser, Gate::None, nullptr,
                                            // Written anew: the store gives the record its key.
                                            [](AuthenticatedUser& u) { u.isarId = kAutoIncrementKey; }};
const CachedRecord<SystemSettings> kSystemSettings{cSystemSettings, Gate::Business};
const CachedRecord<UserEntity> kUserEntity{cUserEntity, Gate::None, sameId<UserEntity>};
const CachedRecord<PelmAccountInfoEntity> kAccountInfo{cAccountInfo, Gate::None, sameId<PelmAccountInfoEntity>};
const CachedRecord<PelmLoginAccessEntity> kLoginAccess{cLoginAccess, Gate::Pelm};
const CachedRecord<DataSourceSettings> kDataSourceSettings{cDataSourceSettings, Gate::Pelm};
// A vault keeps one stored tree: a put replaces the tree of the same root id and any earlier tree
// of the same vault (a root whose id changed would otherwise leave a stale tree that the offline
// read may pick). The record is stored anew and gets a new key.
const CachedRecord<PartialConnectionModelCollection> kTree{
    cTree, Gate::Pelm, sameId<PartialConnectionModelCollection>,
    [](PartialConnectionModelCollection& tree) { tree.isarId = kAutoIncrementKey; },
    [](const PartialConnectionModelCollection& tree) {
        return QList<ObjectFilter>{{QStringLiteral("repositoryId"), tree.repositoryId}};
    }};

} // namespace

template <typename Kind>
QCoro::Task<Result<void>> LocalDatabaseService::putGated(const Kind& kind, std::optional<typename Kind::Record> record) const
{
    const LocalDatabaseService self = *this;
    const Scope sc = self.scope();
    bool allowed = true;
    if (kind.gate == Gate::Business)
        allowed = co_await self.businessGate();
    else if (kind.gate == Gate::Pelm)
        allowed = co_await self.pelmGate(sc.spaceId);
    if (!allowed)
        co_return offlineRefused();
    // The store is looked up again: it may have closed while the permission was asked.
    co_return kind.put(self.storeOf(sc.spaceId), sc.spaceId, std::move(record));
}

// ---- scope -----------------------------------------------------------------------------------

LocalDatabaseService::LocalDatabaseService(Hooks hooks, QString folder, Clock clock)
    : m_hooks(std::move(hooks)), m_folder(std::move(folder)), m_clock(std::move(clock))
{
}

LocalDatabaseService LocalDatabaseService::forSpace(const QString& spaceId) const
{
    LocalDatabaseService bound = *this;
    bound.m_boundSpace = spaceId;
    return bound;
}

std::shared_ptr<ObjectStore> LocalDatabaseService::storeOf(const QString& spaceId) const
{
    return ObjectStores::find(spaceId);
}

LocalDatabaseService::Scope LocalDatabaseService::scope() const
{
    Scope s;
    if (m_boundSpace) {
        s.spaceId = *m_boundSpace;
    } else {
        auto context = AppDatabase(m_folder).getSelectedApplicationContext();
        s.spaceId = context.ok() && *context && (*context)->id ? *(*context)->id : QString();
    }
    s.isPelm = m_hooks.isPelm ? m_hooks.isPelm() : false;
    s.store = storeOf(s.spaceId);
    return s;
}

std::optional<QString> LocalDatabaseService::selectedUserId() const
{
    auto context = AppDatabase(m_folder).getSelectedApplicationContext();
    if (!context.ok() || !*context)
        return std::nullopt;
    return (*context)->userID;
}

QCoro::Task<bool> LocalDatabaseService::businessGate() const
{
    const auto hook = m_hooks.currentCloudUser;
    if (!hook)
        co_return false;
    const std::optional<AuthenticatedUser> user = co_await hook();
    co_return user && user->canAccessOffline == std::optional<bool>(true);
}

QCoro::Task<bool> LocalDatabaseService::pelmGate(QString spaceId) const
{
    const auto hook = m_hooks.currentServerUser;
    if (!hook)
        co_return false;
    // The user of the space the write goes to: another server's policy never decides it.
    const std::optional<UserEntity> user = co_await hook(std::move(spaceId));
    // An unknown user may not keep an offline copy any more than one the server forbids.
    co_return user && !user->forbidsOffline();
}

// ---- instances ---------------------------------------------------------------------------------

Result<void> LocalDatabaseService::openBusinessInstance(const std::optional<QString>& id, bool) const
{
    auto opened = ObjectStores::open(id.value_or(QString()), m_folder);
    if (!opened.ok())
        return opened.error();
    return Result<void>::success();
}

void LocalDatabaseService::deleteFromDisk(const std::optional<QString>& id) { ObjectStores::deleteFromDisk(id.value_or(QString())); }

bool LocalDatabaseService::deleteAllFromDisk() const
{
    const AppDatabase db(m_folder);
    auto business = db.getAllBusinessApplications();
    auto pelm = db.getAllPelmApplications();
    if (!business.ok() || !pelm.ok())
        return false;
    for (const auto& space : *business)
        if (auto s = storeOf(space.id.value_or(QString())))
            if (!purge(*s, kBusinessPurgeSet).ok())
                return false;
    for (const auto& space : *pelm)
        if (auto s = storeOf(space.id.value_or(QString())))
            if (!purge(*s, kPelmPurgeSet).ok())
                return false;
    return true;
}

// ---- vaults ----------------------------------------------------------------------------------

QCoro::Task<Result<void>> LocalDatabaseService::putVault(AnyVault vault, bool overrideVault) const
{
    const LocalDatabaseService self = *this;
    const Scope sc = self.scope();
    if (auto* pelmVault = std::get_if<PelmVault>(&vault)) {
        const QString key = pelmVault->id ? *pelmVault->id : pelmVault->idString;
        auto stored = readFirst<PelmVault>(sc.store, cPelmVault, {{QStringLiteral("vaultId"), key}});
        if (!stored.ok())
            co_return stored.error();
        if (!co_await self.pelmGate(sc.spaceId))
            co_return offlineRefused();
        const auto s = self.storeOf(sc.spaceId);
        if (!s)
            co_return notOpen(sc.spaceId);
        if (*stored && overrideVault) {
            pelmVault->offlineEntriesLoaded = (*stored)->offlineEntriesLoaded;
            if ((*stored)->masterPassword && !(*stored)->masterPassword->isEmpty())
                pelmVault->masterPassword = (*stored)->masterPassword;
        }
        co_return s->write([&]() -> Result<void> {
            return Result<void>::outcomeOf(store(*s, cPelmVault, *pelmVault));
        });
    }
    Vault& cloud = std::get<Vault>(vault);
    auto stored = readFirst<Vault>(sc.store, cVault, {{QStringLiteral("vaultId"), cloud.id}});
    if (!stored.ok())
        co_return stored.error();
    if (!co_await self.businessGate())
        co_return offlineRefused();
    const auto s = self.storeOf(sc.spaceId);
    if (!s)
        co_return notOpen(sc.spaceId);
    if (*stored)
        cloud.offlineEntriesLoaded = (*stored)->offlineEntriesLoaded;
    co_return s->write([&]() -> Result<void> {
        return Result<void>::outcomeOf(store(*s, cVault, cloud));
    });
}

QCoro::Task<Result<void>> LocalDatabaseService::putVaults(QList<std::optional<AnyVault>> vaults) const
{
    const LocalDatabaseService self = *this;
    const Scope sc = self.scope();
    if (sc.isPelm) {
        auto stored = readAll<PelmVault>(sc.store, cPelmVault);
        if (!stored.ok())
            co_return stored.error();
        if (!co_await self.pelmGate(sc.spaceId))
            co_return offlineRefused();
        const auto s = self.storeOf(sc.spaceId);
        if (!s || !*stored)
            co_return notOpen(sc.spaceId);
        co_return s->write([&]() -> Result<void> {
            QList<PelmVault> given;
            for (auto& v : vaults)
                if (v && std::holds_alternative<PelmVault>(*v))
                    given.append(std::get<PelmVault>(*v));
            for (PelmVault& v : given) {
                for (const PelmVault& old : **stored) {
                    if (old.id != v.id)
                        continue;
                    if (old.offlineEntriesLoaded)
                        v.offlineEntriesLoaded = true;
                    if (old.masterPassword && !old.masterPassword->isEmpty())
                        v.masterPassword = old.masterPassword;
                }
            }
            // Vaults that are not private go; the private one stays when the server left it out.
            for (const PelmVault& old : **stored) {
                if (old.isPrivate == std::optional<bool>(false)) {
                    auto removed = s->removeById(cPelmVault, old.isarId);
                    if (!removed.ok())
                        return removed.error();
                }
            }
            for (const PelmVault& v : given) {
                auto done = store(*s, cPelmVault, v);
                if (!done.ok())
                    return done.error();
            }
            return Result<void>::success();
        });
    }

    auto stored = readAll<Vault>(sc.store, cVault);
    if (!stored.ok())
        co_return stored.error();
    auto user = readFirst<AuthenticatedUser>(sc.store, cUser);
    if (!user.ok())
        co_return user.error();
    if (!co_await self.businessGate())
        co_return offlineRefused();
    const auto s = self.storeOf(sc.spaceId);
    if (!s || !*stored)
        co_return notOpen(sc.spaceId);
    co_return s->write([&]() -> Result<void> {
        QList<Vault> list;
        for (auto& v : vaults)
            if (v && std::holds_alternative<Vault>(*v))
                list.append(std::get<Vault>(*v));
        for (Vault& v : list)
            for (const Vault& old : **stored)
                if (old.id == v.id && old.offlineEntriesLoaded)
                    v.offlineEntriesLoaded = true;
        // The user's own vault and the system vault survive a list that lacks them.
        if (*user) {
            const User& u = **user;
            std::optional<Vault> own;
            for (const Vault& v : list)
                if (v.isOwnUserVault(&u)) {
                    own = v;
                    break;
                }
            if (!own)
                for (const Vault& old : **stored)
                    if (old.id && old.id == u.vaultId) {
                        own = old;
                        break;
                    }
            if (own)
                list.append(*own);
        }
        for (const Vault& old : **stored)
            if (old.id == kSystemVaultId) {
                list.append(old);
                break;
            }
        auto cleared = s->remove(cVault);
        if (!cleared.ok())
            return cleared.error();
        for (Vault v : list) {
            // Written anew: the store gives the record its key (a duplicate id replaces the first).
            v.isarId = kAutoIncrementKey;
            auto done = store(*s, cVault, v);
            if (!done.ok())
                return done.error();
        }
        return Result<void>::success();
    });
}

Result<std::optional<AnyVault>> LocalDatabaseService::getVaultById(const QString& id) const
{
    const Scope sc = scope();
    if (sc.isPelm) {
        auto v = readFirst<PelmVault>(sc.store, cPelmVault, {{QStringLiteral("vaultId"), id}});
        if (!v.ok())
            return v.error();
        return *v ? std::optional<AnyVault>(AnyVault(**v)) : std::optional<AnyVault>();
    }
    auto v = readFirst<Vault>(sc.store, cVault, {{QStringLiteral("vaultId"), id}});
    if (!v.ok())
        return v.error();
    return *v ? std::optional<AnyVault>(AnyVault(**v)) : std::optional<AnyVault>();
}

Result<std::optional<QList<AnyVault>>> LocalDatabaseService::getAllVaults(std::optional<bool> isPelm) const
{
    const Scope sc = scope();
    const bool pelm = isPelm.value_or(sc.isPelm);
    QList<AnyVault> out;
    if (pelm) {
        auto vaults = readAll<PelmVault>(sc.store, cPelmVault);
        if (!vaults.ok())
            return vaults.error();
        if (!*vaults)
            return std::optional<QList<AnyVault>>();
        for (const auto& v : **vaults)
            out.append(v);
    } else {
        auto vaults = readAll<Vault>(sc.store, cVault);
        if (!vaults.ok())
            return vaults.error();
        if (!*vaults)
            return std::optional<QList<AnyVault>>();
        for (const auto& v : **vaults)
            out.append(v);
    }
    return std::optional<QList<AnyVault>>(out);
}

Result<std::optional<QList<Vault>>> LocalDatabaseService::getAllCloudVaults() const
{
    return readAll<Vault>(scope().store, cVault);
}

Result<std::optional<QList<PelmVault>>> LocalDatabaseService::getAllPelmVaults() const
{
    return readAll<PelmVault>(scope().store, cPelmVault);
}

Result<std::optional<PelmVault>> LocalDatabaseService::getPelmPrivateVault() const
{
    auto vaults = getAllPelmVaults();
    if (!vaults.ok())
        return vaults.error();
    if (*vaults)
        for (const auto& v : **vaults)
            if (v.isPrivate == std::optional<bool>(true))
                return std::optional<PelmVault>(v);
    return std::optional<PelmVault>();
}

// ---- entries -----------------------------------------------------------------------------------

QCoro::Task<Result<void>> LocalDatabaseService::putEntries(QString vaultId, QList<Entry> entries) const
{
    const LocalDatabaseService self = *this;
    const Scope sc = self.scope();
    // Copies: the caller's records stay as they are.
    const DateTime now = DateTime::fromUtcMicros(self.m_clock.nowMicros()).toLocal();
    for (Entry& copy : entries)
        if (copy.offlineCreationDate == DateTime())
            copy.offlineCreationDate = now;

    // No co_await inside a conditional expression: GCC 12 miscompiles it.
    bool allowed = false;
    if (sc.isPelm)
        allowed = co_await self.pelmGate(sc.spaceId);
    else
        allowed = co_await self.businessGate();
    if (!allowed)
        co_return offlineRefused();
    const auto s = self.storeOf(sc.spaceId);
    if (!s)
        co_return notOpen(sc.spaceId);

    std::optional<Vault> markedCloud;
    std::optional<PelmVault> markedPelm;
    auto written = s->write([&]() -> Result<void> {
        auto removed = s->remove(cEntry, {{QStringLiteral("isarVaultId"), vaultId}});
        if (!removed.ok())
            return removed.error();
        for (Entry& copy : entries) {
            copy.isarVaultId = vaultId;
            if (sc.isPelm && copy.data) {
                const auto encrypted = self.m_hooks.encryptPelmData ? self.m_hooks.encryptPelmData(*copy.data) : std::nullopt;
                copy.data = encrypted.value_or(QString()); // never stored in clear
            }
        }
        if (sc.isPelm) {
            auto stored = readFirst<PelmVault>(s, cPelmVault, {{QStringLiteral("vaultId"), vaultId}});
            if (!stored.ok())
                return stored.error();
            if (!*stored) {
                stored = readFirst<PelmVault>(s, cPelmVault, {{QStringLiteral("idString"), vaultId}});
                if (!stored.ok())
                    return stored.error();
            }
            if (*stored) {
                PelmVault& vault = *stored.value();
                vault.offlineEntriesLoaded = true;
                auto done = store(*s, cPelmVault, vault);
                if (!done.ok())
                    return done.error();
                markedPelm = vault;
            }
        } else {
            auto stored = readFirst<Vault>(s, cVault, {{QStringLiteral("vaultId"), vaultId}});
            if (!stored.ok())
                return stored.error();
            if (*stored) {
                Vault& vault = *stored.value();
                vault.offlineEntriesLoaded = true;
                auto done = store(*s, cVault, vault);
                if (!done.ok())
                    return done.error();
                markedCloud = vault;
            }
        }
        for (const Entry& copy : entries) {
            auto done = store(*s, cEntry, copy);
            if (!done.ok())
                return done.error();
        }
        return Result<void>::success();
    });
    if (!written.ok())
        co_return written;
    // Only now are the entries in the cache: the vault may be shown as available offline.
    if (markedPelm && self.m_hooks.pelmVaultAvailableOffline)
        self.m_hooks.pelmVaultAvailableOffline(*markedPelm);
    if (markedCloud && self.m_hooks.businessVaultAvailableOffline)
        self.m_hooks.businessVaultAvailableOffline(*markedCloud);
    co_return Result<void>::success();
}

QCoro::Task<Result<void>> LocalDatabaseService::putEntry(QString vaultId, Entry& entry) const
{
    const LocalDatabaseService self = *this;
    const Scope sc = self.scope();
    // No co_await inside a conditional expression: GCC 12 miscompiles it.
    bool allowed = false;
    if (sc.isPelm)
        allowed = co_await self.pelmGate(sc.spaceId);
    else
        allowed = co_await self.businessGate();
    const auto s = self.storeOf(sc.spaceId);
    if (!s)
        co_return notOpen(sc.spaceId);
    auto written = s->write([&]() -> Result<void> {
        auto removed = s->remove(cEntry, {{QStringLiteral("entryId"), entry.id}, {QStringLiteral("isarVaultId"), vaultId}});
        if (!removed.ok())
            return removed.error();
        entry.isarVaultId = vaultId;
        // A refused write still drops the old copy: that much is committed, and the put fails below.
        if (!allowed)
            return Result<void>::success();
        if (sc.isPelm) {
            if (entry.data) {
                const auto encrypted = self.m_hooks.encryptPelmData ? self.m_hooks.encryptPelmData(*entry.data) : std::nullopt;
                entry.data = encrypted.value_or(QString());
            }
            auto stored = readFirst<PelmVault>(s, cPelmVault, {{QStringLiteral("vaultId"), vaultId}});
            if (!stored.ok())
                return stored.error();
            if (*stored) {
                stored.value()->offlineEntriesLoaded = true;
                auto done = store(*s, cPelmVault, **stored);
                if (!done.ok())
                    return done.error();
            }
        } else {
            auto stored = readFirst<Vault>(s, cVault, {{QStringLiteral("vaultId"), vaultId}});
            if (!stored.ok())
                return stored.error();
            if (*stored) {
                stored.value()->offlineEntriesLoaded = true;
                auto done = store(*s, cVault, **stored);
                if (!done.ok())
                    return done.error();
            }
        }
        auto id = store(*s, cEntry, entry);
        if (!id.ok())
            return id.error();
        entry.isarId = *id;
        return Result<void>::success();
    });
    if (written.ok() && !allowed)
        co_return offlineRefused();
    co_return written;
}

namespace {
// Pelm entries come back with their data opened (the empty text when it cannot be).
void openPelmData(QList<Entry>& entries, const DecryptText& decrypt)
{
    for (Entry& e : entries) {
        if (!e.data)
            continue;
        const auto plain = decrypt ? decrypt(*e.data) : std::nullopt;
        e.data = plain.value_or(QString());
    }
}

/// Decodes cached entries on the thread pool, a chunk at a time while the next rows are read:
/// decoding is most of the time of reading a large vault. A small read is decoded in place.
class EntryDecoder {
public:
    EntryDecoder() { m_chunk.reserve(kChunk); }
    ~EntryDecoder()
    {
        for (auto& part : m_parts)
            part.waitForFinished();
    }
    EntryDecoder(const EntryDecoder&) = delete;
    EntryDecoder& operator=(const EntryDecoder&) = delete;

    void add(const StoredForm& form)
    {
        m_chunk.append(form);
        if (m_chunk.size() == kChunk)
            launch();
    }

    /// The entries in the order they were added, or the first failure.
    Result<QList<Entry>> take()
    {
        if (m_parts.isEmpty())
            return decodeAll<Entry>(cEntry, m_chunk);
        if (!m_chunk.isEmpty())
            launch();
        QList<Entry> all;
        all.reserve(m_count);
        std::optional<Error> failure;
        for (auto& part : m_parts) {
            // Waiting runs a part that no pool thread has started yet right here.
            auto decoded = part.takeResult();
            if (!decoded.ok() && !failure)
                failure = decoded.error();
            if (!failure)
                all.append(std::move(decoded).value());
        }
        m_parts.clear();
        m_settled = 0;
        if (failure)
            return *failure;
        return all;
    }

private:
    static constexpr qsizetype kChunk = 2048;

    void launch()
    {
        m_count += m_chunk.size();
        m_parts.append(QtConcurrent::run([forms = std::move(m_chunk)] { return decodeAll<Entry>(cEntry, forms); }));
        m_chunk = {};
        m_chunk.reserve(kChunk);
        // Reading faster than the pool decodes would hold the stored texts of the whole vault:
        // beyond a few parts per thread, wait for (or help with) the oldest.
        const qsizetype limit = 2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount());
        while (m_parts.size() - m_settled > limit)
            m_parts[m_settled++].waitForFinished();
    }

    QList<StoredForm> m_chunk;
    QList<QFuture<Result<QList<Entry>>>> m_parts;
    qsizetype m_settled = 0; // the parts before this one are decoded
    qsizetype m_count = 0;
};

/// The decoder's entries, their Pelm data opened.
Result<std::optional<QList<Entry>>> finishEntries(EntryDecoder& decoder, bool isPelm, const DecryptText& decrypt)
{
    auto entries = decoder.take();
    if (!entries.ok())
        return entries.error();
    if (isPelm)
        openPelmData(entries.value(), decrypt);
    return std::optional<QList<Entry>>(std::move(entries).value());
}

/// The cached entries matching the filters, in key order, their Pelm data opened.
Result<std::optional<QList<Entry>>> readEntries(const std::shared_ptr<ObjectStore>& s, const QList<ObjectFilter>& filters,
                                                bool isPelm, const DecryptText& decrypt)
{
    if (!s)
        return std::optional<QList<Entry>>();
    EntryDecoder decoder;
    auto read = s->forEach(cEntry, filters, [&](const StoredForm& form) -> Result<void> {
        decoder.add(form);
        return Result<void>::success();
    });
    if (!read.ok())
        return read.error();
    return finishEntries(decoder, isPelm, decrypt);
}

/// The same for stored forms already read.
Result<std::optional<QList<Entry>>> decodeEntries(const QList<StoredForm>& forms, bool isPelm, const DecryptText& decrypt)
{
    EntryDecoder decoder;
    for (const StoredForm& form : forms)
        decoder.add(form);
    return finishEntries(decoder, isPelm, decrypt);
}
} // namespace

Result<std::optional<QList<Entry>>> LocalDatabaseService::getEntriesFromVaultId(const QString& vaultId) const
{
    const Scope sc = scope();
    return readEntries(sc.store, {{QStringLiteral("isarVaultId"), vaultId}}, sc.isPelm, m_hooks.decryptPelmData);
}

Result<std::optional<QList<Entry>>> LocalDatabaseService::getAllEntries() const
{
    const Scope sc = scope();
    return readEntries(sc.store, {}, sc.isPelm, m_hooks.decryptPelmData);
}

Result<std::optional<QList<Entry>>> LocalDatabaseService::getEntriesFromIds(const QStringList& ids) const
{
    const Scope sc = scope();
    if (!sc.store)
        return std::optional<QList<Entry>>();
    auto forms = sc.store->findByValues(cEntry, QStringLiteral("entryId"), ids);
    if (!forms.ok())
        return forms.error();
    return decodeEntries(*forms, sc.isPelm, m_hooks.decryptPelmData);
}

Result<std::optional<Entry>> LocalDatabaseService::getEntryFromId(const QString& id) const
{
    const Scope sc = scope();
    auto entry = readFirst<Entry>(sc.store, cEntry, {{QStringLiteral("entryId"), id}});
    if (entry.ok() && *entry && sc.isPelm) {
        QList<Entry> one = {**entry};
        openPelmData(one, m_hooks.decryptPelmData);
        return std::optional<Entry>(one.first());
    }
    return entry;
}

Result<void> LocalDatabaseService::deleteEntryById(const Entry& entry) const
{
    const Scope sc = scope();
    if (!sc.store)
        return Result<void>::success();
    return sc.store->write([&]() -> Result<void> {
        return Result<void>::outcomeOf(sc.store->removeById(cEntry, entry.isarId));
    });
}

Result<void> LocalDatabaseService::deleteEntryByIdAndVaultId(const QString& vaultId, const QString& entryId) const
{
    const Scope sc = scope();
    if (!sc.store)
        return Result<void>::success();
    const auto s = sc.store;
    // Data may hold cycles: each entry id is descended into once.
    QSet<QString> visited;
    std::function<Result<void>(const QString&)> deleteEntryAndChildren = [&](const QString& id) -> Result<void> {
        if (visited.contains(id))
            return Result<void>::success();
        visited.insert(id);
        auto removed = s->remove(cEntry, {{QStringLiteral("entryId"), id}, {QStringLiteral("isarVaultId"), vaultId}});
        if (!removed.ok())
            return removed.error();
        auto children = s->findAll(cEntry, {{QStringLiteral("parentId"), id}});
        if (!children.ok())
            return children.error();
        auto decoded = decodeAll<Entry>(cEntry, *children);
        if (!decoded.ok())
            return decoded.error();
        for (const Entry& child : *decoded) {
            auto done = deleteEntryAndChildren(child.id.value_or(QString()));
            if (!done.ok())
                return done;
        }
        return Result<void>::success();
    };
    return s->write([&]() { return deleteEntryAndChildren(entryId); });
}

Result<std::optional<QList<Entry>>> LocalDatabaseService::searchEntriesByName(const QString& query,
                                                                              const std::optional<QString>& vaultId) const
{
    const Scope sc = scope();
    if (!sc.store)
        return std::optional<QList<Entry>>();
    auto keys = sc.store->searchEntryNames(query, vaultId);
    if (!keys.ok())
        return keys.error();
    auto forms = sc.store->findByIds(cEntry, *keys);
    if (!forms.ok())
        return forms.error();
    return decodeEntries(*forms, sc.isPelm, m_hooks.decryptPelmData);
}

Result<std::optional<EntryNameHits>> LocalDatabaseService::searchEntryHits(const QString& query,
                                                                                 const std::optional<QString>& vaultId) const
{
    const Scope sc = scope();
    if (!sc.store)
        return std::optional<EntryNameHits>();
    auto hits = sc.store->searchEntries(query, vaultId);
    if (!hits.ok())
        return hits.error();
    return std::optional<EntryNameHits>(std::move(hits).value());
}

// ---- recently viewed vaults --------------------------------------------------------------------

Result<std::optional<QList<RecentlyViewedVault>>> LocalDatabaseService::getRecentlyViewedVaults() const
{
    return readAll<RecentlyViewedVault>(scope().store, cRecentlyViewed);
}

Result<void> LocalDatabaseService::putRecentlyViewedVault(const RecentlyViewedVault& view) const
{
    return putRecentlyViewedVaults({view});
}

Result<void> LocalDatabaseService::putRecentlyViewedVaults(const QList<RecentlyViewedVault>& views) const
{
    const Scope sc = scope();
    const auto s = sc.store;
    if (!s)
        return notOpen(sc.spaceId);
    return s->write([&]() -> Result<void> {
        for (const auto& view : views) {
            auto done = store(*s, cRecentlyViewed, view);
            if (!done.ok())
                return done.error();
        }
        return Result<void>::success();
    });
}

Result<void> LocalDatabaseService::deleteRecentlyViewedVault(const RecentlyViewedVault& view) const
{
    const auto s = scope().store;
    if (!s)
        return Result<void>::success();
    return s->write([&]() -> Result<void> {
        return Result<void>::outcomeOf(s->remove(cRecentlyViewed, {{QStringLiteral("vaultId"), view.id}}));
    });
}

// ---- users and settings ------------------------------------------------------------------------

Result<void> LocalDatabaseService::putUser(const AuthenticatedUser& user) const
{
    const Scope sc = scope();
    return kUser.put(sc.store, sc.spaceId, user);
}

Result<std::optional<AuthenticatedUser>> LocalDatabaseService::getUser() const
{
    return kUser.get(scope().store);
}

Result<std::optional<AuthenticatedUser>> LocalDatabaseService::getUserById(const std::optional<QString>& userId) const
{
    const std::optional<QString> id = userId ? userId : selectedUserId();
    return kUser.get(scope().store, {{QStringLiteral("id"), id}});
}

QCoro::Task<Result<void>> LocalDatabaseService::putSystemSettings(std::optional<SystemSettings> settings) const
{
    return putGated(kSystemSettings, std::move(settings));
}

Result<std::optional<SystemSettings>> LocalDatabaseService::getSystemSettings() const
{
    return kSystemSettings.get(scope().store);
}

Result<void> LocalDatabaseService::putUserEntity(const UserEntity& entity) const
{
    const Scope sc = scope();
    return kUserEntity.put(sc.store, sc.spaceId, entity);
}

Result<std::optional<UserEntity>> LocalDatabaseService::getUserEntity(const std::optional<QString>& id) const
{
    // Only the user asked for: another user cached in the same space never answers for them.
    if (!id)
        return std::optional<UserEntity>();
    return kUserEntity.get(scope().store, {{QStringLiteral("id"), id}});
}

Result<void> LocalDatabaseService::putPelmUser(const PelmAccountInfoEntity& info) const
{
    const Scope sc = scope();
    return kAccountInfo.put(sc.store, sc.spaceId, info);
}

Result<std::optional<PelmAccountInfoEntity>> LocalDatabaseService::getPelmUserById(const std::optional<QString>& userId) const
{
    const std::optional<QString> id = userId ? userId : selectedUserId();
    return kAccountInfo.get(scope().store, {{QStringLiteral("userId"), id}});
}

QCoro::Task<Result<void>> LocalDatabaseService::putLoginAccessEntity(std::optional<PelmLoginAccessEntity> rights) const
{
    return putGated(kLoginAccess, std::move(rights));
}

Result<std::optional<PelmLoginAccessEntity>> LocalDatabaseService::getLoginAccessEntity() const
{
    return kLoginAccess.get(scope().store);
}

QCoro::Task<Result<void>> LocalDatabaseService::putDataSourceSettings(DataSourceSettings settings) const
{
    return putGated(kDataSourceSettings, std::optional<DataSourceSettings>(std::move(settings)));
}

Result<std::optional<DataSourceSettings>> LocalDatabaseService::getDataSourceSettings() const
{
    return kDataSourceSettings.get(scope().store);
}

QCoro::Task<Result<void>> LocalDatabaseService::putPartialConnection(PartialConnectionModelCollection tree) const
{
    const LocalDatabaseService self = *this;
    const QString id = tree.id.value_or(QString());
    auto done = co_await self.putGated(kTree, std::optional<PartialConnectionModelCollection>(std::move(tree)));
    // The write is one transaction: a failure (disk full, a locked file) leaves the earlier tree.
    if (!done.ok() && done.error().message != offlineRefused().message)
        LogHelper::writeInLog(QStringLiteral("Error saving the offline tree %1: %2").arg(id, done.error().message));
    co_return done;
}

Result<std::optional<PartialConnectionModel>> LocalDatabaseService::getPartialConnectionTree(const QString& vaultId) const
{
    auto stored = kTree.get(scope().store, {{QStringLiteral("repositoryId"), vaultId}});
    if (!stored.ok())
        return stored.error();
    if (!*stored)
        return std::optional<PartialConnectionModel>();
    // The root as the tree views take it: the node's own defaults but for what identifies it;
    // the children keep all that was stored for them.
    PartialConnectionModelCollection tree = std::move(*std::move(stored).value());
    PartialConnectionModel model;
    model.connectionType = tree.connectionType;
    model.id = std::move(tree.id);
    model.name = std::move(tree.name);
    model.partialConnections = std::move(tree.partialConnections);
    model.repositoryId = std::move(tree.repositoryId);
    model.root = std::move(tree.root); // never stored: absent
    return std::optional<PartialConnectionModel>(std::move(model));
}

QCoro::Task<bool> LocalDatabaseService::offlineAllowed() const
{
    return pelmGate(scope().spaceId);
}

Result<void> LocalDatabaseService::deleteForbiddenUserData(const std::optional<QString>& id) const
{
    if (auto s = storeOf(id.value_or(QString())))
        return purge(*s, kBusinessPurgeSet);
    return Result<void>::success();
}

Result<void> LocalDatabaseService::deleteForbiddenPelmUserData(const std::optional<QString>& id) const
{
    if (auto s = storeOf(id.value_or(QString())))
        return purge(*s, kPelmPurgeSet);
    return Result<void>::success();
}

} // namespace korvane
