// The settings of an entry template with its mandatory properties, the typed prompt parameters
// and the play list with its items: key order, full payloads, failures, what a reading keeps
// (any-JSON images, truncated numbers, keys of no known field) and what the searches compare.
#include "core/EnumTable.h"
#include "records/server/Connection.h"
#include "records/server/TemplateSettings.h"
#include "support/RecordTableTest.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

class TestTemplateSettings : public test::RecordTableTest {
    Q_OBJECT
protected:
    QList<Kind> kinds() const override
    {
        return {
            {"TemplateConnection", test::recordChecks<TemplateConnection>(), "template", 18},
            {"MandatoryPropertyEntity", test::recordChecks<MandatoryPropertyEntity>(), "mandatoryproperty", 6},
            {"CustomParameters", test::recordChecks<CustomParameters>(), "customparameters", 22},
            {"ConnectionPlayList", test::recordChecks<ConnectionPlayList>(), "playlist", 10},
            {"ConnectionPlayListItem", test::recordChecks<ConnectionPlayListItem>(), "playlistitem", 5},
            {"Connection", test::recordChecks<Connection>(), {}, 0},
        };
    }

    void failureCases() override
    {
        const int type = RecordError::Type, argument = RecordError::Argument;
        const QString tpl = QStringLiteral("TemplateConnection"), params = QStringLiteral("CustomParameters"),
                      list = QStringLiteral("ConnectionPlayList");
        failure("days as text", tpl, R"({"ExpirationDays":"3"})", type, R"(expected a number, found a text at "ExpirationDays")");
        failure("flag as text", tpl, R"({"UseInAdd":"yes"})", type, R"(expected a boolean, found a text at "UseInAdd")");
        failure("expiration mode 2", tpl, R"({"ExpirationMode":2})", argument, "`2` is not one of the supported values: 0, 1");
        failure("port source 3", tpl, R"({"PortSource":3})", argument, "`3` is not one of the supported values: 0, 1, 2");
        failure("mandatory property as a flag", tpl, R"({"MandatoryProperties":[true]})", type,
                R"(expected an object, found a boolean at "MandatoryProperties[0]")");
        failure("minimum length as text", tpl, R"({"MandatoryProperties":[null,{"MinimumLength":"1"}]})", type,
                R"(expected a number, found a text at "MandatoryProperties[1].MinimumLength")");
        failure("property 32", tpl, R"({"MandatoryProperties":[{"Property":32}]})", argument,
                "`32` is not one of the supported values: " + enumCodesText<MandatoryProperty>());
        failure("permission right 36", tpl, R"({"Permissions":[{"Right":36}]})", argument,
                "`36` is not one of the supported values: " + enumCodesText<SecurityRoleRight>());
        failure("parameter kind 3", params, R"({"Parameter1DataType":3})", argument, "`3` is not one of the supported values: 0, 1, 2");
        failure("prompt flag as a number", params, R"({"PromptForParametersOnOpen":0})", type,
                R"(expected a boolean, found a number at "PromptForParametersOnOpen")");
        failure("protected default as a number", params, R"({"SafeParam3Default":1})", type,
                R"(expected a text, found a number at "SafeParam3Default")");
        failure("item index as text", list, R"({"List":[{"Index":"1"}]})", type, R"(expected a number, found a text at "List[0].Index")");
        failure("item opening mode 30", list, R"({"List":[{"OpenConnectionMode":30}]})", argument,
                "`30` is not one of the supported values: " + enumCodesText<OpenConnectionMode>());
        failure("entry id as a number", list, R"({"ConnectionIDs":["a",1]})", type,
                R"(expected a text, found a number at "ConnectionIDs[1]")");
        failure("macro mode 3", list, R"({"MacroExecutionMode":3})", argument, "`3` is not one of the supported values: 0, 1, 2");
        failure("wait time as text", list, R"({"WaitTime":"2"})", type, R"(expected a number, found a text at "WaitTime")");
        failure("image flag as text", list, R"({"HasImage":"true"})", type, R"(expected a boolean, found a text at "HasImage")");
        failure("items as a map", list, R"({"List":{}})", type, R"(expected an array, found an object at "List")");
        failure("entry: port source", "Connection", R"({"Template":{"PortSource":9}})", argument,
                "`9` is not one of the supported values: 0, 1, 2");
    }

    void writtenCases() override
    {
        const QString list = QStringLiteral("ConnectionPlayList");
        // "Image" is whatever arrived; null is no image.
        written("image as text", list, R"({"Image":"aW1hZ2U="})", R"("Image":"aW1hZ2U=",)");
        written("image as integer", list, R"({"Image":7})", R"("Image":7,)");
        written("image as real", list, R"({"Image":-1.5})", R"("Image":-1.5,)");
        written("image as flag", list, R"({"Image":true})", R"("Image":true,)");
        written("image as list", list, R"({"Image":[1,"x",null,{}]})", R"("Image":[1,"x",null,{}],)");
        written("image as map", list, R"({"Image":{"z":{"k":[]},"a":1}})", R"("Image":{"z":{"k":[]},"a":1},)");
        written("image null", list, R"({"Image":null})", R"("Image":null,)");
        written("wait time from a real", list, R"({"WaitTime":2.5})", R"("WaitTime":2})");
        written("item", list, R"({"List":[null,{"Index":1.9}]})",
                R"("List":[null,{"ConnectionID":null,"DataSourceID":null,"GroupMain":null,"Index":1,"OpenConnectionMode":null}],)");
        // A value key of the second parameter is no field of the record: kept after the known keys.
        written("second parameter's value kept", "CustomParameters", R"({"Parameter2Value":"x","Parameter1Value":"y"})",
                R"("SafeParam5Default":null,"Parameter2Value":"x"})");
        written("absent mandatory property kept", "TemplateConnection", R"({"MandatoryProperties":[null]})",
                R"("MandatoryProperties":[null],)");
        written("months from a real", "TemplateConnection", R"({"ExpirationMonths":-0.5})", R"("ExpirationMonths":0,)");
    }

    void searchCases() override
    {
        const QString tpl = QStringLiteral("TemplateConnection"), params = QStringLiteral("CustomParameters"),
                      list = QStringLiteral("ConnectionPlayList");
        match("description", tpl, R"({"Description":"Linux hosts"})", "linux", true);
        match("entry name", tpl, R"({"EntryName":"SSH"})", "ssh", true);
        match("expiration days", tpl, R"({"ExpirationDays":30})", "30", true);
        match("expiration months", tpl, R"({"ExpirationMonths":6})", "6", true);
        match("folder", tpl, R"({"Folder":"Servers\\Linux"})", "servers\\", true);
        match("maximum length", tpl, R"({"MandatoryProperties":[null,{"MaximumLength":64}]})", "64", true);
        match("maximum length text", tpl, R"({"MandatoryProperties":[{"MaximumLengthDisplayText":"at most"}]})", "at m", true);
        match("minimum length", tpl, R"({"MandatoryProperties":[{"MinimumLength":3}]})", "3", true);
        match("minimum length text", tpl, R"({"MandatoryProperties":[{"MinimumLengthDisplayText":"at least"}]})", "least", true);
        match("property name", tpl, R"({"MandatoryProperties":[{"PropertyName":"Serial"}]})", "serial", true);
        match("permission roles", tpl, R"({"Permissions":[{"Roles":["ops"]}]})", "[ops]", true);
        match("property code", tpl, R"({"MandatoryProperties":[{"Property":27}]})", "27", false);
        match("modes", tpl, R"({"ExpirationMode":1,"PortSource":1})", "1", false);
        match("flags", tpl, R"({"UseInAdd":true,"IsEmpty":true})", "true", false);
        match("cid", tpl, R"({"Cid":"needle"})", "needle", false);

        match("first label", params, R"({"Parameter1Label":"Ticket"})", "ticket", true);
        match("first value", params, R"({"Parameter1Value":"INC-42"})", "inc-4", true);
        match("second label", params, R"({"Parameter2Label":"Zone"})", "zone", true);
        match("third label", params, R"({"Parameter3Label":"Rack"})", "rack", true);
        match("fourth label", params, R"({"Parameter4Label":"Row"})", "row", true);
        match("fifth label", params, R"({"Parameter5Label":"Slot"})", "slot", true);
        match("default values", params,
              R"({"Parameter1DefaultValue":"needle","Parameter2DefaultValue":"needle","Parameter3DefaultValue":"needle","Parameter4DefaultValue":"needle","Parameter5DefaultValue":"needle"})",
              "needle", false);
        match("protected defaults", params,
              R"({"SafeParam1Default":"needle","SafeParam2Default":"needle","SafeParam3Default":"needle","SafeParam4Default":"needle","SafeParam5Default":"needle"})",
              "needle", false);
        match("second parameter's value", params, R"({"Parameter2Value":"needle"})", "needle", false);
        match("kind and prompt flag", params, R"({"Parameter1DataType":2,"PromptForParametersOnOpen":true})", "2", false);

        match("entry ids", list, R"({"ConnectionIDs":["c-1",null]})", "[c-1, null]", true);
        match("play list description", list, R"({"Description":"Morning"})", "morn", true);
        match("image digest", list, R"({"ImageMD5":"d41d8cd9"})", "d41d", true);
        match("image name", list, R"({"ImageName":"sun.png"})", "sun", true);
        match("item entry id", list, R"({"List":[null,{"ConnectionID":"c-7"}]})", "c-7", true);
        match("item data source", list, R"({"List":[{"DataSourceID":"ds-2"}]})", "ds-2", true);
        match("item folder", list, R"({"List":[{"GroupMain":"Servers"}]})", "servers", true);
        match("item index", list, R"({"List":[{"Index":17}]})", "17", true);
        match("name", list, R"({"Name":"Start of day"})", "start", true);
        match("wait time", list, R"({"WaitTime":45})", "45", true);
        match("image", list, R"({"Image":"needle"})", "needle", false);
        match("play list codes", list, R"({"MacroExecutionMode":2,"List":[{"OpenConnectionMode":2}],"HasImage":true})", "2", false);
        match("item alone", "ConnectionPlayListItem", R"({"GroupMain":"Servers"})", "serv", true);

        match("entry: template folder", "Connection", R"({"Template":{"Folder":"Linux"}})", "linux", true);
        match("entry: mandatory property", "Connection", R"({"Template":{"MandatoryProperties":[{"PropertyName":"Serial"}]}})",
              "serial", true);
    }

private Q_SLOTS:
    void readsTypedValues()
    {
        const auto tpl = TemplateConnection::fromJson(test::recordFixture(QStringLiteral("template_full.json")));
        QVERIFY(tpl.ok());
        const TemplateConnection& t = tpl.value();
        QCOMPARE(t.expirationMode, std::optional(TemplateExpirationMode::ExpiresIn));
        QCOMPARE(t.portSource, std::optional(TemplatePortSource::EntryPort));
        QCOMPARE(t.mandatoryProperties->size(), 3);
        QVERIFY(!t.mandatoryProperties->at(0));
        QCOMPARE(t.mandatoryProperties->at(1)->property, std::optional(MandatoryProperty::DocumentationUrl));
        QCOMPARE(t.permissions->at(1)->right, std::optional(SecurityRoleRight::Sealed));

        const auto list = ConnectionPlayList::fromJson(test::recordFixture(QStringLiteral("playlist_full.json")));
        QVERIFY(list.ok());
        const ConnectionPlayList& p = list.value();
        QCOMPARE(p.image->json, QByteArray(R"({"b":[1,2.5,"x",null],"a":{"deep":true}})"));
        QCOMPARE(p.list->at(1)->openConnectionMode, std::optional(OpenConnectionMode::Add));
        QCOMPARE(p.macroExecutionMode, std::optional(MacroExecutionMode::Local));
        QCOMPARE(p.waitTime, std::optional<std::int64_t>(9007199254740993));

        const auto params = CustomParameters::fromJson(test::recordFixture(QStringLiteral("customparameters_full.json")));
        QVERIFY(params.ok());
        QCOMPARE(params.value().parameter5DataType, std::optional(CmdParamDataType::Text));
        QCOMPARE(params.value().safeParam5Default, std::optional<QString>(QStringLiteral("safeparam5default-21")));
    }
};

KORVANE_TEST_MAIN(TestTemplateSettings)
#include "tst_templatesettings.moc"
