// The two usage profiles: the flags each is created with (the five the features read among them)
// and each profile's JSON with its own key order.
#include "records/server/UsageProfiles.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

// The flags an IT professional has and a business user does not.
const QStringList kItFeatures = {
    "AdvancedModeEnabled", "CredentialManagementTypeEnabled", "DashboardEnabled", "DocumentTypeEnabled", "EntryHealthEnabled",
    "EntryRawDataEnabled", "ITAssetManagementTypeEnabled", "SkiffwayTollarinButtonEnabled", "MacroScriptToolTypeEnabled",
    "MiscellaneousTypeEnabled", "RemoteManagementTypeEnabled", "SessionTypeEnabled", "SynchronizerTypeEnabled", "VPNTypeEnabled"};
// Switched on for an IT professional, left unset for a business user.
const QStringList kCommonKinds = {"ContactTypeEnabled", "FolderTypeEnabled", "ImportTypeEnabled", "InformationTypeEnabled",
                                  "TemplateTypeEnabled"};

// The JSON a profile is expected to write: its golden keys in order, each with the value the
// profile's kind gives that flag ("true", "false" or "null").
QByteArray expectedJson(const QString& stem, bool itProfessional)
{
    QByteArray out = "{";
    for (const QString& key : test::recordFixtureKeys(stem + QStringLiteral("_keys.txt"))) {
        const char* value = kItFeatures.contains(key) ? (itProfessional ? "true" : "false")
            : kCommonKinds.contains(key)              ? (itProfessional ? "true" : "null")
                                                      : "null";
        out += (out.size() > 1 ? ",\"" : "\"") + key.toUtf8() + "\":" + value;
    }
    return out + '}';
}

} // namespace

class TestUsageProfiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each profile writes its 29 flags in its own order: the IT professional's in declaration
    // order, the business user's with the five flags it leaves alone first.
    void profilesWriteTheirFlagsInOrder()
    {
        const QStringList it = test::recordFixtureKeys(QStringLiteral("itprofessionalusageprofile_keys.txt"));
        const QStringList business = test::recordFixtureKeys(QStringLiteral("businessuserusageprofile_keys.txt"));
        QCOMPARE(it.size(), 29);
        QCOMPARE(QSet<QString>(business.begin(), business.end()), QSet<QString>(it.begin(), it.end()));
        QCOMPARE(business.mid(0, 5), kCommonKinds);

        const QByteArray itJson = ITProfessionalUsageProfile::create().toJson();
        QCOMPARE(itJson, expectedJson(QStringLiteral("itprofessionalusageprofile"), true));
        QVERIFY(itJson.startsWith(R"({"AdvancedModeEnabled":true,)"));
        QVERIFY(itJson.endsWith(R"("UserInterfaceEnabled":null})"));

        const QByteArray businessJson = BusinessUserUsageProfile::create().toJson();
        QCOMPARE(businessJson, expectedJson(QStringLiteral("businessuserusageprofile"), false));
        QVERIFY(businessJson.startsWith(R"({"ContactTypeEnabled":null,)"));
        QVERIFY(businessJson.contains(R"("SessionTypeEnabled":false,)"));

        // Nothing set: every flag null, in the same two orders.
        QCOMPARE(ITProfessionalUsageProfile().toJson(), test::nullObject(it));
        QCOMPARE(BusinessUserUsageProfile().toJson(), test::nullObject(business));
    }
};

KORVANE_TEST_MAIN(TestUsageProfiles)
#include "tst_usageprofiles.moc"
