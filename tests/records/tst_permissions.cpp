// The permission merges and role tests, as tables of cases.
#include "records/cloud/EntryPermission.h"
#include "records/cloud/PermissionRules.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

using Flag = std::optional<bool>;

// A set written as one character per flag in declaration order: t true, f false, u unset.
Flag flagOf(QChar c) { return c == u't' ? Flag(true) : c == u'f' ? Flag(false) : Flag(); }
QChar charOf(const Flag& f) { return f ? (*f ? u't' : u'f') : u'u'; }

// The 23 vault flags' JSON keys, in declaration order.
const QStringList kVaultKeys = {
    "viewVault", "manageVault", "addEntries", "editEntries", "deleteEntries", "restoreEntries", "executeEntries",
    "viewPassword", "viewPasswordHistory", "clearHistory", "manageAttachments", "manageDocumentation", "viewEntryLogs",
    "viewEntryHistory", "viewActivityLogs", "viewDeletedEntries", "exportEntries", "temporaryAccessApprover",
    "viewSensitiveHistory", "viewSensitive", "forceCheckin", "approveCheckout", "viewEntries"};

// Sets travel through JSON here, so the tests do not restate the field lists of the code.
VaultPermission vaultSet(const QString& flags)
{
    QByteArray json = "{";
    for (int i = 0; i < kVaultKeys.size(); ++i)
        if (flags[i] != u'u')
            json += (json.size() > 1 ? "," : "") + ('"' + kVaultKeys[i] + "\":" + (flags[i] == u't' ? "true" : "false")).toUtf8();
    json += '}';
    // Keys left out read as false: JSON never leaves a flag unset; the tests unset flags in code.
    return VaultPermission::fromJson(json).value();
}

QString vaultFlags(const VaultPermission& set)
{
    const QByteArray json = set.toJson();
    QString out;
    for (const QString& key : kVaultKeys) {
        const qsizetype at = json.indexOf(QByteArray('"' + key.toUtf8() + "\":"));
        const QByteArray rest = json.mid(at + key.size() + 3, 4);
        out += rest.startsWith("true") ? u't' : rest.startsWith("fals") ? u'f' : u'u';
    }
    return out;
}

QString repeat(QChar c, int n) { return QString(n, c); }

// A set from a flags string that may leave viewVault or manageVault unset (JSON cannot).
VaultPermission withUnset(const QString& flags)
{
    VaultPermission set = vaultSet(QString(flags).replace(u'u', u'f'));
    if (flags.contains(u'u')) {
        const QString key = kVaultKeys[flags.indexOf(u'u')];
        if (key == QLatin1String("viewVault"))
            set.viewVault.reset();
        else
            set.manageVault.reset();
    }
    return set;
}
QString withFlag(QString flags, const QString& key, QChar value)
{
    flags[kVaultKeys.indexOf(key)] = value;
    return flags;
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mergeTemporaryPermission_data()
    {
        QTest::addColumn<QByteArray>("aggregated"); // the aggregated set's JSON
        QTest::addColumn<QByteArray>("grant");      // the viewPassword grant's JSON, or empty for none
        QTest::addColumn<bool>("expected");
        QTest::newRow("live grant adds") << QByteArray(R"({"viewPassword":false})") << QByteArray(R"({"expireInMinutes":1,"value":true})") << true;
        QTest::newRow("zero minutes") << QByteArray("{}") << QByteArray(R"({"expireInMinutes":0,"value":true})") << false;
        QTest::newRow("negative minutes") << QByteArray("{}") << QByteArray(R"({"expireInMinutes":-5,"value":true})") << false;
        QTest::newRow("no minutes") << QByteArray("{}") << QByteArray(R"({"value":true})") << false;
        QTest::newRow("0.9 minutes is 0") << QByteArray("{}") << QByteArray(R"({"expireInMinutes":0.9,"value":true})") << false;
        QTest::newRow("1.5 minutes is 1") << QByteArray("{}") << QByteArray(R"({"expireInMinutes":1.5,"value":true})") << true;
        QTest::newRow("no value") << QByteArray("{}") << QByteArray(R"({"expireInMinutes":30})") << false;
        QTest::newRow("false grant") << QByteArray("{}") << QByteArray(R"({"expireInMinutes":10,"value":false})") << false;
        QTest::newRow("false grant takes nothing") << QByteArray(R"({"viewPassword":true})")
                                                   << QByteArray(R"({"expireInMinutes":10,"value":false})") << true;
        QTest::newRow("no grant") << QByteArray("{}") << QByteArray() << false;
        QTest::newRow("expired grant keeps a right") << QByteArray(R"({"viewPassword":true})")
                                                     << QByteArray(R"({"expireInMinutes":0,"value":true})") << true;
    }
    void mergeTemporaryPermission()
    {
        QFETCH(QByteArray, aggregated);
        QFETCH(QByteArray, grant);
        QFETCH(bool, expected);
        const EntryPermission set = EntryPermission::fromJson(aggregated).value();
        const auto temporary =
            EntryTemporaryPermission::fromJson(grant.isEmpty() ? QByteArray("{}") : QByteArray("{\"viewPassword\":" + grant + "}")).value();
        const EntryPermission merged = set.mergeTemporaryPermission(temporary);
        QCOMPARE(merged.viewPassword, Flag(expected));
        QCOMPARE(merged.viewEntries, Flag(false));
    }

    void mergeTemporaryNeverLeavesUnset()
    {
        EntryPermission set; // every flag unset
        EntryTemporaryPermission temporary;
        temporary.viewEntries = ExpireBool{10, true};
        const EntryPermission merged = set.mergeTemporaryPermission(temporary);
        QCOMPARE(merged.viewEntries, Flag(true));
        QVERIFY(merged.isEquals(EntryPermission::fromJson(R"({"viewEntries":true})").value()));
        QVERIFY(merged.allows(EntryPermissionType::ViewEntries));
        QVERIFY(!merged.allows(EntryPermissionType::ViewPassword));
    }

    void mergeVaultPermission_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("vault"); // flags string, or empty for no vault set
        QTest::addColumn<QByteArray>("expectedTrue"); // the entry flags expected true, comma separated
        QTest::newRow("vault-only flags play no part")
            << QByteArray("{}") << withFlag(withFlag(repeat(u'f', 23), "viewVault", u't'), "exportEntries", u't') << QByteArray();
        QTest::newRow("vault completes") << QByteArray("{}") << withFlag(repeat(u'f', 23), "addEntries", u't') << QByteArray("addEntries");
        QTest::newRow("entry right kept") << QByteArray(R"({"viewSensitive":true})") << repeat(u'f', 23) << QByteArray("viewSensitive");
        QTest::newRow("same-named flags") << QByteArray("{}")
                                          << withFlag(withFlag(repeat(u'f', 23), "viewEntries", u't'), "temporaryAccessApprover", u't')
                                          << QByteArray("viewEntries,temporaryAccessApprover");
        QTest::newRow("no vault set grants nothing more") << QByteArray(R"({"forceCheckin":true})") << QString() << QByteArray("forceCheckin");
        QTest::newRow("unset vault flag grants nothing") << QByteArray("{}") << withFlag(repeat(u'f', 23), "addEntries", u'u') << QByteArray();
    }
    void mergeVaultPermission()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, vault);
        QFETCH(QByteArray, expectedTrue);
        const EntryPermission set = EntryPermission::fromJson(entry).value();
        std::optional<VaultPermission> vaultPermission;
        if (!vault.isEmpty()) {
            vaultPermission = vaultSet(vault);
            if (vault.contains(u'u'))
                vaultPermission->addEntries.reset();
        }
        QByteArray expected = "{";
        for (const QByteArray& key : expectedTrue.split(','))
            if (!key.isEmpty())
                expected += (expected.size() > 1 ? "," : "") + ('"' + key + "\":true");
        expected += '}';
        QVERIFY(set.mergeVaultPermission(vaultPermission).isEquals(EntryPermission::fromJson(expected).value()));
    }

    void isEquals()
    {
        const EntryPermission allFalse = EntryPermission::empty();
        QVERIFY(allFalse.isEquals(allFalse));
        EntryPermission oneUnset = allFalse;
        oneUnset.approveCheckout.reset();
        QVERIFY(!allFalse.isEquals(oneUnset));
        QVERIFY(!allFalse.isEquals(EntryPermission::admin()));
        QVERIFY(EntryPermission::fromJson("{}").value().isEquals(allFalse));
    }

    void vaultMerge_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        const QString f = repeat(u'f', 23), t = repeat(u't', 23);
        QTest::newRow("false, true") << f << t << t;
        QTest::newRow("true, false") << t << f << t;
        QTest::newRow("false, false") << f << f << f;
        QTest::newRow("mixed") << withFlag(f, "viewVault", u't') << withFlag(f, "viewEntries", u't')
                               << withFlag(withFlag(f, "viewVault", u't'), "viewEntries", u't');
        QTest::newRow("second unset where first true") << t << withFlag(f, "manageVault", u'u') << t;
        QTest::newRow("second unset read") << f << withFlag(f, "manageVault", u'u') << QString();
        QTest::newRow("first unset") << withFlag(t, "viewVault", u'u') << t << QString();
    }
    void vaultMerge()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        const auto merged = VaultPermission::merge(withUnset(first), withUnset(second));
        if (expected.isEmpty()) {
            QVERIFY(!merged.ok());
            return;
        }
        QVERIFY(merged.ok());
        QCOMPARE(vaultFlags(merged.value()), expected);
    }

    void tripleMerge_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("expected"); // empty: the merge fails
        const QString f = repeat(u'f', 23), t = repeat(u't', 23);
        const QString third = withFlag(withFlag(f, "viewVault", u't'), "exportEntries", u't');
        QTest::newRow("each adds") << f << withFlag(f, "viewPassword", u't') << third
                                   << withFlag(third, "viewPassword", u't');
        QTest::newRow("all false") << f << f << f << f;
        QTest::newRow("role unset where first true") << t << withFlag(f, "manageVault", u'u') << f << t;
        QTest::newRow("role unset read") << f << withFlag(f, "manageVault", u'u') << t << QString();
        QTest::newRow("third unset where role true") << f << t << withFlag(f, "viewVault", u'u') << t;
        QTest::newRow("third unset read") << f << f << withFlag(f, "viewVault", u'u') << QString();
    }
    void tripleMerge()
    {
        QFETCH(QString, first);
        QFETCH(QString, role);
        QFETCH(QString, third);
        QFETCH(QString, expected);
        const auto merged = VaultPermission::tripleMerge(withUnset(first), withUnset(role), withUnset(third));
        QCOMPARE(merged.ok(), !expected.isEmpty());
        if (merged.ok())
            QCOMPARE(vaultFlags(merged.value()), expected);
    }

    void roleFromSet()
    {
        const auto role = VaultPermissionRole::fromVaultPermission(QStringLiteral("r-1"), VaultPermission::admin());
        QCOMPARE(role.roleId, std::optional<QString>(QStringLiteral("r-1")));
        QCOMPARE(vaultFlags(role), withFlag(withFlag(repeat(u't', 23), "forceCheckin", u'f'), "approveCheckout", u'f'));
        const auto copied = EntryPermissionRole::fromEntryPermission(QStringLiteral("e"), EntryPermission());
        QVERIFY(!copied.viewEntries); // an unset flag stays unset
        QVERIFY(EntryPermissionRole::fromEntryPermission({}, EntryPermission::admin()).isEquals(EntryPermission::admin()));
    }

    void roleTests_data()
    {
        QTest::addColumn<QStringList>("trueFlags");
        QTest::addColumn<bool>("isOperator");
        QTest::addColumn<bool>("isContributor");
        QTest::addColumn<bool>("isManager");
        const QStringList contributor = {"addEntries", "editEntries", "deleteEntries", "viewPassword", "viewPasswordHistory",
                                         "manageAttachments", "manageDocumentation", "viewEntryLogs", "viewEntryHistory"};
        const QStringList manager = {"clearHistory", "manageVault", "viewActivityLogs", "viewDeletedEntries", "restoreEntries", "exportEntries"};
        QTest::newRow("nothing") << QStringList() << false << false << false;
        QTest::newRow("execute without view") << QStringList{"executeEntries"} << false << false << false;
        QTest::newRow("operator") << QStringList{"executeEntries", "viewVault"} << true << false << false;
        QTest::newRow("contributor flags without view") << (contributor + QStringList{"executeEntries"}) << false << false << false;
        QTest::newRow("contributor") << (contributor + QStringList{"executeEntries", "viewVault"}) << true << true << false;
        QTest::newRow("manager") << (contributor + manager + QStringList{"executeEntries", "viewVault"}) << true << true << true;
        QTest::newRow("manager flags only") << (manager + QStringList{"executeEntries", "viewVault"}) << true << false << false;
    }
    void roleTests()
    {
        QFETCH(QStringList, trueFlags);
        QFETCH(bool, isOperator);
        QFETCH(bool, isContributor);
        QFETCH(bool, isManager);
        QString flags = repeat(u'f', 23);
        for (const QString& key : trueFlags)
            flags = withFlag(flags, key, u't');
        VaultPermissionRole role;
        static_cast<VaultPermission&>(role) = vaultSet(flags);
        QCOMPARE(role.isVaultOperator(), isOperator);
        QCOMPARE(role.isVaultContributor(), isContributor);
        QCOMPARE(role.isVaultManager(), isManager);
    }

    void adminPermission_data()
    {
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("expected");
        const QByteArray inBoth = R"([{"id":"g-1","userIds":["u"]},{"id":"g-2","userIds":["u"]}])";
        QTest::newRow("own set") << QByteArray(R"({"users":{"u":{"releaseLock":true}}})") << QByteArray("[]") << "u" << true;
        QTest::newRow("only shared images") << QByteArray(R"({"users":{"u":{"manageGlobalImages":true}}})") << QByteArray("[]") << "u" << false;
        QTest::newRow("own empty set hides groups")
            << QByteArray(R"({"users":{"u":{}},"groups":{"g-1":{"addVaults":true}}})") << QByteArray(R"([{"id":"g-1","userIds":["u"]}])")
            << "u" << false;
        QTest::newRow("first group has no set")
            << QByteArray(R"({"groups":{"g-2":{"manageUsersGroups":true}}})") << inBoth << "u" << false;
        QTest::newRow("first group grants")
            << QByteArray(R"({"groups":{"g-2":{"manageUsersGroups":true}}})")
            << QByteArray(R"([{"id":"g-2","userIds":["u"]},{"id":"g-1","userIds":["u"]}])") << "u" << true;
        QTest::newRow("no group") << QByteArray(R"({"groups":{"g-1":{"addVaults":true}}})") << QByteArray("[]") << "u" << false;
        QTest::newRow("no user id") << QByteArray(R"({"users":{"":{"addVaults":true}}})") << QByteArray("[]") << QString() << false;
        QTest::newRow("not a member") << QByteArray(R"({"groups":{"g-1":{"addVaults":true}}})")
                                      << QByteArray(R"([{"id":"g-1","userIds":[null,"v"]}])") << "u" << false;
    }
    void adminPermission()
    {
        QFETCH(QByteArray, permissions);
        QFETCH(QByteArray, groups);
        QFETCH(QString, userId);
        QFETCH(bool, expected);
        const auto set = SystemPermissions::fromJson(permissions).value();
        const auto list = Group::listFromJson(groups).value();
        const std::optional<QString> id = userId.isNull() ? std::nullopt : std::optional<QString>(userId);
        QCOMPARE(userHasAtLeastOneAdminPermission(set, id, list), expected);
    }
};

KORVANE_TEST_MAIN(TestPermissions)
#include "tst_permissions.moc"
