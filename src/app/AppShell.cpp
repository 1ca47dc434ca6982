#include "app/AppShell.h"

#include "app/AppHotKeys.h"
#include "app/ShellSelectionPorts.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/TrayWindowProcess.h"
#include "core/AppLocalizations.h"
#include "core/AppPaths.h"
#include "net/crypto/CryptoUtils.h"
#include "platform/AtomicFile.h"
#include "platform/TrayIcon.h"
#include "platform/UrlScheme.h"
#include "state/AppUtils.h"
#include "state/RootState.h"
#include "state/Services.h"
#include "net/UpdateChecker.h"
#include "services/AppService.h"
#include "services/OfflineNotifier.h"
#include "services/UsageEventQueue.h"
#include "state/ApplicationNotifier.h"
#include "state/SpaceSelection.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "storage/AppEnv.h"
#include "storage/Configuration.h"
#include "storage/LogHelper.h"
#include "services/files/FileServiceBrimvale.h"
#include "state/Theme.h"
#include "ui/kit/ToolkitTranslations.h"

#include <QApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace korvane {

AppShell::AppShell(ShellOptions options, QObject* parent) : QObject(parent), m_options(std::move(options)) {}

AppShell::~AppShell()
{
    // The root and the tray process refer to the window and the registry: they go first.
    if (m_services)
        m_services->setSpaceSelection(nullptr);
    m_selection.reset();
    m_selectionPorts.reset();
    m_hotKeys.reset();
    m_trayIcon.reset();
    m_root.reset();
    m_trayWindow.reset();
    m_window.reset();
    m_services.reset();
}

void AppShell::start()
{
    AtomicFile::removeStaleTemporaries(m_options.folder.isEmpty() ? AppPaths::applicationSupport() : m_options.folder);
    // The stores' keys come from the keyring before any store is opened.
    startAfterKeyring(m_options.folder);
}

QCoro::Task<void> AppShell::startAfterKeyring(QString folder)
{
    QPointer<AppShell> self(this);
    co_await Startup::loadKeyring(folder);
    if (!self)
        co_return;
    // A locked secure store stops the start at its prompt: on until it opens, or quit.
    auto unlocking = Startup::passLockedStore(Startup::lockedStoreGate(folder));
    const bool open = co_await std::move(unlocking);
    if (!self)
        co_return;
    if (!open) {
        QCoreApplication::exit(1);
        co_return;
    }
    self->startWithStores();
}

void AppShell::startWithStores()
{
    m_services = std::make_unique<Services>(m_options.folder, m_options.clock);
    Services& services = *m_services;
    PreferenceService& preferences = services.preferences();

    // The realtime and push backends start only when configured - slots.
    services.usageEvents().writeGeneralEvent();
    QTimer::singleShot(0, m_services.get(), [this] { m_services->usageEvents().sendEvents(); });
    // The program handles "korvane:" links.
    if (m_options.registerUrlScheme) {
        if (auto registered = UrlScheme::registerScheme(QStringLiteral("korvane"), QCoreApplication::applicationFilePath()); !registered)
            LogHelper::writeInLog(QStringLiteral("The korvane: link handler could not be registered: ") + registered.error().message);
    }
    // Window geometry: the stored size, kept on the monitor under the pointer.
    const QSize size = Startup::windowSize(preferences, Monitor::focused());
    preferences.removeValue(QStringLiteral("windowFullScreen"));
    const bool maximized = preferences.plainValue(QStringLiteral("windowMaximized")).toBool(false);
    LogHelper::createLogFile();

    m_window = std::make_unique<MainWindow>(services, m_options.layout);
    if (m_options.layout == LayoutKind::Desktop)
        m_window->resize(size.expandedTo(MainWindow::kMinimumSize));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());

    // The auto-updater: one check now in the background, then daily; only with a feed configured.
    if (services.updateChecker().isConfigured()) {
        QTimer::singleShot(0, m_window.get(), [this] { m_window->checkForUpdates(false); });
        auto* daily = new QTimer(m_window.get());
        daily->setInterval(std::chrono::seconds(UpdateChecker::kCheckIntervalSeconds));
        connect(daily, &QTimer::timeout, m_window.get(), [this] { m_window->checkForUpdates(false); });
        daily->start();
    }

    // The offline stores open in the background; start-up goes on meanwhile.
    QTimer::singleShot(0, m_services.get(), [this] { m_services->initOfflineStores(); });

    services.treeViewSize = int(preferences.integerOr(QStringLiteral("treeviewSize")));
    const QJsonValue language = preferences.plainValue(QStringLiteral("languageCode"));
    const QJsonValue country = preferences.plainValue(QStringLiteral("countryCode"));

    m_startLocking = Startup::applyLockRules(preferences, AppUtils::isDesktopLocalAuthEnabled());

    const LocaleId locale = Startup::detectPlatformLanguage(
        language.isString() ? std::optional<QString>(language.toString()) : std::nullopt,
        country.isString() ? std::optional<QString>(country.toString()) : std::nullopt);
    AppLocalizations localizations(locale);
    if (!localizations.load())
        LogHelper::writeInLog(QStringLiteral("The language table of %1 could not be read; English is shown.").arg(locale.languageCode));
    AppLocalizations::install(localizations);
    ToolkitTranslations::install(locale);

    AppDatabase& database = services.appDatabase();
    std::optional<std::optional<int>> selectedType;
    if (auto context = database.getSelectedApplicationContext(); context && context.value()) {
        const auto& type = context.value()->type;
        selectedType = type ? std::optional<int>(int(*type)) : std::nullopt;
    } else if (!context) {
        LogHelper::writeInLog(QStringLiteral("The selected space could not be read: ") + context.error().message);
    }
    const bool landOnStartup = preferences.boolOr(QStringLiteral("landOnStartup"));

    bool hasSpaces = false;
    {
        const auto personal = database.getAllPersonalApplications();
        const auto business = database.getAllBusinessApplications();
        const auto pelm = database.getAllPelmApplications();
        hasSpaces = (personal && !personal->isEmpty()) || (business && !business->isEmpty()) || (pelm && !pelm->isEmpty());
        // A database that cannot be read counts as having spaces: the first-run wizard is only
        // for a machine that certainly has none.
        if (!personal || !business || !pelm)
            hasSpaces = true;
    }
    Startup::checkFirstOpened(preferences, hasSpaces);

    m_firstView = Startup::firstViewType(landOnStartup, selectedType);
    BaseViewRequest first{m_firstView};
    first.showLock = m_startLocking.appIsLocked;

    LogHelper::createLogFile();
    m_trayWindow = std::make_unique<TrayWindowProcess>();
    installTrayCallHandler();
    preferences.setPlainValue(QStringLiteral("androidNotificationsConfigured"), true);

    // The root: window events, locking, tray, hot key.
    m_hotKeys = std::make_unique<AppHotKeys>(m_window.get());
    RootState::Platform platform;
    platform.window = m_window.get();
    platform.secondWindows = m_trayWindow.get();
    platform.hotKeys = m_hotKeys.get();
    platform.deleteTempDownloads = [] { FileServiceBrimvale::deleteDirectory(); };
    m_root = std::make_unique<RootState>(services, platform, m_options.clock);
    m_window->setRoot(m_root.get());
    services.setLockCheck([this] { m_root->timerCallback(); });
    connect(m_hotKeys.get(), &AppHotKeys::activated, m_root.get(), &RootState::openQuickAccess);

    // Opening a space, for the window's layout.
    m_selectionPorts = std::make_unique<ShellSelectionPorts>(services, m_window.get());
    m_selection = std::make_unique<SpaceSelection>(
        m_options.layout == LayoutKind::Phone ? SpaceSelection::Layout::Phone : SpaceSelection::Layout::Desktop,
        services.appDatabase(), preferences, services.appService(), services.applicationNotifier(), services.offlineNotifier(),
        m_window.get(), *m_selectionPorts);
    services.setSpaceSelection(m_selection.get());

    m_root->readLockingOptions();
    services.theme().loadTheme(preferences);
    // The tray window's look follows the main window's choice.
    connect(&services.theme(), &Theme::modeChanged, m_trayWindow.get(), &TrayWindowProcess::setThemeMode);

    m_trayIcon = std::make_unique<TrayIcon>();
    connect(m_trayIcon.get(), &TrayIcon::iconPressed, m_root.get(), &RootState::onTrayIconMouseDown);
    connect(m_trayIcon.get(), &TrayIcon::itemClicked, m_root.get(), &RootState::onTrayMenuItemClick);
    m_trayIcon->setMenu(m_root->trayMenuItems());
    if (!m_trayIcon->setIcon(QIcon(QStringLiteral(":/images/korvane_icon_tray.svg")), QStringLiteral("Korvane")))
        LogHelper::writeInLog(QStringLiteral("No system tray is available yet; the tray icon appears when one starts."));
    m_root->registerHotkeys();

    m_window->replaceWithBaseView(first);
    if (maximized && m_options.layout == LayoutKind::Desktop)
        m_window->showMaximized();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();

    QTimer::singleShot(0, this, [this] { afterUi(); });
}

QCoro::Task<void> AppShell::afterUi()
{
    QPointer<AppShell> self(this);
    Services& services = *m_services;
    const KorvaneSecureStorage& secure = services.preferences().secureStorage();
    if (auto key = Startup::createImportExportKey(secure, services.env().value(QStringLiteral("AUTHENTICATOR_TRANSFER_KEY"))); !key)
        LogHelper::writeInLog(QStringLiteral("The authenticator transfer key was not stored: ") + key.error().message);
    if (auto key = Startup::createPelmKey(secure, [](int n) { return CryptoUtils::generateKey(n); }); !key)
        LogHelper::writeInLog(QStringLiteral("The server data key was not made: ") + key.error().message);
    Configuration configuration(services.preferences(), services.env());
    if (auto moved = Startup::migrateApps(services.appDatabase(), secure, configuration.text(QStringLiteral("personal_origin"))); !moved)
        LogHelper::writeInLog(QStringLiteral("Older token records could not be moved: ") + moved.error().message);
    if (m_options.startTrayWindow) {
        const auto ids = m_trayWindow->windowIds();
        if (!ids || ids->isEmpty()) {
            const auto started = co_await m_trayWindow->start();
            if (!self)
                co_return;
            if (!started)
                LogHelper::writeInLog(started.error().message);
        }
    }
    Q_EMIT afterUiDone();
}

void AppShell::bringToFront()
{
    qInfo("Another start of Korvane asked for this window; bringing it to the front.");
    if (m_window)
        m_window->showWindow();
}

void AppShell::installTrayCallHandler()
{
    // The tray window's calls. Values that are secrets (the master password, keys) are answered
    // by the parts that own them, once they land; until then such calls fail.
    m_trayWindow->setHandler([this](const QString& method, const QJsonValue& args, WindowChannel::Reply reply) {
        Services& services = *m_services;
        if (method == QStringLiteral("isAppLocked")) {
            reply(QJsonValue(AppUtils::getLockingOptions(services.preferences()).appIsLocked));
        } else if (method == QStringLiteral("getLockingOptions")) {
            reply(QJsonValue(QString::fromUtf8(AppUtils::getLockingOptions(services.preferences()).toJson())));
        } else if (method == QStringLiteral("getMainWindowSize")) {
            reply(QJsonValue(QJsonObject{{QStringLiteral("width"), m_window->width()}, {QStringLiteral("height"), m_window->height()}}));
        } else if (method == QStringLiteral("isPersonal")) {
            reply(QJsonValue(services.appService().isPersonalLegacy));
        } else if (method == QStringLiteral("isPelm")) {
            reply(QJsonValue(services.appService().isPelm));
        } else if (method == QStringLiteral("validateBiometricLock")) {
            reply(QJsonValue(AppUtils::validateBiometricLock(args.toBool())));
        } else if (method == QStringLiteral("launchUrl")) {
            reply(QJsonValue(AppUtils::openUrl(args.toString()).ok()));
        } else {
            reply(Error{QStringLiteral("The main window does not answer %1").arg(method)});
        }
    });
}

} // namespace korvane
