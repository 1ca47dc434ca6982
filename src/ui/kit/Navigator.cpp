#include "ui/kit/Navigator.h"

#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace korvane {

namespace {
// Paints the page below, the barrier growing black and the new page fading in over both.
class FadeOverlay : public QWidget {
public:
    FadeOverlay(QWidget* parent, QPixmap below, QPixmap page) : QWidget(parent), m_below(std::move(below)), m_page(std::move(page))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    void setProgress(double t)
    {
        m_t = t;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!m_below.isNull())
            painter.drawPixmap(0, 0, m_below);
        painter.fillRect(rect(), QColor(0, 0, 0, int(255 * m_t)));
        painter.setOpacity(m_t);
        painter.drawPixmap(0, 0, m_page);
    }

private:
    QPixmap m_below;
    QPixmap m_page;
    double m_t = 0;
};
} // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent), m_stack(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

QWidget* Navigator::top() const
{
    for (auto it = m_pages.crbegin(); it != m_pages.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QList<QWidget*> Navigator::pages() const
{
    QList<QWidget*> result;
    for (const auto& page : m_pages)
        if (page)
            result.append(page);
    return result;
}

void Navigator::push(QWidget* page, Transition transition)
{
    QWidget* below = top();
    m_pages.append(page);
    m_stack->addWidget(page);
    if (transition == Transition::Fade && below && isVisible())
        fadeIn(below, page);
    showPage(page);
}

bool Navigator::pop()
{
    if (m_pages.size() < 2)
        return false;
    QPointer<QWidget> page = m_pages.takeLast();
    if (page) {
        m_stack->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    showPage(top());
    return true;
}

bool Navigator::remove(QWidget* page)
{
    if (m_pages.size() < 2)
        return false;
    const qsizetype index = m_pages.indexOf(page);
    if (index < 0)
        return false;
    const bool wasTop = index == m_pages.size() - 1;
    m_pages.removeAt(index);
    m_stack->removeWidget(page);
    page->hide();
    page->deleteLater();
    if (wasTop)
        showPage(top());
    return true;
}

bool Navigator::replacePage(QWidget* old, QWidget* page)
{
    const qsizetype index = m_pages.indexOf(old);
    if (index < 0)
        return false;
    if (index == m_pages.size() - 1) {
        replace(page);
        return true;
    }
    m_pages[index] = page;
    m_stack->insertWidget(int(index), page);
    m_stack->removeWidget(old);
    old->hide();
    old->deleteLater();
    return true;
}

void Navigator::replace(QWidget* page, Transition transition)
{
    QPointer<QWidget> old = m_pages.isEmpty() ? nullptr : m_pages.takeLast();
    m_pages.append(page);
    m_stack->addWidget(page);
    if (transition == Transition::Fade && old && isVisible())
        fadeIn(old, page);
    showPage(page);
    if (old) {
        m_stack->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

void Navigator::showPage(QWidget* page)
{
    if (!page)
        return;
    m_stack->setCurrentWidget(page);
    Q_EMIT topChanged(page);
}

void Navigator::fadeIn(QWidget* below, QWidget* page)
{
    page->resize(m_stack->size());
    const QPixmap belowPicture = below->grab();
    m_stack->setCurrentWidget(page);
    const QPixmap pagePicture = page->grab();
    auto* overlay = new FadeOverlay(this, belowPicture, pagePicture);
    overlay->setGeometry(m_stack->geometry());
    overlay->show();
    overlay->raise();
    m_fading = true;
    auto* animation = new QVariantAnimation(overlay);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, overlay, [overlay](const QVariant& v) { overlay->setProgress(v.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, overlay] {
        m_fading = false;
        overlay->deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace korvane
