#include "state/ApplicationNotifier.h"

namespace korvane {

ApplicationNotifier::ApplicationNotifier(QObject* parent) : QObject(parent) {}

void ApplicationNotifier::addAppState(const QStringList& businessIds, const QStringList& pelmIds, const QStringList& personalIds)
{
    for (const QStringList* list : {&pelmIds, &businessIds, &personalIds}) {
        for (const QString& id : *list) {
            if (id.isEmpty() || m_states.contains(id))
                continue;
            m_states.insert(id, AppState{id, {}, {}, {}, MenuIndex::empty});
            m_order.append(id);
        }
    }
}

AppState* ApplicationNotifier::getAppStateBySpaceId(const std::optional<QString>& spaceId)
{
    if (!spaceId)
        return nullptr;
    const auto it = m_states.find(*spaceId);
    return it == m_states.end() ? nullptr : &it.value();
}

AppState* ApplicationNotifier::getCurrentAppState()
{
    return getAppStateBySpaceId(m_currentSpaceId ? m_currentSpaceId() : std::nullopt);
}

void ApplicationNotifier::setCurrentAppStateEntry(std::shared_ptr<DecryptedEntry> entry)
{
    if (AppState* state = getCurrentAppState())
        state->selectedEntry = std::move(entry);
}

void ApplicationNotifier::setCurrentAppStateVault(std::shared_ptr<records::Vault> vault)
{
    if (AppState* state = getCurrentAppState())
        state->vault = std::move(vault);
}

void ApplicationNotifier::setCurrentAppStatePelmVault(std::shared_ptr<records::PelmVault> vault)
{
    if (AppState* state = getCurrentAppState())
        state->pelmVault = std::move(vault);
}

void ApplicationNotifier::setCurrentAppStateMenuIndex(MenuIndex index)
{
    if (AppState* state = getCurrentAppState()) {
        state->menuIndex = index;
        state->selectedEntry.reset();
    }
}

void ApplicationNotifier::setWindowMaximized(bool value)
{
    m_windowMaximized = value;
    Q_EMIT changed();
}

void ApplicationNotifier::setSkipForcePrompt(bool value)
{
    m_skipForcePrompt = value;
    Q_EMIT changed();
}

void ApplicationNotifier::complete()
{
    if (m_isCompleted)
        return;
    m_isCompleted = true;
    Q_EMIT completed();
}

void ApplicationNotifier::resetCompleter()
{
    if (m_isCompleted)
        m_isCompleted = false;
}

void ApplicationNotifier::whenCompleted(QObject* context, std::function<void()> action)
{
    if (m_isCompleted) {
        action();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ApplicationNotifier::completed, context, [connection, action = std::move(action)] {
        QObject::disconnect(*connection);
        action();
    });
}

} // namespace korvane
