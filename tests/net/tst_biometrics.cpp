// The biometric prompt's grace period, its renewal, the clock moved back, and the skipLocked
// option held for exactly one call, with a stand-in for the platform's user verification.
#include "net/BiometricsHelper.h"
#include "net/NetContext.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/PreferenceService.h"
#include "support/NetFixture.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace korvane;
using namespace korvane::test;

namespace {

class FakePlatform final : public BiometricPlatform {
public:
    QList<BiometricKind> kinds = {BiometricKind::fingerprint};
    bool answer = true;
    bool fail = false;
    int prompts = 0;
    QList<bool> skipLockedDuringPrompt;
    std::function<bool()> skipLocked;

    QList<BiometricKind> enrolledKinds() override { return kinds; }
    QCoro::Task<Result<bool>> authenticate(QString) override
    {
        ++prompts;
        skipLockedDuringPrompt.append(skipLocked());
        if (fail)
            co_return Error{QStringLiteral("platform failure")};
        co_return answer;
    }
};

} // namespace

class TestBiometrics : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    ManualClock m_clock;
    AppEnv m_env;
    std::unique_ptr<PreferenceService> m_preferences;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<NetContext> m_context;
    std::shared_ptr<FakePlatform> m_platform;
    bool m_skipLocked = false;
    int m_skipLockedChanges = 0;

    BiometricsHelper helper() { return BiometricsHelper(*m_context, m_platform); }
    void setGraceUntil(std::int64_t millis)
    {
        QVERIFY(m_preferences->setPlainValue(BiometricsHelper::kLastPromptKey, double(millis)));
    }

private Q_SLOTS:
    void init()
    {
        m_preferences = std::make_unique<PreferenceService>(m_dir.path());
        m_database = std::make_unique<AppDatabase>(m_dir.path());
        m_context = std::make_unique<NetContext>(*m_preferences, *m_database, m_env, m_clock.clock());
        m_skipLocked = false;
        m_skipLockedChanges = 0;
        m_context->setSkipLocked = [this](bool value) {
            m_skipLocked = value;
            ++m_skipLockedChanges;
        };
        m_platform = std::make_shared<FakePlatform>();
        m_platform->skipLocked = [this] { return m_skipLocked; };
        m_preferences->removeValue(BiometricsHelper::kLastPromptKey);
    }

    void graceAfterASuccessfulPrompt_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("timeBased");
        QTest::addColumn<int>("prompts");
        QTest::newRow("time-based, 10 s later") << 10 << true << 0;
        QTest::newRow("time-based, 31 s later") << 31 << true << 1;
        QTest::newRow("not time-based, 10 s later") << 10 << false << 1;
    }
    void graceAfterASuccessfulPrompt()
    {
        QFETCH(int, secondsLater);
        QFETCH(bool, timeBased);
        QFETCH(int, prompts);
        BiometricsHelper biometrics = helper();
        QCOMPARE(run(biometrics.promptBiometricSimple()).value(), true);
        QCOMPARE(m_preferences->integerOr(BiometricsHelper::kLastPromptKey), m_clock.micros / 1000 + 30000);
        m_platform->prompts = 0;
        m_clock.advanceSeconds(secondsLater);
        QCOMPARE(run(biometrics.promptBiometricSimple(QStringLiteral("Read"), timeBased)).value(), true);
        QCOMPARE(m_platform->prompts, prompts);
        if (prompts) // a successful prompt renews the grace
            QCOMPARE(m_preferences->integerOr(BiometricsHelper::kLastPromptKey), m_clock.micros / 1000 + 30000);
        QVERIFY(!m_skipLocked);
    }

    void graceMomentFromAClockMovedBackIsNotTrusted()
    {
        // Stored an hour ahead of the clock: the clock was moved back since.
        setGraceUntil(m_clock.micros / 1000 + 3600 * 1000);
        BiometricsHelper biometrics = helper();
        m_platform->answer = false;
        QCOMPARE(run(biometrics.promptBiometricSimple(QStringLiteral("Read"), true)).value(), false);
        QCOMPARE(m_platform->prompts, 1);
    }

    void nothingEnrolledFailsOutsideTheGrace()
    {
        m_platform->kinds.clear();
        BiometricsHelper biometrics = helper();
        QCOMPARE(biometrics.getBiometricAvailable(), std::nullopt);
        QCOMPARE(run(biometrics.promptBiometricSimple(QStringLiteral("Read"), true)).value(), false);
        QCOMPARE(m_platform->prompts, 0);
        setGraceUntil(m_clock.micros / 1000 + 20000);
        QCOMPARE(run(biometrics.promptBiometricSimple(QStringLiteral("Read"), true)).value(), true);
    }

    void skipLockedIsHeldForTheCallOnly_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("fail");
        QTest::newRow("confirmed") << true << false;
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("platform error") << false << true;
    }
    void skipLockedIsHeldForTheCallOnly()
    {
        QFETCH(bool, answer);
        QFETCH(bool, fail);
        m_platform->answer = answer;
        m_platform->fail = fail;
        BiometricsHelper biometrics = helper();
        const auto result = run(biometrics.promptBiometricSimple());
        QCOMPARE(result.ok(), !fail);
        if (!fail)
            QCOMPARE(*result, answer);
        QCOMPARE(m_platform->skipLockedDuringPrompt, QList<bool>{true});
        QVERIFY(!m_skipLocked);
        QCOMPARE(m_skipLockedChanges, 2);
        QCOMPARE(m_preferences->plainValue(BiometricsHelper::kLastPromptKey).isUndefined(), !answer);
    }

    void firstEnrolledKindInOrder()
    {
        m_platform->kinds = {BiometricKind::weak, BiometricKind::iris, BiometricKind::strong};
        QCOMPARE(helper().getBiometricAvailable(), std::optional<BiometricKind>(BiometricKind::iris));
        BiometricsHelper onThisPlatform(*m_context);
        QCOMPARE(onThisPlatform.getBiometricAvailable(), std::nullopt);
        QCOMPARE(run(onThisPlatform.promptBiometricSimple()).value(), false);
    }
};

KORVANE_TEST_MAIN(TestBiometrics)
#include "tst_biometrics.moc"
