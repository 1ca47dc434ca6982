#include "ui/desktop/TransitionView.h"

#include "state/Theme.h"
#include "ui/desktop/DesktopWindowFrame.h"
#include "ui/desktop/WindowButtons.h"
#include "ui/kit/AssetManager.h"
#include "ui/kit/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace korvane {

TransitionView::TransitionView(const Theme& theme, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TransitionView"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.tokens().background);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("TitleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setFixedHeight(theme.tokens().titleBarHeight);
    auto* row = new QHBoxLayout(titleBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeProductMark(titleBar), 1);
    m_buttons = new WindowButtons(theme, titleBar);
    row->addWidget(m_buttons);
    column->addWidget(titleBar);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("TransitionPicture"));
    const QPixmap icon = AssetManager::image(QStringLiteral("korvane_icon_shadow.png"));
    if (!icon.isNull())
        picture->setPixmap(icon.scaledToWidth(200, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture, 1);
}

void TransitionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_laidOut)
        return;
    m_laidOut = true;
    QTimer::singleShot(kShownMs, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->remove(this);
    });
}

QCoro::Task<bool> TransitionView::runBehind(Navigator& navigator, const Theme& theme, std::function<void()> change)
{
    QPointer<Navigator> guard(&navigator);
    navigator.push(new TransitionView(theme), Navigator::Transition::Fade);
    co_await QCoro::sleepFor(std::chrono::milliseconds(kChangeAfterMs));
    if (!guard)
        co_return false;
    if (change)
        change();
    co_return true;
}

} // namespace korvane
