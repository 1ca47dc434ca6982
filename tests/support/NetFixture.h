#pragma once
// What the tests of the request helpers, the token store and the sign-in flows share: stores in a
// temporary folder, a NetContext that trusts the local peer's test CA, the configuration pointing
// the identity and Personal services at the peer, a browser stand-in, and test tokens.
#include "core/Result.h"
#include "net/BrowserOpener.h"
#include "net/NetContext.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/PreferenceService.h"
#include "support/PeerProcess.h"
#include "support/Wait.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace korvane::test {

/// An unsigned JWT with these claims (the client reads claims only).
QString makeTestJwt(const QJsonObject& claims);
/// An access token expiring `secondsLeft` seconds after `nowMillis`.
QString accessTokenExpiringIn(std::int64_t nowMillis, std::int64_t secondsLeft, const QString& email = QStringLiteral("user@korvane.test"));
/// A refresh token the peer's identity service accepts once.
QString identityRefreshToken(const QString& email = QStringLiteral("user@korvane.test"));
/// A refresh token the peer's server token endpoint accepts once.
QString serverRefreshToken();

/// A loopback port nothing listens on (a refused connection).
int closedPort();

/// Opens nothing: records the pages and runs `onOpen` (which may complete the page at the peer).
class FakeBrowser final : public BrowserOpener {
public:
    QList<QUrl> opened;
    std::function<void(const QUrl&)> onOpen;
    bool refuse = false;
    QCoro::Task<Result<void>> open(QUrl url) override;
};

/// A clock a test moves by hand.
struct ManualClock {
    std::int64_t micros = 1'760'000'000'000'000; // 2025-10-09
    Clock clock()
    {
        return Clock{[this] { return micros; }};
    }
    void advanceSeconds(std::int64_t seconds) { micros += seconds * 1'000'000; }
};

class NetFixture {
public:
    /// Stores in a new temporary folder; the configuration names the peer's address as the
    /// identity service, the Personal service and the organisation suffix-less host.
    explicit NetFixture(PeerProcess& peer, Clock clock = {});
    ~NetFixture();

    PreferenceService& preferences() { return *m_preferences; }
    AppDatabase& database() { return *m_database; }
    /// The deployment settings the context reads; a test may point a host elsewhere.
    AppEnv& env() { return m_env; }
    NetContext& context() { return *m_context; }
    FakeBrowser& browser() { return *m_browser; }
    QString folder() const { return m_dir.path(); }
    /// "127.0.0.1:<port>"
    QString peerHost() const;

    // Spaces in the application database; `select` makes the space the selected one.
    records::BusinessApplication addBusinessSpace(const QString& id, const QString& url, bool select = true,
                                                  const QString& email = QStringLiteral("user@korvane.test"));
    records::PersonalApplication addPersonalSpace(const QString& id, bool select = true);
    records::PelmApplication addServerSpace(const QString& id, const QString& serverUrl, bool select = true);
    /// Writes a token record (JSON object) under `id` in the secure store.
    void storeRecord(const QString& id, const QJsonObject& record);
    /// The stored record under `id`, or an empty object.
    QJsonObject storedRecord(const QString& id) const;

    /// The peer's logged requests whose path is `path` (all when empty), oldest first.
    QList<QJsonObject> requests(const QString& path = {});
    /// The headers of a logged request whose names are in `names`, in the order they were sent.
    static QList<QPair<QString, QString>> headersNamed(const QJsonObject& request, const QStringList& names);
    /// The value of a logged request's header, or none.
    static std::optional<QString> header(const QJsonObject& request, const QString& name);

    /// Approves (or denies) the user code of a verification page on the peer.
    Result<void> decide(const QUrl& verificationPage, bool approve, const QString& username = {});
    /// Scripts an answer with any fields the peer reads ("delayMs" and "byteDelayMs" included).
    Result<void> script(const QJsonObject& answer);

    /// The crypto library built next to the peer.
    static void useBuiltCryptoLibrary();
    /// The log file's text ("" when there is none) and clearing it.
    static QString logText();
    static void clearLog();

private:
    PeerProcess& m_peer;
    QTemporaryDir m_dir;
    AppEnv m_env;
    std::unique_ptr<PreferenceService> m_preferences;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<NetContext> m_context;
    std::shared_ptr<FakeBrowser> m_browser;
};

/// Runs a task on a nested event loop and answers its value.
template <typename T>
T run(QCoro::Task<T>&& task)
{
    return korvane::test::waitFor(std::move(task));
}
inline void run(QCoro::Task<>&& task)
{
    korvane::test::waitFor(std::move(task));
}

} // namespace korvane::test
