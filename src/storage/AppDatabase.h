#pragma once
// The application database "korvane.db" in the application support folder: the spaces of the
// four kinds, the selected space, the authenticator's entries, the recently used servers, the
// local user and per-account settings. Stateless: make one wherever it is needed; every
// operation opens the file through database(), which creates or upgrades it to version 100.
// A damaged or foreign file is refused (logged once), never changed.
// The authenticator's secrets (an entry's OTP key and its recovery codes) are sealed with the
// secure store's key while at rest; callers see them in clear. A value an earlier version wrote in
// clear reads as it is and is sealed when its row is next written. While the secure store is
// locked, a sealed value does not read (its row fails) and nothing of those columns is written.
#include "core/Result.h"
#include "records/local/AppRecords.h"
#include "records/local/Spaces.h"
#include "records/server/ServerUser.h"
#include "storage/db/SqlDatabase.h"
#include "storage/db/SqlSchema.h"

#include <memory>
#include <optional>

namespace korvane {

class AppEnv;

class AppDatabase {
public:
    static QString fileName() { return QStringLiteral("korvane.db"); }
    static constexpr int kSchemaVersion = 100;

    /// The file in `folder` (the application support folder when empty). `env` names the
    /// Personal service's hosts; without it none is left out of the recent cloud accounts.
    explicit AppDatabase(QString folder = {}, const AppEnv* env = nullptr);

    QString path() const;
    /// The open database at the current schema, or why it cannot be used.
    Result<std::shared_ptr<SqlDatabase>> database() const;

    /// The ten tables with their columns in creation order.
    static const QList<SqlTable>& tables();
    static const SqlTable& table(const QString& name);
    /// The columns of BrimvaleSettings (shared with the legacy settings database).
    static QList<SqlColumn> brimvaleSettingsColumns();

    // ---- cloud spaces (BusinessApplications) ----
    Result<QList<records::BusinessApplication>> getAllBusinessApplications() const;
    Result<QList<records::BusinessApplication>> getAllBusinessPersonalApplications() const;
    /// By id; without one, the selected space's (the linked Personal space while the
    /// authenticator is selected).
    Result<std::optional<records::BusinessApplication>> getBusinessApplication(const std::optional<QString>& id = {}) const;
    Result<bool> createBusinessApplication(const records::BusinessApplication& application) const;
    Result<bool> businessApplicationExists(const records::BusinessApplication& application) const;
    Result<bool> updateBusinessApplicationById(const QString& id, const records::BusinessApplication& application) const;
    Result<bool> updateBusinessApplicationSettings(const records::BusinessApplication& application) const;
    /// Deletes the space's offline cache, then every row of the same account and host.
    Result<bool> deleteBusinessApplication(const records::BusinessApplication& application) const;
    Result<bool> setAllBusinessCurrentNull() const;

    // ---- older Personal spaces (PersonalApplications) ----
    Result<QList<records::PersonalApplication>> getAllPersonalApplications() const;
    Result<std::optional<records::PersonalApplication>> getPersonalApplication(const std::optional<QString>& id = {}) const;
    Result<bool> createPersonalApplication(const records::PersonalApplication& application) const;
    Result<bool> personalApplicationExistsFromUserId(const std::optional<QString>& userId) const;
    Result<bool> updatePersonalApplicationById(const QString& id, const records::PersonalApplication& application) const;
    Result<bool> updatePersonalApplicationSettings(const records::PersonalApplication& application) const;
    Result<bool> deletePersonalApplication(const records::PersonalApplication& application) const;
    Result<bool> deletePersonalApplicationFromId(const QString& id) const;
    Result<bool> setAllPersonalCurrentNull() const;

    // ---- server spaces (PelmApplications) ----
    Result<QList<records::PelmApplication>> getAllPelmApplications() const;
    /// By id; without one, the selected space's. None when no row has that id.
    Result<std::optional<records::PelmApplication>> getPelmApplication(const std::optional<QString>& id = {}) const;
    Result<std::optional<records::PelmApplication>> getPelmApplicationFromUid(const std::optional<QString>& uid) const;
    /// Removes one trailing "/" of the server address (in the given record too) and replaces a
    /// stored space of the same server and user.
    Result<bool> createPelmApplication(records::PelmApplication& application) const;
    Result<bool> pelmApplicationExists(const records::PelmApplication& application) const;
    Result<bool> updatePelmApplication(const records::PelmApplication& application) const;
    Result<bool> updatePelmApplicationById(const QString& id, const records::PelmApplication& application) const;
    Result<bool> updatePelmApplicationServerUrl(const records::PelmApplication& application) const;
    Result<bool> deletePelmApplication(const records::PelmApplication& application) const;
    Result<bool> setAllPelmCurrentNull() const;
    /// The signed-in server user's profile from the selected server space's row.
    Result<std::optional<records::UserProfileEntity>> getPelmUser() const;

    // ---- authenticator space ----
    Result<std::optional<records::AuthenticatorApplication>> getAuthenticatorApplication() const;
    Result<records::AuthenticatorApplication> createAuthenticatorApplication(bool useBackup, bool usePersonalSync) const;
    Result<bool> updateAuthenticatorApplication(const records::AuthenticatorApplication& application) const;

    // ---- selected space ----
    Result<std::optional<records::SelectedApplicationContext>> getSelectedApplicationContext() const;
    Result<bool> setSelectedApplicationContext(const std::optional<QString>& id, const std::optional<QString>& serverUrl,
                                               const std::optional<QString>& userID, std::optional<int> type) const;

    // ---- recents ----
    Result<QList<records::PelmRecent>> getPelmRecent() const;
    Result<bool> createPelmRecent(const records::PelmRecent& recent) const;
    Result<int> deletePelmRecent(const records::PelmRecent& recent) const;
    /// Without the Personal service's entries and with one entry per host.
    Result<QList<records::BusinessRecent>> getBusinessRecent() const;
    Result<bool> createBusinessRecent(const records::BusinessRecent& recent) const;
    Result<int> deleteBusinessRecent(const records::BusinessRecent& recent) const;

    // ---- account settings, local user ----
    Result<bool> createBrimvaleSetting(const records::BrimvaleSetting& setting) const;
    Result<std::optional<records::BrimvaleSetting>> getCurrentBrimvaleSetting() const;
    Result<std::optional<records::LocalUser>> getUser() const;

    // ---- authenticator entries ----
    Result<bool> insertEntry(const records::AuthenticatorEntry& entry) const;
    Result<bool> updateLocalEntry(const records::AuthenticatorEntry& entry) const;
    Result<bool> deleteLocalEntry(const QString& id) const;
    Result<void> upsertEntryFromRemote(const QList<records::AuthenticatorEntry>& entries) const;
    /// One element per row; none (and a log record) for a row that cannot be read.
    Result<QList<std::optional<records::AuthenticatorEntry>>> getLocalEntries() const;
    Result<std::optional<records::AuthenticatorEntry>> getEntryFromKeyHandle(const QString& keyHandle) const;
    Result<std::optional<records::AuthenticatorEntry>> getSsoEntry(const std::optional<QString>& account) const;

    /// The columns of AuthenticatorEntries kept sealed.
    static const QStringList& sealedEntryColumns();
    /// Whether the database of `folder` keeps any value sealed with the secure store's key (a new
    /// key would make it unreadable). No database file: none.
    static Result<bool> holdsSealedValues(const QString& folder);

    /// The Personal service's hosts, left out of the recent cloud accounts.
    QStringList personalServiceHosts() const;

private:
    /// `id` when given, else the selected space's id ("" when none is selected).
    Result<QString> idOrSelected(const std::optional<QString>& id) const;

    QString m_folder;
    const AppEnv* m_env = nullptr;
};

} // namespace korvane
