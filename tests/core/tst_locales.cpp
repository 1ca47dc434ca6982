// The supported locales, their keys and their English and native names.
#include "core/AppLocalizations.h"
#include "core/LocaleHelper.h"
#include "support/TestMain.h"

using namespace korvane;

class TestLocales : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("key");
        QTest::newRow("en-US") << "en" << "US" << "en-US";
        QTest::newRow("de without a country") << "de" << "" << "de";
        QTest::newRow("zh-CHS") << "zh" << "CHS" << "zh-CHS";
    }
    void keys()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, key);
        QCOMPARE(LocaleHelper::getLocalKey(language, country), key);
    }

    void names_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nativeName");
        QTest::newRow("en alone is unknown") << "en" << "" << "<none>" << "<none>";
        QTest::newRow("en-US") << "en" << "US" << "English (United States)" << "English (United States)";
        QTest::newRow("zh-CHS") << "zh" << "CHS" << "Chinese" << "中文";
        QTest::newRow("zh-TW") << "zh" << "TW" << "Chinese" << "中文（台灣)";
        QTest::newRow("tr") << "tr" << "" << "Turkish" << "Türkçe";
        QTest::newRow("upper case DE") << "DE" << "" << "<none>" << "<none>";
        QTest::newRow("ja") << "ja" << "" << "<none>" << "<none>";
    }
    void names()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, name);
        QFETCH(QString, nativeName);
        QCOMPARE(LocaleHelper::getLocaleNameByCode(language, country).value_or(QStringLiteral("<none>")), name);
        QCOMPARE(LocaleHelper::getLocaleNativeNameByCode(language, country).value_or(QStringLiteral("<none>")), nativeName);
    }

    void locales()
    {
        QStringList keys;
        for (const LocaleId& locale : LocaleHelper::getLocales())
            keys << LocaleHelper::getLocalKey(locale.languageCode, locale.countryCode);
        QCOMPARE(keys, (QStringList{"cs", "de", "en-US", "es", "fr", "hu", "it", "nl", "pl", "ru", "sv", "tr", "uk", "zh-CHS", "zh-TW"}));
        // Every locale has its names, and the localisation accepts each of them.
        QCOMPARE(LocaleHelper::localesNameByKey().size(), 15);
        for (const LocaleId& locale : LocaleHelper::getLocales()) {
            QVERIFY(LocaleHelper::getLocaleNativeNameByCode(locale.languageCode, locale.countryCode));
            QVERIFY(AppLocalizations::isSupported(locale));
        }
        QCOMPARE(AppLocalizations::supportedLanguages().size(), 14);
        QVERIFY(!AppLocalizations::isSupported({QStringLiteral("ja"), {}}));
    }
};

KORVANE_TEST_MAIN(TestLocales)
#include "tst_locales.moc"
