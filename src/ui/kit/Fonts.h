#pragma once
// The fonts the program draws with, from the system's font packages: Open Sans for text (the
// themes name it "OpenSans"), the Material Design icon font that draws the program's own icon
// glyphs, and Font Awesome for the payment card brands. Loaded once into the application, with
// the substitutions that let the themes' family names find them.
#include <QString>
#include <QStringList>

namespace korvane {

class Fonts {
public:
    static QString textFamily() { return QStringLiteral("Open Sans"); }
    static QString materialFamily() { return QStringLiteral("Material Design Icons"); }
    static QString fontAwesomeFamily() { return QStringLiteral("FontAwesome"); }

    /// Loads the font files and sets the substitutions ("OpenSans" -> "Open Sans", ...); later
    /// calls do nothing. Answers the families that are missing (empty when all are there); the
    /// log says which package to install.
    static QStringList install();
    /// True when the family can be drawn with (after `install`).
    static bool has(const QString& family);
};

} // namespace korvane
