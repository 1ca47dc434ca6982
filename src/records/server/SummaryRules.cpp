// The rules of the records beside the condensed entries that are not reading or writing: an
// access request's decision, the rows of an entry attachment and a new attachment of entries.
#include "records/server/SummaryRecords.h"
#include "records/RecordIO.h"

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

namespace korvane::records {

namespace {

MultiVaultSearchItemData condition(std::int64_t type, std::int64_t logicalOperator, const QString& value)
{
    MultiVaultSearchItemData c;
    c.searchItemType = type;
    c.expressionLogicalOperator = logicalOperator;
    c.value = value;
    return c;
}

// The server's codes of the searched properties.
constexpr std::int64_t kByName = 12;
constexpr std::int64_t kByUserName = 19;
constexpr std::int64_t kByUrl = 20;
constexpr std::int64_t kByDescription = 5;
constexpr std::int64_t kByKind = 1;
constexpr std::int64_t kByText = 25;

} // namespace

QList<MultiVaultSearchItemData> MultiVaultSearchItemData::forEntrySearch(const QString& text, bool userNames, bool urls,
                                                                         bool descriptions)
{
    QList<MultiVaultSearchItemData> out{condition(kByName, 0, text)};
    if (userNames)
        out.append(condition(kByUserName, 1, text));
    if (urls)
        out.append(condition(kByUrl, 1, text));
    if (descriptions)
        out.append(condition(kByDescription, 1, text));
    return out;
}

QByteArray MultiVaultSearchItemData::entrySearchBody(const QStringList& vaultIds, const QList<MultiVaultSearchItemData>& conditions)
{
    JsonWriter w(256 + conditions.size() * 512);
    w.beginObject();
    w.plainKey("repositoryIds");
    io::write(io::JsonMode{}, w, QList<QString>(vaultIds.begin(), vaultIds.end()));
    w.plainKey("searchParameters");
    w.beginObject();
    w.plainKey("includePrivateVault");
    w.value(true);
    w.plainKey("data");
    io::write(io::JsonMode{}, w, conditions);
    w.endObject();
    w.endObject();
    return w.take();
}

SearchEngineParameters SearchEngineParameters::forAutofill(const QStringList& vaultIds)
{
    SearchEngineParameters p;
    p.includePrivateVault = true;
    p.repositoryIDs = QList<QString>(vaultIds.begin(), vaultIds.end());
    SearchEngineConditionGroup root;
    root.logicalOperator = 1;
    for (const auto& [type, value] : {std::pair{kByKind, "WebBrowser"}, {kByKind, "Credential"}, {kByText, "credit"}}) {
        SearchEngineConditionGroup group;
        group.logicalOperator = 1;
        group.simpleCondition = condition(type, 1, QString::fromLatin1(value));
        root.subConditions.append(group);
    }
    p.data = root;
    return p;
}

} // namespace korvane::records
