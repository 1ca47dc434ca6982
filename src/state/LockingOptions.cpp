#include "state/LockingOptions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

namespace {
bool readFlag(const QJsonObject& o, const char* key, bool& out, QString& error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isBool()) {
        error = QStringLiteral("\"%1\" is not a boolean").arg(QLatin1String(key));
        return false;
    }
    out = v.toBool();
    return true;
}

bool readInteger(const QJsonObject& o, const char* key, std::int64_t& out, QString& error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble()) {
        error = QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key));
        return false;
    }
    out = std::int64_t(v.toDouble()); // a real number is truncated
    return true;
}
} // namespace

Result<LockingOptions> LockingOptions::fromJson(QByteArrayView json)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return Error{QStringLiteral("The locking options are not a JSON object")};
    const QJsonObject o = doc.object();
    LockingOptions r;
    QString error;
    const bool ok = readFlag(o, "appIsLocked", r.appIsLocked, error) && readFlag(o, "useBiometric", r.useBiometric, error)
        && readFlag(o, "usePIN", r.usePIN, error) && readFlag(o, "lockWhenPause", r.lockWhenPause, error)
        && readInteger(o, "lockWhenPauseTimestamp", r.lockWhenPauseTimestamp, error)
        && readInteger(o, "selectedPauseTime", r.selectedPauseTime, error)
        && readFlag(o, "lockWhenInactive", r.lockWhenInactive, error)
        && readInteger(o, "lockWhenInactiveTimestamp", r.lockWhenInactiveTimestamp, error)
        && readInteger(o, "selectedInactiveTime", r.selectedInactiveTime, error)
        && readFlag(o, "skipLocked", r.skipLocked, error)
        && readFlag(o, "promptForBiometricOnSensitive", r.promptForBiometricOnSensitive, error);
    if (!ok)
        return Error{QStringLiteral("Cannot read the locking options: ") + error};
    return r;
}

QByteArray LockingOptions::toJson() const
{
    // Written by hand to keep the key order (QJsonObject sorts its keys).
    const auto flag = [](bool b) { return b ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); };
    QByteArray out = "{";
    out += "\"appIsLocked\":" + flag(appIsLocked);
    out += ",\"useBiometric\":" + flag(useBiometric);
    out += ",\"usePIN\":" + flag(usePIN);
    out += ",\"lockWhenPause\":" + flag(lockWhenPause);
    out += ",\"lockWhenPauseTimestamp\":" + QByteArray::number(qint64(lockWhenPauseTimestamp));
    out += ",\"selectedPauseTime\":" + QByteArray::number(qint64(selectedPauseTime));
    out += ",\"lockWhenInactive\":" + flag(lockWhenInactive);
    out += ",\"lockWhenInactiveTimestamp\":" + QByteArray::number(qint64(lockWhenInactiveTimestamp));
    out += ",\"selectedInactiveTime\":" + QByteArray::number(qint64(selectedInactiveTime));
    out += ",\"skipLocked\":" + flag(skipLocked);
    out += ",\"promptForBiometricOnSensitive\":" + flag(promptForBiometricOnSensitive);
    out += "}";
    return out;
}

} // namespace korvane
