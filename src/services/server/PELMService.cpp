#include "services/server/PELMService.h"

#include "net/NetContext.h"
#include "net/PELMHttpRequests.h"
#include "net/PelmUrl.h"
#include "net/TokenHelper.h"
#include "records/server/ServerAnswer.h"
#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/LogHelper.h"

#include <QUrlQuery>

namespace korvane {

using namespace records;

const QString PELMService::kAccountPath = QStringLiteral("api/account");
const QString PELMService::kLoginAccessPath = QStringLiteral("api/login/access");
const QString PELMService::kUserPath = QStringLiteral("api/security/user/");
const QString PELMService::kPartialTreePath = QStringLiteral("api/connections/partial/tree/");
const QString PELMService::kEmptyVaultId = QStringLiteral("00000000-0000-0000-0000-000000000000");

namespace {

HttpHeaders serverHeaders(const std::optional<QString>& accessToken)
{
    return {{QStringLiteral("content-type"), QStringLiteral("application/json")},
            {QStringLiteral("accept"), QStringLiteral("application/json, text/plain, */*")},
            {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken.value_or(QString())}};
}

/// A cached copy, or none when the cache cannot be read (logged): the server is asked instead.
template <typename T>
std::optional<T> cachedOrNone(Result<std::optional<T>> read, const QString& what)
{
    if (!read) {
        LogHelper::writeInLog(what + QStringLiteral(" cannot be read from the offline cache: ") + read.error().message);
        return std::nullopt;
    }
    return std::move(read).value();
}

/// The record in an answer's "data": none when there was none, an error when it does not read.
template <typename R>
Result<std::optional<R>> recordOf(Result<std::optional<QByteArray>> data)
{
    if (!data)
        return data.error();
    if (!*data)
        return std::optional<R>();
    auto record = R::fromJson(**data);
    if (!record)
        return record.error();
    return std::optional<R>(std::move(record).value());
}

} // namespace

PELMService::PELMService(NetContext& context, TokenHelper& tokens, const LocalDatabaseService& cache)
    : m_context(context), m_tokens(tokens), m_cache(cache), m_requests(std::make_unique<PELMHttpRequests>(context, tokens))
{
}

PELMService::~PELMService() = default;

std::optional<PelmApplication> PELMService::spaceFor(const std::optional<QString>& spaceId) const
{
    auto space = m_context.database.getPelmApplication(spaceId);
    if (!space) {
        LogHelper::writeInLog(QStringLiteral("Cannot read the server space: ") + space.error().message);
        return std::nullopt;
    }
    return std::move(space).value();
}

QCoro::Task<std::optional<QString>> PELMService::accessTokenOf(PelmApplication space)
{
    const std::optional<TokenRecord> record = co_await m_tokens.getTokens(space.id, ApplicationType::Pelm);
    co_return record ? record->text(QStringLiteral("accessToken")) : std::nullopt;
}

QCoro::Task<Result<std::optional<QByteArray>>> PELMService::getData(QUrl url, std::optional<QString> accessToken, QString what,
                                                                   bool logBody)
{
    const ServerAnswer sent = co_await m_requests->get(std::move(url), serverHeaders(accessToken));
    if (!sent || !sent->has_value() || (*sent)->status != 200) {
        QString detail;
        if (!sent)
            detail = sent.error().message;
        else if (!sent->has_value())
            detail = QStringLiteral("no answer");
        else if (logBody)
            detail = (*sent)->bodyText();
        else
            detail = QStringLiteral("status %1").arg((*sent)->status); // the body may hold the user's data
        LogHelper::writeInLog(what + detail);
        co_return std::optional<QByteArray>();
    }
    auto envelope = PelmResponse::fromJson((*sent)->body);
    if (!envelope)
        co_return envelope.error();
    if (!envelope->counts() || !envelope->data)
        co_return std::optional<QByteArray>();
    co_return std::optional<QByteArray>(envelope->data->json);
}

QCoro::Task<Result<std::optional<PelmLoginAccessEntity>>> PELMService::getUserAccess(QString serverUrl, std::optional<QString> accessToken)
{
    const std::optional<QUrl> url = getCleanUrl(serverUrl, kLoginAccessPath);
    if (!url) {
        LogHelper::writeInLog(QStringLiteral("Error getting user access, the server address is not a URL"));
        co_return std::optional<PelmLoginAccessEntity>();
    }
    QString what = QStringLiteral("Error getting user access, ");
    auto data = co_await getData(*url, std::move(accessToken), std::move(what), true);
    co_return recordOf<PelmLoginAccessEntity>(std::move(data));
}

QCoro::Task<Result<std::optional<UserEntity>>> PELMService::getUserFromId(std::optional<QString> userId, bool forceHttpCall,
                                                                        std::optional<QString> spaceId)
{
    const bool offline = m_context.isOffline();
    const std::optional<PelmApplication> space = spaceFor(spaceId);
    if (!space)
        co_return std::optional<UserEntity>();
    const std::optional<QString> id = userId ? userId : space->userID;
    if (!id)
        co_return std::optional<UserEntity>();
    std::optional<UserEntity> user;
    if (offline || !forceHttpCall)
        user = cachedOrNone(m_cache.forSpace(space->key()).getUserEntity(id), QStringLiteral("The server user"));
    if (user || offline)
        co_return user;
    std::optional<QUrl> url = getCleanUrl(space->serverUrl.value_or(QString()),
                                          kUserPath + QString::fromLatin1(QUrl::toPercentEncoding(*id)));
    if (!url) {
        LogHelper::writeInLog(QStringLiteral("Error getting the server user, the server address is not a URL"));
        co_return std::optional<UserEntity>();
    }
    url->setQuery(QStringLiteral("csFromXml=true"));
    const std::optional<QString> token = co_await accessTokenOf(*space);
    QString what = QStringLiteral("Error getting the server user, ");
    auto data = co_await getData(*url, token, std::move(what), false);
    co_return recordOf<UserEntity>(std::move(data));
}

QCoro::Task<Result<std::optional<PelmAccountInfoEntity>>> PELMService::getUserAccount(AccountRequest request)
{
    const bool offline = m_context.isOffline();
    const bool direct = request.url && request.accessToken;
    // A server and token given without a space belong to no stored space (one being added): no
    // space's cache answers for it.
    std::optional<PelmApplication> space;
    if (!direct || request.spaceId)
        space = spaceFor(request.spaceId);
    std::optional<PelmAccountInfoEntity> account;
    if ((offline || !request.forceHttpCall) && space && space->userID)
        account = cachedOrNone(m_cache.forSpace(space->key()).getPelmUserById(space->userID), QStringLiteral("The server account"));
    if (account || offline)
        co_return account;
    QString serverUrl;
    std::optional<QString> token;
    if (direct) {
        serverUrl = *request.url;
        token = request.accessToken;
    } else if (space) {
        serverUrl = space->serverUrl.value_or(QString());
        token = co_await accessTokenOf(*space);
    } else {
        co_return std::optional<PelmAccountInfoEntity>();
    }
    const std::optional<QUrl> url = getCleanUrl(serverUrl, kAccountPath);
    if (!url) {
        LogHelper::writeInLog(QStringLiteral("Error getting the server account, the server address is not a URL"));
        co_return std::optional<PelmAccountInfoEntity>();
    }
    QString what = QStringLiteral("Error getting the server account, ");
    auto data = co_await getData(*url, token, std::move(what), false);
    co_return recordOf<PelmAccountInfoEntity>(std::move(data));
}

namespace {

/// Whether the cached vault lets its tree be kept for offline use (a vault not cached does not).
bool vaultAllowsOffline(const LocalDatabaseService& cache, const QString& vaultId)
{
    auto vault = cache.getVaultById(vaultId);
    if (!vault || !*vault)
        return false;
    const auto* pelm = std::get_if<PelmVault>(&**vault);
    return pelm && pelm->isAllowedOffline.value_or(true);
}

} // namespace

QCoro::Task<Result<std::optional<PartialConnectionModel>>> PELMService::getPartialConnectionTree(QString vaultId,
                                                                                               std::optional<QString> spaceId)
{
    const std::optional<PelmApplication> space = spaceFor(spaceId);
    if (!space)
        co_return std::optional<PartialConnectionModel>();
    const LocalDatabaseService cache = m_cache.forSpace(space->key());
    if (m_context.isOffline()) {
        // The copy on the disk is shown only while the space's user and the vault still allow it.
        const bool allowed = co_await cache.offlineAllowed();
        if (!allowed || !vaultAllowsOffline(cache, vaultId))
            co_return std::optional<PartialConnectionModel>();
        co_return cachedOrNone(cache.getPartialConnectionTree(vaultId), QStringLiteral("The offline tree"));
    }
    const std::optional<QUrl> url = getCleanUrl(space->serverUrl.value_or(QString()),
                                                kPartialTreePath + QString::fromLatin1(QUrl::toPercentEncoding(vaultId)));
    if (!url) {
        LogHelper::writeInLog(QStringLiteral("Error getting partial connection, the server address is not a URL"));
        co_return std::optional<PartialConnectionModel>();
    }
    const std::optional<QString> token = co_await accessTokenOf(*space);
    QString what = QStringLiteral("Error getting partial connection, ");
    auto data = co_await getData(*url, token, std::move(what), true);
    auto stored = recordOf<PartialConnectionModelCollection>(std::move(data));
    if (!stored)
        co_return stored.error();
    if (!*stored)
        co_return std::optional<PartialConnectionModel>();
    PartialConnectionModelCollection tree = std::move(**stored);
    if (tree.repositoryId.value_or(QString()).isEmpty())
        tree.repositoryId = kEmptyVaultId;
    // The caller's tree and the stored one come from the same answer.
    PartialConnectionModel model = tree;
    if (vaultAllowsOffline(cache, vaultId)) {
        // A cache that cannot be written (logged there) costs the offline copy, not the answer.
        co_await cache.putPartialConnection(std::move(tree));
    }
    co_return std::optional<PartialConnectionModel>(std::move(model));
}

} // namespace korvane
