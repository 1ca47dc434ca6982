#pragma once
// The title of a form section: its text in the colour of a role, a size and a weight, with 5 of
// space below it. Callers use the subtitle colour or brand blue, sizes 12 to 16, weights 400 or 700.
#include "state/ThemeHelper.h"

#include <QWidget>

class QLabel;

namespace korvane {

class Theme;

class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const Theme& theme, ThemeRole color, const QString& text, double textSize = 14, int weight = 400,
                  QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QString text() const;

private:
    void applyTheme();

    const Theme& m_theme;
    ThemeRole m_color;
    QLabel* m_label;
};

} // namespace korvane
