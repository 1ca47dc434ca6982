#pragma once
// The hot key facility of the main window: a system-wide key through the X11 grab, or, for the
// "inapp" scope, a shortcut that works while the main window has the focus.
#include "platform/GlobalHotKey.h"
#include "state/RootState.h"

#include <QPointer>
#include <QShortcut>

namespace korvane {

class AppHotKeys : public QObject, public HotKeys {
    Q_OBJECT
public:
    explicit AppHotKeys(QWidget* window, QObject* parent = nullptr);
    void unregisterAll() override;
    Result<void> registerKey(const GlobalHotKeySpec& key, bool systemWide) override;

Q_SIGNALS:
    void activated();

private:
    QPointer<QWidget> m_window;
    GlobalHotKey m_global;
    QPointer<QShortcut> m_shortcut;
};

} // namespace korvane
