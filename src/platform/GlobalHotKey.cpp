#include "platform/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

// Xlib's macros collide with Qt names below this point.
#undef Bool
#undef None
#undef Status
#undef Unsorted

namespace korvane {

namespace {

// Lock keys change the event's state bits without changing the user's intent: grab the key with
// every combination of Caps Lock and Num Lock (Mod2 on nearly every keyboard map).
constexpr unsigned kCapsLock = XCB_MOD_MASK_LOCK;
constexpr unsigned kNumLock = XCB_MOD_MASK_2;

struct X11 {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
};

X11 x11()
{
    X11 handles;
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (native) {
        handles.display = native->display();
        handles.connection = native->connection();
    }
    return handles;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem > 0 ? it.data->root : 0;
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {}

GlobalHotKey::~GlobalHotKey()
{
    unregisterAll();
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

Result<void> GlobalHotKey::registerKey(const GlobalHotKeySpec& key)
{
    const X11 handles = x11();
    if (!handles.display || !handles.connection)
        return Error{QStringLiteral("This session offers no X11 display to grab a hot key on")};
    if (key.modifiers & GlobalHotKeySpec::Fn)
        return Error{QStringLiteral("The Fn key cannot be part of a system-wide hot key")};

    unsigned mask = 0;
    if (key.modifiers & GlobalHotKeySpec::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (key.modifiers & GlobalHotKeySpec::Control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (key.modifiers & GlobalHotKeySpec::Alt)
        mask |= XCB_MOD_MASK_1;
    if (key.modifiers & GlobalHotKeySpec::Meta)
        mask |= XCB_MOD_MASK_4;
    if (key.modifiers & GlobalHotKeySpec::CapsLock)
        mask |= kCapsLock;

    const KeyCode keycode = XKeysymToKeycode(handles.display, KeySym(key.keysym));
    if (keycode == 0)
        return Error{QStringLiteral("The keyboard map has no key for this hot key")};

    const xcb_window_t root = rootWindow(handles.connection);
    QList<unsigned> variants{mask, mask | kNumLock};
    if (!(mask & kCapsLock))
        variants << (mask | kCapsLock) << (mask | kCapsLock | kNumLock);

    QList<Grab> grabbed;
    for (unsigned variant : variants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(handles.connection, 1, root, uint16_t(variant), keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(handles.connection, cookie)) {
            const int code = error->error_code;
            free(error);
            for (const Grab& g : grabbed)
                xcb_ungrab_key(handles.connection, xcb_keycode_t(g.keycode), root, uint16_t(g.mask));
            xcb_flush(handles.connection);
            return Error{code == XCB_ACCESS ? QStringLiteral("Another program already holds this hot key")
                                            : QStringLiteral("The X server refused the hot key (error %1)").arg(code)};
        }
        grabbed.append({keycode, variant});
    }
    xcb_flush(handles.connection);
    m_grabs += grabbed;
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    return Result<void>::success();
}

void GlobalHotKey::unregisterAll()
{
    if (m_grabs.isEmpty())
        return;
    const X11 handles = x11();
    if (handles.connection) {
        const xcb_window_t root = rootWindow(handles.connection);
        for (const Grab& g : m_grabs)
            xcb_ungrab_key(handles.connection, xcb_keycode_t(g.keycode), root, uint16_t(g.mask));
        xcb_flush(handles.connection);
    }
    m_grabs.clear();
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    const unsigned state = press->state & 0xff;
    for (const Grab& g : m_grabs) {
        if (g.keycode == press->detail && g.mask == state) {
            Q_EMIT activated();
            return true;
        }
    }
    return false;
}

} // namespace korvane
