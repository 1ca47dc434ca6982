#include "platform/GlobalHotKey.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <xcb/xcb.h>

using namespace korvane;

namespace {
constexpr unsigned long kSpace = 0x20;  // XK_space
constexpr unsigned long kLetterK = 0x6b; // XK_k

bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

bool pressKeys(const QString& keys)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        return false;
    return QProcess::execute(xdotool, {QStringLiteral("key"), keys}) == 0;
}
} // namespace

class TestX11HotKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The grabbed key reaches the program whatever window has the focus.
    void grabbedKeyIsDelivered()
    {
        if (!onX11())
            QSKIP("Needs an X11 display (run under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("Needs xdotool to press keys");
        GlobalHotKey hotKey;
        QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
        const auto registered = hotKey.registerKey({GlobalHotKeySpec::Control | GlobalHotKeySpec::Shift, kSpace});
        QVERIFY2(registered.ok(), qPrintable(registered ? QString() : registered.error().message));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+space")));
        QTRY_COMPARE(activated.count(), 1);
        // Another combination is not ours.
        QVERIFY(pressKeys(QStringLiteral("ctrl+space")));
        QTest::qWait(200);
        QCOMPARE(activated.count(), 1);

        hotKey.unregisterAll();
        QVERIFY(!hotKey.isRegistered());
    }

    // A key another program holds cannot be grabbed: the reason comes back, nothing is held.
    void keyHeldElsewhereIsReported()
    {
        if (!onX11())
            QSKIP("Needs an X11 display (run under xvfb-run)");
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        QVERIFY(other && !xcb_connection_has_error(other));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
        // Find the key code of "k" the slow way: the first code whose first symbol is XK_k.
        const xcb_setup_t* setup = xcb_get_setup(other);
        auto* mapping = xcb_get_keyboard_mapping_reply(
            other, xcb_get_keyboard_mapping(other, setup->min_keycode, uint8_t(setup->max_keycode - setup->min_keycode + 1)), nullptr);
        QVERIFY(mapping);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t code = 0;
        for (int i = 0; i <= setup->max_keycode - setup->min_keycode && !code; ++i)
            if (syms[i * mapping->keysyms_per_keycode] == kLetterK)
                code = xcb_keycode_t(setup->min_keycode + i);
        free(mapping);
        QVERIFY(code != 0);
        xcb_grab_key(other, 1, screen->root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_flush(other);
        free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));

        GlobalHotKey hotKey;
        const auto registered = hotKey.registerKey({GlobalHotKeySpec::Control | GlobalHotKeySpec::Alt, kLetterK});
        QVERIFY(!registered.ok());
        QCOMPARE(registered.error().message, QStringLiteral("Another program already holds this hot key"));
        QVERIFY(!hotKey.isRegistered());
        xcb_disconnect(other);
    }
};

KORVANE_TEST_MAIN(TestX11HotKey)
#include "tst_x11_hotkey.moc"
