// The text forms of the enumerations ("Type.Member"): every member of the shared table prints and
// reads back, namesakes of two types print alike, and members keep their declared case.
#include "records/cloud/CloudEnums.h"
#include "records/shared/PelmUsageProfile.h"
#include "records/shared/SharedEnums.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {
template <typename E>
QString walk()
{
    int position = 0;
    for (const auto& m : enumMembers<E>()) {
        const QString text = enumTextForm(m.value);
        if (text != QLatin1String(EnumTraits<E>::typeName.data(), qsizetype(EnumTraits<E>::typeName.size())) + QLatin1Char('.') + enumName(m.value))
            return text + QStringLiteral(": not Type.Member");
        if (enumFromTextForm<E>(text) != m.value || enumIndex(m.value) != position++)
            return text + QStringLiteral(": does not come back");
    }
    return {};
}
} // namespace

class TestPrinters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySharedEnumeration()
    {
        int enumerations = 0;
#define KORVANE_TEST_ENUM_(Name)                                                                   \
    ++enumerations;                                                                                \
    QVERIFY2(walk<Name>().isEmpty(), qPrintable(walk<Name>()));
        KORVANE_ENUMS_OF_SHARED_SHAREDENUMS(KORVANE_TEST_ENUM_)
#undef KORVANE_TEST_ENUM_
        QVERIFY(enumerations > 30);
        QVERIFY(walk<pelm::UsageProfile>().isEmpty());
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower-case member") << enumTextForm(AuthenticatorEntryType::sso) << "AuthenticatorEntryType.sso";
        QTest::newRow("checkout") << enumTextForm(CheckoutStatus::Pending) << "CheckoutStatus.Pending";
        QTest::newRow("occurrence") << enumTextForm(PasswordOccurence::VeryLow) << "PasswordOccurence.VeryLow";
        QTest::newRow("server profile") << enumTextForm(pelm::UsageProfile::HelpDesk) << "UsageProfile.HelpDesk";
        QTest::newRow("server default") << enumTextForm(pelm::UsageProfile::Default) << "UsageProfile.Default";
        QTest::newRow("cloud default") << enumTextForm(UsageProfile::Default) << "UsageProfile.Default";
        QTest::newRow("temporary duration") << enumTextForm(TempDurationLabel::sevenDays) << "TempDurationLabel.sevenDays";
        QTest::newRow("action result") << enumTextForm(ActionResult::forbid) << "ActionResult.forbid";
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Codes that are not positions stay with their members.
    void codes_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");
        const auto named = [](auto member) { return member ? enumName(*member) : QStringLiteral("none"); };
        QTest::newRow("not approved") << named(enumFromCode<LoginAttemptFailType>(12)) << "NotApproved";
        QTest::newRow("security policy") << named(enumFromCode<LoginAttemptFailType>(32)) << "SecurityPolicyAccessDenied";
        QTest::newRow("login code 10") << named(enumFromCode<LoginAttemptFailType>(10)) << "none";
        QTest::newRow("offline access") << named(enumFromCode<ForbidResultReason>(10)) << "OfflineAccessDisallowed";
        QTest::newRow("forbid code 9") << named(enumFromCode<ForbidResultReason>(9)) << "none";
        QTest::newRow("prompt login") << named(enumFromCode<ForbidResultReason>(28)) << "PromptLoginRequired";
        // The server profile's BusinessUser is not at the cloud profile's position.
        QTest::newRow("server position 3") << named(enumFromIndex<pelm::UsageProfile>(3)) << "BusinessUser";
        QTest::newRow("cloud position 3") << named(enumFromIndex<UsageProfile>(3)) << "none";
    }
    void codes()
    {
        QFETCH(QString, member);
        QFETCH(QString, expected);
        QCOMPARE(member, expected);
    }
};

KORVANE_TEST_MAIN(TestPrinters)
#include "tst_printers.moc"
