#pragma once
// Opening a stored dashboard (decrypting its layout) and preparing it to be saved. A dashboard
// whose stored layout cannot be decrypted or read is marked, and is never saved over it.
#include "records/cloud/CryptoHooks.h"
#include "records/cloud/Message.h"

namespace korvane::records {

/// The fixed vault id the Business dashboard is kept under.
inline const QString kDashboardVaultId = QStringLiteral("00000000-0000-0000-0000-000000910BA1");

DecryptedUserDashboard openUserDashboard(const UserDashboard& stored, const DecryptText& decrypt,
                                         const std::optional<QString>& signedInUserId);

/// The dashboard as it is sent: its layout encrypted into data, the fixed vault id (lower case)
/// when it has none. Fails for a dashboard whose stored layout could not be read, and when the
/// layout cannot be encrypted.
Result<DecryptedUserDashboard> prepareDashboardSave(DecryptedUserDashboard dashboard, const EncryptText& encrypt);

} // namespace korvane::records
