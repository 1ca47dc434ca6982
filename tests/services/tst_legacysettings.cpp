#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "storage/legacy/BrimvaleDatabase.h"
#include "services/DatabaseService.h"
#include "support/ScriptedSource.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {
BrimvaleSetting setting(const QString& id, const std::optional<QString>& url = QString("org.example"))
{
    BrimvaleSetting s;
    s.brimvaleId = id;
    s.userId = "u";
    s.brimvaleUrl = url;
    return s;
}
} // namespace

class TestLegacySettings : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<PreferenceService> m_prefs;
    QStringList m_keychain;
    QStringList m_asked;
    std::optional<QString> m_currentVault;
    std::unique_ptr<ScriptedSources> m_sources;

    // The Personal source keeps one favourite; the Business source knows every entry but "gone".
    class Personal : public ScriptedSource {
    public:
        explicit Personal(QStringList& asked) : ScriptedSource(SourceKind::Personal), m_asked(asked) {}
        QCoro::Task<QStringList> favoriteIds() override
        {
            m_asked.append("favorites");
            co_return QStringList{"p1"};
        }
        QCoro::Task<bool> deleteFavorite(QString id) override
        {
            m_asked.append("delete " + id);
            co_return true;
        }
        QStringList& m_asked;
    };
    class Business : public ScriptedSource {
    public:
        explicit Business(QStringList& asked) : ScriptedSource(SourceKind::Business), m_asked(asked) {}
        QCoro::Task<bool> entryExists(QString vault, QString id) override
        {
            m_asked.append("entry " + vault + "/" + id);
            co_return id != "gone";
        }
        QStringList& m_asked;
    };

    DatabaseService service()
    {
        DatabaseService::Hooks h;
        h.storeCurrentInKeychain = [this](const QString& id, const QString& url, const QString&, const QString&) {
            m_keychain.append(id + "@" + url);
        };
        h.currentVaultId = [this] { return m_currentVault; };
        return DatabaseService(*m_prefs, m_sources->env, m_sources->all, h);
    }
    std::shared_ptr<SqlDatabase> raw() { return *BrimvaleDatabase().database(); }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_prefs = std::make_unique<PreferenceService>();
        m_keychain.clear();
        m_asked.clear();
        m_currentVault.reset();
        m_sources = std::make_unique<ScriptedSources>();
        m_sources->all.replace(std::make_unique<Personal>(m_asked));
        m_sources->all.replace(std::make_unique<Business>(m_asked));
    }
    void cleanup()
    {
        m_sources.reset();
        m_prefs.reset();
        m_home.reset();
    }

    void newFileHasItsThreeTables()
    {
        auto db = BrimvaleDatabase().database();
        QVERIFY2(db.ok(), why(db).constData());
        QCOMPARE(*(*db)->userVersion(), 25);
        QCOMPARE(*(*db)->tableNames(), QStringList({"Users", "BrimvaleSettings", "Favorites"}));
        QCOMPARE(columnsOf(BrimvaleDatabase().path(), "BrimvaleSettings").size(), 14);
    }

    void olderFileGainsItsColumns()
    {
        const QString path = BrimvaleDatabase().path();
        {
            auto db = rawDb(path);
            QVERIFY(db->execute(BrimvaleDatabase::tables()[0].createStatement(false)).ok());
            QVERIFY(db->execute(BrimvaleDatabase::tables()[1].createStatement(false)).ok());
            QVERIFY(db->execute("CREATE TABLE Favorites (entryId TEXT, brimvaleId TEXT, displayOrder TEXT)").ok());
            QVERIFY(db->execute("INSERT INTO Favorites (entryId, brimvaleId) VALUES ('e', 'b')").ok());
            QVERIFY(db->setUserVersion(24).ok());
        }
        QVERIFY(BrimvaleDatabase().database().ok());
        QVERIFY(columnsOf(path, "Favorites").contains("vaultId"));
        QCOMPARE(raw()->query("SELECT * FROM Favorites")->size(), 1);
        QCOMPARE(countInLog("Error while altering tables: "), 8);
    }

    void updateMakesOneSettingCurrent()
    {
        auto s = service();
        QVERIFY(*s.createBrimvaleSetting(setting("a")));
        QVERIFY(*s.createBrimvaleSetting(setting("b")));
        QVERIFY(s.updateBrimvaleSetting(setting("a")).ok());
        QCOMPARE(*(*s.getCurrentBrimvaleSetting())->brimvaleId, QString("a"));
        QVERIFY(s.updateBrimvaleSetting(setting("b")).ok());
        QCOMPARE(*(*s.getCurrentBrimvaleSetting())->brimvaleId, QString("b"));
        QCOMPARE(raw()->query("SELECT * FROM BrimvaleSettings WHERE isCurrentBrimvale = 1")->size(), 1);
        QCOMPARE(m_keychain, QStringList({"a@org.example", "b@org.example", "a@org.example", "b@org.example"}));
    }

    void noKeychainStepWithoutAnAddress()
    {
        auto s = service();
        QVERIFY(*s.createBrimvaleSetting(setting("a", std::nullopt)));
        QVERIFY(s.updateBrimvaleSetting(setting("a", std::nullopt)).ok());
        QCOMPARE(*(*s.getCurrentBrimvaleSetting())->brimvaleId, QString("a"));
        QVERIFY(m_keychain.isEmpty());
    }

    void businessFavouriteAnswersWithoutAsking()
    {
        auto s = service();
        QVERIFY(*s.createBrimvaleSetting(setting("b")));
        QVERIFY(s.updateBrimvaleSetting(setting("b")).ok());
        QVERIFY(raw()->execute("INSERT INTO Favorites (entryId, brimvaleId, vaultId) VALUES ('e1', 'b', 'v')").ok());
        QVERIFY(*wait(s.isFavorite("e1")));
        QVERIFY(!*wait(s.isFavorite("e2")));
        QVERIFY(m_asked.isEmpty());
        m_currentVault = "0";
        QVERIFY(*wait(s.isFavorite("p1")));
        QCOMPARE(m_asked, QStringList({"favorites"}));
    }

    void personalFavouriteIsDeletedAtTheService()
    {
        auto s = service();
        QVERIFY(!*wait(s.deleteFavorite("e1"))); // no current setting
        QVERIFY(*s.createBrimvaleSetting(setting("0")));
        QVERIFY(s.updateBrimvaleSetting(setting("0")).ok());
        QVERIFY(raw()->execute("INSERT INTO Favorites (entryId, brimvaleId) VALUES ('e1', '0')").ok());
        QVERIFY(*wait(s.deleteFavorite("e1")));
        QCOMPARE(raw()->query("SELECT * FROM Favorites")->size(), 1);
        QVERIFY(m_prefs->getValueBool("needsRefresh"));
    }

    void favouriteIdsLeaveOutMissingEntries()
    {
        auto s = service();
        QVERIFY(*s.createBrimvaleSetting(setting("b")));
        QVERIFY(s.updateBrimvaleSetting(setting("b")).ok());
        for (const char* id : {"e1", "gone", "e2"})
            QVERIFY(raw()->execute("INSERT INTO Favorites (entryId, brimvaleId, vaultId) VALUES (?, 'b', 'v')", {QString(id)}).ok());
        QVERIFY(raw()->execute("INSERT INTO Favorites (entryId, brimvaleId, vaultId) VALUES ('x', 'other', 'v')").ok());
        QCOMPARE(*wait(s.getFavoritesIds("v")), QStringList({"e1", "e2"}));
        QCOMPARE(m_asked.size(), 3);
        QVERIFY(*wait(s.deleteFavorite("e1")));
        QVERIFY(!*wait(s.deleteFavorite("e1")));
    }

    void brokenFileIsRefusedAndTheOtherDatabaseWorks()
    {
        const QString path = BrimvaleDatabase().path();
        QVERIFY(copyFixture("damaged.db", path));
        const QByteArray before = fileHash(path);
        QVERIFY(!service().getCurrentBrimvaleSetting().ok());
        QVERIFY(!service().createBrimvaleSetting(setting("a")).ok());
        QCOMPARE(countInLog("Cannot use the settings database"), 1);
        QCOMPARE(fileHash(path), before);
        QVERIFY(*AppDatabase().setSelectedApplicationContext(QString("a"), {}, {}, 2));
    }
};

KORVANE_TEST_MAIN(TestLegacySettings)
#include "tst_legacysettings.moc"
