#include "core/AppLocalizations.h"
#include "support/TestMain.h"

using namespace korvane;

namespace {
const QString kFixtures = QStringLiteral(KORVANE_TEST_FIXTURES "/i18n");

AppLocalizations loaded(const QString& language, const QString& country = {})
{
    AppLocalizations l({language, country}, kFixtures);
    l.load();
    return l;
}
} // namespace

class TestLocalisation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableChosenByLocale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("french") << "fr" << "" << "fr.json" << "Bonjour {0}, vous avez {1} éléments";
        QTest::newRow("english GB") << "en" << "GB" << "en_US.json" << "Hello {0}, you have {1} items";
        QTest::newRow("chinese CHS") << "zh" << "CHS" << "zh-CHS.json" << "简体";
        QTest::newRow("chinese no country") << "zh" << "" << "zh-TW.json" << "繁體";
        QTest::newRow("german AT") << "de" << "AT" << "de.json" << "Hallo {0}";
        QTest::newRow("upper-case code") << "FR" << "" << "fr.json" << "Bonjour {0}, vous avez {1} éléments";
    }
    void tableChosenByLocale()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, file);
        QFETCH(QString, greeting);
        QCOMPARE(AppLocalizations::tableFileName({language, country}), file);
        QCOMPARE(loaded(language, country).translate(QStringLiteral("greeting")), greeting);
    }

    void fallbacksAndPlaceholders()
    {
        const auto de = loaded(QStringLiteral("de"));
        QCOMPARE(de.translate(QStringLiteral("onlyEnglish")), QStringLiteral("English only"));
        QCOMPARE(de.translate(QStringLiteral("missing {0}"), QStringList{"x"}), QStringLiteral("missing {0}"));
        QVERIFY(de.exists(QStringLiteral("greeting")));
        QVERIFY(!de.exists(QStringLiteral("onlyEnglish")));

        const auto en = loaded(QStringLiteral("en"), QStringLiteral("US"));
        QCOMPARE(en.translate(QStringLiteral("greeting"), QStringList{"3", "7"}), QStringLiteral("Hello 3, you have 7 items"));
        QCOMPARE(en.translate(QStringLiteral("greeting"), QStringLiteral("3")), QStringLiteral("Hello 3, you have {1} items"));
        QCOMPARE(en.translate(QStringLiteral("count")), QStringLiteral("3"));
        QCOMPARE(en.translate(QStringLiteral("flag")), QStringLiteral("true"));
    }

    void unreadableTableFallsBackToEnglish()
    {
        AppLocalizations sv({QStringLiteral("sv"), {}}, kFixtures);
        QVERIFY(!sv.load());
        QCOMPARE(sv.translate(QStringLiteral("greeting")), QStringLiteral("Hello {0}, you have {1} items"));
        QVERIFY(!sv.exists(QStringLiteral("greeting")));
    }

    void supportedLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("supported");
        QTest::newRow("portuguese") << "pt" << "" << false;
        QTest::newRow("german AT") << "de" << "AT" << true;
        QTest::newRow("chinese") << "zh" << "CHS" << true;
        QTest::newRow("ukrainian") << "uk" << "" << true;
    }
    void supportedLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(bool, supported);
        QCOMPARE(AppLocalizations::isSupported({language, country}), supported);
    }

    void specificLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN-US in capitals") << "EN-US" << "onlyEnglish" << "English only";
        QTest::newRow("french, unfilled") << "fr" << "greeting" << "Bonjour {0}, vous avez {1} éléments";
        QTest::newRow("french lacks key: no English") << "fr" << "onlyEnglish" << "onlyEnglish";
    }
    void specificLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(AppLocalizations::translateToSpecificLanguage(key, code, kFixtures), text);
    }

    void packagedEnglishTableLoads()
    {
        AppLocalizations en(LocaleId::english());
        QVERIFY(en.load());
        QCOMPARE(en.translate(QStringLiteral("lblError")), QStringLiteral("Error"));
    }
};

KORVANE_TEST_MAIN(TestLocalisation)
#include "tst_localisation.moc"
