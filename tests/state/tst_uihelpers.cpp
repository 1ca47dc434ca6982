// The kit's helpers that hold no widget: the stored first-use tip flags, the settings row of a
// signed-in account, and the lock timer's states as the busy indicator uses them.
#include "records/cloud/SignIn.h"
#include "records/local/AppRecords.h"
#include "state/PausableTimer.h"
#include "state/ShowcaseUtils.h"
#include "state/ViewHelper.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace korvane;

namespace {

/// The flags as "t", "f" or "-" (unset), in the tips' order.
QString flagsText(const ShowcaseFlags& flags)
{
    QString text;
    for (const auto& member : enumMembers<ShowcaseTip>()) {
        const auto flag = flags.flag(member.value);
        text += flag ? (*flag ? QLatin1Char('t') : QLatin1Char('f')) : QLatin1Char('-');
    }
    return text;
}

struct FakeClock {
    qint64 ms = 1'000'000;
    Clock clock() { return Clock{[this] { return ms * 1000; }}; }
};

} // namespace

class TestUiHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the stored text reads as: nothing stored and unreadable texts show every tip; a key
    // that is missing or null is unset (neither due nor seen).
    void showcaseReading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("flags");
        QTest::newRow("nothing stored") << QString() << "ttttttttt";
        QTest::newRow("one flag stored") << R"({"show_business": false})" << "--f------";
        QTest::newRow("null is unset") << R"({"show_pelm": null, "show_personal": true})" << "-------t-";
        QTest::newRow("all stored")
            << R"({"show_startup_menu":false,"show_menu_addSpace":true,"show_business":false,"show_authenticator":true,"show_enlarge_password":false,"show_vault_selector":true,"show_pelm_vault_selector":false,"show_personal":true,"show_pelm":false})"
            << "ftftftftf";
        QTest::newRow("not JSON: as if nothing stored") << "{not json" << "ttttttttt";
        QTest::newRow("a flag of another kind: as if nothing stored") << R"({"show_business": 0})" << "ttttttttt";
        QTest::newRow("not an object") << "[true]" << "ttttttttt";
    }
    void showcaseReading()
    {
        QFETCH(QString, stored);
        QFETCH(QString, flags);
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        if (!stored.isNull())
            QVERIFY(preferences.setPlainValue(QStringLiteral("showcaseOptions"), stored));
        const ShowcaseFlags read = ShowcaseUtils::getShowcaseOptions(preferences);
        QCOMPARE(flagsText(read), flags);
        QCOMPARE(read.isDue(ShowcaseTip::Business), flags[2] == QLatin1Char('t'));
    }

    // A setter changes its own flag only: the others keep their stored value, unset ones stay
    // unset, and keys the program does not know are written back after the flags.
    void showcaseSetters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("written");
        QTest::newRow("nothing stored") << QString() << "ttftttttt"
                                        << R"({"show_startup_menu":true,"show_menu_addSpace":true,"show_business":false,"show_authenticator":true,"show_enlarge_password":true,"show_vault_selector":true,"show_pelm_vault_selector":true,"show_personal":true,"show_pelm":true})";
        QTest::newRow("unset flags and unknown keys kept")
            << R"({"later_tip": [1, 2], "show_pelm": true})" << "--f-----t"
            << R"({"show_startup_menu":null,"show_menu_addSpace":null,"show_business":false,"show_authenticator":null,"show_enlarge_password":null,"show_vault_selector":null,"show_pelm_vault_selector":null,"show_personal":null,"show_pelm":true,"later_tip":[1,2]})";
    }
    void showcaseSetters()
    {
        QFETCH(QString, stored);
        QFETCH(QString, flags);
        QFETCH(QString, written);
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        if (!stored.isNull())
            QVERIFY(preferences.setPlainValue(QStringLiteral("showcaseOptions"), stored));
        QVERIFY(ShowcaseUtils::setShow_Business(preferences, false));
        QCOMPARE(flagsText(ShowcaseUtils::getShowcaseOptions(preferences)), flags);
        QCOMPARE(preferences.plainValue(QStringLiteral("showcaseOptions")).toString(), written);
    }

    // Each setter names its own flag; the Pelm vault selector's only ever stores false.
    void showcaseSetterKeys()
    {
        QTemporaryDir dir;
        PreferenceService p(dir.path());
        using namespace ShowcaseUtils;
        QVERIFY(setShow_Startup_Menu(p, false) && setShow_Menu_AddSpace(p, false) && setShow_Authenticator(p, false)
                && setShow_EnlargePassword(p, false) && setShow_VaultSelector(p, false) && setShow_Personal(p, false)
                && setShow_Pelm(p, false) && setShow_PelmVaultSelector(p));
        QCOMPARE(flagsText(getShowcaseOptions(p)), QStringLiteral("fftffffff"));
        QVERIFY(setShow_Business(p, true));
        QVERIFY(setShow_Pelm(p, true));
        QCOMPARE(flagsText(getShowcaseOptions(p)), QStringLiteral("fftffffft"));
    }

    // The settings row of a signed-in account is made once per account, with its fixed
    // defaults; a row already there is left as it is.
    void brimvaleSettingsRow()
    {
        QTemporaryDir dir;
        AppDatabase database(dir.path());
        QVERIFY(*database.setSelectedApplicationContext(QStringLiteral("0"), QStringLiteral("https://personal.example"),
                                                        QStringLiteral("user-7"), 1));
        records::BrimvaleAccess access;
        access.id = QStringLiteral("0");
        access.url = QStringLiteral("https://personal.example");
        access.version = 2020;
        QCOMPARE(*ViewHelper::setBrimvaleSettings(database, access, QStringLiteral("user-7")), true);
        const records::BrimvaleSetting row = **database.getCurrentBrimvaleSetting();
        QCOMPARE(row.brimvaleId, std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(row.userId, std::optional<QString>(QStringLiteral("user-7")));
        QCOMPARE(row.brimvaleUrl, std::optional<QString>(QStringLiteral("https://personal.example")));
        QCOMPARE(row.version, 2020);
        QCOMPARE(row.isLastUsedVaultSetting, std::optional<std::int64_t>(1));
        QCOMPARE(row.isCurrentBrimvale, std::optional<std::int64_t>(1));
        QCOMPARE(row.defaultVaultName, QString());
        QCOMPARE(row.useBiometricUnlock, 0);
        QCOMPARE(row.browserType, 0);
        QCOMPARE(row.useHighlight, 1);
        QCOMPARE(row.useRichIcons, 1);
        QCOMPARE(row.disableScreenshots, 1);

        access.version = 3;
        QCOMPARE(*ViewHelper::setBrimvaleSettings(database, access, QStringLiteral("user-7")), false);
        auto rows = (*database.database())->query(QStringLiteral("SELECT version FROM BrimvaleSettings"));
        QCOMPARE(rows->size(), 1);
        QCOMPARE((**database.getCurrentBrimvaleSetting()).version, 2020);
    }

    // The lock timer's states as the busy indicator meets them: a fresh timer counts as paused
    // and resumes for its whole time; expired or cancelled timers do not resume.
    void lockTimerStates_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<qint64>("left");
        QTest::newRow("fresh counts as paused") << "" << false << true << qint64(30000);
        QTest::newRow("fresh: resume starts it") << "resume +1000" << true << false << qint64(29000);
        QTest::newRow("fresh: pause changes nothing") << "pause resume" << true << false << qint64(30000);
        QTest::newRow("paused keeps the time left") << "start +12000 pause +50000" << false << true << qint64(18000);
        QTest::newRow("cancelled stays cancelled") << "start cancel resume" << false << false << qint64(0);
    }
    void lockTimerStates()
    {
        QFETCH(QString, steps);
        QFETCH(bool, active);
        QFETCH(bool, paused);
        QFETCH(qint64, left);
        FakeClock time;
        PausableTimer timer(30000, {}, time.clock());
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step.startsWith(QLatin1Char('+')))
                time.ms += step.mid(1).toLongLong();
            else if (step == QLatin1String("start"))
                timer.start();
            else if (step == QLatin1String("pause"))
                timer.pause();
            else if (step == QLatin1String("resume"))
                timer.resume();
            else if (step == QLatin1String("cancel"))
                timer.cancel();
        }
        QCOMPARE(timer.isActive(), active);
        QCOMPARE(timer.isPaused(), paused);
        QCOMPARE(timer.remainingMs(), left);
    }

    // An expired timer is neither running nor paused, and a resume leaves it so.
    void expiredTimerStaysExpired()
    {
        FakeClock time;
        int expired = 0;
        PausableTimer timer(20, [&] { ++expired; }, time.clock());
        timer.start();
        time.ms += 20;
        QTRY_COMPARE(expired, 1);
        QVERIFY(!timer.isActive());
        QVERIFY(!timer.isPaused());
        timer.resume();
        QVERIFY(!timer.isActive());
        QCOMPARE(expired, 1);
    }
};

KORVANE_TEST_MAIN(TestUiHelpers)
#include "tst_uihelpers.moc"
