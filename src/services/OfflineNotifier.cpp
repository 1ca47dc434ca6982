#include "services/OfflineNotifier.h"

#include "platform/ConnectivityService.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QPointer>

namespace korvane {

namespace {
const QString kOfflineOptions = QStringLiteral("offlineOptions");
}

OfflineNotifier::OfflineNotifier(const AppDatabase& database, const PreferenceService& preferences,
                                 const ConnectivityService& connectivity, TokenRefresh refreshTokens, QObject* parent)
    : QObject(parent), m_database(database), m_preferences(preferences), m_connectivity(connectivity),
      m_refreshTokens(std::move(refreshTokens))
{
}

QCoro::Task<void> OfflineNotifier::refreshTokens()
{
    if (!m_refreshTokens)
        co_return;
    const TokenRefresh refresh = m_refreshTokens;
    co_await refresh(selectedSpaceId());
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
    if (!value)
        co_await refreshTokens();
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
    if (!value)
        co_await refreshTokens();
    if (self)
        Q_EMIT self->changed();
}

void OfflineNotifier::reloadOffline()
{
    if (!m_connectivity.hasConnectivity())
        return;
    // Not awaited: the window is rebuilt while the tokens are refreshed.
    setIsOffline(m_isOffline);
    Q_EMIT reloadWindowRequested();
}

} // namespace korvane
