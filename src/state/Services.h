#pragma once
// The registry: every service and shared notifier of one window's run, created once, in this
// order, when the run starts; screens get the registry by reference. The main window and the tray
// window each build their own (two processes, two memories). Entries marked "slot" belong to
// parts of the program not built yet; they are filled in here, in their place, as those land.
#include "state/AppService.h"
#include "state/ApplicationNotifier.h"
#include "state/GlobalTimerHelper.h"
#include "state/LockService.h"
#include "state/PausableTimer.h"
#include "state/SessionManagerNotifier.h"
#include "net/AuthServiceV3.h"
#include "net/DesktopLoginManager.h"
#include "net/NetContext.h"
#include "net/TokenHelper.h"
#include "net/UpdateChecker.h"
#include "state/SpaceSelection.h"
#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/analytics/OpenSearch.h"
#include "storage/offline/OfflineNotifier.h"
#include "storage/offline/SyncVaultService.h"
#include "storage/PreferenceService.h"
#include "core/Clock.h"

#include <QObject>
#include <memory>

namespace korvane {

class ShellNavigator;

class Services : public QObject {
    Q_OBJECT
public:
    /// `folder`: where the stores live (the application support folder when empty; tests pass a
    /// temporary folder).
    explicit Services(QString folder = {}, Clock clock = {}, QObject* parent = nullptr);
    ~Services() override;

    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // --- Global providers ------------------------------------------------------------------
    /// The window's page stack; null until the window is up.
    ShellNavigator* navigator() const { return m_navigator; }
    void setNavigator(ShellNavigator* navigator) { m_navigator = navigator; }
    AppDatabase& appDatabase() { return m_appDatabase; }
    /// What the request helpers, the token store and the sign-in flows share.
    NetContext& net() { return *m_net; }
    /// The token store of every space (its validity map of the server spaces included).
    TokenHelper& tokenHelper() { return *m_tokenHelper; }
    /// The cloud sign-in service (the app service's sign-in service).
    AuthServiceV3& authService() { return *m_authService; }
    /// The desktop identity-service sign-in; every desktop sign-in of the run goes through it.
    DesktopLoginManager& desktopLoginManager();
    /// The shared 30-second app-lock timer: its expiry runs the lock check; busy indicators pause it.
    PausableTimer& lockingTimer() { return *m_lockingTimer; }
    /// Opening a space; set by the window's run for its layout (null before).
    SpaceSelection* spaceSelection() const { return m_spaceSelection; }
    void setSpaceSelection(SpaceSelection* selection) { m_spaceSelection = selection; }
    /// The auto-updater's check (its feed is a setting, empty by default: then it never checks).
    const UpdateChecker& updateChecker() const { return *m_updateChecker; }
    /// The anonymous usage-event queue (sent only with consent and a configured cluster).
    OpenSearch& usageEvents() { return *m_usageEvents; }
    /// The offline cache of the Business and Pelm spaces (one object store per space).
    LocalDatabaseService& localDatabase() { return *m_localDatabase; }
    PreferenceService& preferences() { return m_preferences; }
    const QString& folder() const { return m_folder; }
    // Debouncer of 500 ms - slot (entry services)

    // --- Plain services, in order --------------------------------------------------------
    // 1 PasswordStrengthService - slot       2 PasswordOccurenceService - slot
    // 3 BusinessEntriesService - slot        4 DatabaseService - slot
    // 5 UserServiceV3 "/users" - slot        6 CloudService - slot
    // 7 ActionTileService - slot             8 UIEntryFormService - slot
    // 9 PersonalEntriesService - slot        10 SystemSettingsServiceV3 - slot
    // 11 PasswordTemplateServiceV3 - slot    12 TokenService - slot
    // 13 PasswordGeneratorServiceV3 - slot   14 OstrelService over its own Configuration - slot
    // 15 AttachmentsServiceV3 - slot         16 HandbookPageServiceV3 - slot
    // 17 SystemLogsService - slot
    /// 18
    LockService& lockService() { return *m_lockService; }
    // 19 ClipboardService - slot             20 EntriesService - slot
    /// 21
    AppService& appService() { return *m_appService; }

    // --- Dependent services ---------------------------------------------------------------
    // 22 PasswordGeneratorService - slot

    // --- Change notifiers, in order -------------------------------------------------------
    // 23 VaultModel .. 38 PasswordTemplateModel - slots (storage models, data-source views)
    /// 39: offline, not forced, at creation.
    OfflineNotifier& offlineNotifier() { return *m_offlineNotifier; }
    /// 40
    SyncVaultService& syncVaultService() { return *m_syncVaultService; }
    // 41 PersonalModel .. 68 DesktopMainNavigationController - slots (storage models, entry forms,
    // desktop navigation)
    /// 69
    ApplicationNotifier& applicationNotifier() { return *m_applicationNotifier; }
    // 70 DesktopFullscreenLoadingController - slot
    /// 71: the inactivity session; its time-out runs the lock check set by the root.
    SessionManagerNotifier& sessionManager() { return *m_sessionManager; }
    void setLockCheck(std::function<void()> check) { m_lockCheck = std::move(check); }
    // 72 TrayQuickAccessModel - slot          73 TrayNotifier - slot
    // 74 BusinessActionsNotifier - slot       75 GlobalSettingsController - slot
    // 76 PelmActionsNotifier - slot

    /// The app-wide one-second tick, provided above the root.
    GlobalTimerHelper& globalTimer() { return *m_globalTimer; }
    const Clock& clock() const { return m_clock; }
    /// Opens the object store of every Business space, then every Pelm space, each in turn.
    void initOfflineStores();
    /// The app-wide size of the tree views and their icons (read at start, set by the settings).
    int treeViewSize = 0;

private:
    QString m_folder;
    Clock m_clock;
    std::function<void()> m_lockCheck;
    ShellNavigator* m_navigator = nullptr;
    AppDatabase m_appDatabase;
    PreferenceService m_preferences;
    std::unique_ptr<NetContext> m_net;
    std::unique_ptr<TokenHelper> m_tokenHelper;
    std::unique_ptr<AuthServiceV3> m_authService;
    SpaceSelection* m_spaceSelection = nullptr;
    std::unique_ptr<DesktopLoginManager> m_desktopLoginManager;
    std::unique_ptr<PausableTimer> m_lockingTimer;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    std::unique_ptr<OpenSearch> m_usageEvents;
    std::unique_ptr<LocalDatabaseService> m_localDatabase;
    std::unique_ptr<LockService> m_lockService;
    std::unique_ptr<AppService> m_appService;
    std::unique_ptr<OfflineNotifier> m_offlineNotifier;
    std::unique_ptr<SyncVaultService> m_syncVaultService;
    std::unique_ptr<ApplicationNotifier> m_applicationNotifier;
    std::unique_ptr<SessionManagerNotifier> m_sessionManager;
    std::unique_ptr<GlobalTimerHelper> m_globalTimer;
};

} // namespace korvane
