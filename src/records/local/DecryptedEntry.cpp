// The derived rules of the decrypted entry and its state. Time comes from the caller.
#include "records/local/DecryptedEntry.h"

#include <QSet>

namespace korvane::records {

namespace {

const QString kExpiredStatus = QStringLiteral("{7B926104-9C7E-4c91-BDAC-DFCCC36B8D70}");
const QString kDefaultStatus = QStringLiteral("{B299F468-BC24-43cb-9417-4FEDFC813E7C}");
constexpr std::int64_t kDayMicros = std::int64_t(86400) * 1000 * 1000;

// A payload date: the servers' text, possibly with seven digits of fraction. None when absent,
// empty or not a date.
std::optional<DateTime> dateOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const auto parsed = DateTime::parseDotNet(*text);
    return parsed ? *parsed : std::nullopt;
}

bool before(const std::optional<DateTime>& date, const DateTime& now)
{
    return date && date->toUtcMicros() < now.toUtcMicros();
}

// Whole days of (now + 30 days) - expiry, the fraction dropped toward zero.
std::optional<std::int64_t> daysLeftMeasure(const DecryptedEntry& e, const DateTime& now)
{
    if (!e.connection || !e.connection->metaInformation())
        return std::nullopt;
    const auto& expiry = e.connection->metaInformation()->expiration();
    if (!expiry)
        return std::nullopt;
    const std::int64_t diff = now.toUtcMicros() + 30 * kDayMicros - expiry->toUtcMicros();
    return diff / kDayMicros; // C++ division truncates toward zero
}

bool ownedBy(const Nested<Audit>& audit, const std::optional<QString>& userId)
{
    if (!audit)
        return !userId.has_value();
    if (audit->modifiedBy)
        return audit->modifiedBy == userId;
    return audit->createdBy == userId;
}

std::optional<ConnectionType> kindOf(const DecryptedEntry& e)
{
    if (!e.connection)
        return std::nullopt;
    return e.connection->connectionType();
}

} // namespace

// ---- EntryState ---------------------------------------------------------------------------------

bool EntryState::isExpiredCheckout(const DateTime& now) const
{
    if (!expirationDate)
        return true;
    return !(expirationDate->toUtcMicros() > now.toUtcMicros());
}

bool EntryState::isValidCheckout(const DateTime& now) const
{
    return isCheckedOut == std::optional<bool>(true) && !isExpiredCheckout(now);
}

bool EntryState::isLastUserLockedModifiedBy(const std::optional<QString>& userId) const
{
    return lockedAudit && userId && lockedAudit->modifiedBy == userId;
}

bool EntryState::isLastUserCheckoutModifiedBy(const std::optional<QString>& userId) const
{
    return checkoutAudit && userId && checkoutAudit->modifiedBy == userId;
}

// ---- DecryptedEntry -----------------------------------------------------------------------------

bool DecryptedEntry::isSession() const
{
    using C = ConnectionType;
    static const QSet<C> sessions = {
        C::Host, C::CommandLine, C::RDPConfigured, C::PortForward, C::SSHShell, C::SSHTunnel, C::Telnet, C::VNC, C::Ilo,
        C::VirtualBox, C::Splunk, C::VMWare, C::LogMeIn, C::TerminalConsole, C::HostSessionTool, C::CyberArkPSM,
        C::GoogleDrive, C::GoogleCloud, C::PowerShell, C::Ftp, C::CloudBerryRemoteAssistant, C::ICA, C::Gateway,
        C::CitrixWeb, C::RDCommander, C::InventoryReport, C::WebDav, C::DataSource, C::AppleRemoteDesktop,
        C::PowerShellRemoteConsole, C::ProxyTunnel, C::VMWareConsole, C::Serial, C::Sftp, C::Repository,
        C::ChromeRemoteDesktop, C::ADConsole, C::PlayList, C::HyperV, C::TeamViewerConsole, C::IntelAMT, C::S3,
        C::SmartFolder, C::SkyDrive, C::VMRC, C::VarnholtGateway, C::Radmin, C::Aws, C::BoxNet, C::Dameware, C::TFtp,
        C::DataReport, C::TeamViewer, C::FileExplorer, C::Spiceworks, C::AzureBlobStorage, C::IDrac, C::Database,
        C::FtpNative, C::Scp, C::ScreenConnect, C::ControlUp, C::SNMPReport, C::WebBrowser, C::CyberArkJump};
    const auto kind = kindOf(*this);
    return kind && sessions.contains(*kind);
}

bool DecryptedEntry::isExpired(const DateTime& now) const
{
    if (!connection)
        return false;
    if (connection->metaInformation() && before(connection->metaInformation()->expiration(), now))
        return true;
    if (const auto& data = connection->dataEntry()) {
        const auto software = dateOf(data->softwareExpiration);
        const auto date = software ? software : dateOf(data->passportExpiration);
        if (before(date, now))
            return true;
    }
    return connection->status() == kExpiredStatus;
}

bool DecryptedEntry::isExpiring(const DateTime& now) const
{
    const auto d = daysLeftMeasure(*this, now);
    return d && *d >= 0 && *d <= 30;
}

int DecryptedEntry::expiringInDays(const DateTime& now) const
{
    const auto d = daysLeftMeasure(*this, now);
    return d ? int(30 - *d) : 0;
}

DateTime DecryptedEntry::getExpirationDateString(const DateTime& now) const
{
    if (connection && connection->status() == kExpiredStatus)
        return audit && audit->modifiedDate ? *audit->modifiedDate : now;
    if (connection && connection->metaInformation()) {
        const auto& expiry = connection->metaInformation()->expiration();
        if (before(expiry, now))
            return expiry->toLocal();
    }
    const auto& credentials = connection ? connection->credentials() : sparseEmptyValue<Nested<CredentialsConnection>>();
    if (kindOf(*this) == ConnectionType::Credential && credentials && credentials->passwordList) {
        for (const Nested<PasswordListItem>& item : *credentials->passwordList) {
            if (!item)
                continue;
            const auto date = dateOf(item->expirationDateTimeString);
            if (before(date, now))
                return *date;
        }
    }
    return now;
}

bool DecryptedEntry::isRestrictedEntry() const
{
    if (!aggregatedUserPermissions)
        return false;
    const EntryPermission effective = aggregatedUserTemporaryPermissions
                                          ? aggregatedUserPermissions->mergeTemporaryPermission(*aggregatedUserTemporaryPermissions)
                                          : *aggregatedUserPermissions;
    return effective.viewEntries == std::optional<bool>(false);
}

bool DecryptedEntry::isCheckedOutByMe(const std::optional<QString>& userId) const
{
    if (!resolvedState || resolvedState->isCheckedOut != std::optional<bool>(true))
        return false;
    return ownedBy(resolvedState->checkoutAudit, userId);
}

bool DecryptedEntry::isLockedByMe(const std::optional<QString>& userId) const
{
    if (!resolvedState || resolvedState->isLockedForEdit != std::optional<bool>(true))
        return false;
    return ownedBy(resolvedState->lockedAudit, userId);
}

bool DecryptedEntry::shouldShowBanner(const DateTime& now) const
{
    const auto isTrue = [](const std::optional<bool>& flag) { return flag == std::optional<bool>(true); };
    if (resolvedState && (isTrue(resolvedState->isCheckedOut) || isTrue(resolvedState->isLockedForEdit) || isTrue(resolvedState->isBroken)))
        return true;
    if (isExpired(now))
        return true;
    if (!connection)
        return false;
    const auto& status = connection->status();
    return status && !status->isEmpty() && *status != kDefaultStatus;
}

bool DecryptedEntry::shouldOpenWithTollarinOrSkiffway(bool supportedHere) const { return isSession() || !supportedHere; }

bool DecryptedEntry::isSupportedPelm(bool versionSupportsEditing) const
{
    using C = ConnectionType;
    const auto kind = kindOf(*this);
    if (!kind)
        return false;
    switch (*kind) {
    case C::WebBrowser:
    case C::RDPConfigured:
    case C::Group:
    case C::Document:
        return versionSupportsEditing;
    case C::DataEntry:
        return (connection->connectionSubType() == QStringLiteral("SecureNote") ||
                connection->connectionSubType() == QStringLiteral("CreditCard")) &&
               versionSupportsEditing;
    case C::Credential: {
        const auto credential = connection->credentials() ? connection->credentials()->credentialType : std::nullopt;
        if (credential && *credential != enumCode(CredentialResolverConnectionType::Default) &&
            *credential != enumCode(CredentialResolverConnectionType::AccessCode))
            return false;
        return versionSupportsEditing;
    }
    default:
        return false;
    }
}

DecryptedEntry DecryptedEntry::clone() const
{
    DecryptedEntry copy = *this; // deep: payload, metadata and audit are copies
    copy.sensitiveKey.reset();
    copy.passwordKey.reset();
    copy.attachments.reset();
    return copy;
}

QString DecryptedEntry::labelKeyOf(std::optional<std::int64_t> connectionType)
{
    if (!connectionType)
        return {};
    const auto kind = enumFromCode<ConnectionType>(int(*connectionType));
    return kind ? enumTextForm(*kind) : QString();
}

} // namespace korvane::records
