#pragma once
// A transparent gap across the available width that separates form sections (callers give 20 or
// 30; without a height it is 30).
#include <QWidget>

namespace korvane {

class SectionDivider : public QWidget {
    Q_OBJECT
public:
    explicit SectionDivider(int height = 30, QWidget* parent = nullptr);
};

} // namespace korvane
