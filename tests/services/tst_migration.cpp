#include "services/MigrateService.h"
#include "support/TestMain.h"

#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;

namespace {

DecryptedEntry entry(const QString& id, std::int64_t version)
{
    DecryptedEntry e;
    e.id = id;
    EntryMetaData meta;
    meta.vaultVersion = version;
    meta.sensitiveKey = QString::fromLatin1(QByteArray("sensitive-key-bytes").toBase64());
    e.metadata = meta;
    Connection c;
    c.setMetaInformation(ConnectionMetaInformation());
    e.connection = c;
    return e;
}

Vault vaultAt(std::int64_t version)
{
    Vault v;
    v.id = "v";
    v.version = version;
    return v;
}

} // namespace

class TestMigration : public QObject {
    Q_OBJECT
    QList<QList<Entry>> m_sent;
    int m_updates = 0;
    bool m_serverAnswers = true;
    bool m_serverEntriesOpen = true;
    QList<QByteArray> m_sealed;

    MigrateService service()
    {
        MigrateService::Services s;
        s.getAllEntryRoles = []() -> QCoro::Task<QList<EntryRole>> {
            EntryRole reader;
            reader.id = "reader-role";
            EntryPermission p;
            p.viewEntries = true;
            reader.permission = p;
            QList<EntryRole> roles = {reader};
            co_return QList<EntryRole>(roles);
        };
        s.canEditEntry = [](AuthenticatedUser, Vault, DecryptedEntry e) -> QCoro::Task<bool> { co_return e.id != QString("locked"); };
        s.encryptEntry = [](const DecryptedEntry& e) { return std::optional<QString>(QString("sealed-payload-of-" + *e.id)); };
        s.migrateEntries = [this](Vault v, QList<Entry> entries) -> QCoro::Task<std::optional<MigrateResult>> {
            m_sent.append(entries);
            if (!m_serverAnswers)
                co_return std::optional<MigrateResult>();
            MigrateResult r;
            r.vault = v;
            r.inserted = entries;
            co_return std::optional<MigrateResult>(r);
        };
        s.buildEntryWithDecryptedData = [this](Entry e, QByteArray) -> QCoro::Task<std::optional<DecryptedEntry>> {
            if (!m_serverEntriesOpen)
                co_return std::optional<DecryptedEntry>();
            DecryptedEntry d;
            d.id = e.id;
            d.metadata = e.metadata;
            d.data = QString("from server");
            co_return std::optional<DecryptedEntry>(d);
        };
        s.updateVault = [this](Vault) -> QCoro::Task<void> {
            ++m_updates;
            co_return;
        };
        s.encryptDataBytes = [this](const QByteArray& plain, const QByteArray& key) -> std::optional<QByteArray> {
            if (key != "sensitive-key-bytes")
                return std::nullopt;
            m_sealed.append(plain);
            return "enc:" + plain;
        };
        s.writeSecurePasswordOrSensitive = [](const QString& base64, int kind) -> QString { return "safe" + QString::number(kind) + ":" + base64; };
        s.getEncryptionKey = [] { return std::optional<QByteArray>("data-key"); };
        return MigrateService(s);
    }

    MigrateService::Outcome migrate(QList<DecryptedEntry> entries, Vault vault, std::function<void(int)> progress = {})
    {
        AuthenticatedUser user;
        user.id = "me";
        auto task = service().migrateVaultToLatest(entries, vault, user, progress);
        return *QCoro::waitFor(task);
    }

private Q_SLOTS:
    void init()
    {
        m_sent.clear();
        m_updates = 0;
        m_serverAnswers = true;
        m_serverEntriesOpen = true;
        m_sealed.clear();
    }

    void noVaultNoResult()
    {
        auto task = service().migrateVaultToLatest({}, std::nullopt, std::nullopt);
        QVERIFY(!QCoro::waitFor(task));
    }

    void olderVaultIsSentEvenWithoutEntries()
    {
        const auto outcome = migrate({}, vaultAt(4));
        QVERIFY(outcome.isMigrated);
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(*outcome.vault.version, 5);
        QCOMPARE(m_updates, 1);
    }

    void latestVaultIsLeftAlone()
    {
        const auto outcome = migrate({entry("a", 6), entry("b", 6)}, vaultAt(6));
        QVERIFY(!outcome.isMigrated);
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(m_updates, 0);
    }

    void oldEntryGoesThroughBothSteps()
    {
        DecryptedEntry e = entry("a", 3);
        EntryPermissions permissions;
        EntryPermissionRole reader;
        reader.viewEntries = true;
        OrderedMap<EntryPermissionRole> users;
        users.insert("u1", reader);
        permissions.users = users;
        e.metadata->permissions = permissions;
        QList<int> progress;
        const auto outcome = migrate({e, entry("locked", 3)}, vaultAt(5), [&](int p) { progress.append(p); });
        QCOMPARE(progress, QList<int>({0, 50}));
        QCOMPARE(m_sent.first().size(), 1);
        const Entry& sent = m_sent.first().first();
        QCOMPARE(*sent.metadata->vaultVersion, 6);
        QCOMPARE(*sent.data, QString("sealed-payload-of-a"));
        // viewEntries gave viewSensitive; the role now names the entry role it equals.
        const EntryPermissionRole* role = sent.metadata->permissions->users->find("u1");
        QVERIFY(role->viewSensitive == std::optional<bool>(true));
        QCOMPARE(outcome.decryptedEntries.size(), 2);
        QCOMPARE(*outcome.decryptedEntries.first().data, QString("from server"));
    }

    void hiddenCustomFieldsAreSealed()
    {
        DecryptedEntry e = entry("a", 5);
        ConnectionMetaInformation& meta = *e.connection->editMetaInformation();
        meta.setCustomField1Hidden(true);
        meta.setCustomField1Value(QString::fromUtf8("Zürich – 東京 🔑"));
        meta.setCustomField2Hidden(true);
        meta.setCustomField2Value("plain");
        meta.setSafeCustomField2ValueSensitive("already sealed");
        CustomFieldEntity typedHidden;
        typedHidden.customFieldType = CustomFieldType::Hidden;
        typedHidden.customFieldHidden = false;
        typedHidden.customFieldValue = "x";
        CustomFieldEntity flaggedHidden;
        flaggedHidden.customFieldType = CustomFieldType::Text;
        flaggedHidden.customFieldHidden = true;
        meta.setCustomFieldEntities(QList<Nested<CustomFieldEntity>>{typedHidden, flaggedHidden});
        m_serverEntriesOpen = false; // the migrated copies stay in the list
        const auto outcome = migrate({e}, vaultAt(5));
        const ConnectionMetaInformation& after = *outcome.decryptedEntries.first().connection->metaInformation();
        // Sealed as UTF-8, then emptied.
        QCOMPARE(m_sealed.first(), QString::fromUtf8("Zürich – 東京 🔑").toUtf8());
        QCOMPARE(*after.customField1Value(), QString(""));
        QVERIFY(after.safeCustomField1ValueSensitive()->startsWith("safe0:"));
        QCOMPARE(*after.customField2Value(), QString("plain"));
        QCOMPARE(*after.safeCustomField2ValueSensitive(), QString("already sealed"));
        QVERIFY(after.customFieldEntities()->at(0)->customFieldHidden == std::optional<bool>(true));
        QVERIFY(after.customFieldEntities()->at(0)->safeCustomFieldValueSensitive);
        QCOMPARE(after.customFieldEntities()->at(1)->customFieldType, std::optional(CustomFieldType::Hidden));
    }

    void noKeyKeepsThePlainValue()
    {
        DecryptedEntry e = entry("a", 5);
        e.metadata->sensitiveKey = QString::fromLatin1(QByteArray("wrong").toBase64());
        e.connection->editMetaInformation()->setCustomField1Hidden(true);
        e.connection->editMetaInformation()->setCustomField1Value("keep me");
        m_serverEntriesOpen = false;
        const auto outcome = migrate({e}, vaultAt(5));
        QCOMPARE(*outcome.decryptedEntries.first().connection->metaInformation()->customField1Value(), QString("keep me"));
        QVERIFY(!outcome.decryptedEntries.first().connection->metaInformation()->safeCustomField1ValueSensitive());
    }

    void unansweredMigrationChangesNothing()
    {
        m_serverAnswers = false;
        DecryptedEntry e = entry("a", 5);
        e.connection->editMetaInformation()->setCustomField1Hidden(true);
        e.connection->editMetaInformation()->setCustomField1Value("secret");
        const auto outcome = migrate({e}, vaultAt(4));
        QVERIFY(!outcome.isMigrated);
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(*outcome.vault.version, 4);
        QCOMPARE(*outcome.decryptedEntries.first().metadata->vaultVersion, 5);
        QCOMPARE(*outcome.decryptedEntries.first().connection->metaInformation()->customField1Value(), QString("secret"));
        QCOMPARE(m_updates, 0);
    }
};

KORVANE_TEST_MAIN(TestMigration)
#include "tst_migration.moc"
