#pragma once
// Confirming the user with the platform's user verification (biometrics or the device's own
// credential) before a sensitive step, with a 30-second grace period for time-based prompts.
#include "core/EnumTable.h"
#include "core/Result.h"

#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>

namespace korvane {

class NetContext;

#define KORVANE_BIOMETRIC_KIND(X) X(face, 0) X(fingerprint, 1) X(iris, 2) X(strong, 3) X(weak, 4)
KORVANE_ENUM(BiometricKind, KORVANE_BIOMETRIC_KIND)

/// The platform's user verification.
class BiometricPlatform {
public:
    virtual ~BiometricPlatform() = default;
    /// The enrolled kinds.
    virtual QList<BiometricKind> enrolledKinds() = 0;
    /// Shows the prompt (device credential accepted, platform dialogs allowed, a sensitive
    /// transaction, not kept across a switch away from the program). True when confirmed; an
    /// error for an unexpected platform failure.
    virtual QCoro::Task<Result<bool>> authenticate(QString reason) = 0;
};

/// Linux desktops offer no user verification this program can rely on: nothing is enrolled.
class UnavailableBiometricPlatform final : public BiometricPlatform {
public:
    QList<BiometricKind> enrolledKinds() override { return {}; }
    QCoro::Task<Result<bool>> authenticate(QString) override { co_return false; }
};

class BiometricsHelper {
public:
    static constexpr std::int64_t kGraceMillis = 30000;
    static inline const QString kLastPromptKey = QStringLiteral("lastBiometricPrompt");

    explicit BiometricsHelper(NetContext& context,
                              std::shared_ptr<BiometricPlatform> platform = std::make_shared<UnavailableBiometricPlatform>());

    /// True when the user is confirmed, or, for a time-based call, within the grace period of the
    /// last successful prompt. A grace moment further ahead than the grace period (the clock was
    /// moved back) is not trusted: the prompt is shown. `skipLocked` is set for the call's duration.
    QCoro::Task<Result<bool>> promptBiometricSimple(QString reason = QStringLiteral("Unlock the app"), bool timeBased = false);
    /// The first enrolled kind of face, fingerprint, iris, strong, weak; none.
    std::optional<BiometricKind> getBiometricAvailable();

private:
    NetContext& m_context;
    std::shared_ptr<BiometricPlatform> m_platform;
};

} // namespace korvane
