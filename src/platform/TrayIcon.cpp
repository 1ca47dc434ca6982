#include "platform/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace korvane {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_menu(std::make_unique<QMenu>()) {}

TrayIcon::~TrayIcon()
{
    if (m_icon)
        m_icon->hide();
}

bool TrayIcon::trayHostAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayIcon::isShown() const { return m_icon && m_icon->isVisible(); }

bool TrayIcon::setIcon(const QIcon& icon, const QString& tooltip)
{
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                Q_EMIT iconPressed();
        });
    }
    m_icon->setIcon(icon);
    m_icon->setToolTip(tooltip);
    // Shown whether or not a tray host answers now: at login the panel often starts after the
    // program, and Qt puts a shown icon into a tray (or status-notifier host) once one appears.
    const bool hostNow = trayHostAvailable();
    m_icon->show();
    return hostNow;
}

void TrayIcon::setMenu(const QList<TrayMenuItem>& items)
{
    m_items = items;
    m_menu->clear();
    for (const TrayMenuItem& item : items) {
        if (item.separator()) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(item.label);
        action->setData(item.key);
        const QString key = item.key;
        connect(action, &QAction::triggered, this, [this, key] { Q_EMIT itemClicked(key); });
    }
}

} // namespace korvane
