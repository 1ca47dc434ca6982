#pragma once
// A plain page standing for a view that is not built yet: it names what it stands for, so the
// shell can be walked through end to end. Given the theme, it says so with the kit's empty state
// (the app's logo over the message).
#include <QWidget>

namespace korvane {

class Theme;

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    /// `titleKey`: the localisation key of what the page stands for.
    explicit PlaceholderPage(const QString& titleKey, QWidget* parent = nullptr);
    PlaceholderPage(const QString& titleKey, const Theme& theme, QWidget* parent = nullptr);
    QString titleKey() const { return m_titleKey; }

private:
    PlaceholderPage(const QString& titleKey, const Theme* theme, QWidget* parent);

    QString m_titleKey;
};

} // namespace korvane
