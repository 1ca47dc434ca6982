#pragma once
// The program's interface languages: the fifteen supported locales in the order the settings
// list them, their key ("en-US", "zh-CHS", "de") and their English and native names.
#include "core/AppLocalizations.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace korvane {

struct LocaleNames {
    QString name;       // English: "German"
    QString nativeName; // "Deutsch"
};

struct LocaleHelper {
    /// The language code, "-" and the country code when one is given; else the language code.
    static QString getLocalKey(const QString& languageCode, const QString& countryCode = {});
    /// A new list of the 15 supported locales on each call.
    static QList<LocaleId> getLocales();
    /// The names by locale key, built once.
    static const QHash<QString, LocaleNames>& localesNameByKey();
    static std::optional<QString> getLocaleNativeNameByCode(const QString& languageCode, const QString& countryCode = {});
    static std::optional<QString> getLocaleNameByCode(const QString& languageCode, const QString& countryCode = {});
};

} // namespace korvane
