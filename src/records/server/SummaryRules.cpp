// The rules of the records beside the condensed entries that are not reading or writing: an
// access request's decision, the rows of an entry attachment and a new attachment of entries.
#include "records/server/SummaryRecords.h"

namespace korvane::records {

void AccessRequestEntity::decide(bool approved, const PelmAccountInfoEntity& account, const DateTime& nowUtc)
{
    status = approved ? AccessRequestStatus::Approved : AccessRequestStatus::Denied;
    authorizedUserID = account.id.value_or(QString());
    authorizedLoggedUserName = account.userName.value_or(QString());
    const DateTime now = nowUtc.toUtc();
    authorizationDate = now.toIsoString();
    constexpr std::int64_t kMicrosPerMinute = 60'000'000;
    authorizationExpirationDate = DateTime::fromUtcMicros(now.toUtcMicros() + requestedDuration * kMicrosPerMinute).toIsoString();
    authorizedDuration = QString::number(requestedDuration);
}

QList<QPair<BaseConnectionInfo, ConnectionInfoEntity>> ConnectionAttachmentContent::rows() const
{
    // The two lists describe the same entries in the same order; a sender that sent fewer of one
    // kind, or a missing description, must not make the views read past a list's end.
    QList<QPair<BaseConnectionInfo, ConnectionInfoEntity>> out;
    if (!baseConnectionsInfos || !connectionObjects)
        return out;
    const qsizetype n = std::min(baseConnectionsInfos->size(), connectionObjects->size());
    for (qsizetype i = 0; i < n; ++i)
        if (const auto& object = connectionObjects->at(i))
            out.append({baseConnectionsInfos->at(i), *object});
    return out;
}

ConnectionAttachment ConnectionAttachment::ofEntries(const QStringList& entryIds, const std::optional<QString>& senderUserId)
{
    ConnectionAttachment a;
    a.type = SecureAttachmentType::PrivateConnection;
    a.title = QString();
    a.senderUserId = senderUserId;
    ConnectionAttachmentContent content;
    content.baseConnectionsInfos = QList<BaseConnectionInfo>{};
    content.connectionIds = QList<QString>(entryIds.begin(), entryIds.end());
    content.message = QString();
    content.repositoryId = QString();
    a.content = content;
    return a;
}

} // namespace korvane::records
