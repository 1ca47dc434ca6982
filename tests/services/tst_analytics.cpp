#include "core/AppPaths.h"
#include "storage/AppEnv.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "services/UsageEventQueue.h"
#include "support/JsonKeys.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::test;

namespace {
QString queueFile(const QString& name) { return AppPaths::join(AppPaths::cache(), "open_search/" + name); }

QJsonArray queued(const QString& name)
{
    QFile f(queueFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

QByteArray queuedText(const QString& name)
{
    QFile f(queueFile(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAnalytics : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<PreferenceService> m_prefs;
    AppEnv m_env;
    QList<UsageEventBulkRequest> m_posted;
    bool m_dev = false;

    UsageEventQueue openSearch()
    {
        UsageEventQueue::Hooks h;
        h.isDevelopmentComputer = [this] { return m_dev; };
        h.post = [this](UsageEventBulkRequest r) -> QCoro::Task<void> {
            m_posted.append(r);
            co_return;
        };
        return UsageEventQueue(*m_prefs, m_env, h, {}, Clock{[] { return std::int64_t(1700000000000000); }});
    }
    void configure() { m_env = AppEnv({{"OPENSEARCH_URL", "https://analytics.example/base"}, {"OPENSEARCH_PASSWORD", "twelve-chars"}}); }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_prefs = std::make_unique<PreferenceService>();
        m_posted.clear();
        m_dev = false;
        m_env = AppEnv();
    }
    void cleanup()
    {
        m_prefs.reset();
        m_home.reset();
    }

    void generalEventDescribesThisMachine()
    {
        openSearch().writeGeneralEvent();
        const QJsonArray events = queued("korvane_general_events");
        QCOMPARE(events.size(), 1);
        const QJsonObject e = events.first().toObject();
        QCOMPARE(e.value("type").toString(), QString("ApplicationStart"));
        const QJsonObject platform = e.value("platform").toObject();
        QCOMPARE(platform.value("architecture").toString(), QString("Unknown"));
        QCOMPARE(platform.value("name").toString(), QString("Windows"));
        QVERIFY(platform.value("model").isNull());
        QVERIFY(platform.value("type").isNull());
        QCOMPARE(platform.value("version").toString().count(" - "), 2);
        QCOMPARE(e.value("application").toObject().value("name").toString(), QString("Korvane"));
        QCOMPARE(e.value("language").toString(), QString("en-US"));
        QCOMPARE(e.value("theme").toString(), QString("System"));
        QVERIFY(e.value("uiMode").isNull());
        QCOMPARE(e.value("eventDate").toString(), QString("2023-11-14T22:13:20.000Z"));
        QCOMPARE(e.value("installID").toString(), UsageEventQueue::installId());
        QVERIFY(!e.value("installID").toString().contains(QString::fromLatin1(QSysInfo::machineUniqueId())));
    }

    // Every write rewrites the queue file; its events keep their members in the event's order,
    // and events queued earlier stay exactly as they were written.
    void queueFileKeepsMemberOrder_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("general") << "korvane_general_events"
                                 << QStringList{"type", "application", "eventDate", "eventID", "installID", "platform",
                                                "theme", "language", "uiMode"};
        QTest::newRow("data source") << "korvane_datasource_events"
                                     << QStringList{"type", "application", "eventDate", "eventID", "platform", "installID"};
        QTest::newRow("feature") << "korvane_feature_events"
                                 << QStringList{"application", "eventDate", "eventID", "installID", "platform",
                                                "featureType", "featureSubtype", "featureSubtype2"};
    }
    void queueFileKeepsMemberOrder()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, members);
        const QByteArray earlier = R"([ {"zeta": 1, "alpha": {"y": 2, "b": 3}} ])";
        QVERIFY(QDir().mkpath(AppPaths::join(AppPaths::cache(), "open_search")));
        QFile seeded(queueFile(index));
        QVERIFY(seeded.open(QIODevice::WriteOnly));
        seeded.write(earlier);
        seeded.close();

        for (int i = 0; i < 2; ++i) {
            if (index == UsageEventQueue::kGeneralIndex)
                openSearch().writeGeneralEvent();
            else if (index == UsageEventQueue::kDatasourceIndex)
                openSearch().writeDatasourceEvent(DatasourceEventType::Business);
            else
                openSearch().writeFeatureEvent(FeatureEventType::QrCodeAdd, "ResultFeatureType.Success");
        }

        const QByteArray text = queuedText(index);
        QCOMPARE(queued(index).size(), 3);
        QVERIFY2(text.startsWith(R"([ {"zeta": 1, "alpha": {"y": 2, "b": 3}},)"), text.constData());
        QCOMPARE(keysAtDepth(text, 2), (QStringList{"zeta", "alpha"} + members + members));
        const QStringList parts = QStringList{"name", "version"} + QStringList{"architecture", "name", "model", "version", "type"};
        QCOMPARE(keysAtDepth(text, 3), (QStringList{"y", "b"} + parts + parts));
    }

    void languageAndTheme_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QJsonValue>("theme");
        QTest::addColumn<QString>("expectedLanguage");
        QTest::addColumn<QString>("expectedTheme");
        QTest::newRow("language and country, dark") << "fr" << "CA" << QJsonValue(1) << "fr-CA" << "Dark";
        QTest::newRow("language alone, light") << "de" << "" << QJsonValue(0) << "de" << "Light";
        QTest::newRow("other theme") << "" << "" << QJsonValue(7) << "en-US" << "System";
        // A fresh profile follows the system, as the shell shows it.
        QTest::newRow("no theme stored") << "" << "" << QJsonValue(QJsonValue::Undefined) << "en-US" << "System";
    }
    void languageAndTheme()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QJsonValue, theme);
        QFETCH(QString, expectedLanguage);
        QFETCH(QString, expectedTheme);
        m_prefs->setPlainValue("languageCode", language);
        m_prefs->setPlainValue("countryCode", country);
        if (theme.isUndefined())
            m_prefs->removeValue("themeValue");
        else
            m_prefs->setPlainValue("themeValue", theme);
        openSearch().writeGeneralEvent();
        const QJsonObject e = queued("korvane_general_events").first().toObject();
        QCOMPARE(e.value("language").toString(), expectedLanguage);
        QCOMPARE(e.value("theme").toString(), expectedTheme);
    }

    void developmentEventsGoToTheirOwnIndex()
    {
        m_dev = true;
        openSearch().writeFeatureEvent(FeatureEventType::OfflineMode, "OfflineFeatureType.ForceOfflineMode");
        openSearch().writeDatasourceEvent(DatasourceEventType::Pelm);
        const QJsonObject f = queued("dev-korvane_feature_events").first().toObject();
        QCOMPARE(f.value("featureType").toString(), QString("OfflineMode"));
        QCOMPARE(f.value("featureSubtype2").toString(), QString(""));
        QCOMPARE(queued("dev-korvane_datasource_events").first().toObject().value("type").toString(), QString("Pelm"));
    }

    void queueIsEmptiedAndSentPerIndex()
    {
        configure();
        openSearch().writeGeneralEvent();
        openSearch().writeDatasourceEvent(DatasourceEventType::Business);
        openSearch().writeDatasourceEvent(DatasourceEventType::Personal);
        QVERIFY(QDir().mkpath(AppPaths::join(AppPaths::cache(), "open_search")));
        QFile empty(queueFile("empty_index"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write("[]");
        empty.close();
        QFile hidden(queueFile(".keep"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.write("not json");
        hidden.close();

        QCoro::waitFor(openSearch().sendEvents());
        QCOMPARE(m_posted.size(), 2); // the empty file causes no request
        QCOMPARE(m_posted[0].url.toString(), QString("https://analytics.example/base/_bulk"));
        QCOMPARE(m_posted[0].authorization, "Basic " + QByteArray("Korvane:twelve-chars").toBase64());
        const QList<QByteArray> lines = m_posted[0].body.trimmed().split('\n');
        QCOMPARE(lines.size(), 4); // two events, each an action line and a document
        QCOMPARE(QJsonDocument::fromJson(lines[0]).object().value("index").toObject().value("_index").toString(),
                 QString("korvane_datasource_events"));
        QVERIFY(!QFile::exists(queueFile("korvane_general_events")));
        QVERIFY(!QFile::exists(queueFile("empty_index")));
        QVERIFY(QFile::exists(queueFile(".keep")));
    }

    void nothingLeavesWithoutConsentOrSettings()
    {
        openSearch().writeGeneralEvent();
        QCoro::waitFor(openSearch().sendEvents()); // no cluster configured
        QVERIFY(m_posted.isEmpty());
        QVERIFY(!QFile::exists(queueFile("korvane_general_events")));
        configure();
        m_prefs->setValue(QString("shareAnonymousData"), false);
        openSearch().writeGeneralEvent();
        QCoro::waitFor(openSearch().sendEvents());
        QVERIFY(m_posted.isEmpty());
        QVERIFY(!QFile::exists(queueFile("korvane_general_events"))); // read, deleted, dropped
        m_env = AppEnv({{"OPENSEARCH_URL", "http://plain.example"}, {"OPENSEARCH_PASSWORD", "x"}});
        QVERIFY(!UsageEventQueue::bulkRequest(m_env, "i", QJsonArray{QJsonObject{}}));
    }

    void brokenQueueFileIsLogged()
    {
        QVERIFY(QDir().mkpath(AppPaths::join(AppPaths::cache(), "open_search")));
        QFile broken(queueFile("korvane_general_events"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{oops");
        broken.close();
        QVERIFY(!UsageEventFiles::readOpenSearchEvents());
        QCOMPARE(countInLog("Error reading UsageEventQueue data: "), 1);
        openSearch().writeGeneralEvent();
        QCOMPARE(countInLog("Error writing UsageEventQueue data: "), 1);
        QVERIFY(!UsageEventFiles::readOpenSearchEvents(AppPaths::join(AppPaths::cache(), "nowhere")));
    }
};

KORVANE_TEST_MAIN(TestAnalytics)
#include "tst_analytics.moc"
