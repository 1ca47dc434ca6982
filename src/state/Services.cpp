#include "state/Services.h"

#include "core/AppPaths.h"
#include "net/AuthServiceV3.h"
#include "net/DesktopLoginManager.h"
#include "net/NetContext.h"
#include "net/TokenHelper.h"
#include "net/UpdateChecker.h"
#include "net/crypto/CryptoUtils.h"
#include "platform/ConnectivityService.h"
#include "services/AppService.h"
#include "services/AvatarPictures.h"
#include "services/DataSource.h"
#include "services/DatabaseService.h"
#include "services/LockService.h"
#include "services/MigrateService.h"
#include "services/files/BackgroundUtils.h"
#include "services/files/FileHelper.h"
#include "services/files/FileServiceBrimvale.h"
#include "services/server/PELMService.h"
#include "services/OfflineNotifier.h"
#include "services/UsageEventQueue.h"
#include "services/SyncVaultService.h"
#include "services/UsageEventSender.h"
#include "state/AppUtils.h"
#include "state/ApplicationNotifier.h"
#include "state/GlobalTimerHelper.h"
#include "state/OfflineEntrySearch.h"
#include "state/PausableTimer.h"
#include "state/SessionManagerNotifier.h"
#include "state/ShellNavigator.h"
#include "state/Theme.h"
#include "state/AppModel.h"
#include "state/PasswordTemplateModel.h"
#include "state/PersonalModel.h"
#include "state/ReportsModel.h"
#include "state/TrayQuickAccessModel.h"
#include "state/GroupModel.h"
#include "state/NameFilter.h"
#include "state/PelmLoginAccessModel.h"
#include "state/PelmUsageProfileModel.h"
#include "state/PelmUserModel.h"
#include "state/PermissionSets.h"
#include "state/UsageProfileModel.h"
#include "state/UserModel.h"
#include "state/VaultModel.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/LocalDatabaseService.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

namespace korvane {

Services::Services(QString folder, Clock clock, QObject* parent)
    : QObject(parent),
      m_folder(std::move(folder)),
      m_clock(std::move(clock)),
      m_env(std::make_unique<AppEnv>(AppEnv::fromSources())),
      m_appDatabase(std::make_unique<AppDatabase>(m_folder, m_env.get())),
      m_preferences(std::make_unique<PreferenceService>(m_folder)),
      m_connectivity(std::make_unique<ConnectivityService>()),
      m_theme(std::make_unique<Theme>())
{
    m_net = std::make_unique<NetContext>(*m_preferences, *m_appDatabase, *m_env, m_clock);
    m_net->isOfflineSource = [this] { return m_offlineNotifier && m_offlineNotifier->isOffline(); };
    m_net->lockingFlagsSource = [this] {
        const LockingOptions options = AppUtils::getLockingOptions(*m_preferences);
        return LockingFlags{options.useBiometric, options.usePIN};
    };
    m_net->setSkipLocked = [this](bool skip) { AppUtils::setSkipLocked(*m_preferences, skip); };
    m_tokenHelper = std::make_unique<TokenHelper>(*m_net);

    m_updateChecker = std::make_unique<UpdateChecker>(m_net->transport, m_env->value(QStringLiteral("UPDATE_FEED_URL")),
                                                      NetContext::appVersion());

    UsageEventQueue::Hooks usage;
    usage.isDevelopmentComputer = [this] { return AppUtils::isDevelopmentComputer(*m_preferences); };
    usage.post = [this](UsageEventBulkRequest request) { return sendUsageEvents(m_net->transport, std::move(request)); };
    m_usageEvents = std::make_unique<UsageEventQueue>(*m_preferences, *m_env, usage, QString(), m_clock);

    // Plain services in their order.
    m_lockService = std::make_unique<LockService>();
    m_appService = std::make_unique<AppService>(*m_preferences, *m_env);
    m_dataSources = std::make_unique<DataSources>(*m_appService);
    // The app service's sign-in service.
    m_authService = std::make_unique<AuthServiceV3>(*m_net, *m_tokenHelper);

    // The offline cache writes what the signed-in user may keep offline: the Business user's
    // organisation decides for a Business space, the server's user of that space for a server space.
    LocalDatabaseService::Hooks cache;
    cache.isPelm = [this] { return m_dataSources->currentKind() == SourceKind::Server; };
    cache.currentCloudUser = [this]() -> QCoro::Task<std::optional<records::AuthenticatedUser>> {
        return m_userModel->getCurrentUser();
    };
    cache.currentServerUser = [this](QString spaceId) -> QCoro::Task<std::optional<records::UserEntity>> {
        return pelmUserModel().userForSpace(std::move(spaceId));
    };
    m_localDatabase = std::make_unique<LocalDatabaseService>(cache, m_folder, m_clock);

    // Then the notifiers and models in theirs.
    OfflineNotifier::TokenRefresh refreshTokens = [this](QString spaceId) -> QCoro::Task<void> {
        (void)co_await m_tokenHelper->getTokens(spaceId);
    };
    m_offlineNotifier = std::make_unique<OfflineNotifier>(*m_appDatabase, *m_preferences, *m_connectivity, refreshTokens);
    connect(m_offlineNotifier.get(), &OfflineNotifier::reloadWindowRequested, this, &Services::reloadWindow);
    m_syncVaultService = std::make_unique<SyncVaultService>(*m_dataSources, *m_offlineNotifier, *m_preferences,
                                                            *m_appDatabase, m_folder, m_clock);
    m_usageProfileModel = std::make_unique<UsageProfileModel>();
    m_userModel = std::make_unique<UserModel>(*m_dataSources, *m_offlineNotifier, *m_usageProfileModel, *m_localDatabase);
    m_vaultModel = std::make_unique<VaultModel>(*m_dataSources, *m_userModel, *m_preferences, *m_offlineNotifier,
                                                *m_localDatabase, m_folder, m_clock);
    createSettingsDatabase();
    createVaultMigration();
    m_trayQuickAccessModel = std::make_unique<TrayQuickAccessModel>();
    m_applicationNotifier = std::make_unique<ApplicationNotifier>();
    m_lockingTimer = std::make_unique<PausableTimer>(30000, [this] { runLockCheck(); }, m_clock);
    m_sessionManager = std::make_unique<SessionManagerNotifier>(*m_preferences, [this] { runLockCheck(); }, m_clock);
    m_globalTimer = std::make_unique<GlobalTimerHelper>();
}

Services::~Services() = default;

void Services::runLockCheck() const
{
    if (m_lockCheck)
        m_lockCheck();
}

void Services::reloadWindow()
{
    if (!m_navigator || !m_navigator->hasCurrent())
        return;
    if (AppUtils::getLockingOptions(*m_preferences).appIsLocked) {
        if (!m_navigator->isLockScreenShown())
            m_navigator->pushLockScreen({});
        return;
    }
    if (const auto type = m_navigator->currentBaseViewType())
        m_navigator->replaceWithBaseView(BaseViewRequest(*type));
}

DesktopLoginManager& Services::desktopLoginManager()
{
    // Made on first use, with the production provider and a 90-second time limit.
    if (!m_desktopLoginManager)
        m_desktopLoginManager = std::make_unique<DesktopLoginManager>(*m_net);
    return *m_desktopLoginManager;
}

void Services::createSettingsDatabase()
{
    DatabaseService::Hooks hooks;
    hooks.currentVaultId = [this]() -> std::optional<QString> {
        const std::optional<records::Vault> vault = m_vaultModel->currentVault();
        return vault ? vault->id : std::nullopt;
    };
    m_settingsDatabase = std::make_unique<DatabaseService>(*m_preferences, *m_env, *m_dataSources, hooks, m_folder);
}

void Services::createVaultMigration()
{
    // The entry requests come with the Business client; until then a migration reports that the
    // server did not answer and changes nothing.
    MigrateService::Services services;
    services.getEncryptionKey = [this] { return m_preferences->getEncryptionKey(); };
    services.encryptDataBytes = [](const QByteArray& plain, const QByteArray& key) -> std::optional<QByteArray> {
        auto sealed = CryptoUtils::encryptDataBytes(plain, key);
        if (!sealed.ok() || !*sealed)
            return std::nullopt;
        return **sealed;
    };
    m_vaultMigration = std::make_unique<MigrateService>(services);
}

FileHooks Services::fileHooks()
{
    FileHooks hooks;
    hooks.setSkipLocked = [this](bool skip) { AppUtils::setSkipLocked(*m_preferences, skip); };
    return hooks;
}

FileServiceBrimvale& Services::fileService()
{
    if (!m_fileService)
        m_fileService = std::make_unique<FileServiceBrimvale>(*m_preferences, *m_appDatabase, fileHooks());
    return *m_fileService;
}

BackgroundUtils& Services::downloads()
{
    if (!m_downloads)
        m_downloads = std::make_unique<BackgroundUtils>(*m_preferences, *m_appDatabase, fileHooks());
    return *m_downloads;
}

FileHelper& Services::fileHelper()
{
    if (!m_fileHelper)
        m_fileHelper = std::make_unique<FileHelper>(*m_appDatabase, fileHooks(), m_clock);
    return *m_fileHelper;
}

PELMService& Services::pelmService()
{
    if (!m_pelmService)
        m_pelmService = std::make_unique<PELMService>(*m_net, *m_tokenHelper, *m_localDatabase);
    return *m_pelmService;
}

AvatarPictures& Services::avatarPictures()
{
    if (!m_avatarPictures)
        m_avatarPictures = std::make_unique<AvatarPictures>(m_net->transport, *m_env, AppPaths::join(AppPaths::cache(), QStringLiteral("avatars")));
    return *m_avatarPictures;
}

PelmUsageProfileModel& Services::pelmUsageProfileModel()
{
    if (!m_pelmUsageProfileModel)
        m_pelmUsageProfileModel = std::make_unique<PelmUsageProfileModel>();
    return *m_pelmUsageProfileModel;
}

PelmUserModel& Services::pelmUserModel()
{
    if (!m_pelmUserModel)
        m_pelmUserModel = std::make_unique<PelmUserModel>(pelmService(), *m_offlineNotifier, pelmUsageProfileModel(), *m_localDatabase);
    return *m_pelmUserModel;
}

PelmLoginAccessModel& Services::pelmLoginAccessModel()
{
    if (!m_pelmLoginAccessModel)
        m_pelmLoginAccessModel = std::make_unique<PelmLoginAccessModel>(pelmService(), *m_offlineNotifier, *m_localDatabase);
    return *m_pelmLoginAccessModel;
}

OfflineEntrySearch& Services::offlineSearch()
{
    if (!m_offlineSearch)
        m_offlineSearch = std::make_unique<OfflineEntrySearch>(*m_appDatabase);
    return *m_offlineSearch;
}

GroupModel& Services::groupModel()
{
    if (!m_groupModel)
        m_groupModel = std::make_unique<GroupModel>(m_dataSources->business());
    return *m_groupModel;
}

ReportsModel& Services::reportsModel()
{
    if (!m_reportsModel)
        m_reportsModel = std::make_unique<ReportsModel>(*m_dataSources);
    return *m_reportsModel;
}

AppModel& Services::appModel()
{
    if (!m_appModel)
        m_appModel = std::make_unique<AppModel>();
    return *m_appModel;
}

PersonalModel& Services::personalModel()
{
    if (!m_personalModel)
        m_personalModel = std::make_unique<PersonalModel>();
    return *m_personalModel;
}

PasswordTemplateModel& Services::passwordTemplateModel()
{
    if (!m_passwordTemplateModel)
        m_passwordTemplateModel = std::make_unique<PasswordTemplateModel>();
    return *m_passwordTemplateModel;
}

void Services::initOfflineStores()
{
    const auto business = m_appDatabase->getAllBusinessApplications();
    const auto pelm = m_appDatabase->getAllPelmApplications();
    QStringList ids;
    if (business)
        for (const auto& space : business.value())
            ids << space.id.value_or(QString());
    if (pelm)
        for (const auto& space : pelm.value())
            ids << space.id.value_or(QString());
    for (const QString& id : ids) {
        if (id.isEmpty())
            continue;
        if (auto opened = m_localDatabase->openBusinessInstance(id); !opened)
            LogHelper::writeInLog(QStringLiteral("The offline store of a space could not be opened: ") + opened.error().message);
    }
}

} // namespace korvane
