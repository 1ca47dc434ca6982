#include "core/LocaleHelper.h"

namespace korvane {

QString LocaleHelper::getLocalKey(const QString& languageCode, const QString& countryCode)
{
    return countryCode.isEmpty() ? languageCode : languageCode + QLatin1Char('-') + countryCode;
}

QList<LocaleId> LocaleHelper::getLocales()
{
    const auto id = [](const char* language, const char* country = "") {
        return LocaleId{QString::fromLatin1(language), QString::fromLatin1(country)};
    };
    return {id("cs"), id("de"), id("en", "US"), id("es"), id("fr"), id("hu"), id("it"), id("nl"),
            id("pl"), id("ru"), id("sv"), id("tr"), id("uk"), id("zh", "CHS"), id("zh", "TW")};
}

const QHash<QString, LocaleNames>& LocaleHelper::localesNameByKey()
{
    static const QHash<QString, LocaleNames> names = [] {
        // The Taiwanese native name opens its parenthesis full-width and closes it plainly.
        const std::pair<const char*, LocaleNames> rows[] = {
            {"cs", {QStringLiteral("Czech"), QStringLiteral("čeština")}},
            {"de", {QStringLiteral("German"), QStringLiteral("Deutsch")}},
            {"en-US", {QStringLiteral("English (United States)"), QStringLiteral("English (United States)")}},
            {"es", {QStringLiteral("Spanish"), QStringLiteral("español")}},
            {"fr", {QStringLiteral("French"), QStringLiteral("français")}},
            {"hu", {QStringLiteral("Hungarian"), QStringLiteral("Magyar")}},
            {"it", {QStringLiteral("Italian"), QStringLiteral("Italiano")}},
            {"nl", {QStringLiteral("Dutch"), QStringLiteral("Nederlands")}},
            {"pl", {QStringLiteral("Polish"), QStringLiteral("polski")}},
            {"ru", {QStringLiteral("Russian"), QStringLiteral("русский")}},
            {"sv", {QStringLiteral("Swedish"), QStringLiteral("svenska")}},
            {"tr", {QStringLiteral("Turkish"), QStringLiteral("Türkçe")}},
            {"uk", {QStringLiteral("Ukrainian"), QStringLiteral("українська")}},
            {"zh-CHS", {QStringLiteral("Chinese"), QStringLiteral("中文")}},
            {"zh-TW", {QStringLiteral("Chinese"), QStringLiteral("中文（台灣)")}},
        };
        QHash<QString, LocaleNames> map;
        for (const auto& [key, value] : rows)
            map.insert(QString::fromLatin1(key), value);
        return map;
    }();
    return names;
}

std::optional<QString> LocaleHelper::getLocaleNativeNameByCode(const QString& languageCode, const QString& countryCode)
{
    const auto it = localesNameByKey().constFind(getLocalKey(languageCode, countryCode));
    return it == localesNameByKey().cend() ? std::nullopt : std::optional<QString>(it->nativeName);
}

std::optional<QString> LocaleHelper::getLocaleNameByCode(const QString& languageCode, const QString& countryCode)
{
    const auto it = localesNameByKey().constFind(getLocalKey(languageCode, countryCode));
    return it == localesNameByKey().cend() ? std::nullopt : std::optional<QString>(it->name);
}

} // namespace korvane
