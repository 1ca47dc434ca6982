#include "core/ShellEnums.h"
#include "support/TestMain.h"

using namespace korvane;

class TestEnums : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textFormAndIndex_data()
    {
        QTest::addColumn<QString>("textForm");
        QTest::addColumn<int>("index");
        QTest::newRow("pelm") << enumTextForm(ApplicationType::Pelm) << enumIndex(ApplicationType::Pelm);
        QTest::newRow("settings") << enumTextForm(ApplicationType::Settings) << enumIndex(ApplicationType::Settings);
        QTest::newRow("tray locked") << enumTextForm(TrayView::Locked) << enumIndex(TrayView::Locked);
        QTest::newRow("wizard security") << enumTextForm(ConfigurationWizardStep::Security)
                                         << enumIndex(ConfigurationWizardStep::Security);
        QTest::newRow("keyword member") << enumTextForm(AppActions::delete_) << enumIndex(AppActions::delete_);
    }
    void textFormAndIndex()
    {
        QFETCH(QString, textForm);
        QFETCH(int, index);
        static const QHash<QString, int> expected = {
            {QStringLiteral("ApplicationType.Pelm"), 3}, {QStringLiteral("ApplicationType.Settings"), 5},
            {QStringLiteral("TrayView.Locked"), 3}, {QStringLiteral("ConfigurationWizardStep.Security"), 5},
            {QStringLiteral("AppActions.delete"), 3}};
        QVERIFY2(expected.contains(textForm), qPrintable(textForm));
        QCOMPARE(index, expected.value(textForm));
    }

    void membersInIndexOrder()
    {
        QStringList names;
        for (const auto& m : enumMembers<ApplicationType>())
            names << enumName(m.value);
        QCOMPARE(names, (QStringList{"Authenticator", "Personal", "PasswordBrimvale", "Pelm", "Startup", "Settings"}));
        QCOMPARE(enumFromIndex<TrayView>(1), std::optional(TrayView::Quick_access));
        QCOMPARE(enumFromIndex<TrayView>(4), std::nullopt);
        QCOMPARE(enumFromName<MenuIndex>(u"vaults"), std::optional(MenuIndex::vaults));
    }

    void startDirectlyStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("skiffway") << "StartDirectly.Skiffway" << int(StartDirectly::Skiffway);
        QTest::newRow("tollarin") << "StartDirectly.Tollarin" << int(StartDirectly::Tollarin);
        QTest::newRow("absent") << QString() << int(StartDirectly::Tollarin);
        QTest::newRow("bare member") << "Skiffway" << int(StartDirectly::Tollarin);
        QTest::newRow("other enum") << "TrayView.Skiffway" << int(StartDirectly::Tollarin);
    }
    void startDirectlyStored()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QCOMPARE(int(startDirectlyFromStored(stored)), expected);
    }
};

KORVANE_TEST_MAIN(TestEnums)
#include "tst_enums.moc"
