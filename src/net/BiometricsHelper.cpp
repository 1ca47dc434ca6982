#include "net/BiometricsHelper.h"

#include "net/NetContext.h"
#include "storage/PreferenceService.h"

namespace korvane {

BiometricsHelper::BiometricsHelper(NetContext& context, std::shared_ptr<BiometricPlatform> platform)
    : m_context(context), m_platform(std::move(platform))
{
}

std::optional<BiometricKind> BiometricsHelper::getBiometricAvailable()
{
    const QList<BiometricKind> enrolled = m_platform->enrolledKinds();
    for (const auto& member : enumMembers<BiometricKind>()) {
        if (enrolled.contains(member.value))
            return member.value;
    }
    return std::nullopt;
}

QCoro::Task<Result<bool>> BiometricsHelper::promptBiometricSimple(QString reason, bool timeBased)
{
    NetContext& context = m_context;
    const auto setSkipLocked = [&context](bool value) {
        if (context.setSkipLocked)
            context.setSkipLocked(value);
    };
    setSkipLocked(true);
    const std::optional<BiometricKind> available = getBiometricAvailable();
    const QJsonValue stored = context.preferences.plainValue(kLastPromptKey);
    const std::int64_t graceUntil = stored.isDouble() ? std::int64_t(stored.toDouble()) : 0;
    const std::int64_t now = context.clock.nowMillis();

    if (timeBased && now < graceUntil && graceUntil - now <= kGraceMillis) {
        setSkipLocked(false);
        co_return true;
    }
    if (available) {
        const Result<bool> confirmed = co_await m_platform->authenticate(std::move(reason));
        if (!confirmed) {
            setSkipLocked(false);
            co_return confirmed.error();
        }
        if (*confirmed) {
            context.preferences.setPlainValue(kLastPromptKey, double(context.clock.nowMillis() + kGraceMillis));
            setSkipLocked(false);
            co_return true;
        }
    }
    setSkipLocked(false);
    co_return false;
}

} // namespace korvane
