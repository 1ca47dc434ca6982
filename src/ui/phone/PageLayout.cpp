#include "ui/phone/PageLayout.h"

#include "core/AppLocalizations.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

PageLayout::PageLayout(QWidget* body, PageLayoutOptions options, QWidget* parent)
    : QWidget(parent), m_body(body ? body : new QWidget)
{
    setObjectName(QStringLiteral("PageLayout"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_appBar = new QWidget(this);
    m_appBar->setObjectName(QStringLiteral("AppBar"));
    m_appBar->setAttribute(Qt::WA_StyledBackground);
    m_appBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(12, 0, 12, 0);
    if (options.leading) {
        options.leading->setParent(m_appBar);
        bar->addWidget(options.leading);
    }
    if (options.titleWidget) {
        options.titleWidget->setParent(m_appBar);
        bar->addWidget(options.titleWidget, 1);
    } else {
        m_title = new QLabel(m_appBar);
        // One line, cut with an ellipsis when too long.
        m_title->setText(m_title->fontMetrics().elidedText(options.title, Qt::ElideRight, 280));
        m_title->setToolTip(options.title);
        bar->addWidget(m_title, 1);
    }
    for (QWidget* action : options.actions) {
        action->setParent(m_appBar);
        bar->addWidget(action);
        ++m_actionCount;
    }
    column->addWidget(m_appBar);

    auto* banner = new QLabel(tr_(QStringLiteral("lblYouAreOffline")), this);
    banner->setObjectName(QStringLiteral("OfflineBanner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setVisible(false);
    m_banner = banner;
    column->addWidget(m_banner);

    m_body->setParent(this);
    column->addWidget(m_body, 1);

    if (!options.footerButtons.isEmpty()) {
        auto* footer = new QWidget(this);
        auto* row = new QHBoxLayout(footer);
        row->addStretch();
        for (QWidget* button : options.footerButtons) {
            button->setParent(footer);
            row->addWidget(button);
        }
        column->addWidget(footer);
    }
    if (options.floatingActionButton) {
        m_fab = options.floatingActionButton;
        m_fab->setParent(this);
        m_fab->raise();
    }
}

void PageLayout::setOffline(bool offline) { m_banner->setVisible(offline); }

void PageLayout::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void PageLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fab) {
        const QSize size = m_fab->sizeHint();
        m_fab->setGeometry(width() - size.width() - 16, height() - size.height() - 16, size.width(), size.height());
        m_fab->raise();
    }
}

} // namespace korvane
