#include "records/cloud/DashboardLayout.h"

namespace korvane::records {

DecryptedUserDashboard openUserDashboard(const UserDashboard& stored, const DecryptText& decrypt,
                                         const std::optional<QString>& signedInUserId)
{
    DecryptedUserDashboard dashboard;
    DashboardWidgetVaultLayout layout;
    if (stored.data && !stored.data->isEmpty()) {
        const std::optional<QString> plain = decrypt ? decrypt(*stored.data) : std::nullopt;
        auto read = plain ? DashboardWidgetVaultLayout::fromJson(plain->toUtf8())
                          : Result<DashboardWidgetVaultLayout>(Error{QStringLiteral("not decrypted")});
        if (read.ok())
            layout = std::move(read).value();
        else
            dashboard.layoutUnreadable = true;
    }
    if (!layout.id)
        layout.id = stored.id;
    if (!layout.vaultID && stored.metadata)
        layout.vaultID = stored.metadata->vaultId;

    UserDashboardMetaData metadata;
    metadata.userId = stored.metadata && stored.metadata->userId ? stored.metadata->userId : signedInUserId;
    metadata.vaultId = layout.vaultID;

    dashboard.id = stored.id;
    dashboard.audit = stored.audit;
    dashboard.rawData = stored.rawData;
    dashboard.metadata = metadata;
    dashboard.extras = stored.extras;
    dashboard.widgetVaultLayout = std::move(layout);
    return dashboard;
}

Result<DecryptedUserDashboard> prepareDashboardSave(DecryptedUserDashboard dashboard, const EncryptText& encrypt)
{
    if (dashboard.layoutUnreadable)
        return Error{QStringLiteral("the stored dashboard could not be decrypted; it is not saved over")};
    if (!dashboard.metadata)
        dashboard.metadata.emplace();
    if (!dashboard.metadata->vaultId)
        dashboard.metadata->vaultId = kDashboardVaultId.toLower();
    const QByteArray layout = dashboard.widgetVaultLayout ? dashboard.widgetVaultLayout->toJson() : QByteArray("{}");
    const std::optional<QString> cipher = encrypt ? encrypt(QString::fromUtf8(layout)) : std::nullopt;
    if (!cipher || cipher->isEmpty())
        return Error{QStringLiteral("the dashboard layout could not be encrypted")};
    dashboard.data = *cipher;
    return dashboard;
}

} // namespace korvane::records
