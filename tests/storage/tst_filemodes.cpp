// What the program keeps in its data folder is its owner's alone: the folder 0700, every file
// 0600 (SQLite's side files included), however the umask is set and whatever an older version
// left behind.
#include "core/AppPaths.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/TestMain.h"

#include <QDir>
#include <QStandardPaths>
#include <functional>
#include <sys/stat.h>

using namespace korvane;
using namespace korvane::test;

namespace {
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// The data folder as the system names it, without going through the code that fixes its mode.
QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

// Makes one store write its file in the data folder; answers the file's path, or nothing when
// the store failed.
using MakeStore = std::function<QString()>;
} // namespace

Q_DECLARE_METATYPE(MakeStore)

class TestFileModes : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    mode_t m_umask = 0;

private Q_SLOTS:
    // The usual umask: without care, new files come out 0644 and folders 0755.
    void initTestCase() { m_umask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_umask); }
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup()
    {
        ObjectStores::closeAll();
        m_home.reset();
    }

    void newStoresAreOwnerOnly_data()
    {
        QTest::addColumn<MakeStore>("make");
        QTest::newRow("application database") << MakeStore([] {
            const AppDatabase db;
            return db.getAllBusinessApplications().ok() ? db.path() : QString();
        });
        QTest::newRow("object store") << MakeStore([] {
            return ObjectStores::open(QStringLiteral("space-1")).ok() ? ObjectStores::filePath(QStringLiteral("space-1")) : QString();
        });
        QTest::newRow("log") << MakeStore([] {
            LogHelper::writeInLog(QStringLiteral("a record"));
            return LogHelper::getLogFilePath();
        });
        QTest::newRow("log made at start") << MakeStore([] {
            LogHelper::createLogFile();
            return LogHelper::getLogFilePath();
        });
        QTest::newRow("secure store") << MakeStore([] {
            const KorvaneSecureStorage store;
            return store.write(QStringLiteral("k"), QStringLiteral("v")).ok() ? store.filePath() : QString();
        });
        QTest::newRow("preferences") << MakeStore([] {
            const PreferenceService preferences;
            return preferences.setPlainValue(QStringLiteral("k"), true)
                       ? AppPaths::join(dataFolder(), PreferenceService::defaultFileName())
                       : QString();
        });
    }
    void newStoresAreOwnerOnly()
    {
        QFETCH(MakeStore, make);
        const QString path = make();
        QVERIFY2(!path.isEmpty(), "the store could not be written");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(dataFolder()), 0700);
    }

    // The journal of a transaction, and the WAL and shared-memory files of a WAL database, are
    // as private as the database they belong to.
    void sqliteSideFilesAreOwnerOnly_data()
    {
        QTest::addColumn<QString>("journalMode");
        QTest::addColumn<QStringList>("sideFiles");
        QTest::newRow("rollback journal") << "DELETE" << QStringList{"-journal"};
        QTest::newRow("write-ahead log") << "WAL" << QStringList{"-wal", "-shm"};
    }
    void sqliteSideFilesAreOwnerOnly()
    {
        QFETCH(QString, journalMode);
        QFETCH(QStringList, sideFiles);
        const QString path = AppPaths::join(dataFolder(), QStringLiteral("side.db"));
        auto db = SqlDatabase::open(path);
        QVERIFY2(db.ok(), why(db).constData());
        QVERIFY((*db)->execute(QStringLiteral("PRAGMA journal_mode = ") + journalMode).ok());
        QVERIFY((*db)->execute(QStringLiteral("CREATE TABLE t (v TEXT)")).ok());
        const auto done = (*db)->transaction([&]() -> Result<void> {
            auto inserted = (*db)->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("x")});
            if (!inserted.ok())
                return inserted.error();
            for (const QString& side : sideFiles) {
                if (modeOf(path + side) != 0600)
                    return Error{side + QStringLiteral(" has mode ") + QString::number(modeOf(path + side), 8)};
            }
            return Result<void>::success();
        });
        QVERIFY2(done.ok(), why(done).constData());
        QCOMPARE(modeOf(path), 0600);
    }

    // A data folder and files an older version made readable by others are closed at start.
    void olderOpenFilesAreClosed()
    {
        const QString folder = dataFolder();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString database = AppPaths::join(folder, AppDatabase::fileName());
        const QStringList open = {database, LogHelper::getLogFilePath()};
        // Asking for the folder (as every start does) closes it already; open it again.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        for (const QString& path : open) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        }

        QCOMPARE(AppPaths::applicationSupport(), folder);
        QCOMPARE(modeOf(folder), 0700);
        LogHelper::createLogFile();
        QVERIFY(AppDatabase().getAllBusinessApplications().ok());
        for (const QString& path : open)
            QVERIFY2(modeOf(path) == 0600, qPrintable(path + QStringLiteral(" is ") + QString::number(modeOf(path), 8)));
    }
};

KORVANE_TEST_MAIN(TestFileModes)
#include "tst_filemodes.moc"
