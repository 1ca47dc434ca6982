#pragma once
// The tray icon with its context menu. Items are identified by key; a separator has none. When
// the session has no tray host the icon is not shown, the log says so and the program goes on
// (the menu exists all the same, so its commands stay reachable from elsewhere).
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

    /// Sets the icon and the tooltip and shows the icon when a tray host is present. False (and
    /// one log line) when there is no tray host.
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
