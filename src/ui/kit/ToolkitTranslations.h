#pragma once
// The toolkit's own texts (the standard buttons' OK and Cancel, the context menus of text fields)
// in the program's language, from the system's Qt translations (package qt6-translations-l10n).
#include <QString>

namespace korvane {

struct LocaleId;

class ToolkitTranslations {
public:
    /// The locale name the toolkit's files use for a program locale ("de", "pt_BR", "zh_CN").
    static QString localeName(const LocaleId& locale);
    /// Installs the translation of the locale into the application, replacing one installed
    /// before. English needs none (true); false when the language's file is missing.
    static bool install(const LocaleId& locale);
};

} // namespace korvane
