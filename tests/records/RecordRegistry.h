#pragma once
// Every readable cloud record by name, so that data-driven tests can read and write any of them.
#include "records/cloud/AccessRequest.h"
#include "records/cloud/Attachment.h"
#include "records/cloud/Entry.h"
#include "records/cloud/Message.h"
#include "records/cloud/PasswordTemplate.h"
#include "records/cloud/SignIn.h"
#include "records/cloud/SystemSettings.h"
#include "records/cloud/Vault.h"
#include "records/server/Dashboard.h"
#include "support/RecordFixtures.h"

#include <QHash>
#include <functional>

namespace korvane::test {

/// Reads a JSON text as the record and writes it back (or the reading's failure).
using RoundTrip = std::function<Result<QByteArray>(const QByteArray&)>;

template <typename R>
Result<QByteArray> roundTrip(const QByteArray& json)
{
    auto read = R::fromJson(json);
    if (!read.ok())
        return read.error();
    return read.value().toJson();
}

/// Whether a record that holds nothing writes exactly `keys`, each null, in order, however it
/// came to be empty (built, read from {}, read from every key null): the empty text when it does,
/// else what it wrote instead.
template <typename R>
QString emptyWritesMismatch(const QStringList& keys)
{
    const QByteArray expected = nullObject(keys);
    const std::pair<const char*, Result<QByteArray>> writes[] = {
        {"built", Result<QByteArray>(R().toJson())}, {"read from {}", roundTrip<R>("{}")}, {"read from nulls", roundTrip<R>(expected)}};
    for (const auto& [how, written] : writes) {
        if (!written.ok())
            return QString::fromLatin1(how) + QStringLiteral(": ") + written.error().message;
        if (written.value() != expected)
            return QString::fromLatin1(how) + QStringLiteral(": ") + QString::fromUtf8(written.value());
    }
    return QString();
}

#define KORVANE_READABLE_RECORDS(X)                                                                \
    X(Audit) X(VaultPermission) X(VaultPermissionRole) X(VaultPermissions) X(VaultRole)            \
    X(ExpireBool) X(EntryTemporaryPermission) X(EntryPermission) X(EntryPermissionRole)            \
    X(EntryPermissions) X(EntryRole) X(SystemPermission) X(SystemPermissions) X(EntryMetaData)     \
    X(Entry) X(PersonalVaultEntry) X(AttachmentMetaData) X(Attachment) X(HandbookPage)             \
    X(DeletedEntry) X(PortableEntry) X(BrokenEntryMetadata) X(Message) X(LogIpAddress) X(Log)      \
    X(UserDashboardMetaData) X(UserDashboard) X(DashboardWidgetVaultLayout) X(SharedSetting)       \
    X(UserSettings) X(Group) X(User) X(AuthenticatedUser) X(UserInvitationResponse) X(Invitation)  \
    X(PAMVaultConfigurations) X(Vault) X(TemporaryAccessRequest) X(TemporaryAccessStatusHistory)   \
    X(ApprovalRequest) X(VaultAccessRequest) X(KorvaneSettings) X(OfflineSettings)                 \
    X(NetworkFilter) X(SystemSettings) X(PasswordTemplate) X(AuthenticationResult)                 \
    X(ServerConfigurations) X(BrimvaleAccess)

inline const QHash<QString, RoundTrip>& roundTrips()
{
#define KORVANE_ROUND_TRIP_ENTRY_(R) {QStringLiteral(#R), &roundTrip<records::R>},
    static const QHash<QString, RoundTrip> registry = {KORVANE_READABLE_RECORDS(KORVANE_ROUND_TRIP_ENTRY_)};
#undef KORVANE_ROUND_TRIP_ENTRY_
    return registry;
}

} // namespace korvane::test
