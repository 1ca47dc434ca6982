#include "app/Startup.h"

#include "app/LockedStorePrompt.h"
#include "state/AppUtils.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceKeys.h"
#include "storage/PreferenceService.h"
#include "storage/WindowsCredentialsUtils.h"

#include <QRegularExpression>
#include <QUuid>

namespace korvane::Startup {

namespace {
const QString kImportExportKey = QStringLiteral("importExportKey");
const QString kPelmKey = QStringLiteral("pelmKey");

std::optional<QString> text(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

/// A secure value that "reads as no value": absent or empty.
bool hasNoValue(const Result<std::optional<QString>>& read) { return read.ok() && (!read.value() || read.value()->isEmpty()); }
} // namespace

QCoro::Task<void> loadKeyring(QString folder, bool mainWindow)
{
    // A failure is logged where it happens; the secure store's calls then fail with it.
    (void)co_await KorvaneSecureStorage::loadKey(folder, KorvaneSecureStorage::KeyringAccess::system(), mainWindow);
    QStringList names = secretPreferenceKeys();
    if (const auto spaces = AppDatabase(folder).getAllBusinessApplications(); spaces) {
        for (const auto& space : spaces.value())
            if (space.id && !space.id->isEmpty())
                names.append(PreferenceKey::companyKeyPrefix + *space.id);
    }
    co_await WindowsCredentialsUtils::load(names);
}

namespace {
QCoro::Task<bool> attemptUnlock(std::function<bool()> locked, std::function<QCoro::Task<void>()> readKeyring)
{
    auto reading = readKeyring();
    co_await std::move(reading);
    co_return !locked();
}
} // namespace

QCoro::Task<bool> passLockedStore(LockedStoreGate gate)
{
    if (!gate.locked())
        co_return true;
    const std::function<QCoro::Task<bool>()> attempt = [locked = gate.locked, readKeyring = gate.readKeyring] {
        return attemptUnlock(locked, readKeyring);
    };
    const auto ask = gate.ask;
    auto answer = ask(attempt);
    co_return co_await std::move(answer);
}

LockedStoreGate lockedStoreGate(QString folder)
{
    LockedStoreGate gate;
    gate.locked = [folder] { return KorvaneSecureStorage::isLocked(folder); };
    gate.readKeyring = [folder] { return loadKeyring(folder); };
    gate.ask = &LockedStorePrompt::ask;
    return gate;
}

QSize windowSize(const PreferenceService& preferences, const std::optional<Monitor::Metrics>& monitor)
{
    QSize wanted(int(preferences.realOr(QStringLiteral("windowWidth"))), int(preferences.realOr(QStringLiteral("windowHeight"))));
    if (wanted.width() <= 0)
        wanted.setWidth(1200);
    if (wanted.height() <= 0)
        wanted.setHeight(850);
    if (monitor) {
        const QSize limit = Monitor::scaledSize(*monitor);
        if (wanted.width() > limit.width() || wanted.height() > limit.height())
            wanted = limit;
    }
    return wanted;
}

LocaleId detectPlatformLanguage(const std::optional<QString>& languageCode, const std::optional<QString>& countryCode)
{
    LocaleId locale = LocaleId::english();
    if (languageCode && !languageCode->isEmpty())
        return {*languageCode, countryCode.value_or(QString())};
    const QString preferred = AppUtils::getDesktopPreferredLanguage();
    if (preferred.size() > 1 && preferred.contains(QLatin1Char('_'))) {
        const qsizetype split = preferred.indexOf(QLatin1Char('_'));
        locale = {preferred.left(split), preferred.mid(split + 1)};
    }
    return locale;
}

ApplicationType firstViewType(bool landOnStartup, const std::optional<std::optional<int>>& selectedType)
{
    if (landOnStartup)
        return ApplicationType::Startup;
    if (!selectedType)
        return ApplicationType::Authenticator;
    const int index = selectedType->value_or(-1);
    const auto& members = enumMembers<ApplicationType>();
    if (index < 0 || index >= int(members.size()))
        return ApplicationType::Authenticator;
    return members[std::size_t(index)].value;
}

bool checkFirstOpened(const PreferenceService& preferences, bool hasSpaces)
{
    const QJsonValue stored = preferences.plainValue(QStringLiteral("firstOpened"));
    const bool neverWritten = stored.isUndefined() || stored.isNull();
    const bool first = !hasSpaces && neverWritten;
    preferences.setPlainValue(QStringLiteral("firstOpened"), first);
    return first;
}

LockingOptions applyLockRules(const PreferenceService& preferences, bool biometricAvailable)
{
    LockingOptions options = AppUtils::getLockingOptions(preferences);
    if (!biometricAvailable && options.useBiometric) {
        options.useBiometric = false;
        options.appIsLocked = false;
        // The inactivity lock goes with the last unlock method: locking without one would lock
        // the user out for good.
        if (!options.usePIN)
            options.lockWhenInactive = false;
        AppUtils::setLockingOptions(preferences, options);
    }
    options.appIsLocked = options.useBiometric ? true : options.usePIN;
    AppUtils::setLockingOptions(preferences, options);
    return options;
}

bool isValidTransferKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]{32}$"));
    return pattern.match(key).hasMatch();
}

Result<void> createImportExportKey(const KorvaneSecureStorage& secure, const QString& configuredKey)
{
    const auto exists = secure.containsKey(kImportExportKey);
    if (!exists)
        return exists.error();
    if (exists.value()) {
        const auto stored = secure.read(kImportExportKey);
        if (!stored)
            return stored.error();
        // A stored value, even an empty text, stays.
        if (stored.value())
            return Result<void>::success();
    }
    if (!isValidTransferKey(configuredKey))
        return Error{QStringLiteral("No authenticator transfer key is configured")};
    return secure.write(kImportExportKey, QString::fromLatin1(configuredKey.toLatin1().toBase64()));
}

Result<void> createPelmKey(const KorvaneSecureStorage& secure, const std::function<Result<QByteArray>(int)>& generateKey)
{
    const auto stored = secure.read(kPelmKey);
    if (!stored)
        return stored.error();
    if (!hasNoValue(stored))
        return Result<void>::success();
    const auto key = generateKey(32);
    if (!key)
        return key.error();
    if (key->size() != 32)
        return Error{QStringLiteral("The crypto library gave a key of the wrong size")};
    return secure.write(kPelmKey, QString::fromLatin1(key->toBase64()));
}

namespace {

QString newSpaceId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

/// One space's move: token under the new id, then the record, then (only then) the legacy key.
/// `relink` runs after the record moved; when it fails the record goes back to its old id.
template <typename Record>
bool moveSpace(const KorvaneSecureStorage& secure, Record& record, const QString& legacyKey,
               const std::function<Result<bool>(const QString& oldId, const Record&)>& update,
               const std::function<bool(const QString& newId)>& relink)
{
    const auto token = secure.read(legacyKey);
    if (!token) {
        LogHelper::writeInLog(QStringLiteral("Cannot read an older token record: ") + token.error().message);
        return false;
    }
    if (hasNoValue(token))
        return false;
    const QString oldId = record.id.value_or(QString());
    const QString newId = newSpaceId();
    if (auto written = secure.write(newId, *token.value()); !written) {
        LogHelper::writeInLog(QStringLiteral("Cannot move an older token record: ") + written.error().message);
        return false;
    }
    Record moved = record;
    moved.id = newId;
    const auto updated = update(oldId, moved);
    if (!updated || !updated.value()) {
        LogHelper::writeInLog(QStringLiteral("Cannot give a space its new id; its older token record stays where it was."));
        (void)secure.remove(newId);
        return false;
    }
    if (relink && !relink(newId)) {
        // Put the record back so the authenticator's link keeps pointing at it.
        Record back = moved;
        back.id = oldId;
        (void)update(newId, back);
        (void)secure.remove(newId);
        LogHelper::writeInLog(QStringLiteral("Cannot relink the authenticator to a moved space; the space keeps its id."));
        return false;
    }
    record = moved;
    (void)secure.remove(legacyKey);
    return true;
}

} // namespace

Result<int> migrateApps(const AppDatabase& database, const KorvaneSecureStorage& secure, const QString& personalHost)
{
    auto authenticator = database.getAuthenticatorApplication();
    auto personals = database.getAllPersonalApplications();
    auto businesses = database.getAllBusinessApplications();
    auto pelms = database.getAllPelmApplications();
    if (!authenticator)
        return authenticator.error();
    if (!personals)
        return personals.error();
    if (!businesses)
        return businesses.error();
    if (!pelms)
        return pelms.error();

    // The Personal space the authenticator's backup is linked to (found by a text search).
    QString linkedPersonalId;
    if (authenticator.value() && authenticator.value()->usePersonalSync.value_or(0) == 1) {
        for (const auto& personal : personals.value()) {
            const QString id = personal.id.value_or(QString());
            if (authenticator.value()->personalIdentifier.contains(id)) {
                linkedPersonalId = id;
                break;
            }
        }
    }

    int moved = 0;
    for (auto personal : personals.value()) {
        const QString legacyKey = personalHost + QLatin1Char('.') + personal.userId.value_or(QString());
        const bool linked = !linkedPersonalId.isEmpty() && personal.id.value_or(QString()) == linkedPersonalId;
        std::function<bool(const QString&)> relink;
        if (linked) {
            relink = [&](const QString& newId) {
                records::AuthenticatorApplication app = *authenticator.value();
                app.personalIdentifier = newId;
                const auto updated = database.updateAuthenticatorApplication(app);
                if (!updated || !updated.value())
                    return false;
                *authenticator.value() = app;
                return true;
            };
        }
        moved += moveSpace<records::PersonalApplication>(
            secure, personal, legacyKey,
            [&](const QString& oldId, const records::PersonalApplication& record) { return database.updatePersonalApplicationById(oldId, record); },
            relink);
    }
    for (auto business : businesses.value()) {
        const QString legacyKey = business.url.value_or(QString()) + QLatin1Char('.') + business.userId.value_or(QString());
        moved += moveSpace<records::BusinessApplication>(
            secure, business, legacyKey,
            [&](const QString& oldId, const records::BusinessApplication& record) { return database.updateBusinessApplicationById(oldId, record); },
            {});
    }
    for (auto pelm : pelms.value()) {
        const QString legacyKey = pelm.id.value_or(QString()) + QLatin1Char('.') + pelm.name.value_or(QString());
        moved += moveSpace<records::PelmApplication>(
            secure, pelm, legacyKey,
            [&](const QString& oldId, const records::PelmApplication& record) { return database.updatePelmApplicationById(oldId, record); },
            {});
    }
    return moved;
}

} // namespace korvane::Startup
