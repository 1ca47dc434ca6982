// The security settings of an entry and the settings of a vault's root with the records they hold
// (permissions of an entry and of a vault, vault variables, documentation templates and style
// sheets): key order, full payloads, failures, what a reading keeps and what the searches compare.
#include "core/EnumTable.h"
#include "records/server/Connection.h"
#include "records/server/SecurityRoot.h"
#include "support/RecordTableTest.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

class TestSecurityRoot : public test::RecordTableTest {
    Q_OBJECT
protected:
    QList<Kind> kinds() const override
    {
        return {
            {"SecurityConnection", test::recordChecks<SecurityConnection>(), "security", 32},
            {"ConnectionPermission", test::recordChecks<ConnectionPermission>(), "connectionpermission", 4},
            {"RootConnection", test::recordChecks<RootConnection>(), "root", 23},
            {"VaultVariable", test::recordChecks<VaultVariable>(), "vaultvariable", 3},
            {"DataSourcePermission", test::recordChecks<DataSourcePermission>(), "datasourcepermission", 6},
            {"HandbookTemplate", test::recordChecks<HandbookTemplate>(), "handbooktemplate", 4},
            {"HandbookStyleSheet", test::recordChecks<HandbookStyleSheet>(), "handbookstylesheet", 3},
            {"Connection", test::recordChecks<Connection>(), {}, 0},
        };
    }

    void failureCases() override
    {
        const int type = RecordError::Type, argument = RecordError::Argument;
        const QString security = QStringLiteral("SecurityConnection"), root = QStringLiteral("RootConnection");
        failure("integer as text", security, R"({"PasswordComplexityCustomMinimumLength":"8"})", type,
                R"(expected a number, found a text at "PasswordComplexityCustomMinimumLength")");
        failure("text as number", security, R"({"PasswordComplexityId":0})", type,
                R"(expected a text, found a number at "PasswordComplexityId")");
        failure("flag as text", security, R"({"IsEmpty":"false"})", type, R"(expected a boolean, found a text at "IsEmpty")");
        failure("cid as number", security, R"({"Cid":1})", type, R"(expected a text, found a number at "Cid")");
        failure("permissions as a map", security, R"({"Permissions":{}})", type,
                R"(expected an array, found an object at "Permissions")");
        failure("permission as a text", security, R"({"Permissions":[null,"admins"]})", type,
                R"(expected an object, found a text at "Permissions[1]")");
        failure("roles as a text", security, R"({"Permissions":[{"Roles":"admins"}]})", type,
                R"(expected an array, found a text at "Permissions[0].Roles")");
        failure("role as a number", security, R"({"Permissions":[{"Roles":["a",5]}]})", type,
                R"(expected a text, found a number at "Permissions[0].Roles[1]")");
        failure("permission flag as a number", security, R"({"Permissions":[{"IsEmpty":0}]})", type,
                R"(expected a boolean, found a number at "Permissions[0].IsEmpty")");
        failure("view role as a boolean", security, R"({"ViewRoles":[true]})", type,
                R"(expected a text, found a boolean at "ViewRoles[0]")");
        failure("authorizer ids as a text", security, R"({"TemporaryAccessAuthorizerIDs":"u-1"})", type,
                R"(expected an array, found a text at "TemporaryAccessAuthorizerIDs")");
        failure("offline mode 4", security, R"({"AllowOffline":4})", argument,
                "`4` is not one of the supported values: 0, 1, 2, 3");
        failure("check-out mode as text", security, R"({"CheckOutMode":"2"})", argument,
                "`2` is not one of the supported values: " + enumCodesText<CheckOutMode>());
        failure("usage days as a real", security, R"({"TimeBasedUsageDays":2.5})", argument,
                "`2.5` is not one of the supported values: " + enumCodesText<TimeBasedConnectionUsageDays>());
        failure("entry right 36", security, R"({"Permissions":[{"Right":1,"Override":3},{"Right":36}]})", argument,
                "`36` is not one of the supported values: " + enumCodesText<SecurityRoleRight>());
        failure("permission override 6", "ConnectionPermission", R"({"Override":6})", argument,
                "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5");

        failure("data version as text", root, R"({"DataVersion":"7"})", type, R"(expected a number, found a text at "DataVersion")");
        failure("password as a boolean", root, R"({"Password":false})", type, R"(expected a text, found a boolean at "Password")");
        failure("style sheets as a map", root, R"({"HandbookStyleSheets":{}})", type,
                R"(expected an array, found an object at "HandbookStyleSheets")");
        failure("variable as a number", root, R"({"Variables":[null,5]})", type,
                R"(expected an object, found a number at "Variables[1]")");
        failure("variable value as a number", root, R"({"Variables":[{"Value":5}]})", type,
                R"(expected a text, found a number at "Variables[0].Value")");
        failure("sort priority as text", root, R"({"HandbookTemplates":[{"SortPriority":"1"}]})", type,
                R"(expected a number, found a text at "HandbookTemplates[0].SortPriority")");
        failure("vault permission default as text", root, R"({"Permissions":[{"DataSourcePermissionDefaultValue":"yes"}]})", type,
                R"(expected a boolean, found a text at "Permissions[0].DataSourcePermissionDefaultValue")");
        failure("vault right 36", root, R"({"Permissions":[{"Right":36}]})", argument,
                "`36` is not one of the supported values: " + enumCodesText<SecurityRoleDataSourceRight>());
        failure("vault permission value 6", root, R"({"Permissions":[{"DataSourcePermissionValue":6}]})", argument,
                "`6` is not one of the supported values: " + enumCodesText<SecurityRoleOverride>());
        failure("template type 3", root, R"({"HandbookTemplateType":3})", argument, "`3` is not one of the supported values: 0, 1, 2");

        // Inside an entry, the failure fails the entry.
        failure("entry: security", "Connection", R"({"Security":{"AllowOffline":9}})", argument,
                "`9` is not one of the supported values: 0, 1, 2, 3");
        failure("entry: root", "Connection", R"({"Root":{"Variables":[1]}})", type,
                R"(expected an object, found a number at "Root.Variables[0]")");
    }

    void writtenCases() override
    {
        const QString security = QStringLiteral("SecurityConnection"), root = QStringLiteral("RootConnection");
        written("integer from a real", security, R"({"PasswordComplexityCustomMinimumLength":8.9})",
                R"("PasswordComplexityCustomMinimumLength":8,)");
        written("negative real toward zero", security, R"({"SelectedDayOfWeek":-8.9})", R"("SelectedDayOfWeek":-8,)");
        written("integral real", root, R"({"DataVersion":7.0})", R"("DataVersion":7,)");
        written("time of day kept as text", security, R"({"TimeBasedUsageStartTime":"25:99 soon"})",
                R"("TimeBasedUsageStartTime":"25:99 soon",)");
        written("absent permission kept", security, R"({"Permissions":[null]})", R"("Permissions":[null],)");
        written("empty permissions stay a list", security, R"({"Permissions":[]})", R"("Permissions":[],)");
        written("permission without roles", security, R"({"Permissions":[{"Right":1,"Override":3}]})",
                R"("Permissions":[{"IsEmpty":null,"Override":3,"Right":1,"Roles":null}],)");
        written("absent variable and a variable", root, R"({"Variables":[null,{"Name":"v"}]})",
                R"("Variables":[null,{"Description":null,"Name":"v","Value":null}]})");
        written("unknown keys after the known", security, R"({"Zeta":{"a":[1]},"Cid":"c","Alpha":null})",
                R"("IsEmpty":null,"Zeta":{"a":[1]},"Alpha":null})");
        written("unknown key of a permission", security, R"({"Permissions":[{"Note":"n","Right":2}]})",
                R"({"IsEmpty":null,"Override":null,"Right":2,"Roles":null,"Note":"n"})");
        written("entry holds its security", "Connection", R"({"Security":{"ViewRoles":["r"]}})",
                R"("ViewOverride":null,"ViewRoles":["r"],"IsEmpty":null})");
    }

    void searchCases() override
    {
        const QString security = QStringLiteral("SecurityConnection"), root = QStringLiteral("RootConnection");
        match("minimum length", security, R"({"PasswordComplexityCustomMinimumLength":12})", "12", true);
        match("minimum upper case", security, R"({"PasswordComplexityCustomMinimumUpperCase":-3})", "-3", true);
        match("template id", security, R"({"PasswordComplexityId":"<<Custom>>"})", "<<custom", true);
        match("permission roles", security, R"({"Permissions":[null,{"Right":1,"Roles":["admins","users"]}]})",
              "[admins, users]", true);
        match("selected day", security, R"({"SelectedDayOfWeek":5})", "5", true);
        match("authorizer ids", security, R"({"TemporaryAccessAuthorizerIDs":["u-1",null]})", "u-1, null", true);
        match("end time", security, R"({"TimeBasedUsageEndTime":"17:30"})", "17:3", true);
        match("start time", security, R"({"TimeBasedUsageStartTime":"08:00"})", "08:0", true);
        match("view roles", security, R"({"ViewRoles":["Auditors"]})", "auditors", true);
        match("permission right and override", security, R"({"Permissions":[{"Right":12,"Override":3,"Roles":[]}]})", "12", false);
        match("enumerations", security, R"({"AllowOffline":3,"RoleOverride":3,"ViewOverride":3,"CheckOutMode":3})", "3", false);
        match("flag", security, R"({"IsEmpty":true})", "true", false);
        match("cid", security, R"({"Cid":"needle"})", "needle", false);
        match("unknown key", security, R"({"Note":"needle"})", "needle", false);
        match("empty query", security, "{}", "", true);
        match("permission alone", "ConnectionPermission", R"({"Roles":["admins","users"]})", "[admins, users]", true);
        match("permission's right", "ConnectionPermission", R"({"Right":35})", "35", false);

        match("data version", root, R"({"DataVersion":7})", "7", true);
        match("domain", root, R"({"Domain":"CORP"})", "corp", true);
        match("default template", root, R"({"HandbookDefaultCustomTemplateID":"t-9"})", "t-9", true);
        match("style sheet data", root, R"({"HandbookStyleSheets":[null,{"Data":"body { }"}]})", "body", true);
        match("style sheet id", root, R"({"HandbookStyleSheets":[{"ID":"s-1"}]})", "s-1", true);
        match("template name", root, R"({"HandbookTemplates":[{"Name":"Runbook"}]})", "runbook", true);
        match("template sort priority", root, R"({"HandbookTemplates":[{"SortPriority":41}]})", "41", true);
        match("vault permission roles", root, R"({"Permissions":[{"Roles":["ops"]}]})", "[ops]", true);
        match("column label", root, R"({"TreeViewCustomField3ColumnLabel":"Rack"})", "rack", true);
        match("user name", root, R"({"UserName":"svc"})", "svc", true);
        match("description", root, R"({"Description":"Main vault"})", "main", true);
        match("variable value", root, R"({"Variables":[null,{"Value":"10.0.0.1"}]})", "10.0.0", true);
        match("variable description", root, R"({"Variables":[{"Description":"gateway"}]})", "gate", true);
        match("password", root, R"({"Password":"needle"})", "needle", false);
        match("protected password", root, R"({"SafePassword":"needle"})", "needle", false);
        match("option", root, R"({"AllowRTF":true})", "true", false);
        match("template type", root, R"({"HandbookTemplateType":2})", "2", false);
        match("vault permission codes", root,
              R"({"Permissions":[{"Right":12,"Override":1,"DataSourcePermissionValue":1,"DataSourcePermissionDefaultValue":true}]})",
              "1", false);
        match("absent variable", root, R"({"Variables":[null]})", "null", false);

        match("entry: security", "Connection", R"({"Security":{"ViewRoles":["auditors"]}})", "auditors", true);
        match("entry: root variable", "Connection", R"({"Root":{"Variables":[{"Value":"needle"}]}})", "needle", true);
        match("entry: root passwords", "Connection", R"({"Root":{"Password":"needle","SafePassword":"needle"}})", "needle", false);
    }

private Q_SLOTS:
    // Values land in their members: codes as the members they name, absent items in place.
    void readsTypedValues()
    {
        const auto security = SecurityConnection::fromJson(
            R"({"Cid":"s","Permissions":[null,{"Right":1,"Override":3,"Roles":["a",null]}],"CheckOutMode":6,"ViewRoles":[]})");
        QVERIFY(security.ok());
        const SecurityConnection& s = security.value();
        QCOMPARE(s.cid, std::optional<QString>(QStringLiteral("s")));
        QCOMPARE(s.permissions->size(), 2);
        QVERIFY(!s.permissions->at(0));
        QCOMPARE(s.permissions->at(1)->right, std::optional(SecurityRoleRight::ViewPassword));
        QCOMPARE(s.permissions->at(1)->override, std::optional(SecurityRoleOverride::Everyone));
        QCOMPARE(*s.permissions->at(1)->roles, (QList<std::optional<QString>>{QStringLiteral("a"), std::nullopt}));
        QCOMPARE(s.checkOutMode, std::optional(CheckOutMode::AutomaticWhenAvailable));
        QVERIFY(s.viewRoles && s.viewRoles->isEmpty());
        QVERIFY(!s.passwordComplexityId);

        const auto root = RootConnection::fromJson(test::recordFixture(QStringLiteral("root_full.json")));
        QVERIFY(root.ok());
        const RootConnection& r = root.value();
        QCOMPARE(r.handbookTemplateType, std::optional(HandbookTemplateType::Custom));
        QCOMPARE(r.safePassword, std::optional<QString>(QStringLiteral("safepassword-13")));
        QCOMPARE(r.variables->size(), 3);
        QVERIFY(!r.variables->at(0));
        QCOMPARE(r.variables->at(1)->value, std::optional<QString>(QStringLiteral("value-x2")));
        QCOMPARE(r.permissions->at(1)->right, std::optional(SecurityRoleDataSourceRight::ManageEntryImages));
        QCOMPARE(r.handbookTemplates->at(2)->sortPriority, std::optional<std::int64_t>(1));
    }

    // The record the password-template check makes for an entry without one: the empty template
    // id, written as the empty text, and null under every other key.
    void defaultTemplateRecord()
    {
        SecurityConnection s;
        s.passwordComplexityId = QString();
        const QStringList keys = test::recordFixtureKeys(QStringLiteral("security_keys.txt"));
        QByteArray expected = test::nullObject(keys);
        expected.replace(R"("PasswordComplexityId":null)", R"("PasswordComplexityId":"")");
        QCOMPARE(s.toJson(), expected);
        QCOMPARE(SecurityConnection::fromJson(expected).value(), s);
    }

    // Copies share nothing: a copy's permissions and variables are its own.
    void copiesShareNothing()
    {
        const RootConnection original = RootConnection::fromJson(test::recordFixture(QStringLiteral("root_full.json"))).value();
        RootConnection copy = original;
        (*copy.variables)[1]->value = QStringLiteral("changed");
        (*copy.permissions)[1]->roles->append(QStringLiteral("more"));
        QCOMPARE(original.variables->at(1)->value, std::optional<QString>(QStringLiteral("value-x2")));
        QCOMPARE(original.permissions->at(1)->roles->size(), 3);
        QVERIFY(!(copy == original));
    }
};

KORVANE_TEST_MAIN(TestSecurityRoot)
#include "tst_securityroot.moc"
