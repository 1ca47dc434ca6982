#include "ui/kit/Divider.h"

#include "state/ThemeStyle.h"

namespace korvane {

Divider::Divider(QWidget* parent) : QFrame(parent)
{
    setObjectName(QLatin1String(ThemeStyle::dividerName));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

} // namespace korvane
