#include "state/AppUtils.h"

#include "platform/LocalAuth.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QDesktopServices>
#include <QSysInfo>

namespace korvane::AppUtils {

namespace {
const QString kLockingOptions = QStringLiteral("lockingOptions");

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}
} // namespace

LockingOptions getLockingOptions(const PreferenceService& preferences)
{
    const QJsonValue stored = preferences.plainValue(kLockingOptions);
    if (!stored.isString())
        return {};
    auto options = LockingOptions::fromJson(stored.toString().toUtf8());
    if (!options) {
        LogHelper::writeInLog(options.error().message);
        return {};
    }
    return options.value();
}

bool setLockingOptions(const PreferenceService& preferences, const LockingOptions& options)
{
    return preferences.setPlainValue(kLockingOptions, QString::fromUtf8(options.toJson()));
}

bool setSkipLocked(const PreferenceService& preferences, bool skipLocked)
{
    LockingOptions options = getLockingOptions(preferences);
    options.skipLocked = skipLocked;
    return setLockingOptions(preferences, options);
}

bool isDesktopLocalAuthEnabled() { return LocalAuth::isDeviceSupported(); }

bool validateBiometricLock(bool biometricAsked)
{
    if (!biometricAsked || !LocalAuth::canCheckBiometrics())
        return false;
    return LocalAuth::authenticate(QStringLiteral("Please authenticate"));
}

QString getDesktopPreferredLanguage() { return QStringLiteral("en_US"); }

bool isDevelopmentComputer(const PreferenceService& preferences, const QString& hostName)
{
    const QString host = hostName.isEmpty() ? QSysInfo::machineHostName() : hostName;
    if (host.toLower().contains(QStringLiteral("varnholt")))
        return true;
    return preferences.plainValue(QStringLiteral("useTobrelMode")).toBool(false)
        || preferences.plainValue(QStringLiteral("useDev")).toBool(false);
}

Result<void> openUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    const bool allowed = parsed.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        && !parsed.host().isEmpty();
    if (!allowed || !urlOpener()(parsed)) {
        LogHelper::writeInLog(QStringLiteral("Error launching login page."));
        return Error{QStringLiteral("Could not launch ") + url};
    }
    return Result<void>::success();
}

void setUrlOpenerForTesting(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

bool storeCurrentBrimvaleInKeychain(const PreferenceService& preferences, const QString& id, const QString& url,
                                    const QString& oidcUrl, const QString& oidcClientId)
{
    return preferences.setPlainValue(QStringLiteral("currentBrimvaleId"), id)
        && preferences.setPlainValue(QStringLiteral("currentBrimvaleUrl"), url)
        && preferences.setPlainValue(QStringLiteral("oidcUrl"), oidcUrl)
        && preferences.setPlainValue(QStringLiteral("oidcClientId"), oidcClientId);
}

} // namespace korvane::AppUtils
