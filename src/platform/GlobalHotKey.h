#pragma once
// The system-wide hot key: on X11 the key is grabbed on the root window, so it reaches the
// program whatever window has the focus. Sessions where no key can be grabbed (Wayland without
// X11, a headless run, a key another program holds) make register fail with a reason; the rest
// of the program works without it.
#include "core/Result.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

namespace korvane {

struct GlobalHotKeySpec {
    enum Modifier : unsigned { Alt = 1, CapsLock = 2, Control = 4, Fn = 8, Meta = 16, Shift = 32 };
    unsigned modifiers = 0;  // Modifier flags
    unsigned long keysym = 0; // X11 key symbol
    bool operator==(const GlobalHotKeySpec&) const = default;
};

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    /// Grabs the key; fails with the reason when the session cannot.
    Result<void> registerKey(const GlobalHotKeySpec& key);
    /// Releases every key this object grabbed.
    void unregisterAll();
    bool isRegistered() const { return !m_grabs.isEmpty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void activated();

private:
    struct Grab {
        unsigned keycode;
        unsigned mask;
    };
    QList<Grab> m_grabs;
    bool m_filterInstalled = false;
};

} // namespace korvane
