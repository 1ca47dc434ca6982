#include "services/UsageEventQueue.h"

#include "core/AppPaths.h"
#include "core/DateTime.h"
#include "core/JsonWriter.h"
#include "platform/AtomicFile.h"
#include "storage/AppEnv.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QSysInfo>
#include <QUuid>

namespace korvane {

namespace {

QString cacheFolderOr(const QString& folder) { return folder.isEmpty() ? AppPaths::cache() : folder; }
QString queueFolder(const QString& cacheFolder) { return AppPaths::join(cacheFolderOr(cacheFolder), QStringLiteral("open_search")); }
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

// ---- queue ----------------------------------------------------------------------------------

namespace UsageEventFiles {

void writeOpenSearchEvent(const QByteArray& eventJson, const QString& fileName, const QString& cacheFolder)
{
    const QString path = AppPaths::join(queueFolder(cacheFolder), fileName);
    const QByteArray event = eventJson.trimmed();
    if (!QJsonDocument::fromJson(event).isObject()) {
        LogHelper::writeInLog(QStringLiteral("Error writing UsageEventQueue data: the event is not a JSON object"));
        return;
    }
    QByteArray queue = "[]";
    if (QFile::exists(path)) {
        auto bytes = AtomicFile::read(path);
        if (!bytes.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error writing UsageEventQueue data: ") + bytes.error().message);
            return;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
        if (!doc.isArray()) {
            LogHelper::writeInLog(QStringLiteral("Error writing UsageEventQueue data: ") + path + QStringLiteral(" is not a JSON array"));
            return;
        }
        queue = bytes->trimmed();
    }
    // The array is extended as text: decoding it into QJsonObjects would sort every queued
    // event's members, and their order is part of the event's form.
    queue.chop(1); // the closing "]"
    queue = queue.trimmed();
    if (queue != "[")
        queue += ',';
    queue += event;
    queue += ']';
    auto written = AtomicFile::write(path, queue);
    if (!written.ok())
        LogHelper::writeInLog(QStringLiteral("Error writing UsageEventQueue data: ") + written.error().message);
}

std::optional<QList<EventIndex>> readOpenSearchEvents(const QString& cacheFolder)
{
    const QDir folder(queueFolder(cacheFolder));
    if (!folder.exists())
        return std::nullopt;
    QList<EventIndex> indexes;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = folder.filePath(name);
        auto bytes = AtomicFile::read(path);
        if (!bytes.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error reading UsageEventQueue data: ") + bytes.error().message);
            return std::nullopt;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
        if (!doc.isArray()) {
            LogHelper::writeInLog(QStringLiteral("Error reading UsageEventQueue data: ") + path + QStringLiteral(" is not a JSON array"));
            return std::nullopt;
        }
        if (!doc.array().isEmpty())
            indexes.append(EventIndex{name, doc.array()});
        if (!QFile::remove(path))
            LogHelper::writeInLog(QStringLiteral("Error deleting UsageEventQueue data: ") + path);
    }
    return indexes;
}

} // namespace UsageEventFiles

// ---- events -----------------------------------------------------------------------------------

UsageEventQueue::UsageEventQueue(const PreferenceService& preferences, const AppEnv& env, Hooks hooks, QString cacheFolder,
                                 Clock clock)
    : m_preferences(preferences), m_env(env), m_hooks(std::move(hooks)), m_cacheFolder(std::move(cacheFolder)), m_clock(std::move(clock))
{
}

QString UsageEventQueue::queueName(const QString& index) const
{
    const bool dev = m_hooks.isDevelopmentComputer && m_hooks.isDevelopmentComputer();
    return (dev ? QStringLiteral("dev-") : QString()) + index;
}

QString UsageEventQueue::eventDate() const { return DateTime::fromUtcMicros(m_clock.nowMicros()).toIsoString(); }

QString UsageEventQueue::installId()
{
    // The machine id itself is not for sending: an id derived from it with a key of ours is
    // stable for this installation and says nothing else.
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray mac = QMessageAuthenticationCode::hash(machine, QByteArrayLiteral("Korvane installation id"),
                                                            QCryptographicHash::Sha256);
    return QUuid::fromRfc4122(mac.left(16)).toString(QUuid::WithoutBraces);
}

records::ApplicationInfo UsageEventQueue::getApplicationInfo() const
{
    records::ApplicationInfo info;
    info.name = QStringLiteral("Korvane");
    info.version = QCoreApplication::applicationVersion();
    return info;
}

records::PlatformInfo UsageEventQueue::getPlatformInfo() const
{
    // The event's fixed machine description: the cluster's indices know these values only.
    // "model" and "type" stay null.
    records::PlatformInfo info;
    info.architecture = QStringLiteral("Unknown");
    info.name = QStringLiteral("Windows");
    // The product's name, its version and its build: the system's, its release and the kernel.
    info.version = QSysInfo::prettyProductName() + QStringLiteral(" - ") + QSysInfo::productVersion() + QStringLiteral(" - ") +
                   QSysInfo::kernelVersion();
    return info;
}

void UsageEventQueue::writeGeneralEvent() const
{
    records::GeneralEvent event;
    event.type = enumName(GeneralEventType::ApplicationStart);
    event.application = getApplicationInfo();
    event.eventDate = eventDate();
    event.eventID = newId();
    event.installID = installId();
    event.platform = getPlatformInfo();
    // Read as the shell reads it (absent: the system's choice), so the event names the look shown.
    switch (m_preferences.integerOr(QStringLiteral("themeValue"))) {
    case 0:
        event.theme = QStringLiteral("Light");
        break;
    case 1:
        event.theme = QStringLiteral("Dark");
        break;
    default:
        event.theme = QStringLiteral("System");
        break;
    }
    const QString language = m_preferences.plainValue(QStringLiteral("languageCode")).toString();
    const QString country = m_preferences.plainValue(QStringLiteral("countryCode")).toString();
    const QString key = country.isEmpty() ? language : language + QLatin1Char('-') + country;
    event.language = key.isEmpty() ? QStringLiteral("en-US") : key;
    const QJsonValue layout = m_preferences.plainValue(QStringLiteral("spacesLayout"));
    if (layout.isString())
        event.uiMode = layout.toString();
    UsageEventFiles::writeOpenSearchEvent(event.toJson(), queueName(kGeneralIndex), m_cacheFolder);
}

void UsageEventQueue::writeDatasourceEvent(DatasourceEventType type) const
{
    records::DatasourceEvent event;
    event.type = enumName(type);
    event.application = getApplicationInfo();
    event.eventDate = eventDate();
    event.eventID = newId();
    event.platform = getPlatformInfo();
    event.installID = installId();
    UsageEventFiles::writeOpenSearchEvent(event.toJson(), queueName(kDatasourceIndex), m_cacheFolder);
}

void UsageEventQueue::writeFeatureEvent(FeatureEventType type, const QString& subtype) const
{
    records::FeatureEvent event;
    event.application = getApplicationInfo();
    event.eventDate = eventDate();
    event.eventID = newId();
    event.installID = installId();
    event.platform = getPlatformInfo();
    event.featureType = enumName(type);
    event.featureSubtype = subtype;
    event.featureSubtype2 = QStringLiteral("");
    UsageEventFiles::writeOpenSearchEvent(event.toJson(), queueName(kFeatureIndex), m_cacheFolder);
}

std::optional<UsageEventBulkRequest> UsageEventQueue::bulkRequest(const AppEnv& env, const QString& index, const QJsonArray& events)
{
    const QString base = env.value(QStringLiteral("OPENSEARCH_URL"));
    const QString password = env.value(QStringLiteral("OPENSEARCH_PASSWORD"));
    const QUrl url(base);
    if (base.isEmpty() || password.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    UsageEventBulkRequest request;
    request.url = url;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    request.url.setPath(path + QStringLiteral("_bulk"));
    const QByteArray credentials = QByteArrayLiteral("Korvane:") + password.toUtf8();
    request.authorization = QByteArrayLiteral("Basic ") + credentials.toBase64();
    for (const QJsonValue event : events) {
        JsonWriter action;
        action.beginObject();
        action.plainKey("index");
        action.beginObject();
        action.plainKey("_index");
        action.value(QStringView(index));
        action.plainKey("_id");
        action.value(QStringView(newId()));
        action.endObject();
        action.endObject();
        request.body += action.take() + '\n';
        request.body += QJsonDocument(event.toObject()).toJson(QJsonDocument::Compact) + '\n';
    }
    return request;
}

QCoro::Task<void> UsageEventQueue::sendEvents() const
{
    const UsageEventQueue self = *this;
    const auto queued = UsageEventFiles::readOpenSearchEvents(self.m_cacheFolder);
    if (!queued)
        co_return;
    for (const EventIndex& index : *queued)
        co_await self.sendBulkEvents(index.name, index.events);
}

QCoro::Task<void> UsageEventQueue::sendBulkEvents(QString index, QJsonArray events) const
{
    const QJsonValue share = m_preferences.plainValue(QStringLiteral("shareAnonymousData"));
    if (share.isBool() && !share.toBool())
        co_return;
    if (events.isEmpty() || !m_hooks.post)
        co_return;
    auto request = bulkRequest(m_env, index, events);
    if (!request)
        co_return;
    const auto post = m_hooks.post;
    co_await post(*request);
}

} // namespace korvane
