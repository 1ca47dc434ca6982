#include "state/Services.h"

#include "state/AppUtils.h"
#include "state/ShellNavigator.h"
#include "net/UsageEventSender.h"
#include "storage/AppEnv.h"
#include "storage/LogHelper.h"
#include "storage/offline/ConnectivityService.h"

namespace korvane {

Services::Services(QString folder, Clock clock, QObject* parent)
    : QObject(parent),
      m_folder(std::move(folder)),
      m_clock(std::move(clock)),
      m_appDatabase(m_folder),
      m_preferences(m_folder)
{
    m_net = std::make_unique<NetContext>(m_preferences, m_appDatabase, m_clock);
    m_net->isOfflineSource = [this] { return m_offlineNotifier && m_offlineNotifier->isOffline(); };
    m_net->lockingFlagsSource = [this] {
        const LockingOptions options = AppUtils::getLockingOptions(m_preferences);
        return LockingFlags{options.useBiometric, options.usePIN};
    };
    m_net->setSkipLocked = [this](bool skip) { AppUtils::setSkipLocked(m_preferences, skip); };
    m_tokenHelper = std::make_unique<TokenHelper>(*m_net);

    m_updateChecker = std::make_unique<UpdateChecker>(m_net->transport, AppEnv::value(QStringLiteral("UPDATE_FEED_URL")),
                                                      NetContext::appVersion());

    OpenSearch::Hooks usage;
    usage.isDevelopmentComputer = [this] { return AppUtils::isDevelopmentComputer(m_preferences); };
    usage.post = [this](OpenSearchBulkRequest request) { return sendUsageEvents(m_net->transport, std::move(request)); };
    m_usageEvents = std::make_unique<OpenSearch>(m_preferences, usage, QString(), m_clock);

    LocalDatabaseService::Hooks cache;
    cache.isPelm = [this] { return m_appService && m_appService->isPelm; };
    // Pelm entry sealing and the signed-in users - slots (server entries service, user models).
    m_localDatabase = std::make_unique<LocalDatabaseService>(cache, m_folder, m_clock);

    // Plain services in their order, then the notifiers in theirs.
    m_lockService = std::make_unique<LockService>();
    m_appService = std::make_unique<AppService>(m_preferences);
    // The app service's sign-in service (16 of its bundle).
    m_authService = std::make_unique<AuthServiceV3>(*m_net, *m_tokenHelper);
    OfflineNotifier::Hooks offline;
    offline.refreshTokens = [this](QString spaceId) -> QCoro::Task<void> {
        co_await m_tokenHelper->getTokens(spaceId);
    };
    offline.hasConnectivity = [] { return ConnectivityService::instance().hasConnectivity(); };
    offline.reloadWindow = [this] {
        if (!m_navigator || !m_navigator->hasCurrent())
            return;
        if (AppUtils::getLockingOptions(m_preferences).appIsLocked) {
            if (!m_navigator->isLockScreenShown())
                m_navigator->pushLockScreen({});
            return;
        }
        if (const auto type = m_navigator->currentBaseViewType())
            m_navigator->replaceWithBaseView(BaseViewRequest(*type));
    };
    m_offlineNotifier = std::make_unique<OfflineNotifier>(m_appDatabase, m_preferences, offline);
    // Network loads of the entries facade and the Personal service - slots.
    m_syncVaultService = std::make_unique<SyncVaultService>(*m_offlineNotifier, m_preferences, m_appDatabase,
                                                            SyncVaultService::Hooks{}, m_folder, m_clock);
    m_applicationNotifier = std::make_unique<ApplicationNotifier>();
    m_lockingTimer = std::make_unique<PausableTimer>(
        30000,
        [this] {
            if (m_lockCheck)
                m_lockCheck();
        },
        m_clock);
    m_sessionManager = std::make_unique<SessionManagerNotifier>(
        m_preferences, [this] {
            if (m_lockCheck)
                m_lockCheck();
        },
        m_clock);
    m_globalTimer = std::make_unique<GlobalTimerHelper>();
}

Services::~Services() = default;

DesktopLoginManager& Services::desktopLoginManager()
{
    // Made on first use, with the production provider and a 90-second time limit.
    if (!m_desktopLoginManager)
        m_desktopLoginManager = std::make_unique<DesktopLoginManager>(*m_net);
    return *m_desktopLoginManager;
}

void Services::initOfflineStores()
{
    const auto business = m_appDatabase.getAllBusinessApplications();
    const auto pelm = m_appDatabase.getAllPelmApplications();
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
