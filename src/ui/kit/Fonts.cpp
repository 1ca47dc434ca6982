#include "ui/kit/Fonts.h"

#include "storage/LogHelper.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace korvane {

namespace {
struct FontFile {
    const char* family;
    const char* package;
    const char* path;
};

// The Debian packages' files (scripts/install-deps.sh installs them).
constexpr FontFile kFiles[] = {
    {"Open Sans", "fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"},
    {"Open Sans", "fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Italic.ttf"},
    {"Open Sans", "fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf"},
    {"Open Sans", "fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-SemiboldItalic.ttf"},
    {"Open Sans", "fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf"},
    {"Open Sans", "fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-BoldItalic.ttf"},
    {"Material Design Icons", "fonts-materialdesignicons-webfont",
     "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"},
    {"FontAwesome", "fonts-font-awesome", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"},
};

// The families as the themes and the icon tables name them.
constexpr std::pair<const char*, const char*> kSubstitutes[] = {
    {"OpenSans", "Open Sans"},
    {"FontAwesomeBrands", "FontAwesome"},
    {"MaterialCommunityIcons", "Material Design Icons"},
};
} // namespace

QStringList Fonts::install()
{
    static const QStringList missing = [] {
        for (const FontFile& file : kFiles) {
            const QString path = QString::fromLatin1(file.path);
            if (QFile::exists(path))
                QFontDatabase::addApplicationFont(path);
        }
        for (const auto& [alias, family] : kSubstitutes)
            QFont::insertSubstitution(QString::fromLatin1(alias), QString::fromLatin1(family));
        QStringList absent;
        for (const FontFile& file : kFiles) {
            const QString family = QString::fromLatin1(file.family);
            if (!absent.contains(family) && !has(family)) {
                absent.append(family);
                LogHelper::writeInLog(QStringLiteral("The font %1 is missing (package %2); a fallback is drawn instead.")
                                          .arg(family, QString::fromLatin1(file.package)));
            }
        }
        return absent;
    }();
    return missing;
}

bool Fonts::has(const QString& family) { return QFontDatabase::families().contains(family); }

} // namespace korvane
