#include "ui/kit/placeholders/SectionDivider.h"

namespace korvane {

SectionDivider::SectionDivider(int height, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SectionDivider"));
    setFixedHeight(std::max(0, height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace korvane
