#include "platform/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace korvane {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal answers 1 for dark, 2 for light, 0 for no preference.
std::optional<bool> fromPortalValue(const QVariant& value)
{
    QVariant v = value;
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint code = v.toUInt(&ok);
    if (!ok || code == 0)
        return std::nullopt;
    return code == 1;
}

bool paletteIsDark()
{
    if (!qGuiApp)
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
} // namespace

SystemColorScheme::SystemColorScheme(QObject* parent) : QObject(parent)
{
    m_dark = readPortal().value_or(paletteIsDark());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> SystemColorScheme::readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return fromPortalValue(reply.arguments().constFirst());
}

void SystemColorScheme::refresh()
{
    const bool dark = readPortal().value_or(paletteIsDark());
    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT changed(m_dark);
    }
}

void SystemColorScheme::setPrefersDarkForTesting(bool dark)
{
    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT changed(m_dark);
    }
}

void SystemColorScheme::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kGroup || key != kKey)
        return;
    const bool dark = fromPortalValue(value.variant()).value_or(paletteIsDark());
    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT changed(m_dark);
    }
}

} // namespace korvane
