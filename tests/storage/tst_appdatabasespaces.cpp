// The space tables of the application database (cloud, older Personal, server spaces), checked
// through one table of kinds: what finds one account's rows, how an update by id counts, whether
// a deleted space takes its offline cache along.
#include "storage/AppDatabase.h"
#include "storage/StorageTestUtil.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

/// A space as the tests describe it; each kind builds its own record from it.
struct Space {
    QString id;
    QStringList account; // the values of the kind's account columns, in their order
    QString name;
};

struct SpaceKind {
    QString table;
    QStringList accountColumns;
    // Three accounts: the second shares its first column with the first where there are two
    // columns; the third matches the first nowhere in full.
    QList<QStringList> accounts;
    std::function<Result<QStringList>(const AppDatabase&)> allIds;
    std::function<Result<bool>(const AppDatabase&, const QString& id)> has;
    std::function<Result<bool>(const AppDatabase&, const Space&)> create, exists, updateById, updateOwnRow, remove;
    std::function<Result<bool>(const AppDatabase&)> clearCurrent;
};

template <typename R>
Result<QStringList> idsOf(const Result<QList<R>>& rows)
{
    if (!rows.ok())
        return rows.error();
    QStringList ids;
    for (const R& r : *rows)
        ids.append(r.id.value_or(QString()));
    return ids;
}

template <typename R>
Result<bool> found(const Result<std::optional<R>>& row)
{
    if (!row.ok())
        return row.error();
    return row->has_value();
}

BusinessApplication business(const Space& s)
{
    BusinessApplication a;
    a.id = s.id;
    a.userId = s.account[0];
    a.url = s.account[1];
    a.name = s.name;
    return a;
}

PersonalApplication personal(const Space& s)
{
    PersonalApplication a;
    a.id = s.id;
    a.userId = s.account[0];
    a.name = s.name;
    return a;
}

PelmApplication pelm(const Space& s)
{
    PelmApplication a;
    a.id = s.id;
    a.serverUrl = s.account[0];
    a.userID = s.account[1];
    a.name = s.name;
    return a;
}

const QHash<QString, SpaceKind>& kinds()
{
    static const QHash<QString, SpaceKind> table = {
        {"business",
         {"BusinessApplications", {"userId", "url"}, {{"u1", "h1"}, {"u1", "h2"}, {"u2", "h1"}},
          [](const AppDatabase& db) { return idsOf(db.getAllBusinessApplications()); },
          [](const AppDatabase& db, const QString& id) { return found(db.getBusinessApplication(id)); },
          [](const AppDatabase& db, const Space& s) { return db.createBusinessApplication(business(s)); },
          [](const AppDatabase& db, const Space& s) { return db.businessApplicationExists(business(s)); },
          [](const AppDatabase& db, const Space& s) { return db.updateBusinessApplicationById(s.id, business(s)); },
          [](const AppDatabase& db, const Space& s) { return db.updateBusinessApplicationSettings(business(s)); },
          [](const AppDatabase& db, const Space& s) { return db.deleteBusinessApplication(business(s)); },
          [](const AppDatabase& db) { return db.setAllBusinessCurrentNull(); }}},
        {"personal",
         {"PersonalApplications", {"userId"}, {{"u1"}, {"u2"}, {"u3"}},
          [](const AppDatabase& db) { return idsOf(db.getAllPersonalApplications()); },
          [](const AppDatabase& db, const QString& id) { return found(db.getPersonalApplication(id)); },
          [](const AppDatabase& db, const Space& s) { return db.createPersonalApplication(personal(s)); },
          [](const AppDatabase& db, const Space& s) { return db.personalApplicationExistsFromUserId(s.account[0]); },
          [](const AppDatabase& db, const Space& s) { return db.updatePersonalApplicationById(s.id, personal(s)); },
          [](const AppDatabase& db, const Space& s) { return db.updatePersonalApplicationSettings(personal(s)); },
          [](const AppDatabase& db, const Space& s) { return db.deletePersonalApplication(personal(s)); },
          [](const AppDatabase& db) { return db.setAllPersonalCurrentNull(); }}},
        {"server",
         {"PelmApplications", {"serverUrl", "userID"}, {{"https://s1", "u1"}, {"https://s1", "u2"}, {"https://s2", "u1"}},
          [](const AppDatabase& db) { return idsOf(db.getAllPelmApplications()); },
          [](const AppDatabase& db, const QString& id) { return found(db.getPelmApplication(id)); },
          [](const AppDatabase& db, const Space& s) {
              PelmApplication a = pelm(s);
              return db.createPelmApplication(a);
          },
          [](const AppDatabase& db, const Space& s) { return db.pelmApplicationExists(pelm(s)); },
          [](const AppDatabase& db, const Space& s) { return db.updatePelmApplicationById(s.id, pelm(s)); },
          [](const AppDatabase& db, const Space& s) { return db.updatePelmApplicationServerUrl(pelm(s)); },
          [](const AppDatabase& db, const Space& s) { return db.deletePelmApplication(pelm(s)); },
          [](const AppDatabase& db) { return db.setAllPelmCurrentNull(); }}},
    };
    return table;
}

} // namespace

class TestAppDatabaseSpaces : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    AppDatabase m_db;

    std::shared_ptr<SqlDatabase> raw() { return *m_db.database(); }

    /// A row written past the operations under test (they may refuse duplicates).
    void insertRow(const SpaceKind& kind, const Space& s)
    {
        QStringList columns = {"id", "name", "isCurrent"};
        QVariantList values = {s.id, s.name, 1};
        columns += kind.accountColumns;
        for (const QString& v : s.account)
            values.append(v);
        const QString marks = QStringList(QList<QString>(columns.size(), "?")).join(',');
        auto done = raw()->execute("INSERT INTO " + kind.table + " (" + columns.join(',') + ") VALUES (" + marks + ")", values);
        QVERIFY2(done.ok(), why(done).constData());
    }

    QStringList column(const QString& table, const QString& name, const QString& id = {})
    {
        auto rows = id.isNull() ? raw()->query("SELECT " + name + " FROM " + table)
                                : raw()->query("SELECT " + name + " FROM " + table + " WHERE id = ?", {id});
        QStringList values;
        for (const auto& row : *rows)
            values.append(row.value(name).toString());
        return values;
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup()
    {
        ObjectStores::closeAll();
        m_home.reset();
    }

    void spaceRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("updateNeedsOneRow"); // an update by id that changed two rows answers false
        QTest::addColumn<bool>("deletesCache");      // a deleted space's offline cache goes with it
        QTest::newRow("business") << "business" << true << true;
        QTest::newRow("personal") << "personal" << false << false;
        QTest::newRow("server") << "server" << false << true;
    }
    void spaceRows()
    {
        QFETCH(QString, kind);
        QFETCH(bool, updateNeedsOneRow);
        QFETCH(bool, deletesCache);
        const SpaceKind& k = kinds()[kind];
        const QStringList first = k.accounts[0], second = k.accounts[1], stranger = k.accounts[2];
        // The other kinds' tables hold a current row each: nothing done here may touch them.
        for (const SpaceKind& other : kinds())
            if (other.table != k.table)
                insertRow(other, {"a", other.accounts[0], "other"});

        QVERIFY(*k.create(m_db, {"a", first, "A"}));
        insertRow(k, {"b", first, "B"});
        insertRow(k, {"c", second, "C"});
        auto ids = k.allIds(m_db);
        QVERIFY2(ids.ok(), why(ids).constData());
        QCOMPARE(*ids, QStringList({"a", "b", "c"}));
        QVERIFY(*k.has(m_db, "b"));
        QVERIFY(!*k.has(m_db, "zz"));
        QVERIFY(*k.exists(m_db, {"x", first, ""}));
        QVERIFY(!*k.exists(m_db, {"x", stranger, ""}));

        QVERIFY(*k.clearCurrent(m_db));
        QCOMPARE(column(k.table, "isCurrent"), QStringList({"0", "0", "0"}));
        for (const SpaceKind& other : kinds())
            if (other.table != k.table)
                QCOMPARE(column(other.table, "isCurrent"), QStringList({"1"}));

        QVERIFY(*k.updateById(m_db, {"c", second, "C2"}));
        QCOMPARE(column(k.table, "name", "c"), QStringList({"C2"}));
        QVERIFY(!*k.updateById(m_db, {"zz", second, "Z"}));
        QVERIFY(*k.updateOwnRow(m_db, {"c", second, "C3"}));
        QCOMPARE(column(k.table, "name", "c"), QStringList({"C3"}));
        // Two rows with one id: both change; the answer depends on the kind.
        insertRow(k, {"c", second, "C"});
        QCOMPARE(*k.updateById(m_db, {"c", second, "C4"}), !updateNeedsOneRow);
        QCOMPARE(column(k.table, "name", "c"), QStringList({"C4", "C4"}));

        // Deleting a space takes every row of its account, and only those.
        QVERIFY(ObjectStores::open("a").ok());
        QVERIFY(*k.remove(m_db, {"a", first, "A"}));
        QCOMPARE(*k.allIds(m_db), QStringList({"c", "c"}));
        QCOMPARE(!ObjectStores::find("a"), deletesCache);
        QVERIFY(!*k.remove(m_db, {"a", first, "A"}));
        for (const SpaceKind& other : kinds())
            if (other.table != k.table)
                QCOMPARE(column(other.table, "id"), QStringList({"a"}));
    }

    void kindSpecificLookups()
    {
        BusinessApplication own = business({"p", {"u1", "h1"}, "Own"});
        own.isPersonal = 1;
        QVERIFY(*m_db.createBusinessApplication(own));
        QVERIFY(*m_db.createBusinessApplication(business({"o", {"u1", "h2"}, "Org"})));
        QCOMPARE(*idsOf(m_db.getAllBusinessPersonalApplications()), QStringList({"p"}));

        QVERIFY(*m_db.createPersonalApplication(personal({"x", {"u1"}, "X"})));
        QVERIFY(*m_db.createPersonalApplication(personal({"y", {"u1"}, "Y"})));
        QVERIFY(*m_db.deletePersonalApplicationFromId("x"));
        QVERIFY(!*m_db.deletePersonalApplicationFromId("x"));
        QCOMPARE(*idsOf(m_db.getAllPersonalApplications()), QStringList({"y"}));

        PelmApplication server = pelm({"s", {"https://s1", "u1"}, "S"});
        server.uid = "uid-1";
        QVERIFY(*m_db.createPelmApplication(server));
        QCOMPARE(*(*m_db.getPelmApplicationFromUid(QString("uid-1")))->id, QString("s"));
        QVERIFY(!*m_db.getPelmApplicationFromUid(std::nullopt));
        // The update by account finds the row by server and user, whatever the id says.
        PelmApplication renamed = pelm({"other-id", {"https://s1", "u1"}, "Renamed"});
        QVERIFY(*m_db.updatePelmApplication(renamed));
        QCOMPARE(*(*m_db.getPelmApplication(QString("other-id")))->name, QString("Renamed"));
        QVERIFY(!*m_db.updatePelmApplication(pelm({"s", {"https://s2", "u1"}, "Nobody"})));
        // The server address update needs the id and the user to match.
        QVERIFY(!*m_db.updatePelmApplicationServerUrl(pelm({"other-id", {"https://s3", "u2"}, "X"})));
        QVERIFY(*m_db.updatePelmApplicationServerUrl(pelm({"other-id", {"https://s3", "u1"}, "X"})));
        QCOMPARE(*(*m_db.getPelmApplication(QString("other-id")))->serverUrl, QString("https://s3"));
    }
};

KORVANE_TEST_MAIN(TestAppDatabaseSpaces)
#include "tst_appdatabasespaces.moc"
