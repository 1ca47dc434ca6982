// A password's strength as a colour, a code and a label key, and its occurrence as a level of a
// five-segment gauge whose thresholds grow with the number of distinct passwords.
#include "core/AppLocalizations.h"
#include "services/PasswordOccurenceService.h"
#include "services/PasswordQualityEstimatorHelper.h"
#include "services/PasswordStrengthService.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

Q_DECLARE_METATYPE(std::optional<PasswordQualityEstimator>)

class TestPasswordLevels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void strength_data()
    {
        QTest::addColumn<std::optional<PasswordQualityEstimator>>("level");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QRgb>("colour");
        using L = PasswordQualityEstimator;
        const auto row = [](const char* name, std::optional<L> level, int code, const char* key, QRgb colour) {
            QTest::newRow(name) << level << code << QString::fromLatin1(key) << colour;
        };
        row("missing", std::nullopt, 0, "", 0xFFEEEEEE);
        row("none", L::none, 0, "", 0xFFEEEEEE);
        row("popular", L::popularPassword, 1, "PasswordQualityEstimator_PopularPassword", 0xFFEEEEEE);
        row("forbidden", L::forbidden, 2, "PasswordQualityEstimator_Forbidden", 0xFFEEEEEE);
        row("very weak", L::veryWeak, 3, "PasswordQualityEstimator_VeryWeak", 0xFFEF5350);
        row("weak", L::weak, 4, "PasswordQualityEstimator_Weak", 0xFFF6A821);
        row("good", L::good, 5, "PasswordQualityEstimator_Good", 0xFFCDFF00);
        row("strong", L::strong, 6, "PasswordQualityEstimator_Strong", 0xFF6EBC3B);
        row("very strong", L::veryStrong, 7, "PasswordQualityEstimator_VeryStrong", 0xFF326419);
        row("perfect", L::perfect, 8, "PasswordQualityEstimator_Perfect", 0xFFEEEEEE);
    }
    void strength()
    {
        QFETCH(std::optional<PasswordQualityEstimator>, level);
        QFETCH(int, code);
        QFETCH(QString, key);
        QFETCH(QRgb, colour);
        QCOMPARE(PasswordQualityEstimatorHelper::getIntValue(level), code);
        QCOMPARE(PasswordQualityEstimatorHelper::getStringValue(level), key);
        QCOMPARE(PasswordStrengthService::getPasswordStrengthColor(level), colour);
        if (!key.isEmpty())
            QVERIFY2(AppLocalizations::of().exists(key), qPrintable(key));
    }

    void occurrence_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("lit");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("1 of 5") << 1 << 5 << "VeryLow" << 5 << QRgb(0xFF006400);
        QTest::newRow("2 of 5") << 2 << 5 << "Low" << 4 << QRgb(0xFF32CD32);
        QTest::newRow("5 of 5") << 5 << 5 << "VeryHigh" << 1 << QRgb(0xFFFF0000);
        QTest::newRow("1 of 1") << 1 << 1 << "VeryHigh" << 1 << QRgb(0xFFFF0000);
        QTest::newRow("9 of 100: step 2, High from 8") << 9 << 100 << "High" << 2 << QRgb(0xFFFFA500);
        QTest::newRow("7 of 100: Medium from 6") << 7 << 100 << "Medium" << 3 << QRgb(0xFFCDFF00);
        QTest::newRow("1 of 100: below every threshold") << 1 << 100 << "VeryLow" << 5 << QRgb(0xFF006400);
        QTest::newRow("total 0") << 1 << 0 << "VeryHigh" << 1 << QRgb(0xFFFF0000);
        QTest::newRow("50: step 1, Low from 2") << 2 << 50 << "Low" << 4 << QRgb(0xFF32CD32);
        QTest::newRow("51: step 2, Low from 4") << 2 << 51 << "VeryLow" << 5 << QRgb(0xFF006400);
        QTest::newRow("more than the total") << 12 << 10 << "VeryHigh" << 1 << QRgb(0xFFFF0000);
    }
    void occurrence()
    {
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(QString, level);
        QFETCH(int, lit);
        QFETCH(QRgb, colour);
        const PasswordOccurrenceData data = PasswordOccurenceService::getPasswordOccurrenceData(count, total);
        QCOMPARE(enumName(data.level), level);
        QCOMPARE(data.color, colour);
        QCOMPARE(data.label, tr_(QStringLiteral("PasswordOccurrence_") + level));
        QCOMPARE(data.categories.size(), 5);
        QStringList order;
        int selected = 0;
        for (int i = 0; i < data.categories.size(); ++i) {
            order << enumName(data.categories[i].level);
            // Lit segments are the first ones, from the left.
            QCOMPARE(data.categories[i].isSelected, i < lit);
            selected += data.categories[i].isSelected ? 1 : 0;
        }
        QCOMPARE(selected, lit);
        QCOMPARE(order, (QStringList{"VeryHigh", "High", "Medium", "Low", "VeryLow"}));
    }

    void thresholds()
    {
        const PasswordOccurrenceData data = PasswordOccurenceService::getPasswordOccurrenceData(1, 100);
        QList<int> thresholds;
        for (const auto& c : data.categories)
            thresholds << c.threshold;
        QCOMPARE(thresholds, (QList<int>{100, 8, 6, 4, 2}));
    }
};

KORVANE_TEST_MAIN(TestPasswordLevels)
#include "tst_passwordlevels.moc"
