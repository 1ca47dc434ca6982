#pragma once
// The desktop sign-in with the identity service's device authorization grant (RFC 8628): ask for
// a device code, open the verification page in the browser, poll the token endpoint until tokens
// arrive, and hand the outcome to the caller's callback. It stores nothing itself.
//
// One outcome per sign-in: the first of success, a final error of the token endpoint, expiry of
// the device code or the end of the 90-second countdown ends the sign-in, stops both timers and
// calls the callback once. Every failure writes one log line saying why (never a code or token).
//
// It speaks both to our identity service and to standard providers: "expires_in" is a lifetime
// below 10^9 and an instant above; "interval" may be missing; "slow_down" lengthens the poll
// period by 5 seconds each time; "verification_uri_complete" is opened when given. The countdown,
// the poll period and the device code's expiry are measured on the injected clock, the timers
// only say when to look.
#include "core/EnumTable.h"
#include "core/Result.h"
#include "net/FormParams.h"
#include "net/SignInCredentials.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTimer;

namespace korvane {

class NetContext;
struct HttpAnswer;

#define KORVANE_LOGIN_PROVIDER(X) X(varnholt, 0) X(varnholtStaging, 1)
KORVANE_ENUM(LoginProvider, KORVANE_LOGIN_PROVIDER)

class DesktopLoginManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 90;
    /// What each "slow_down" answer adds to the poll period.
    static constexpr std::int64_t kSlowDownMillis = 5000;

    explicit DesktopLoginManager(NetContext& context, QObject* parent = nullptr);
    ~DesktopLoginManager() override;

    // The manager's fields, read and written by its callers.
    SignInResultCallback resultCallback;
    LoginProvider loginProvider = LoginProvider::varnholt;
    /// Whole seconds left of the countdown, by the clock.
    int countdown = kCountdownSeconds;
    /// The parameters last given to login(); callers look into them afterwards ("prompt").
    std::optional<FormParams> loginParameters;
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
    QCoro::Task<Result<void>> login(SignInResultCallback callback, FormParams parameters);
    /// login() for a silent re-sign-in, with the token store's completion callback.
    QCoro::Task<Result<void>> silentAuth(FormParams parameters, SignInResultCallback updater);

    /// True while a sign-in runs.
    bool isSigningIn() const { return m_active; }
    /// The code the user confirms on the verification page, while a sign-in waits for it ("" when
    /// none: before the device authorization, after the end, or when the service sent none).
    QString userCode() const { return m_userCode; }
    /// The current time between two polls.
    std::int64_t pollPeriodMillis() const { return m_pollPeriodMillis; }

    /// The JSON text {"name", "email", "picture", "preferred_username", "sub", "private_key",
    /// "username"} of the id token's claims (null for a missing claim); none without id token.
    /// Errors: "Invalid token", "Invalid payload".
    static Result<std::optional<QString>> getUserInfo(const SignInCredentials& credentials);

    /// The device-authorization form: the fixed fields, then the caller's parameters and
    /// "open_korvane" = "true", merged in that order (a key already there keeps its place and
    /// takes the later value).
    static FormParams deviceAuthorizationForm(const QString& clientId, const QStringList& scopes, const QString& redirectUrl,
                                              const FormParams& parameters);

Q_SIGNALS:
    /// The countdown's seconds left changed.
    void countdownChanged(int secondsLeft);
    /// The user code changed (set by the device authorization, cleared when the sign-in ends).
    void userCodeChanged(const QString& userCode);
    /// The sign-in ended (after the callback ran).
    void finished(bool success);

private:
    QCoro::Task<Result<void>> deviceFlowPolling(FormParams parameters, quint64 attempt);
    void countdownTick();
    QCoro::Task<> pollTick(quint64 attempt);
    /// A poll's answer: tokens end the sign-in, a pending or slow-down answer lets it go on, and
    /// anything else ends it.
    void handleTokenAnswer(const HttpAnswer& answer);
    void setUserCode(const QString& code);
    /// Ends the sign-in; a failure writes `reason` to the log (one line, "[Login] " first).
    void finish(bool success, std::optional<SignInCredentials> credentials = std::nullopt, const QString& reason = {});
    void fail(const QString& reason) { finish(false, std::nullopt, reason); }

    NetContext& m_context;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_countdownTimer = nullptr;
    bool m_active = false;
    bool m_pollInFlight = false;
    quint64 m_attempt = 0;
    QUrl m_tokenEndpoint;
    QByteArray m_tokenForm;
    QString m_userCode;
    QString m_lastPollProblem;
    std::int64_t m_startedMillis = 0;
    std::int64_t m_deadlineMillis = 0;
    std::int64_t m_pollPeriodMillis = 0;
    std::int64_t m_nextPollMillis = 0;
};

} // namespace korvane
