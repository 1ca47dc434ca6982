#include "ui/kit/SpaceHelper.h"

#include "records/local/Spaces.h"
#include "ui/kit/Navigator.h"

#include <QPointer>

namespace korvane {

QCoro::Task<bool> SpaceHelper::reconnectPelm(Navigator& navigator, ReconnectPageFactory factory, records::PelmApplication space,
                                             std::function<QCoro::Task<void>()> reconnected)
{
    QWidget* page = factory ? factory(space.serverUrl.value_or(QString())) : nullptr;
    if (!page)
        co_return false;
    auto pushed = navigator.pushForResult(page);
    const std::optional<QVariant> answer = co_await std::move(pushed);
    if (!answer || !answer->toBool())
        co_return false;
    if (reconnected) {
        auto running = reconnected();
        co_await std::move(running);
    }
    co_return true;
}

} // namespace korvane
