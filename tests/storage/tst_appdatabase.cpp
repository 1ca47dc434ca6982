#include "storage/AppDatabase.h"
#include "storage/StorageTestUtil.h"
#include "support/TestMain.h"

#include <QDir>

using namespace korvane;
using namespace korvane::test;

namespace {

// A version-99 file holding every table, minus the columns named in `missing` (table.column)
// and minus the tables named in `missingTables`.
void writeOldFile(const QString& path, const QStringList& missing, const QStringList& missingTables = {})
{
    auto db = rawDb(path);
    for (const SqlTable& t : AppDatabase::tables()) {
        if (missingTables.contains(t.name))
            continue;
        SqlTable old{t.name, {}};
        for (const SqlColumn& c : t.columns)
            if (!missing.contains(t.name + QLatin1Char('.') + c.name))
                old.columns.append(c);
        QVERIFY(db->execute(old.createStatement(false)).ok());
    }
    QVERIFY(db->setUserVersion(99).ok());
}

} // namespace

class TestAppDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;

    QString dbPath() const { return AppDatabase().path(); }

private Q_SLOTS:
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void newFileGetsTheTenTables()
    {
        auto db = AppDatabase().database();
        QVERIFY2(db.ok(), why(db).constData());
        auto v = (*db)->userVersion();
        QVERIFY2(v.ok(), why(v).constData());
        QCOMPARE(*v, 100);
        QStringList expected;
        for (const auto& t : AppDatabase::tables())
            expected.append(t.name);
        QCOMPARE(*(*db)->tableNames(), expected);
        QVERIFY(columnsOf(dbPath(), "Users").contains("theme"));
        QCOMPARE(columnsOf(dbPath(), "SelectedApplicationContext"),
                 QStringList({"id", "serverUrl", "userID", "type"}));
        QCOMPARE(columnsOf(dbPath(), "BusinessApplications").size(), 18);
        // AuthenticatorEntries keeps its key on id.
        auto sql = (*db)->query("SELECT sql FROM sqlite_master WHERE name = 'AuthenticatorEntries'");
        QVERIFY(sql->first().value("sql").toString().contains("id TEXT PRIMARY KEY UNIQUE"));
        QCOMPARE(countInLog("Error altering table."), 0);
    }

    void upgradeAddsMissingColumnsAndKeepsRows()
    {
        writeOldFile(dbPath(), {"BusinessApplications.forceBiometricLock",
                                "BusinessApplications.useEncryptionService",
                                "SelectedApplicationContext.name"});
        // An old file may carry the column that the upgrade once added.
        QVERIFY(rawDb(dbPath())->execute("ALTER TABLE SelectedApplicationContext ADD COLUMN name TEXT").ok());
        QVERIFY(rawDb(dbPath())->execute("INSERT INTO BusinessApplications (id, url) VALUES ('a', 'x.example')").ok());

        auto db = AppDatabase().database();
        QVERIFY2(db.ok(), why(db).constData());
        QCOMPARE(*(*db)->userVersion(), 100);
        const QStringList cols = columnsOf(dbPath(), "BusinessApplications");
        QVERIFY(cols.contains("forceBiometricLock"));
        QVERIFY(cols.contains("useEncryptionService"));
        auto rows = (*db)->query("SELECT * FROM BusinessApplications");
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value("id").toString(), QString("a"));
        QVERIFY(rows->first().value("forceBiometricLock").isNull());
        // 45 additions; two succeeded, the other 43 already existed and were each logged once.
        QCOMPARE(countInLog("Error altering table."), 43);
    }

    void upgradeCreatesMissingTables()
    {
        writeOldFile(dbPath(), {}, {"Users", "BrimvaleSettings"});
        auto db = AppDatabase().database();
        QVERIFY2(db.ok(), why(db).constData());
        QCOMPARE(columnsOf(dbPath(), "Users"), AppDatabase::table("Users").columnNames());
        QCOMPARE(columnsOf(dbPath(), "BrimvaleSettings"), AppDatabase::table("BrimvaleSettings").columnNames());
    }

    void currentFileRunsNoStep()
    {
        writeOldFile(dbPath(), {}, {"PelmRecentConnection"});
        QVERIFY(rawDb(dbPath())->setUserVersion(100).ok());
        auto db = AppDatabase().database();
        QVERIFY(db.ok());
        QVERIFY(!(*db)->tableNames()->contains("PelmRecentConnection"));
        QCOMPARE(countInLog("Error altering table."), 0);
    }

    void badFileIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("logged");
        QTest::newRow("text file") << "not-a-database.db" << "Cannot use the application database";
        QTest::newRow("other program's database") << "foreign.db" << "database of another kind";
        QTest::newRow("damaged pages") << "damaged.db" << "Damaged database";
    }
    void badFileIsRefusedAndKept()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, logged);
        QVERIFY(copyFixture(fixture, dbPath()));
        const QByteArray before = fileHash(dbPath());
        auto db = AppDatabase().database();
        QVERIFY(!db.ok());
        QVERIFY2(db.error().message.contains(logged), why(db).constData());
        QCOMPARE(countInLog(logged), 1);
        // Asked again: refused again, logged once, the file never touched.
        QVERIFY(!AppDatabase().database().ok());
        QCOMPARE(countInLog(logged), 1);
        QCOMPARE(fileHash(dbPath()), before);
        QVERIFY(!QFile::exists(dbPath() + "-journal"));
    }
};

KORVANE_TEST_MAIN(TestAppDatabase)
#include "tst_appdatabase.moc"
