#pragma once
// The tray icon with its context menu. Items are identified by key; a separator has none. The
// icon is shown even when the session has no tray host yet (the panel may start after the
// program): it lands in the tray once a host appears. The menu exists either way, so its
// commands stay reachable from elsewhere.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace korvane {

struct TrayMenuItem {
    QString key;   // empty for a separator
    QString label;
    bool separator() const { return key.isEmpty(); }
    bool operator==(const TrayMenuItem&) const = default;
};

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    /// Sets the icon and the tooltip and shows the icon. True when a tray host holds it now;
    /// false when none is there yet (the icon appears when one starts).
    bool setIcon(const QIcon& icon, const QString& tooltip);
    /// Replaces the context menu.
    void setMenu(const QList<TrayMenuItem>& items);

    QList<TrayMenuItem> items() const { return m_items; }
    QMenu* menu() const { return m_menu.get(); }
    bool isShown() const;

    static bool trayHostAvailable();

Q_SIGNALS:
    /// The icon itself was clicked.
    void iconPressed();
    void itemClicked(const QString& key);

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    QList<TrayMenuItem> m_items;
};

} // namespace korvane
