#include "ui/desktop/DesktopWindowFrame.h"

#include "core/AppLocalizations.h"
#include "ui/desktop/WindowButtons.h"
#include "ui/kit/AssetManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>

namespace korvane {

QPixmap renderSvg(const QString& resource, QSize size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

void DragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QWindow* handle = window()->windowHandle();
    // The window manager moves the window itself when it can; otherwise we follow the mouse.
    m_manualDrag = !(handle && handle->startSystemMove());
    m_grabOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    event->accept();
}

void DragArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_manualDrag && (event->buttons() & Qt::LeftButton) && !window()->isMaximized())
        window()->move(event->globalPosition().toPoint() - m_grabOffset);
    QWidget::mouseMoveEvent(event);
}

void DragArea::mouseReleaseEvent(QMouseEvent* event)
{
    m_manualDrag = false;
    QWidget::mouseReleaseEvent(event);
}

DragArea* makeProductMark(QWidget* parent)
{
    auto* mark = new DragArea(parent);
    mark->setObjectName(QStringLiteral("TitleBarDrag"));
    mark->setAttribute(Qt::WA_StyledBackground);
    auto* markRow = new QHBoxLayout(mark);
    markRow->setContentsMargins(10, 0, 0, 0);
    markRow->setSpacing(6);
    auto* logo = new QLabel(mark);
    logo->setObjectName(QStringLiteral("TitleLogo"));
    logo->setPixmap(AssetManager::svg(QStringLiteral("svg/korvane_logo.svg"), 15, 15, parent->devicePixelRatioF()));
    logo->setFixedSize(15, 15);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* name = new QLabel(QStringLiteral("Korvane"), mark);
    name->setObjectName(QStringLiteral("TitleText"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    markRow->addWidget(logo);
    markRow->addWidget(name);
    markRow->addStretch();
    return mark;
}

DesktopWindowFrame::DesktopWindowFrame(QWidget* content, const Theme& theme, QWidget* parent)
    : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("DesktopWindowFrame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title bar.
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("TitleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(40);
    auto* row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    DragArea* mark = makeProductMark(m_titleBar);
    mark->setFixedWidth(100);
    row->addWidget(mark);

    m_menuBar = new QMenuBar(m_titleBar);
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->setFixedHeight(32);
    QMenu* file = m_menuBar->addMenu(tr_(QStringLiteral("lblFile")));
    addCommand(file, QStringLiteral("butCheckForUpdates"), FrameCommand::CheckForUpdates);
    addCommand(file, QStringLiteral("lblSettings"), FrameCommand::Settings);
    m_offlineAction = addCommand(file, QStringLiteral("lblGoOffline"), FrameCommand::ToggleOffline);
    file->addSeparator();
    addCommand(file, QStringLiteral("lblExit"), FrameCommand::Exit);
    QMenu* tools = m_menuBar->addMenu(tr_(QStringLiteral("lblTools")));
    addCommand(tools, QStringLiteral("lblPasswordGenerator"), FrameCommand::PasswordGenerator);
    QMenu* help = m_menuBar->addMenu(tr_(QStringLiteral("lblHelp")));
    addCommand(help, QStringLiteral("lblAboutKorvane"), FrameCommand::About);
    help->addSeparator();
    addCommand(help, QStringLiteral("mnuForum"), FrameCommand::Forum);
    addCommand(help, QStringLiteral("mnuFollowUsBlog"), FrameCommand::Blog);
    addCommand(help, QStringLiteral("lblKnowledgeBase"), FrameCommand::KnowledgeBase);
    addCommand(help, QStringLiteral("butShowReleaseNotes"), FrameCommand::ReleaseNotes);
    row->addWidget(m_menuBar, 0, Qt::AlignVCenter);

    auto* drag = new DragArea(m_titleBar);
    drag->setObjectName(QStringLiteral("TitleBarDrag"));
    drag->setAttribute(Qt::WA_StyledBackground);
    drag->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(drag, 1);

    m_badge = new QLabel(tr_(QStringLiteral("lblIsReadOnly")), m_titleBar);
    m_badge->setObjectName(QStringLiteral("ReadOnlyBadge"));
    m_badge->setVisible(false);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addSpacing(20);

    m_buttons = new WindowButtons(theme, m_titleBar);
    row->addWidget(m_buttons);
    column->addWidget(m_titleBar);

    // Content, then the status bar.
    content->setParent(this);
    column->addWidget(content, 1);
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setAttribute(Qt::WA_StyledBackground);
    status->setFixedHeight(24);
    column->addWidget(status);
}

QAction* DesktopWindowFrame::addCommand(QMenu* menu, const QString& key, FrameCommand command)
{
    QAction* action = menu->addAction(tr_(key));
    action->setData(key);
    connect(action, &QAction::triggered, this, [this, command] { Q_EMIT this->command(command); });
    m_actions.insert(int(command), action);
    return action;
}

QAction* DesktopWindowFrame::action(FrameCommand command) const { return m_actions.value(int(command)); }

void DesktopWindowFrame::setForceOffline(bool forceOffline)
{
    const QString key = forceOffline ? QStringLiteral("lblGoOnline") : QStringLiteral("lblGoOffline");
    m_offlineAction->setText(tr_(key));
    m_offlineAction->setData(key);
}

void DesktopWindowFrame::setReadOnlyBadgeVisible(bool visible) { m_badge->setVisible(visible); }

void DesktopWindowFrame::setMaximized(bool maximized) { m_buttons->setMaximized(maximized); }

} // namespace korvane
