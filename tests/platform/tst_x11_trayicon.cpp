#include "platform/TrayIcon.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstring>
#include <xcb/xcb.h>

using namespace korvane;

namespace {
bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The smallest system tray host of the freedesktop system tray protocol: it takes the tray
// selection of screen 0, announces itself on the root window, and notes the icon windows that
// ask to be docked. Started after the icon is shown, as a panel that comes up after the program.
class TrayHost {
public:
    TrayHost() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~TrayHost()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool start()
    {
        if (!m_connection || xcb_connection_has_error(m_connection))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_selection = atom(m_connection, "_NET_SYSTEM_TRAY_S0");
        m_opcode = atom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);

        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom(m_connection, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = m_selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(m_connection);
        return true;
    }

    /// Reads what arrived; true once an icon asked to be docked.
    bool dockRequested()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == m_opcode && message->data.data32[1] == 0 /* SYSTEM_TRAY_REQUEST_DOCK */)
                    m_docked = message->data.data32[2];
            }
            free(event);
        }
        return m_docked != 0;
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    xcb_window_t m_window = 0;
    xcb_window_t m_docked = 0;
};

QIcon someIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    return QIcon(pixmap);
}
} // namespace

class TestX11TrayIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the X11 tray protocol is in play: no status-notifier host of the session around us.
    void initTestCase() { qunsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    // At login the panel often starts after the program: the icon shown while no tray host is
    // there asks to be docked as soon as one appears.
    void iconDocksInATrayThatStartsLater()
    {
        if (!onX11())
            QSKIP("Needs an X11 display (run under xvfb-run)");
        QVERIFY2(!TrayIcon::trayHostAvailable(), "the virtual display must start without a tray host");

        TrayIcon tray;
        QVERIFY(!tray.setIcon(someIcon(), QStringLiteral("Korvane")));
        QVERIFY(tray.isShown());

        TrayHost host;
        QVERIFY(host.start());
        QTRY_VERIFY(host.dockRequested());
        QVERIFY(TrayIcon::trayHostAvailable());
    }
};

KORVANE_TEST_MAIN(TestX11TrayIcon)
#include "tst_x11_trayicon.moc"
