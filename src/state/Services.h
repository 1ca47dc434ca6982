#pragma once
// The registry: every service, data source and shared notifier of one window's run, owned here and
// created in a fixed order when the run starts (or on first use where a service is needed only by
// some screens); screens get the registry by reference. The main window and the tray window each
// build their own (two processes, two memories). This header only names what it holds, so
// including it does not pull in the layers below.
#include "core/Clock.h"

#include <QObject>
#include <functional>
#include <memory>

namespace korvane {

class AppDatabase;
class AppEnv;
class AppModel;
class AppService;
class ApplicationNotifier;
class AuthServiceV3;
class AvatarPictures;
class BackgroundUtils;
class ConnectivityService;
class DataSources;
class DatabaseService;
class DesktopLoginManager;
class FileHelper;
struct FileHooks;
class FileServiceBrimvale;
class GlobalTimerHelper;
class GroupModel;
class LocalDatabaseService;
class LockService;
class MigrateService;
class NetContext;
class OfflineEntrySearch;
class OfflineNotifier;
class UsageEventQueue;
class PasswordTemplateModel;
class PELMService;
class PelmLoginAccessModel;
class PelmUsageProfileModel;
class PelmUserModel;
class PausableTimer;
class PersonalModel;
class PreferenceService;
class ReportsModel;
class SessionManagerNotifier;
class ShellNavigator;
class SpaceSelection;
class SyncVaultService;
class Theme;
class TokenHelper;
class TrayQuickAccessModel;
class UpdateChecker;
class UsageProfileModel;
class UserModel;
class VaultModel;

class Services : public QObject {
    Q_OBJECT
public:
    /// `folder`: where the stores live (the application support folder when empty; tests pass a
    /// temporary folder).
    explicit Services(QString folder = {}, Clock clock = {}, QObject* parent = nullptr);
    ~Services() override;

    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // ---- providers of the whole run ----
    /// The window's page stack; null until the window is up.
    ShellNavigator* navigator() const { return m_navigator; }
    void setNavigator(ShellNavigator* navigator) { m_navigator = navigator; }
    const QString& folder() const { return m_folder; }
    const Clock& clock() const { return m_clock; }
    /// The run's deployment settings, read from their sources when the registry is made; tests
    /// change them here.
    AppEnv& env() { return *m_env; }
    AppDatabase& appDatabase() { return *m_appDatabase; }
    PreferenceService& preferences() { return *m_preferences; }
    /// The look of the run: light, dark or the system's.
    Theme& theme() { return *m_theme; }
    /// The system's connectivity; tests replace its source here.
    ConnectivityService& connectivity() { return *m_connectivity; }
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
    UsageEventQueue& usageEvents() { return *m_usageEvents; }
    /// The offline cache of the Business and server spaces (one object store per space).
    LocalDatabaseService& localDatabase() { return *m_localDatabase; }
    /// The name search over the selected space's cache, off the UI loop.
    OfflineEntrySearch& offlineSearch();

    // ---- services ----
    LockService& lockService() { return *m_lockService; }
    AppService& appService() { return *m_appService; }
    /// The Business, Personal, server and authenticator sources; `current()` follows the space.
    DataSources& dataSources() { return *m_dataSources; }
    /// The older settings database's current account and favourites.
    DatabaseService& settingsDatabase() { return *m_settingsDatabase; }
    /// Brings a Business vault and its entries to the latest format version.
    MigrateService& vaultMigration() { return *m_vaultMigration; }
    /// The download folders and CSV exports; downloads of files and attachments; uploads.
    FileServiceBrimvale& fileService();
    BackgroundUtils& downloads();
    FileHelper& fileHelper();
    /// The server client (its user requests so far).
    PELMService& pelmService();
    /// The avatars' pictures and their disk cache (none asked for by e-mail without a host setting).
    AvatarPictures& avatarPictures();

    // ---- notifiers and models ----
    OfflineNotifier& offlineNotifier() { return *m_offlineNotifier; }
    SyncVaultService& syncVaultService() { return *m_syncVaultService; }
    UsageProfileModel& usageProfileModel() { return *m_usageProfileModel; }
    UserModel& userModel() { return *m_userModel; }
    VaultModel& vaultModel() { return *m_vaultModel; }
    GroupModel& groupModel();
    ReportsModel& reportsModel();
    AppModel& appModel();
    PersonalModel& personalModel();
    PasswordTemplateModel& passwordTemplateModel();
    TrayQuickAccessModel& trayQuickAccessModel() { return *m_trayQuickAccessModel; }
    /// The server spaces' signed-in account and user record, the usage profile they give and the
    /// login access rights; each held per space.
    PelmUserModel& pelmUserModel();
    PelmUsageProfileModel& pelmUsageProfileModel();
    PelmLoginAccessModel& pelmLoginAccessModel();
    ApplicationNotifier& applicationNotifier() { return *m_applicationNotifier; }
    /// The inactivity session; its time-out runs the lock check set by the root.
    SessionManagerNotifier& sessionManager() { return *m_sessionManager; }
    void setLockCheck(std::function<void()> check) { m_lockCheck = std::move(check); }
    /// The app-wide one-second tick, provided above the root.
    GlobalTimerHelper& globalTimer() { return *m_globalTimer; }

    /// Opens the object store of every Business space, then every server space, each in turn.
    void initOfflineStores();
    /// The app-wide size of the tree views and their icons (read at start, set by the settings).
    int treeViewSize = 0;

private:
    void runLockCheck() const;
    void reloadWindow();
    void createSettingsDatabase();
    void createVaultMigration();
    FileHooks fileHooks();

    QString m_folder;
    Clock m_clock;
    std::function<void()> m_lockCheck;
    ShellNavigator* m_navigator = nullptr;
    SpaceSelection* m_spaceSelection = nullptr;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<AppDatabase> m_appDatabase;
    std::unique_ptr<PreferenceService> m_preferences;
    std::unique_ptr<ConnectivityService> m_connectivity;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<NetContext> m_net;
    std::unique_ptr<TokenHelper> m_tokenHelper;
    std::unique_ptr<AuthServiceV3> m_authService;
    std::unique_ptr<DesktopLoginManager> m_desktopLoginManager;
    std::unique_ptr<PausableTimer> m_lockingTimer;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    std::unique_ptr<UsageEventQueue> m_usageEvents;
    std::unique_ptr<LocalDatabaseService> m_localDatabase;
    std::unique_ptr<OfflineEntrySearch> m_offlineSearch;
    std::unique_ptr<LockService> m_lockService;
    std::unique_ptr<AppService> m_appService;
    std::unique_ptr<DataSources> m_dataSources;
    std::unique_ptr<DatabaseService> m_settingsDatabase;
    std::unique_ptr<MigrateService> m_vaultMigration;
    std::unique_ptr<FileServiceBrimvale> m_fileService;
    std::unique_ptr<BackgroundUtils> m_downloads;
    std::unique_ptr<FileHelper> m_fileHelper;
    std::unique_ptr<OfflineNotifier> m_offlineNotifier;
    std::unique_ptr<SyncVaultService> m_syncVaultService;
    std::unique_ptr<UsageProfileModel> m_usageProfileModel;
    std::unique_ptr<UserModel> m_userModel;
    std::unique_ptr<VaultModel> m_vaultModel;
    std::unique_ptr<GroupModel> m_groupModel;
    std::unique_ptr<ReportsModel> m_reportsModel;
    std::unique_ptr<AppModel> m_appModel;
    std::unique_ptr<PersonalModel> m_personalModel;
    std::unique_ptr<PasswordTemplateModel> m_passwordTemplateModel;
    std::unique_ptr<TrayQuickAccessModel> m_trayQuickAccessModel;
    std::unique_ptr<PELMService> m_pelmService;
    std::unique_ptr<AvatarPictures> m_avatarPictures;
    std::unique_ptr<PelmUserModel> m_pelmUserModel;
    std::unique_ptr<PelmUsageProfileModel> m_pelmUsageProfileModel;
    std::unique_ptr<PelmLoginAccessModel> m_pelmLoginAccessModel;
    std::unique_ptr<ApplicationNotifier> m_applicationNotifier;
    std::unique_ptr<SessionManagerNotifier> m_sessionManager;
    std::unique_ptr<GlobalTimerHelper> m_globalTimer;
};

} // namespace korvane
