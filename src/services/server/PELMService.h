#pragma once
// The server client: the requests of a server space, each to that space's server address with
// its own token. An answer counts when its status is 200 and its JSON's "result" is 1; the record
// is its "data". So far: the signed-in account, its login access rights, a user record by id and
// a vault's condensed tree.
//
// Each call works for one space: the one named, else the selected server space. The cached copy of
// the account or the user is read from that space's cache, never another's.
#include "core/Result.h"
#include "records/local/Spaces.h"
#include "records/server/PartialConnection.h"
#include "records/server/ServerUser.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class LocalDatabaseService;
class NetContext;
class PELMHttpRequests;
class TokenHelper;

class PELMService {
public:
    PELMService(NetContext& context, TokenHelper& tokens, const LocalDatabaseService& cache);
    ~PELMService();
    PELMService(const PELMService&) = delete;
    PELMService& operator=(const PELMService&) = delete;

    // The server's paths, relative to its address.
    static const QString kAccountPath;
    static const QString kLoginAccessPath;
    static const QString kUserPath;
    static const QString kPartialTreePath;
    /// The vault id a tree without one is filed under.
    static const QString kEmptyVaultId;

    /// The space a call works for: the one with this id, else the selected server space; none
    /// when there is no such space.
    std::optional<records::PelmApplication> spaceFor(const std::optional<QString>& spaceId) const;
    /// The space's stored access token (refreshed first when it is due); none without one.
    QCoro::Task<std::optional<QString>> accessTokenOf(records::PelmApplication space);

    /// The login access rights the server grants the token's user. None when the server gave no
    /// answer or not status 200 (logged with the answer's body), or no "result" 1 with "data";
    /// an error when the answer or its "data" does not read.
    QCoro::Task<Result<std::optional<records::PelmLoginAccessEntity>>> getUserAccess(QString serverUrl,
                                                                                   std::optional<QString> accessToken);

    /// The server's record of the user `userId` (the space's signed-in user when none). Offline, or
    /// unless forced, the space's cached copy of that user comes first; the server is asked only
    /// online when the cache gave nothing. None when neither gives it; an error when the server's
    /// answer does not read.
    QCoro::Task<Result<std::optional<records::UserEntity>>> getUserFromId(std::optional<QString> userId,
                                                                        bool forceHttpCall = false,
                                                                        std::optional<QString> spaceId = {});

    struct AccountRequest {
        /// Both given: the server and token to ask instead of the space's (a space being added).
        std::optional<QString> url;
        std::optional<QString> accessToken;
        bool forceHttpCall = false;
        std::optional<QString> spaceId;
    };
    /// The signed-in account. Offline, or unless forced, the space's cached account of its user
    /// comes first; the server is asked only online when the cache gave nothing. None when neither
    /// gives it (or there is no space and no server given); an error when the answer does not read.
    QCoro::Task<Result<std::optional<records::PelmAccountInfoEntity>>> getUserAccount(AccountRequest request);

    /// A vault's condensed tree. Online the server's, kept in the space's cache when the cached
    /// vault allows offline use (a failed cache write is logged; the tree is still returned);
    /// offline the cached tree, when the space's offline policy and the vault allow it. None when
    /// neither gives one (a refused answer logged with its body); an error when the answer does
    /// not read.
    QCoro::Task<Result<std::optional<records::PartialConnectionModel>>> getPartialConnectionTree(QString vaultId,
                                                                                               std::optional<QString> spaceId = {});

private:
    /// GET of `url` with the server's headers; the answer's "data" when it counts (none otherwise,
    /// logged as `what` with the status), an error when the answer does not read.
    QCoro::Task<Result<std::optional<QByteArray>>> getData(QUrl url, std::optional<QString> accessToken, QString what,
                                                          bool logBody);

    NetContext& m_context;
    TokenHelper& m_tokens;
    const LocalDatabaseService& m_cache;
    std::unique_ptr<PELMHttpRequests> m_requests;
};

} // namespace korvane
