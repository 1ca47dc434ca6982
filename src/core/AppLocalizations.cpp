#include "core/AppLocalizations.h"

#include "core/LocaleHelper.h"
#include "core/StringHelper.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtDebug>
#include <memory>

namespace korvane {

namespace {

const QString kEnglishTable = QStringLiteral("en_US.json");

std::optional<QHash<QString, QString>> readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "Language table" << path << "is not a JSON object:" << error.errorString();
        return std::nullopt;
    }
    QHash<QString, QString> table;
    const QJsonObject object = document.object();
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        QString text;
        switch (value.type()) {
        case QJsonValue::String: text = value.toString(); break;
        case QJsonValue::Bool: text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
        case QJsonValue::Double: text = value.toVariant().toString(); break;
        case QJsonValue::Null: text = QStringLiteral("null"); break;
        default:
            text = QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
        }
        table.insert(it.key(), text);
    }
    return table;
}

std::unique_ptr<AppLocalizations>& installed()
{
    static std::unique_ptr<AppLocalizations> instance;
    return instance;
}

} // namespace

AppLocalizations::AppLocalizations(LocaleId locale, QString tableFolder)
    : m_locale(std::move(locale)), m_tableFolder(std::move(tableFolder))
{
}

QString AppLocalizations::defaultTableFolder() { return QStringLiteral(":/i18n"); }

const QStringList& AppLocalizations::supportedLanguages()
{
    // The languages of the supported locales, each once (Chinese has two locales).
    static const QStringList languages = [] {
        QStringList list;
        for (const LocaleId& locale : LocaleHelper::getLocales())
            if (!list.contains(locale.languageCode))
                list.append(locale.languageCode);
        return list;
    }();
    return languages;
}

bool AppLocalizations::isSupported(const LocaleId& locale)
{
    return supportedLanguages().contains(canonicalLanguage(locale.languageCode));
}

QString AppLocalizations::canonicalLanguage(const QString& languageCode)
{
    const QString lower = languageCode.toLower();
    const QLocale::Language language = QLocale::codeToLanguage(lower);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return lower;
    return QLocale::languageToCode(language);
}

QString AppLocalizations::tableFileName(const LocaleId& locale)
{
    const QString language = canonicalLanguage(locale.languageCode);
    QString suffix;
    if (language == QLatin1String("en"))
        suffix = QStringLiteral("_US");
    else if (language == QLatin1String("zh"))
        suffix = locale.countryCode == QLatin1String("CHS") ? QStringLiteral("-CHS") : QStringLiteral("-TW");
    return language + suffix + QStringLiteral(".json");
}

bool AppLocalizations::load()
{
    bool ok = true;
    const QString ownPath = m_tableFolder + QLatin1Char('/') + tableFileName(m_locale);
    if (auto table = readTable(ownPath)) {
        m_localizedStrings = std::move(*table);
    } else {
        qWarning().noquote() << "Language table" << ownPath << "could not be read; using English";
        m_localizedStrings.clear();
        ok = false;
    }
    if (auto english = readTable(m_tableFolder + QLatin1Char('/') + kEnglishTable)) {
        m_localizedStaticStrings = std::move(*english);
    } else {
        m_localizedStaticStrings.clear();
        ok = false;
    }
    return ok;
}

QString AppLocalizations::translate(const QString& key, const QStringList& valuesToReplace) const
{
    auto it = m_localizedStrings.constFind(key);
    if (it == m_localizedStrings.cend()) {
        it = m_localizedStaticStrings.constFind(key);
        if (it == m_localizedStaticStrings.cend())
            return key;
    }
    return valuesToReplace.isEmpty() ? *it : StringHelper::format(*it, valuesToReplace);
}

QString AppLocalizations::translate(const QString& key, const QString& singleValue) const
{
    return translate(key, QStringList{singleValue});
}

bool AppLocalizations::exists(const QString& key) const { return m_localizedStrings.contains(key); }

QString AppLocalizations::translateToSpecificLanguage(const QString& key, const QString& languageCode,
                                                      const QString& tableFolder)
{
    QString code = languageCode;
    if (code.toLower() == QLatin1String("en-us"))
        code = QStringLiteral("en");
    const QString file = code == QLatin1String("en") ? kEnglishTable : code + QStringLiteral(".json");
    const auto table = readTable(tableFolder + QLatin1Char('/') + file);
    if (!table)
        return key;
    return table->value(key, key);
}

const AppLocalizations& AppLocalizations::of()
{
    auto& instance = installed();
    if (!instance) {
        instance = std::make_unique<AppLocalizations>(LocaleId::english());
        instance->load();
    }
    return *instance;
}

void AppLocalizations::install(const AppLocalizations& localizations)
{
    installed() = std::make_unique<AppLocalizations>(localizations);
}

} // namespace korvane
