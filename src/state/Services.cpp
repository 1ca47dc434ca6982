#include "state/Services.h"

namespace korvane {

Services::Services(QString folder, Clock clock, QObject* parent)
    : QObject(parent),
      m_folder(std::move(folder)),
      m_clock(std::move(clock)),
      m_appDatabase(m_folder),
      m_preferences(m_folder)
{
    // Plain services in their order, then the notifiers in theirs.
    m_lockService = std::make_unique<LockService>();
    m_appService = std::make_unique<AppService>(m_preferences);
    m_applicationNotifier = std::make_unique<ApplicationNotifier>();
    m_sessionManager = std::make_unique<SessionManagerNotifier>(
        m_preferences, [this] {
            if (m_lockCheck)
                m_lockCheck();
        },
        m_clock);
    m_globalTimer = std::make_unique<GlobalTimerHelper>();
}

Services::~Services() = default;

} // namespace korvane
