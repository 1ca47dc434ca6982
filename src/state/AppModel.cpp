#include "state/AppModel.h"

#include <QPointer>
#include <qcoro/qcorotimer.h>

namespace korvane {


QCoro::Task<void> AppModel::setNumberMatchingValue(QString value, std::optional<bool> showResolvingLoader)
{
    QPointer<AppModel> self(this);
    m_value = value;
    if (showResolvingLoader) {
        co_await QCoro::sleepFor(std::chrono::seconds(1));
        if (!self)
            co_return;
        m_showResolvingLoader = *showResolvingLoader;
        Q_EMIT changed();
    }
    Q_EMIT changed();
}

} // namespace korvane
