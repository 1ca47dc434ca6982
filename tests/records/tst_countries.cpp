// The country table: its order, its exact and case-sensitive lookups, and its drop-down.
#include "core/AppLocalizations.h"
#include "records/options/CountryHelper.h"
#include "support/TestMain.h"

#include <QSet>

using namespace korvane;
using namespace korvane::records;

class TestCountries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("US") << "US" << "UnitedStates";
        QTest::newRow("lower case us") << "us" << "";
        QTest::newRow("AN is kept") << "AN" << "NetherlandsAntilles";
        QTest::newRow("SS is absent") << "SS" << "";
        QTest::newRow("CW is absent") << "CW" << "";
        QTest::newRow("CD") << "CD" << "CongoRepublic";
        QTest::newRow("CG") << "CG" << "Congo";
        QTest::newRow("VI") << "VI" << "VirginIslandsUs";
        QTest::newRow("ZW last") << "ZW" << "Zimbabwe";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("padded") << " US" << "";
    }
    void byCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        const auto country = CountryHelper::getCountryByCode(code);
        QCOMPARE(country ? country->name : QString(), name);
    }

    void byName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("Costa_Rica") << "Costa_Rica" << "CR";
        QTest::newRow("with a blank") << "Costa Rica" << "";
        QTest::newRow("CocoskeelingIslands") << "CocoskeelingIslands" << "CC";
        QTest::newRow("lower case") << "germany" << "";
        QTest::newRow("Germany") << "Germany" << "DE";
    }
    void byName()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        const auto country = CountryHelper::getCountryCodeByName(name);
        QCOMPARE(country ? country->code : QString(), code);
    }

    void table()
    {
        const QList<Country>& countries = CountryHelper::countries();
        QCOMPARE(countries.size(), 246);
        QSet<QString> codes;
        QSet<QString> names;
        for (const Country& c : countries) {
            QVERIFY2(c.code.size() == 2 && c.code == c.code.toUpper(), qPrintable(c.code));
            codes.insert(c.code);
            names.insert(c.name);
        }
        QCOMPARE(codes.size(), 246);
        QCOMPARE(names.size(), 246);
        // Five first, then the rest by name key without regard to case.
        QStringList firstFive;
        for (int i = 0; i < 5; ++i)
            firstFive << countries[i].code;
        QCOMPARE(firstFive, (QStringList{"US", "DE", "NL", "CA", "GB"}));
        for (int i = 6; i < countries.size(); ++i)
            QVERIFY2(countries[i - 1].name.compare(countries[i].name, Qt::CaseInsensitive) < 0, qPrintable(countries[i].name));
        QCOMPARE(&CountryHelper::countries(), &countries);
    }

    void dropdown()
    {
        const QList<DropdownValue>& dropdown = CountryHelper::getCountryDropdown();
        QCOMPARE(dropdown.size(), CountryHelper::countries().size());
        QCOMPARE(dropdown[5].name, std::optional<QString>(QStringLiteral("Afghanistan")));
        QCOMPARE(dropdown[5].value, std::optional<QString>(QStringLiteral("AF")));
        for (int i = 0; i < dropdown.size(); ++i) {
            QCOMPARE(dropdown[i].name, std::optional<QString>(CountryHelper::countries()[i].name));
            QCOMPARE(dropdown[i].value, std::optional<QString>(CountryHelper::countries()[i].code));
            QVERIFY(!dropdown[i].vault);
            // Every name key has an English text.
            QVERIFY2(AppLocalizations::of().exists(*dropdown[i].name), qPrintable(*dropdown[i].name));
        }
    }
};

KORVANE_TEST_MAIN(TestCountries)
#include "tst_countries.moc"
