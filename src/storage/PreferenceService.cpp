#include "storage/PreferenceService.h"

#include "core/AppPaths.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceKeys.h"
#include "storage/WindowsCredentialsUtils.h"

#include <QFileInfo>
#include <QtDebug>

namespace korvane {

namespace {
QString folderOrDefault(const QString& folder)
{
    return folder.isEmpty() ? AppPaths::applicationSupport() : folder;
}

QJsonValue whenAbsent(const QString& key)
{
    const auto info = preferenceKeyInfo(key);
    return info ? info->whenAbsent : QJsonValue(QJsonValue::Undefined);
}

// One log line per failed write: the key's name and the store's reason, never the value.
bool reported(const Result<void>& written, const QString& store, const QString& key)
{
    if (!written)
        LogHelper::writeInLog(QStringLiteral("The preference \"%1\" could not be saved in %2: %3")
                                  .arg(key, store, written.error().message));
    return written.ok();
}
} // namespace

PreferenceService::PreferenceService(QString folder)
    : m_plain(AppPaths::join(folderOrDefault(folder), defaultFileName()), JsonMapFile::plainCodec(),
              QStringLiteral("The preferences file"), JsonMapFile::Options{true, kMaxFileBytes}),
      m_secure(KorvaneSecureStorage::defaultFileName(), folderOrDefault(folder))
{
}

QJsonValue PreferenceService::plainValue(const QString& key) const
{
    auto map = m_plain.load();
    if (!map)
        return QJsonValue(QJsonValue::Undefined);
    return map->value(key);
}

bool PreferenceService::setPlainValue(const QString& key, const QJsonValue& value) const
{
    if (isSecretPreferenceKey(key)) {
        qWarning().noquote() << "Refusing to keep" << key << "in the plain preferences";
        return false;
    }
    if (value.isUndefined() || value.isNull())
        return removeValue(key);
    return updatePlain(key, [&](QJsonObject& map) {
        map.insert(key, value);
        return true;
    });
}

bool PreferenceService::removeValue(const QString& key) const
{
    if (!m_plain.exists())
        return true;
    return updatePlain(key, [&](QJsonObject& map) {
        if (!map.contains(key))
            return false;
        map.remove(key);
        return true;
    });
}

bool PreferenceService::updatePlain(const QString& key, const std::function<bool(QJsonObject&)>& change) const
{
    return reported(m_plain.update(change), QStringLiteral("the preferences file"), key);
}

bool PreferenceService::getValueBool(const QString& key) const
{
    const QJsonValue value = plainValue(key);
    return value.isBool() && value.toBool();
}

bool PreferenceService::boolOr(const QString& key) const
{
    const QJsonValue value = plainValue(key);
    return value.isBool() ? value.toBool() : whenAbsent(key).toBool();
}

double PreferenceService::realOr(const QString& key) const
{
    const QJsonValue value = plainValue(key);
    return value.isDouble() ? value.toDouble() : whenAbsent(key).toDouble();
}

qint64 PreferenceService::integerOr(const QString& key) const
{
    const QJsonValue value = plainValue(key);
    return value.isDouble() ? qint64(value.toDouble()) : qint64(whenAbsent(key).toDouble());
}

QString PreferenceService::textOr(const QString& key) const
{
    const QJsonValue value = plainValue(key);
    return value.isString() ? value.toString() : whenAbsent(key).toString();
}

bool PreferenceService::storeSecurely(const QString& key, const QString& value) const
{
    if (!reported(m_secure.write(key, value), QStringLiteral("the secure storage"), key))
        return false;
    const auto back = m_secure.read(key);
    return back && back->has_value() && **back == value;
}

Result<QJsonValue> PreferenceService::getSecure(const QString& key) const
{
    // 1. A value left in the plain preferences by an older version moves to the secure store;
    //    the plain copy goes only once the secure one reads back the same.
    const QJsonValue plain = plainValue(key);
    if (!plain.isUndefined() && !plain.isNull()) {
        if (plain.isString() && storeSecurely(key, plain.toString()))
            updatePlain(key, [&](QJsonObject& map) { return map.remove(key), true; });
        return plain;
    }
    // 2. The secure store.
    auto stored = m_secure.read(key);
    if (!stored)
        return stored.error();
    if (stored->has_value()) {
        WindowsCredentialsUtils::remove(key);
        return QJsonValue(**stored);
    }
    // 3. The system credential store of older installations.
    const auto legacy = WindowsCredentialsUtils::read(key);
    if (!legacy)
        return QJsonValue(QJsonValue::Undefined);
    if (storeSecurely(key, *legacy))
        WindowsCredentialsUtils::remove(key);
    return QJsonValue(*legacy);
}

Result<QJsonValue> PreferenceService::getValue(const QString& key, bool isSecure) const
{
    if (isSecure || isSecretPreferenceKey(key))
        return getSecure(key);
    return plainValue(key);
}

bool PreferenceService::setValue(const QString& key, const QJsonValue& value, bool isSecure) const
{
    if (isSecure || isSecretPreferenceKey(key)) {
        if (!value.isString()) {
            qWarning().noquote() << "Refusing to keep a value of another kind than text securely under" << key;
            return false;
        }
        return reported(m_secure.write(key, value.toString()), QStringLiteral("the secure storage"), key);
    }
    if (!value.isBool() && !value.isString()) {
        qWarning().noquote() << "Refusing to keep a value of another kind than true, false or text under" << key;
        return false;
    }
    return setPlainValue(key, value);
}

std::optional<QByteArray> PreferenceService::getEncryptionKey(const std::optional<QString>& businessSpaceId,
                                                              bool forceBusiness) const
{
    std::optional<QString> base64;
    if (getValueBool(PreferenceKey::isPersonal) && !forceBusiness) {
        if (m_keySources.personalKeyBase64)
            base64 = m_keySources.personalKeyBase64();
    } else {
        std::optional<QString> spaceId = businessSpaceId;
        if (!spaceId && m_keySources.currentBusinessSpaceId)
            spaceId = m_keySources.currentBusinessSpaceId();
        if (spaceId) {
            const auto perSpace = getValue(PreferenceKey::companyKeyPrefix + *spaceId, true);
            if (perSpace && perSpace->isString() && !perSpace->toString().isEmpty())
                base64 = perSpace->toString();
        }
        if (!base64) {
            const auto shared = getValue(PreferenceKey::companyKey, true);
            if (shared && shared->isString() && !shared->toString().isEmpty())
                base64 = shared->toString();
        }
    }
    if (!base64 || base64->isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool PreferenceService::enableScreenshots() const { return setValue(PreferenceKey::screenshotsDisabled, false); }

bool PreferenceService::disableScreenshots() const { return setValue(PreferenceKey::screenshotsDisabled, true); }

} // namespace korvane
