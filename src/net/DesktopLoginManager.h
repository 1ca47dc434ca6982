#pragma once
// The desktop sign-in with the identity service's device authorization grant (RFC 8628): ask for
// a device code, open the verification page in the browser, poll the token endpoint until tokens
// arrive, and hand the outcome to the caller's callback. It stores nothing itself.
//
// One outcome per sign-in: the first of success, refusal, expiry of the device code or the end
// of the 90-second countdown ends the sign-in, stops both timers and calls the callback once.
#include "core/EnumTable.h"
#include "core/Result.h"
#include "net/SignInCredentials.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTimer;

namespace korvane {

class NetContext;

#define KORVANE_LOGIN_PROVIDER(X) X(varnholt, 0) X(varnholtStaging, 1)
KORVANE_ENUM(LoginProvider, KORVANE_LOGIN_PROVIDER)

class DesktopLoginManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 90;

    explicit DesktopLoginManager(NetContext& context, QObject* parent = nullptr);
    ~DesktopLoginManager() override;

    // The manager's fields, read and written by its callers.
    SignInResultCallback resultCallback;
    LoginProvider loginProvider = LoginProvider::varnholt;
    int countdown = kCountdownSeconds;
    std::optional<QString> loginParameters;
    std::optional<QString> brimvaleUrl;
    std::optional<QString> applicationId;
    std::optional<QString> companyKey;
    int useEncryptionService = 0;

    /// Chooses the provider the callers read (staging for development); nothing else changes.
    void initialize(bool useDev);

    /// Starts a sign-in: the countdown, then the device authorization. Completes once the device
    /// authorization's answer has been handled (poll and page running); the outcome reaches
    /// `callback` later. An error when the device authorization could not be sent at all (the
    /// callback has then heard of the failure already).
    QCoro::Task<Result<void>> login(SignInResultCallback callback, QString parameters);
    /// login() for a silent re-sign-in, with the token store's completion callback.
    QCoro::Task<Result<void>> silentAuth(QString parameters, SignInResultCallback updater);

    /// True while a sign-in runs.
    bool isSigningIn() const { return m_active; }

    /// The JSON text {"name", "email", "picture", "preferred_username", "sub", "private_key",
    /// "username"} of the id token's claims (null for a missing claim); none without id token.
    /// Errors: "Invalid token", "Invalid payload".
    static Result<std::optional<QString>> getUserInfo(const SignInCredentials& credentials);

    /// The device-authorization form: the fixed fields, then the caller's "&key=value" pairs and
    /// "open_korvane=true" (a key already there keeps its place and takes the new value; a piece
    /// without "=" is skipped; anything after a second "=" is dropped).
    static QList<QPair<QString, QString>> deviceAuthorizationForm(const QString& clientId, const QStringList& scopes,
                                                                  const QString& redirectUrl, const QString& parameters);

Q_SIGNALS:
    /// The countdown went down by one second.
    void countdownChanged(int secondsLeft);
    /// The sign-in ended (after the callback ran).
    void finished(bool success);

private:
    QCoro::Task<Result<void>> deviceFlowPolling(QString parameters, quint64 attempt);
    void startTimer();
    void countdownTick();
    QCoro::Task<> pollTick(quint64 attempt);
    void finish(bool success, std::optional<SignInCredentials> credentials = std::nullopt);

    NetContext& m_context;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_countdownTimer = nullptr;
    bool m_active = false;
    bool m_pollInFlight = false;
    quint64 m_attempt = 0;
    QUrl m_tokenEndpoint;
    QByteArray m_tokenForm;
    std::int64_t m_deadlineMillis = 0;
};

} // namespace korvane
