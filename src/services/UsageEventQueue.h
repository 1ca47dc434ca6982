#pragma once
// Anonymous usage events: queued as JSON arrays in files of the cache folder ("open_search/",
// one file per index), read, deleted and sent in one bulk request per index at each start of the
// main window. Nothing is sent while the user has switched off "shareAnonymousData", nor while
// the cluster's address and password (deployment settings, empty by default) are unset.
#include "core/Clock.h"
#include "core/EnumTable.h"
#include "core/Result.h"
#include "records/local/Analytics.h"

#include <QJsonArray>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppEnv;
class PreferenceService;

#define KORVANE_GENERAL_EVENT_TYPE(X) X(ApplicationStart, 0) X(ApplicationCrash, 1)
KORVANE_ENUM(GeneralEventType, KORVANE_GENERAL_EVENT_TYPE)
#define KORVANE_DATASOURCE_EVENT_TYPE(X) X(Business, 0) X(Personal, 1) X(PersonalLegacy, 2) X(Pelm, 3)
KORVANE_ENUM(DatasourceEventType, KORVANE_DATASOURCE_EVENT_TYPE)
#define KORVANE_FEATURE_EVENT_TYPE(X) X(OfflineMode, 0) X(QrCodeAdd, 1) X(AdministrationTab, 2)
KORVANE_ENUM(FeatureEventType, KORVANE_FEATURE_EVENT_TYPE)

/// One queued index as read back: the file's name and its events.
struct EventIndex {
    QString name;
    QJsonArray events;
};

/// One bulk-index request, built here and sent by the request layer.
struct UsageEventBulkRequest {
    QUrl url;              // <cluster>/_bulk
    QByteArray authorization; // "Basic " + Base64("Korvane:<password>")
    QByteArray body;       // newline-delimited JSON: an action line and a document per event
    int timeoutMs = 60000;
};

class UsageEventQueue {
public:
    static inline const QString kGeneralIndex = QStringLiteral("korvane_general_events");
    static inline const QString kDatasourceIndex = QStringLiteral("korvane_datasource_events");
    static inline const QString kFeatureIndex = QStringLiteral("korvane_feature_events");

    struct Hooks {
        /// Events of a development computer go to the "dev-" indices.
        std::function<bool()> isDevelopmentComputer;
        /// Sends one bulk request; without it nothing leaves the machine.
        std::function<QCoro::Task<void>(UsageEventBulkRequest)> post;
    };

    /// `cacheFolder`: the application cache folder (the program's when empty). `env` names the
    /// cluster and its password.
    UsageEventQueue(const PreferenceService& preferences, const AppEnv& env, Hooks hooks = {}, QString cacheFolder = {},
                    Clock clock = {});

    void writeGeneralEvent() const;
    void writeDatasourceEvent(DatasourceEventType type) const;
    void writeFeatureEvent(FeatureEventType type, const QString& subtype) const;
    /// Reads and empties the queue, then sends each index's events.
    QCoro::Task<void> sendEvents() const;
    QCoro::Task<void> sendBulkEvents(QString index, QJsonArray events) const;

    records::ApplicationInfo getApplicationInfo() const;
    records::PlatformInfo getPlatformInfo() const;
    /// An identifier of this installation that reveals nothing about the machine: derived from
    /// the machine id with a key of the program's own.
    static QString installId();
    /// The bulk request for the events; none when the cluster is not configured.
    static std::optional<UsageEventBulkRequest> bulkRequest(const AppEnv& env, const QString& index, const QJsonArray& events);

private:
    QString queueName(const QString& index) const;
    QString eventDate() const;

    const PreferenceService& m_preferences;
    const AppEnv& m_env;
    Hooks m_hooks;
    QString m_cacheFolder;
    Clock m_clock;
};

/// The queue is known by the name of the cluster it feeds.
using OpenSearch = UsageEventQueue;

/// The queue files.
namespace UsageEventFiles {
/// Appends the event to the index's file (created with "[]" when missing). Errors are logged.
void writeOpenSearchEvent(const QByteArray& eventJson, const QString& fileName, const QString& cacheFolder = {});
/// Every queued index, each file deleted once read; none when the folder is missing or a file
/// cannot be read (logged).
std::optional<QList<EventIndex>> readOpenSearchEvents(const QString& cacheFolder = {});
} // namespace UsageEventFiles

} // namespace korvane
