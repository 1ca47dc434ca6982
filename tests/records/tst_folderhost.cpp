// The settings of a folder entry and of a host entry: key order, full payloads, failures, what a
// reading keeps (the misspelt key included), what the searches compare, and the paths other
// layers use to find their protected values.
#include "core/EnumTable.h"
#include "core/JsonPath.h"
#include "records/server/Connection.h"
#include "records/server/FolderHost.h"
#include "support/RecordTableTest.h"
#include "support/TestMain.h"

#include <QJsonDocument>

using namespace korvane;
using namespace korvane::records;

class TestFolderHost : public test::RecordTableTest {
    Q_OBJECT
protected:
    QList<Kind> kinds() const override
    {
        return {
            {"GroupConnection", test::recordChecks<GroupConnection>(), "group", 19},
            {"HostConnection", test::recordChecks<HostConnection>(), "host", 14},
            {"Connection", test::recordChecks<Connection>(), {}, 0},
        };
    }

    void failureCases() override
    {
        const int type = RecordError::Type, argument = RecordError::Argument;
        const QString group = QStringLiteral("GroupConnection"), host = QStringLiteral("HostConnection");
        failure("folder kind 15", group, R"({"GroupType":15})", argument,
                "`15` is not one of the supported values: " + enumCodesText<GroupConnectionType>());
        failure("default action 11", group, R"({"DefaultAction":11})", argument,
                "`11` is not one of the supported values: " + enumCodesText<DefaultEntryAction>());
        failure("data provider 5", group, R"({"DataProviderType":5})", argument, "`5` is not one of the supported values: 0, 1, 2, 3, 4");
        failure("data source -1", group, R"({"DataSourceType":-1})", argument,
                "`-1` is not one of the supported values: 0, 1, 2, 3, 4, 5");
        failure("credential-only flag as text", group, R"({"IsCredendialOnly":"true"})", type,
                R"(expected a boolean, found a text at "IsCredendialOnly")");
        failure("host as number", group, R"({"Host":1})", type, R"(expected a text, found a number at "Host")");
        failure("connection string as a list", group, R"({"ConnectionString":[]})", type,
                R"(expected a text, found an array at "ConnectionString")");
        failure("template ids as a text", host, R"({"TemplateIDList":"t"})", type, R"(expected an array, found a text at "TemplateIDList")");
        failure("template id as a number", host, R"({"TemplateIDList":["t",1]})", type,
                R"(expected a text, found a number at "TemplateIDList[1]")");
        failure("double-click action 2", host, R"({"DoubleClickAction":2})", argument, "`2` is not one of the supported values: 0, 1");
        failure("prompt flag as a number", host, R"({"PromptForHost":1})", type, R"(expected a boolean, found a number at "PromptForHost")");
        failure("IP as a boolean", host, R"({"IP":false})", type, R"(expected a text, found a boolean at "IP")");
        failure("entry: folder kind", "Connection", R"({"GroupDetails":{"GroupType":99}})", argument,
                "`99` is not one of the supported values: " + enumCodesText<GroupConnectionType>());
        failure("entry: template ids", "Connection", R"({"HostDetails":{"TemplateIDList":{}}})", type,
                R"(expected an array, found an object at "HostDetails.TemplateIDList")");
    }

    void writtenCases() override
    {
        const QString group = QStringLiteral("GroupConnection"), host = QStringLiteral("HostConnection");
        // Only the key as spelt is the flag; another spelling is a key of its own, kept at the end.
        written("misspelt key is the flag", group, R"({"IsCredendialOnly":true})", R"("IsCredendialOnly":true,)");
        written("correct spelling is not the flag", group, R"({"IsCredentialOnly":true})", R"("IsCredendialOnly":null,)");
        written("correct spelling is kept", group, R"({"IsCredentialOnly":true})", R"("IsEmpty":null,"IsCredentialOnly":true})");
        written("empty template ids stay a list", host, R"({"TemplateIDList":[]})", R"("TemplateIDList":[],)");
        written("absent template id kept", host, R"({"TemplateIDList":[null,"t"]})", R"("TemplateIDList":[null,"t"],)");
        written("entry holds its folder", "Connection", R"({"GroupDetails":{"GroupType":4,"Cid":"g"}})",
                R"("GroupDetails":{"Cid":"g","ConnectionString":null,)");
    }

    void searchCases() override
    {
        const QString group = QStringLiteral("GroupConnection"), host = QStringLiteral("HostConnection");
        match("advanced parameters", group, R"({"ConnectionStringAdvancedParameters":"Encrypt=yes"})", "encrypt", true);
        match("sub-type", group, R"({"ConnectionSubType":"Datacenter"})", "datacenter", true);
        match("domain", group, R"({"Domain":"CORP"})", "corp", true);
        match("host", group, R"({"Host":"files-01"})", "files", true);
        match("IP", group, R"({"IP":"10.1.2.3"})", "10.1", true);
        match("user name", group, R"({"UserName":"svc"})", "svc", true);
        match("connection string", group, R"({"ConnectionString":"needle"})", "needle", false);
        match("protected connection string", group, R"({"SafeConnectionString":"needle"})", "needle", false);
        match("password", group, R"({"Password":"needle"})", "needle", false);
        match("protected password", group, R"({"SafePassword":"needle"})", "needle", false);
        match("kind and action", group, R"({"GroupType":4,"DefaultAction":4})", "4", false);
        match("flags", group, R"({"IsVirtual":true,"IsCredendialOnly":true})", "true", false);

        match("host's domain", host, R"({"Domain":"CORP"})", "corp", true);
        match("host's host", host, R"({"Host":"web-01"})", "web", true);
        match("host's IP", host, R"({"IP":"fe80::1"})", "fe80", true);
        match("sub-connection", host, R"({"SubConnectionToLaunch":"rdp-main"})", "rdp-m", true);
        match("template ids", host, R"({"TemplateIDList":["t-1",null]})", "[t-1, null]", true);
        match("host's user name", host, R"({"UserName":"admin"})", "admin", true);
        match("host's password", host, R"({"Password":"needle","SafePassword":"needle"})", "needle", false);
        match("double-click action", host, R"({"DoubleClickAction":1})", "1", false);
        match("host's flags", host, R"({"PromptForHost":true,"UseTemplateHost":true})", "true", false);

        match("entry: folder host", "Connection", R"({"GroupDetails":{"Host":"fileserver"}})", "fileserver", true);
        match("entry: host IP", "Connection", R"({"HostDetails":{"IP":"10.9.8.7"}})", "10.9.8.7", true);
        match("entry: host password", "Connection", R"({"HostDetails":{"SafePassword":"needle"}})", "needle", false);
    }

private Q_SLOTS:
    // What the favourites build: a folder with only its kind, written as the kind's code and null
    // under the 18 other keys; read back, the same folder.
    void folderWithOnlyItsKind()
    {
        GroupConnection g;
        g.groupType = GroupConnectionType::Server;
        QByteArray expected = test::nullObject(test::recordFixtureKeys(QStringLiteral("group_keys.txt")));
        expected.replace(R"("GroupType":null)", R"("GroupType":4)");
        QCOMPARE(g.toJson(), expected);
        QCOMPARE(GroupConnection::fromJson(expected).value(), g);
    }

    void readsTypedValues()
    {
        const auto group = GroupConnection::fromJson(test::recordFixture(QStringLiteral("group_full.json")));
        QVERIFY(group.ok());
        QCOMPARE(group.value().groupType, std::optional(GroupConnectionType::Customer));
        QCOMPARE(group.value().dataProviderType, std::optional(ConnectionStringDataProviderType::OleDBDataProvider));
        QCOMPARE(group.value().isCredendialOnly, std::optional(true));
        const auto host = HostConnection::fromJson(test::recordFixture(QStringLiteral("host_full.json")));
        QVERIFY(host.ok());
        QCOMPARE(host.value().doubleClickAction, std::optional(DoubleClickActions::SelectSubConnection));
        QCOMPARE(*host.value().templateIDList,
                 (QList<std::optional<QString>>{QStringLiteral("TemplateIDList-a"), std::nullopt, QStringLiteral("é")}));
    }

    // Other layers find the protected values of a written entry by these paths.
    void protectedValuePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("folder password") << "$.GroupDetails.SafePassword" << "sealed-1";
        QTest::newRow("folder connection string") << "$.GroupDetails.SafeConnectionString" << "sealed-2";
        QTest::newRow("host password") << "$.HostDetails.SafePassword" << "sealed-3";
        QTest::newRow("root password") << "$.Root.SafePassword" << "sealed-4";
    }
    void protectedValuePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        Connection entry;
        GroupConnection& folder = entry.editGroupDetails().emplace();
        folder.safePassword = QStringLiteral("sealed-1");
        folder.safeConnectionString = QStringLiteral("sealed-2");
        entry.editHostDetails().emplace().safePassword = QStringLiteral("sealed-3");
        entry.editRoot().emplace().safePassword = QStringLiteral("sealed-4");
        const QJsonValue written = QJsonDocument::fromJson(entry.toJson()).object();
        const QList<QJsonValue> found = JsonPath::compile(path).value().evaluate(written);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toString(), value);
    }
};

KORVANE_TEST_MAIN(TestFolderHost)
#include "tst_folderhost.moc"
