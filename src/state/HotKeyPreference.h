#pragma once
// The stored hot key (preference "hotKey", written by the settings): a JSON object with
// "identifier", "key" ({"usageCode": <USB HID usage>} or {"keyId": <logical key id>}; older
// versions wrote a "keyCode" name instead), "modifiers" (names) and "scope" ("system" when
// absent). Without a stored value the hot key is Control+Shift+Space, system-wide.
#include "core/Result.h"
#include "platform/GlobalHotKey.h"

#include <QString>
#include <QStringList>

namespace korvane {

struct HotKeyPreference {
    QString identifier;
    QStringList modifiers;     // "alt", "capsLock", "control", "fn", "meta", "shift"
    QString keyLabel;          // "Space", "A", "F5"...
    unsigned long keysym = 0;  // the key on X11
    bool systemScope = true;   // false: "inapp", only while the window has the focus
    bool operator==(const HotKeyPreference&) const = default;

    /// Control+Shift+Space, system-wide.
    static HotKeyPreference defaultHotKey();
    /// Reads the stored text; a key this program does not know fails with code
    /// "invalid_keyboard_key" and the message "Invalid keyboard key".
    static Result<HotKeyPreference> fromStored(const QString& json);
    /// The stored value, or the default when nothing is stored.
    static Result<HotKeyPreference> fromPreference(const std::optional<QString>& stored);

    /// "(Ctrl+Shift+Space)" without a stored value; otherwise "(" + the modifier names each
    /// capitalised, joined by "+", then "+" and the key's label + ")".
    static QString description(const std::optional<QString>& stored);

    GlobalHotKeySpec toSpec() const;
};

/// The error code of an unknown key.
inline constexpr int kInvalidKeyboardKey = 1;

} // namespace korvane
