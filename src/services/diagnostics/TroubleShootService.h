#pragma once
// Health checks of Business entries: bits in the entry's unhealthyFlags, read back as findings
// (a priority, a message key and an advice key) that the trees, lists and dashboards badge.
#include "core/EnumTable.h"
#include "records/cloud/Vault.h"
#include "records/local/DecryptedEntry.h"

#include <QJsonValue>
#include <QRgb>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvane {

#define KORVANE_ENTRY_TROUBLESHOOT_PRIORITY(X) X(Low, 0) X(Medium, 1) X(High, 2)
KORVANE_ENUM(EntryTroubleshootPriority, KORVANE_ENTRY_TROUBLESHOOT_PRIORITY)

struct EntryTroubleshoot {
    EntryTroubleshootPriority priority;
    QString messageKey;
    QString adviceKey;
    bool operator==(const EntryTroubleshoot&) const = default;
};

class TroubleShootService {
public:
    enum Bit : std::int64_t {
        InvalidData = 0x1,
        VaultVersionMismatch = 0x2,
        ConnectionTypeNotSet = 0x4,
        WrongType = 0x8,
        ParentNotFound = 0x10,
        KeysNotSet = 0x20,
        InvalidKeys = 0x40,
    };

    struct AdvancedHooks {
        /// Asks the service for the entry's missing password and sensitive keys; not awaited.
        std::function<void(records::DecryptedEntry&, const QString& vaultId)> requestMissingKeys;
        /// A protected value opened with the entry's keys: a value, none (it cannot be opened),
        /// or an error (the resolution itself failed).
        std::function<QCoro::Task<Result<std::optional<QString>>>(QString vaultId, records::DecryptedEntry entry, QString value)>
            resolvePassword;
        /// The JSON paths of the password values, and the paths (without "$.") of the sensitive ones.
        QStringList passwordPaths;
        QStringList sensitivePaths;
    };

    /// Sets the bits of the payload, the vault version, the kind and the parent.
    static void basicTroubleShoot(records::DecryptedEntry& entry, const QList<records::DecryptedEntry>* vaultEntries,
                                  const records::Vault& vault);
    /// Sets the bits of the missing and the unusable keys. The entry must outlive the call.
    static QCoro::Task<void> advanceTroubleshoot(records::DecryptedEntry& entry, records::Vault vault, AdvancedHooks hooks,
                                                 bool metadataKeyIsNotSet = true);

    static int getEntryTroubleshootAnalysisCount(const records::DecryptedEntry& entry);
    /// The findings, highest priority first.
    static QList<EntryTroubleshoot> getEntryTroubleshootAnalysisMessages(const records::DecryptedEntry& entry);

    /// The badge colour of a priority (ARGB).
    static QRgb priorityColor(EntryTroubleshootPriority priority);
    /// "lblLowPriority", "lblMediumPriority", "lblHighPriority".
    static QString legendKey(EntryTroubleshootPriority priority);
    /// The translated legend.
    static QString getLegend(EntryTroubleshootPriority priority);
    /// The tree badge: a glyph of the app's icon font and its tooltip key.
    static constexpr int kTreeGlyph = 60420;
    static QString treeTooltipKey() { return QStringLiteral("lblEntryUnhealthy"); }

    /// The payload's JSON with empty values (null, "", empty lists and maps) removed.
    static QJsonValue cleanJson(const QJsonValue& value);
};

} // namespace korvane
