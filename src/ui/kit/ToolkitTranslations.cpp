#include "ui/kit/ToolkitTranslations.h"

#include "core/AppLocalizations.h"
#include "storage/LogHelper.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace korvane {

QString ToolkitTranslations::localeName(const LocaleId& locale)
{
    const QString language = AppLocalizations::canonicalLanguage(locale.languageCode);
    // The program's Chinese country codes are not territories.
    if (language == QStringLiteral("zh"))
        return locale.countryCode == QStringLiteral("CHT") || locale.countryCode == QStringLiteral("TW") ? QStringLiteral("zh_TW")
                                                                                                          : QStringLiteral("zh_CN");
    if (locale.countryCode.size() == 2)
        return language + QLatin1Char('_') + locale.countryCode.toUpper();
    return language;
}

bool ToolkitTranslations::install(const LocaleId& locale)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (AppLocalizations::canonicalLanguage(locale.languageCode) == QStringLiteral("en"))
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qtbase_pt_BR" falls back to "qtbase_pt" by itself.
    if (!translator->load(QStringLiteral("qtbase_") + localeName(locale), folder)) {
        delete translator;
        LogHelper::writeInLog(QStringLiteral("The toolkit's texts of %1 were not found in %2; they show in English.")
                                  .arg(localeName(locale), folder));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace korvane
