#include "state/AppUtils.h"

#include "platform/LocalAuth.h"
#include "storage/LogHelper.h"
#include "services/OfflineNotifier.h"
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

namespace {
/// A stored option record: the reader's result, or the default (with a log line) when the text
/// is missing or unreadable.
template <typename Record, typename Reader>
Record readOption(const PreferenceService& preferences, const QString& key, Record fallback, Reader read)
{
    const QJsonValue stored = preferences.plainValue(key);
    if (!stored.isString())
        return fallback;
    auto record = read(stored.toString().toUtf8());
    if (!record) {
        LogHelper::writeInLog(key + QStringLiteral(": ") + record.error().message);
        return fallback;
    }
    return record.value();
}
} // namespace

records::AutofillOptions getAutofillOptions(const PreferenceService& preferences)
{
    records::AutofillOptions options = readOption(preferences, QStringLiteral("autofillOptions"), records::AutofillOptions::empty(),
                                                  [](const QByteArray& json) { return records::AutofillOptions::readStored(json); });
    if (!options.vaultSyncing)
        options.vaultSyncing = QList<QString>{};
    return options;
}

bool setAutofillOptions(const PreferenceService& preferences, const records::AutofillOptions& options)
{
    return preferences.setPlainValue(QStringLiteral("autofillOptions"), QString::fromUtf8(options.toJson()));
}

records::OfflineOptions getOfflineOptions(const PreferenceService& preferences) { return OfflineNotifier::getOfflineOptions(preferences); }

bool setOfflineOptions(const PreferenceService& preferences, const records::OfflineOptions& options)
{
    return OfflineNotifier::setOfflineOptions(preferences, options);
}

records::PelmSearchOptions getPelmSearchOptions(const PreferenceService& preferences)
{
    return readOption(preferences, QStringLiteral("pelmSearchOptions"), records::PelmSearchOptions{},
                      [](const QByteArray& json) { return records::PelmSearchOptions::fromJson(json); });
}

bool setPelmSearchOptions(const PreferenceService& preferences, const records::PelmSearchOptions& options)
{
    return preferences.setPlainValue(QStringLiteral("pelmSearchOptions"), QString::fromUtf8(options.toJson()));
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
