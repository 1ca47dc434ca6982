#include "app/TrayRun.h"

#include "app/Startup.h"
#include "app/TrayWindowProcess.h"
#include "core/AppLocalizations.h"
#include "core/ShellEnums.h"
#include "platform/UnixSignals.h"
#include "platform/WindowChannel.h"
#include "state/Services.h"
#include "state/Theme.h"
#include "storage/LogHelper.h"
#include "ui/ViewFactory.h"
#include "ui/kit/OverlayHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace korvane {

TrayWindow::TrayWindow(Services& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_views(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TrayWindow"));
    setWindowTitle(title());
    // Not in the task bar, no frame, not closable by the window manager.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    resize(420, 560);
    // Its dialogs, messages and busy indicator follow this run's registry.
    OverlayHost::install(this, services);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
    // One view per tray view, in its order.
    ViewContext context{&services, LayoutKind::Desktop, {}, {true, false}};
    m_views->addWidget(new QWidget);                                                   // Empty
    m_views->addWidget(ViewFactory::create(ViewKind::QuickAccess, context));           // Quick_access
    m_views->addWidget(ViewFactory::create(ViewKind::PasswordGenerator, context));     // Password_generator
    m_views->addWidget(ViewFactory::create(ViewKind::LockScreen, context));            // Locked
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int TrayWindow::currentView() const { return m_views->currentIndex(); }

void TrayWindow::showView(int view, bool appLocked)
{
    if (view == 0)
        return;
    TrayView shown = TrayView::Quick_access;
    if (view == 2)
        shown = TrayView::Password_generator;
    else if (appLocked)
        shown = TrayView::Locked;
    m_views->setCurrentIndex(enumIndex(shown));
    show();
    raise();
    activateWindow();
}

void TrayWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

namespace {
// Said on standard error (the main window forwards it) and in the log; never holds the secret.
int leaveWithError(const QString& why)
{
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    LogHelper::writeInLog(why);
    return 1;
}

QCoro::Task<void> startWhenKeysAreRead(std::function<void()> start)
{
    co_await Startup::loadKeyring({}, false);
    start();
}
} // namespace

bool applyThemeMode(Theme& theme, const QJsonValue& mode)
{
    const auto parsed = Theme::modeFromJson(mode);
    if (parsed)
        theme.setMode(*parsed);
    return bool(parsed);
}

bool isTrayRun(const QStringList& arguments) { return !arguments.isEmpty() && arguments.first() == QStringLiteral("multi_window"); }

int runTrayWindow(const QStringList& arguments)
{
    // The third argument is a JSON object; an empty one counts as {}.
    const QString third = arguments.value(2);
    QJsonObject options;
    if (!third.isEmpty())
        options = QJsonDocument::fromJson(third.toUtf8()).object();
    bool createSubWindow = false;
    for (const QJsonValue& value : options)
        createSubWindow = createSubWindow || value.toString() == QStringLiteral("create_sub_window");
    if (!createSubWindow)
        return 0;

    const QString socket = qEnvironmentVariable("KORVANE_WINDOW_CHANNEL");
    if (socket.isEmpty())
        return leaveWithError(QStringLiteral("The tray window was started without its channel"));
    // Read before the loop runs, bounded; SIGTERM and SIGINT end the wait.
    const Result<QByteArray> read = WindowChannel::readInheritedSecret(WindowChannel::kSecretTimeout, UnixSignals::terminationDescriptor());
    if (const int signal = UnixSignals::pendingSignal(); signal != 0)
        return UnixSignals::exitCodeFor(signal);
    if (!read)
        return leaveWithError(read.error().message);
    const QByteArray secret = read.value();

    // The stores' keys come from the keyring before any store is opened; the window and the
    // channel are built once they are read.
    std::unique_ptr<Services> services;
    std::unique_ptr<TrayWindow> trayWindow;
    std::function<void()> build = [&services, &trayWindow, socket, secret] {
        services = std::make_unique<Services>();
        // The same look as the main window: its stored choice now, its changes over the channel.
        services->theme().loadTheme(services->preferences());
        QTimer::singleShot(0, services.get(), [s = services.get()] { s->initOfflineStores(); });
        trayWindow = std::make_unique<TrayWindow>(*services);
        TrayWindow& window = *trayWindow;
        window.hide();

        WindowChannel* channel = WindowChannel::connectTo(socket, secret, qApp);
        Theme& theme = services->theme();
        channel->setHandler([&window, &theme, channel](const QString& method, const QJsonValue& args, WindowChannel::Reply reply) {
            if (method == QStringLiteral("showView")) {
                const int view = args.toInt();
                if (view == 0) {
                    reply(QJsonValue(true));
                    return;
                }
                // The lock state lives in the main window.
                channel->call(QStringLiteral("isAppLocked"), {}, [&window, view, reply](Result<QJsonValue> locked) {
                    window.showView(view, locked && locked->toBool());
                    reply(QJsonValue(true));
                });
            } else if (method == QStringLiteral("setThemeMode")) {
                reply(QJsonValue(applyThemeMode(theme, args)));
            } else if (method == QStringLiteral("close")) {
                reply(QJsonValue(true));
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            } else {
                reply(Error{QStringLiteral("Unknown call ") + method});
            }
        });
        // The main window went away (or never answered): the tray window goes too.
        QObject::connect(channel, &WindowChannel::disconnected, qApp, [] { QCoreApplication::exit(0); });
        QTimer::singleShot(15000, channel, [channel] {
            if (!channel->isConnected())
                QCoreApplication::exit(0);
        });
    };
    startWhenKeysAreRead(std::move(build));
    return QApplication::exec();
}

} // namespace korvane
