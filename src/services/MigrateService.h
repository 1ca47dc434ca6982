#pragma once
// Brings a Business vault and the entries the user may edit to the latest format version: grants
// the rights newer versions introduced to the roles that held the full older set, moves hidden
// custom-field values into their encrypted slots, links entry permissions to the matching entry
// roles, and hands the changed entries to the server's migrate operation.
//
// The caller's entries and vault change only once the server has answered: a migration the
// server did not answer reports failure and leaves every version where it was.
#include "records/cloud/EntryPermission.h"
#include "records/cloud/User.h"
#include "records/cloud/Vault.h"
#include "records/local/DecryptedEntry.h"
#include "records/local/Migrate.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class MigrateService {
public:
    struct Services {
        std::function<QCoro::Task<QList<records::EntryRole>>()> getAllEntryRoles;
        /// Whether the user may edit the entry in this vault.
        std::function<QCoro::Task<bool>(records::AuthenticatedUser, records::Vault, records::DecryptedEntry)> canEditEntry;
        /// The entry's password (kind 1) or sensitive (kind 0) key from the service.
        std::function<QCoro::Task<std::optional<QString>>(QString vaultId, QString entryId, int kind)> getPasswordOrSensitiveKey;
        /// The Base64 text of the entry's encrypted payload; none when it cannot be encrypted.
        std::function<std::optional<QString>(const records::DecryptedEntry&)> encryptEntry;
        /// The decrypted entry of a record the server sent, with the data key.
        std::function<QCoro::Task<std::optional<records::DecryptedEntry>>(records::Entry, QByteArray key)> buildEntryWithDecryptedData;
        /// The server's migrate operation; none when it gave no answer.
        std::function<QCoro::Task<std::optional<records::MigrateResult>>(records::Vault, QList<records::Entry>)> migrateEntries;
        std::function<QCoro::Task<void>(records::Vault)> updateVault;
        /// Encrypts bytes with a key (the crypto bridge); none when it fails.
        std::function<std::optional<QByteArray>(const QByteArray& plain, const QByteArray& key)> encryptDataBytes;
        /// The text stored in an entry's safe field for an encrypted value (kind 0 sensitive, 1 password).
        std::function<QString(const QString& base64, int kind)> writeSecurePasswordOrSensitive;
        /// The current data key.
        std::function<std::optional<QByteArray>()> getEncryptionKey;
        /// Keeps the computer awake while the migration runs.
        std::function<void(bool)> keepAwake;
    };

    struct Outcome {
        bool isMigrated = false;
        QList<records::DecryptedEntry> decryptedEntries;
        QList<records::Entry> rejectedEntries;
        records::Vault vault;
    };

    static constexpr int latestVaultVersion = 6; // VaultVersion::PermissionRole

    explicit MigrateService(Services services) : m_services(std::move(services)) {}

    /// None when no vault is given.
    QCoro::Task<std::optional<Outcome>> migrateVaultToLatest(QList<records::DecryptedEntry> entries,
                                                             std::optional<records::Vault> vault,
                                                             std::optional<records::AuthenticatedUser> user,
                                                             std::function<void(int)> updateProgressionCallback = {});
    QCoro::Task<void> migrateDefaultCustomFieldToSensitive(records::DecryptedEntry& entry, QString vaultId);
    static void migratePermissionToPermissionRole(records::OrderedMap<records::EntryPermissionRole>& map, const QString& id,
                                                  const QList<records::EntryRole>& roles);

private:
    /// The value encrypted with the key: its UTF-8 bytes, encrypted, Base64, in the safe form.
    std::optional<QString> sealValue(const QString& value, const QString& keyBase64) const;
    QCoro::Task<std::optional<QString>> sensitiveKeyOf(const records::DecryptedEntry& entry, QString vaultId);

    Services m_services;
};

} // namespace korvane
