#include "storage/offline/OfflineNotifier.h"

#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QPointer>

namespace korvane {

namespace {
const QString kOfflineOptions = QStringLiteral("offlineOptions");
}

OfflineNotifier::OfflineNotifier(const AppDatabase& database, const PreferenceService& preferences, Hooks hooks,
                                 QObject* parent)
    : QObject(parent), m_database(database), m_preferences(preferences), m_hooks(std::move(hooks))
{
}

records::OfflineOptions OfflineNotifier::getOfflineOptions(const PreferenceService& preferences)
{
    const QJsonValue stored = preferences.plainValue(kOfflineOptions);
    if (!stored.isString())
        return {};
    auto options = records::OfflineOptions::fromJson(stored.toString().toUtf8());
    if (!options.ok()) {
        LogHelper::writeInLog(QStringLiteral("offlineOptions: ") + options.error().message);
        return {};
    }
    return options.value();
}

bool OfflineNotifier::setOfflineOptions(const PreferenceService& preferences, const records::OfflineOptions& options)
{
    return preferences.setPlainValue(kOfflineOptions, QString::fromUtf8(options.toJson()));
}

QString OfflineNotifier::selectedSpaceId() const
{
    auto context = m_database.getSelectedApplicationContext();
    return context.ok() && *context && (*context)->id ? *(*context)->id : QString();
}

QCoro::Task<void> OfflineNotifier::setIsOffline(bool value)
{
    if (m_forceOffline) {
        m_isOffline = true;
        co_return;
    }
    m_isOffline = value;
    QPointer<OfflineNotifier> self(this);
    if (!value && m_hooks.refreshTokens) {
        const auto refresh = m_hooks.refreshTokens;
        co_await refresh(selectedSpaceId());
    }
    if (self)
        Q_EMIT self->changed();
}

QCoro::Task<void> OfflineNotifier::setForceOffline(bool value)
{
    m_forceOffline = value;
    m_isOffline = value;
    records::OfflineOptions options;
    options.forceOffline = value;
    setOfflineOptions(m_preferences, options);
    QPointer<OfflineNotifier> self(this);
    if (!value && m_hooks.refreshTokens) {
        const auto refresh = m_hooks.refreshTokens;
        co_await refresh(selectedSpaceId());
    }
    if (self)
        Q_EMIT self->changed();
}

void OfflineNotifier::reloadOffline()
{
    if (!m_hooks.hasConnectivity || !m_hooks.hasConnectivity())
        return;
    // Not awaited: the window is rebuilt while the tokens are refreshed.
    setIsOffline(m_isOffline);
    if (m_hooks.reloadWindow)
        m_hooks.reloadWindow();
}

} // namespace korvane
