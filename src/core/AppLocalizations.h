#pragma once
// Every visible text is a key turned into the current language's text. Keys missing in the
// current language fall back to English; keys missing there too are shown as the key itself.
#include <QHash>
#include <QString>
#include <QStringList>

namespace korvane {

/// A locale as the program stores it: a language code and an optional country code.
/// (Country codes such as "CHS" are not ISO territories, so QLocale cannot hold them.)
struct LocaleId {
    QString languageCode;
    QString countryCode;

    static LocaleId english() { return {QStringLiteral("en"), QStringLiteral("US")}; }
    bool operator==(const LocaleId&) const = default;
};

class AppLocalizations {
public:
    /// `tableFolder` holds the language tables; the packaged ones by default.
    explicit AppLocalizations(LocaleId locale, QString tableFolder = defaultTableFolder());

    static QString defaultTableFolder();

    /// The language codes of the 15 supported locales (LocaleHelper), each once.
    static const QStringList& supportedLanguages();
    /// True when the language is supported; the country is not looked at.
    static bool isSupported(const LocaleId& locale);
    /// The canonical language code ("iw" -> "he"), lower case.
    static QString canonicalLanguage(const QString& languageCode);
    /// "en_US.json", "de.json", "zh-CHS.json", "zh-TW.json".
    static QString tableFileName(const LocaleId& locale);

    /// Reads the locale's table and the English one. False when a table is missing or unreadable:
    /// then the texts fall back to English (and to the keys when English itself is missing).
    bool load();

    const LocaleId& locale() const { return m_locale; }
    QString translate(const QString& key, const QStringList& valuesToReplace = {}) const;
    QString translate(const QString& key, const QString& singleValue) const;
    /// True when the current language's own table has the key (English is not consulted).
    bool exists(const QString& key) const;

    /// The key's text in another language, read anew from its table, placeholders unfilled;
    /// the key itself when that table lacks it.
    static QString translateToSpecificLanguage(const QString& key, const QString& languageCode,
                                               const QString& tableFolder = defaultTableFolder());

    /// The instance the root frame installed (an English one until then).
    static const AppLocalizations& of();
    static void install(const AppLocalizations& localizations);

private:
    LocaleId m_locale;
    QString m_tableFolder;
    QHash<QString, QString> m_localizedStrings;
    QHash<QString, QString> m_localizedStaticStrings;
};

/// Shorthand for AppLocalizations::of().translate(...).
inline QString tr_(const QString& key, const QStringList& values = {})
{
    return AppLocalizations::of().translate(key, values);
}

} // namespace korvane
