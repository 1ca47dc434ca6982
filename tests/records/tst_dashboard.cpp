// Dashboard layouts and their widget configurations: writer key order, a full layout through
// reading and writing, how numbers and codes are read, and the read failures with their codes.
#include "records/RecordRegistry.h"
#include "records/server/Dashboard.h"
#include "support/JsonKeys.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

DashboardWidgetConfiguration configuration(std::optional<QString> id, std::optional<std::int64_t> position,
                                           std::optional<DashboardWidgetVisibility> visibility)
{
    DashboardWidgetConfiguration c;
    c.id = std::move(id);
    c.position = position;
    c.visibility = visibility;
    return c;
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing set: the layout writes its eight keys and a configuration its five, all null, in
    // the writer's order.
    void emptyRecordsWriteEveryKeyInOrder()
    {
        const QStringList layout = test::recordFixtureKeys(QStringLiteral("dashboardwidgetvaultlayout_keys.txt"));
        const QStringList widget = test::recordFixtureKeys(QStringLiteral("dashboardwidgetconfiguration_keys.txt"));
        QCOMPARE(layout.size(), 8);
        QCOMPARE(widget.size(), 5);
        QCOMPARE(test::emptyWritesMismatch<DashboardWidgetVaultLayout>(layout), QString());
        QCOMPARE(test::emptyWritesMismatch<DashboardWidgetConfiguration>(widget), QString());
    }

    // A full layout read and written again gives the same text: widgets in the list's order with
    // an absent one kept in place, codes, the largest position, unknown keys after the known ones
    // at both levels.
    void fullLayoutRoundTrip()
    {
        const QByteArray in = test::recordFixture(QStringLiteral("dashboard_full.json"));
        const auto read = DashboardWidgetVaultLayout::fromJson(in);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        const DashboardWidgetVaultLayout& layout = read.value();
        const QByteArray out = layout.toJson();
        QCOMPARE(out, in);
        QCOMPARE(test::keysInOrder(out), test::recordFixtureKeys(QStringLiteral("dashboardwidgetvaultlayout_keys.txt")) + QStringList({"SyncedAt", "Columns"}));

        QCOMPARE(layout.serializationMode, std::optional(SerializationMode::ReGuid));
        QCOMPARE(layout.vaultID, std::optional<QString>(QStringLiteral("00000000-0000-0000-0000-000000910ba1")));
        QCOMPARE(layout.modifiedOffline, std::optional(true));
        QCOMPARE(layout.version, std::optional<std::int64_t>(12));
        const auto& widgets = *layout.dashboardWidgetConfigurations;
        QCOMPARE(widgets.size(), 4);
        QVERIFY(!widgets.at(1));
        QCOMPARE(widgets.at(0)->visibility, std::optional(DashboardWidgetVisibility::IfNotEmpty));
        QCOMPARE(widgets.at(0)->position, std::optional<std::int64_t>(-3));
        QCOMPARE(widgets.at(0)->extras.size(), 2);
        QCOMPARE(*widgets.at(2), configuration(QStringLiteral("0d9a6f62-73b4-4e8f-a1c2-b3d4e5f60718"), 1, DashboardWidgetVisibility::Default));
        QCOMPARE(widgets.at(3)->position, std::optional<std::int64_t>(std::numeric_limits<std::int64_t>::max()));
        QCOMPARE(widgets.at(3)->visibility, std::optional(DashboardWidgetVisibility::Never));

        QCOMPARE(DashboardWidgetVaultLayout::fromJson(out).value(), layout);
    }

    // How a configuration reads what it is given: integers keep the integer part of any number,
    // codes compare by value (3.0 is 3), null is absent.
    void configurationReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("position 2.9") << QByteArray(R"({"Position":2.9})")
                                      << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":2,"Version":null,"Visibility":null})");
        QTest::newRow("position -2.9") << QByteArray(R"({"Position":-2.9})")
                                       << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":-2,"Version":null,"Visibility":null})");
        QTest::newRow("version 1e3") << QByteArray(R"({"Version":1e3})")
                                     << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":null,"Version":1000,"Visibility":null})");
        QTest::newRow("visibility 3") << QByteArray(R"({"Visibility":3})")
                                      << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":null,"Version":null,"Visibility":3})");
        QTest::newRow("visibility 3.0") << QByteArray(R"({"Visibility":3.0})")
                                        << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":null,"Version":null,"Visibility":3})");
        QTest::newRow("all null") << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":null,"Version":null,"Visibility":null})")
                                  << QByteArray(R"({"BeginGroup":null,"ID":null,"Position":null,"Version":null,"Visibility":null})");
        QTest::newRow("keys in another order")
            << QByteArray(R"({"Visibility":1,"ID":"w","BeginGroup":false})")
            << QByteArray(R"({"BeginGroup":false,"ID":"w","Position":null,"Version":null,"Visibility":1})");
    }
    void configurationReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        const auto read = DashboardWidgetConfiguration::fromJson(json);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
        QCOMPARE(read.value().toJson(), written);
    }

    // The configuration list keeps its order and length, an absent element as null; a default
    // configuration (id, position, visibility) writes the other two keys as null.
    void configurationList()
    {
        const auto read = DashboardWidgetVaultLayout::fromJson(R"({"DashboardWidgetConfigurations":[null,{"ID":"w","Visibility":3}]})");
        QVERIFY(read.ok());
        const auto& widgets = *read.value().dashboardWidgetConfigurations;
        QCOMPARE(widgets.size(), 2);
        QVERIFY(!widgets.at(0));
        QCOMPARE(*widgets.at(1), configuration(QStringLiteral("w"), std::nullopt, DashboardWidgetVisibility::IfNotEmpty));
        QCOMPARE(test::keysAtDepth(read.value().toJson(), 3), test::recordFixtureKeys(QStringLiteral("dashboardwidgetconfiguration_keys.txt")));
        QVERIFY(read.value().toJson().startsWith(R"({"DashboardWidgetConfigurations":[null,{"BeginGroup":null,"ID":"w",)"));

        DashboardWidgetVaultLayout built;
        built.dashboardWidgetConfigurations = QList<Nested<DashboardWidgetConfiguration>>{
            configuration(QStringLiteral("a"), 0, DashboardWidgetVisibility::Always)};
        QCOMPARE(built.toJson(), QByteArray(R"({"DashboardWidgetConfigurations":[{"BeginGroup":null,"ID":"a","Position":0,)"
                                            R"("Version":null,"Visibility":1}],"ID":null,"IsPrivate":null,"ModifiedOffline":null,)"
                                            R"("SerializationMode":null,"Title":null,"VaultID":null,"Version":null})"));

        // The customisation changes a widget's visibility in place on its own copy only.
        DashboardWidgetVaultLayout copy = built;
        (*copy.dashboardWidgetConfigurations)[0]->visibility = DashboardWidgetVisibility::Never;
        QCOMPARE((*built.dashboardWidgetConfigurations)[0]->visibility, std::optional(DashboardWidgetVisibility::Always));
    }

    // A value of the wrong kind fails the whole layout with a type error, a code outside its
    // enumeration with the argument error and its exact text.
    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument;
        const QByteArray inList = R"({"DashboardWidgetConfigurations":[{},)";
        QTest::newRow("visibility 4") << QByteArray(inList + R"({"Visibility":4}]})") << argument
                                      << "`4` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("visibility as a text") << QByteArray(inList + R"({"Visibility":"3"}]})") << argument
                                              << "`3` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("visibility 2.5") << QByteArray(inList + R"({"Visibility":2.5}]})") << argument
                                        << "`2.5` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("serialisation mode 8") << QByteArray(R"({"SerializationMode":8})") << argument
                                              << "`8` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7";
        QTest::newRow("version as a text") << QByteArray(R"({"Version":"2"})") << type
                                           << R"(expected a number, found a text at "Version")";
        QTest::newRow("widget version as a text") << QByteArray(inList + R"({"Version":"2"}]})") << type
                                                  << R"(expected a number, found a text at "DashboardWidgetConfigurations[1].Version")";
        QTest::newRow("position as a boolean") << QByteArray(inList + R"({"Position":true}]})") << type
                                               << R"(expected a number, found a boolean at "DashboardWidgetConfigurations[1].Position")";
        QTest::newRow("begin group as a number") << QByteArray(inList + R"({"BeginGroup":1}]})") << type
                                                 << R"(expected a boolean, found a number at "DashboardWidgetConfigurations[1].BeginGroup")";
        QTest::newRow("widget id as a number") << QByteArray(inList + R"({"ID":5}]})") << type
                                               << R"(expected a text, found a number at "DashboardWidgetConfigurations[1].ID")";
        QTest::newRow("widget as a text") << QByteArray(inList + R"("w"]})") << type
                                          << R"(expected an object, found a text at "DashboardWidgetConfigurations[1]")";
        QTest::newRow("widgets as an object") << QByteArray(R"({"DashboardWidgetConfigurations":{}})") << type
                                              << R"(expected an array, found an object at "DashboardWidgetConfigurations")";
        QTest::newRow("private as a text") << QByteArray(R"({"IsPrivate":"true"})") << type
                                           << R"(expected a boolean, found a text at "IsPrivate")";
        QTest::newRow("title as a number") << QByteArray(R"({"Title":1})") << type << R"(expected a text, found a number at "Title")";
        QTest::newRow("vault id as a list") << QByteArray(R"({"VaultID":[]})") << type
                                            << R"(expected a text, found an array at "VaultID")";
    }
    void readFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto read = DashboardWidgetVaultLayout::fromJson(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        QCOMPARE(read.error().message, message);
    }
};

KORVANE_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
