// The entry names an offline cache keeps in memory for the search: the match rule, the names
// kept up to date by each write (checked against the names read afresh from the file), the hits
// read as they are shown, and the search runner that drops stale searches.
#include "storage/LocalDatabaseService.h"
#include "storage/StorageTestUtil.h"
#include "state/ModelHelper.h"
#include "storage/objectstore/EntrySearchRunner.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

const QString kSpace = QStringLiteral("space-a");

Entry entry(const QString& id, const std::optional<QString>& name, const std::optional<QString>& parentId = {})
{
    Entry e;
    e.id = id;
    EntryMetaData meta;
    meta.name = name;
    meta.parentId = parentId;
    e.metadata = meta;
    e.data = QStringLiteral("payload of ") + id;
    return e;
}

LocalDatabaseService service()
{
    LocalDatabaseService::Hooks hooks;
    hooks.isPelm = [] { return false; };
    hooks.currentCloudUser = []() -> QCoro::Task<std::optional<AuthenticatedUser>> {
        AuthenticatedUser user;
        user.canAccessOffline = true;
        co_return std::optional<AuthenticatedUser>(user);
    };
    return LocalDatabaseService(hooks).forSpace(kSpace);
}

void putEntries(const QString& vaultId, const QList<Entry>& entries)
{
    auto task = service().putEntries(vaultId, entries);
    QVERIFY(korvane::test::waitFor(task).ok());
}

void putEntry(const QString& vaultId, Entry e)
{
    auto task = service().putEntry(vaultId, e);
    QVERIFY(korvane::test::waitFor(task).ok());
}

QStringList describe(const EntryNameHits& hits)
{
    QStringList out;
    for (const EntryNameHit& hit : hits.toList())
        out.append(QStringLiteral("%1 %2/%3 \"%4\"").arg(hit.isarId).arg(hit.vaultId, hit.entryId, hit.name));
    return out;
}

QStringList idsOf(const EntryNameHits& hits) { return hits.entryIds(); }

} // namespace

class TestEntrySearch : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    std::shared_ptr<ObjectStore> m_store;

    QStringList hits(const QString& query, const std::optional<QString>& vaultId = {})
    {
        auto found = m_store->searchEntries(query, vaultId);
        if (!found.ok())
            qWarning("%s", qPrintable(found.error().message));
        return found.ok() ? idsOf(*found) : QStringList{QStringLiteral("failed")};
    }

    // The names kept in memory must be those a fresh reading of the file gives: every row (the
    // empty query matches all), with its key, vault, id and name as shown, and what a few
    // letters find.
    void sameAsTheFile(const char* step)
    {
        auto read = ObjectStore::readEntryNames(m_store->path());
        QVERIFY2(read.ok(), step);
        for (const QString query : {"", "a", "e", "o", "2"}) {
            auto kept = m_store->searchEntries(query);
            QVERIFY2(kept.ok(), step);
            const QStringList fromFile = describe(*read->search(query));
            if (describe(*kept) != fromFile)
                qWarning() << step << query << "kept:" << describe(*kept) << "file:" << fromFile;
            QVERIFY2(describe(*kept) == fromFile, step);
        }
    }

    // Keeps every worker thread of the pool waiting until the answer is released.
    static std::shared_ptr<QSemaphore> holdThePool()
    {
        auto release = std::make_shared<QSemaphore>();
        QSemaphore started;
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([release, &started] {
                started.release();
                release->acquire();
            });
        started.acquire(threads);
        return release;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        auto opened = ObjectStores::open(kSpace);
        QVERIFY2(opened.ok(), why(opened).constData());
        m_store = *opened;
    }
    void cleanup()
    {
        m_store.reset();
        ObjectStores::closeAll();
        m_home.reset();
    }

    // The rule is the one every record search uses: the lower-cased name, or the lower-cased
    // name without diacritics, contains the lower-cased query (the query itself is not folded).
    void matchesLikeTheRecordSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("capitals") << "ELAN";
        QTest::newRow("accent in the query") << QString::fromUtf8("élan");
        QTest::newRow("inner letters") << "la";
        QTest::newRow("folded ligature stays") << "strasse";
        QTest::newRow("sharp s") << QString::fromUtf8("straße");
        QTest::newRow("combining accent") << QString::fromUtf8("e\u0301");
        QTest::newRow("across words") << "n s";
        QTest::newRow("greek capitals") << QString::fromUtf8("ΟΔΥΣ");
        QTest::newRow("no match") << "zz";
        QTest::newRow("empty") << "";
    }
    void matchesLikeTheRecordSearch()
    {
        QFETCH(QString, query);
        const QStringList names = {QString::fromUtf8("Élan"), "Elan", QString::fromUtf8("ÉLAN Straße"),
                                   QString::fromUtf8("Ode\u0301on"), QString::fromUtf8("Οδυσσέας"), "Other", ""};
        QList<Entry> entries;
        QStringList expected;
        for (int i = 0; i < names.size(); ++i) {
            entries.append(entry(QString::number(i), names[i]));
            if (ModelHelper::searchInProperty(names[i], query))
                expected.append(QString::number(i));
        }
        putEntries("v1", entries);
        QCOMPARE(hits(query), expected); // names read from the file
        putEntries("v1", entries);
        QCOMPARE(hits(query), expected); // names kept up to date by the writes
    }

    void keptUpToDateByEachWrite()
    {
        putEntries("v1", {entry("a", "Alpha"), entry("b", "Bravo"), entry("f", "Folder"), entry("c", "Child", QString("f")),
                          entry("g", "Grandchild", QString("c"))});
        putEntries("v2", {entry("x", "X-ray")});
        QCOMPARE(hits("a"), QStringList({"a", "b", "g", "x"})); // the names are read here
        sameAsTheFile("read");

        putEntry("v1", entry("d", "Delta"));
        QCOMPARE(hits("delta"), QStringList({"d"}));
        sameAsTheFile("insert");

        // Written again under a new name: the old name no longer finds it.
        Entry renamed = **service().getEntryFromId("b");
        renamed.metadata->name = "Bonanza";
        putEntry("v1", renamed);
        QCOMPARE(hits("bravo"), QStringList());
        QCOMPARE(hits("bonanza"), QStringList({"b"}));
        sameAsTheFile("rename");

        // The same entry id in another vault replaces the cached copy (one copy per id).
        putEntries("v3", {entry("a", "Alpha moved")});
        QCOMPARE(hits("alpha"), QStringList({"a"}));
        QCOMPARE(hits("alpha", QString("v1")), QStringList());
        QCOMPARE(hits("alpha", QString("v3")), QStringList({"a"}));
        sameAsTheFile("moved");

        QVERIFY(service().deleteEntryById(**service().getEntryFromId("d")).ok());
        QCOMPARE(hits("delta"), QStringList());
        sameAsTheFile("delete");

        QVERIFY(service().deleteEntryByIdAndVaultId("v1", "f").ok());
        QCOMPARE(hits("", QString("v1")), QStringList({"b"}));
        sameAsTheFile("folder delete");

        // A vault written anew loses the entries it no longer has.
        putEntries("v2", {entry("y", "Yankee")});
        QCOMPARE(hits("ray"), QStringList());
        QCOMPARE(hits("", QString("v2")), QStringList({"y"}));
        sameAsTheFile("vault replaced");

        putEntries("v2", {});
        QCOMPARE(hits("", QString("v2")), QStringList());
        sameAsTheFile("vault emptied");

        QVERIFY(service().deleteForbiddenUserData(kSpace).ok());
        QCOMPARE(hits(""), QStringList());
        sameAsTheFile("purge");

        putEntries("v1", {entry("n", std::nullopt), entry("z", "Zulu")});
        QCOMPARE(hits("zulu"), QStringList({"z"}));
        sameAsTheFile("after purge");
    }

    void manyWritesStayInKeyOrder()
    {
        // Enough removals and rewrites that the names are packed again on the way, around names
        // written in between that stay.
        QList<Entry> first;
        for (int i = 0; i < 3000; ++i)
            first.append(entry(QString::number(i), QStringLiteral("Name %1").arg(i)));
        putEntries("v1", first);
        putEntries("v2", {entry("k1", "Keeper one"), entry("k2", QString::fromUtf8("Kéeper two"))});
        QCOMPARE(hits("name 2999"), QStringList({"2999"}));
        for (int round = 0; round < 3; ++round) {
            QList<Entry> again;
            for (int i = round; i < 3000; i += 2)
                again.append(entry(QString::number(i), QStringLiteral("Round %1 %2").arg(round).arg(i)));
            putEntries("v1", again);
        }
        for (int i = 0; i < 40; ++i)
            putEntry("v1", **service().getEntryFromId(QString::number(2 + 2 * i)));
        QCOMPARE(hits("name"), QStringList());
        QCOMPARE(hits("round 2 2998"), QStringList({"2998"}));
        QCOMPARE(hits("keeper"), QStringList({"k1", "k2"}));
        sameAsTheFile("rewritten");
        const QList<std::int64_t> keys = m_store->searchEntries(QString())->keys();
        QVERIFY(std::is_sorted(keys.begin(), keys.end()));
    }

    void rolledBackWriteLeavesNoTrace()
    {
        putEntries("v1", {entry("a", "Alpha")});
        QCOMPARE(hits("alpha"), QStringList({"a"}));
        auto failed = m_store->write([&]() -> Result<void> {
            StoredForm form = entry("ghost", "Ghost").toStored();
            form.indexes += {StoredIndex{"nameLower", QString("ghost")}, StoredIndex{"name", QString("Ghost")}};
            auto put = m_store->put("Entry", form);
            if (!put.ok())
                return put.error();
            auto removed = m_store->remove("Entry", {{"entryId", QString("a")}});
            if (!removed.ok())
                return removed.error();
            return Error{"given up"};
        });
        QVERIFY(!failed.ok());
        QCOMPARE(hits("ghost"), QStringList());
        QCOMPARE(hits("alpha"), QStringList({"a"}));
        sameAsTheFile("rolled back");
    }

    void otherConnectionsWritesAreSeen()
    {
        putEntries("v1", {entry("a", "Alpha"), entry("b", "Bravo")});
        QCOMPARE(hits("o"), QStringList({"b"}));
        // The other window writes the same file through its own connection.
        auto other = rawDb(m_store->path());
        QVERIFY(other->execute("DELETE FROM \"Entry\" WHERE \"entryId\" = 'b'").ok());
        StoredForm form = entry("c", "Oscar").toStored();
        QVERIFY(other->execute("INSERT INTO \"Entry\" (json, \"entryId\", \"isarVaultId\", \"nameLower\", \"nameFolded\") "
                               "VALUES (?, 'c', 'v1', 'oscar', 'oscar')",
                               {form.json})
                    .ok());
        QCOMPARE(hits("o"), QStringList({"c"}));
        sameAsTheFile("other connection");
        // Our own writes go on keeping them up to date.
        putEntry("v1", entry("d", "Bob"));
        QCOMPARE(hits("o"), QStringList({"c", "d"}));
        sameAsTheFile("after other connection");
    }

    void hitsAreReadWhenShownAndKeepTheirState()
    {
        putEntries("v1", {entry("a", "Anna"), entry("b", "Hannah"), entry("c", "Otto")});
        putEntries("v2", {entry("d", QString::fromUtf8("Ånnika"))});
        const EntryNameHits found = *m_store->searchEntries("nn");
        QCOMPARE(found.size(), 3);
        QCOMPARE(found.entryIds(), QStringList({"a", "b", "d"}));
        QCOMPARE(found.entryIds(1, 1), QStringList({"b"}));
        QCOMPARE(found.entryIds(2, 10), QStringList({"d"}));
        const EntryNameHit last = found.at(2);
        QCOMPARE(last.entryId, QString("d"));
        QCOMPARE(last.vaultId, QString("v2"));
        QCOMPARE(last.name, QString::fromUtf8("Ånnika")); // as shown, not as compared
        QCOMPARE(found.keyAt(2), (*service().getEntryFromId("d"))->isarId);
        // Later writes leave hits already given as they were.
        putEntry("v1", entry("b", "Renamed"));
        QVERIFY(service().deleteEntryById(**service().getEntryFromId("a")).ok());
        QCOMPARE(found.entryIds(), QStringList({"a", "b", "d"}));
        QCOMPARE(found.nameAt(1), QString("Hannah"));
        QCOMPARE(hits("nn"), QStringList({"d"}));
    }

    void searchGivesUpWhenAsked()
    {
        EntryNameIndex names;
        for (int i = 0; i < 10000; ++i)
            names.put({i + 1, QString::number(i), "v", "Name", "name", "name"});
        int asked = 0;
        QVERIFY(!names.search("name", {}, [&] { return ++asked > 1; }));
        QCOMPARE(names.search("name", {}, [] { return false; })->size(), 10000);
        QCOMPARE(names.search("name", QString("unknown vault"))->size(), 0);
    }

    void runnerDropsStaleSearches()
    {
        putEntries("v1", {entry("a", "Alpha"), entry("b", "Bravo")});
        EntrySearchRunner runner(m_store);
        // The names are not in memory yet: the first searches wait for one reading of them. The
        // worker threads are held busy, so that the first search is surely still running when
        // the next keystroke comes.
        QVERIFY(!*m_store->currentEntryNames());
        auto held = holdThePool();
        auto typed = runner.search("a");
        auto typedMore = runner.search("al");
        held->release(QThreadPool::globalInstance()->maxThreadCount());
        auto older = korvane::test::waitFor(typed);
        auto newer = korvane::test::waitFor(typedMore);
        QVERIFY2(older.ok(), why(older).constData());
        QVERIFY(!*older);
        QVERIFY2(newer.ok(), why(newer).constData());
        QCOMPARE((*newer)->entryIds(), QStringList({"a"}));
        // The names read for them now serve the store's own searches.
        QVERIFY(*m_store->currentEntryNames());

        // Names in memory: a newer search still wins over one still searching.
        held = holdThePool();
        auto first = runner.search("a");
        auto second = runner.search("o", QString("v1"));
        held->release(QThreadPool::globalInstance()->maxThreadCount());
        QVERIFY(!*korvane::test::waitFor(first));
        auto inVault = korvane::test::waitFor(second);
        QCOMPARE((*inVault)->entryIds(), QStringList({"b"}));
        putEntry("v1", entry("c", "Charlie"));
        auto afterWrite = korvane::test::waitFor(runner.search("charlie"));
        QCOMPARE((*afterWrite)->entryIds(), QStringList({"c"}));
    }

    void namesReadElsewhereAreTakenOnlyWhenNothingChanged()
    {
        putEntries("v1", {entry("a", "Alpha")});
        auto mark = m_store->entriesMark();
        QVERIFY(mark.ok());
        auto read = ObjectStore::readEntryNames(m_store->path());
        QVERIFY(read.ok());
        putEntry("v1", entry("b", "Beta"));
        QVERIFY(!m_store->adoptEntryNames(*read, *mark));
        QCOMPARE(hits("beta"), QStringList({"b"}));

        // Changed by another connection meanwhile: refused as well.
        mark = m_store->entriesMark();
        read = ObjectStore::readEntryNames(m_store->path());
        QVERIFY(rawDb(m_store->path())->execute("DELETE FROM \"Entry\"").ok());
        QVERIFY(!m_store->adoptEntryNames(*read, *mark));
        QCOMPARE(hits(""), QStringList());

        mark = m_store->entriesMark();
        read = ObjectStore::readEntryNames(m_store->path());
        QVERIFY(m_store->adoptEntryNames(*read, *mark));
        QVERIFY(*m_store->currentEntryNames());
    }

    void runnerOfAClosedStoreFails()
    {
        putEntries("v1", {entry("a", "Alpha")});
        EntrySearchRunner runner(m_store);
        m_store.reset();
        ObjectStores::deleteFromDisk(kSpace);
        auto answer = korvane::test::waitFor(runner.search("a"));
        QVERIFY(!answer.ok());
        QVERIFY(!QFileInfo::exists(ObjectStores::filePath(kSpace)));
        QVERIFY(!ObjectStore::readEntryNames(ObjectStores::filePath(kSpace)).ok());
        QVERIFY(!QFileInfo::exists(ObjectStores::filePath(kSpace))); // never made anew
    }
};

KORVANE_TEST_MAIN(TestEntrySearch)
#include "tst_entrysearch.moc"
