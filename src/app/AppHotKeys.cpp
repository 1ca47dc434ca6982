#include "app/AppHotKeys.h"

#include <QKeySequence>

namespace korvane {

AppHotKeys::AppHotKeys(QWidget* window, QObject* parent) : QObject(parent), m_window(window)
{
    connect(&m_global, &GlobalHotKey::activated, this, &AppHotKeys::activated);
}

void AppHotKeys::unregisterAll()
{
    m_global.unregisterAll();
    if (m_shortcut)
        m_shortcut->deleteLater();
}

Result<void> AppHotKeys::registerKey(const GlobalHotKeySpec& key, bool systemWide)
{
    if (systemWide)
        return m_global.registerKey(key);
    if (!m_window)
        return Error{QStringLiteral("No window for an in-app hot key")};
    // X11 key symbols of letters, digits and space are their Latin-1 codes, as Qt's keys are.
    int qtKey = 0;
    if (key.keysym >= 0x61 && key.keysym <= 0x7a)
        qtKey = int(Qt::Key_A) + int(key.keysym - 0x61);
    else if ((key.keysym >= 0x30 && key.keysym <= 0x39) || key.keysym == 0x20)
        qtKey = int(key.keysym);
    else if (key.keysym >= 0xffbe && key.keysym <= 0xffc9)
        qtKey = int(Qt::Key_F1) + int(key.keysym - 0xffbe);
    else
        return Error{QStringLiteral("This key cannot be an in-app hot key")};
    int modifiers = 0;
    if (key.modifiers & GlobalHotKeySpec::Control)
        modifiers |= Qt::CTRL;
    if (key.modifiers & GlobalHotKeySpec::Shift)
        modifiers |= Qt::SHIFT;
    if (key.modifiers & GlobalHotKeySpec::Alt)
        modifiers |= Qt::ALT;
    if (key.modifiers & GlobalHotKeySpec::Meta)
        modifiers |= Qt::META;
    m_shortcut = new QShortcut(QKeySequence(modifiers | qtKey), m_window);
    connect(m_shortcut, &QShortcut::activated, this, &AppHotKeys::activated);
    return Result<void>::success();
}

} // namespace korvane
