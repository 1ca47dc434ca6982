#include "ui/kit/Navigator.h"

#include "state/Services.h"
#include "state/ShellNavigator.h"

#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorosignal.h>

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

Navigator::~Navigator()
{
    // Whoever waits for a page's answer gets none rather than waiting for ever.
    const auto waiting = std::exchange(m_waiting, {});
    for (const QPointer<PageAnswer>& answer : waiting) {
        if (!answer)
            continue;
        answer->setParent(nullptr);
        Q_EMIT answer->given(QVariant());
    }
    // The pages (those on the stack and those left but not deleted yet, all children of the
    // stack) go with it after this object's members: they must not call back.
    for (QObject* page : m_stack->children())
        disconnect(page, nullptr, this, nullptr);
}

Navigator* Navigator::of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* navigator = stack ? qobject_cast<Navigator*>(stack->parentWidget()) : nullptr;
        if (navigator && navigator->m_pages.contains(w))
            return navigator;
    }
    return nullptr;
}

Navigator* Navigator::ofMain(Services& services)
{
    auto* window = dynamic_cast<QWidget*>(services.navigator());
    return window ? window->findChild<Navigator*>() : nullptr;
}

QCoro::Task<std::optional<QVariant>> Navigator::pushForResult(QWidget* page, Transition transition)
{
    // The answer reaches the pusher through a queued signal of its own object, so that object
    // lives until the pusher has it (it may outlive the navigator).
    QPointer<PageAnswer> answer = new PageAnswer(this);
    m_waiting.insert(page, answer);
    auto given = qCoro(answer.data(), &PageAnswer::given);
    push(page, transition);
    const QVariant value = co_await std::move(given);
    if (answer)
        answer->deleteLater();
    if (!value.isValid())
        co_return std::nullopt;
    co_return value;
}

bool Navigator::popWith(const QVariant& value)
{
    QWidget* page = top();
    if (m_pages.size() < 2 || !page)
        return false;
    m_answers.insert(page, value);
    return pop();
}

bool Navigator::removeWith(QWidget* page, const QVariant& value)
{
    if (m_pages.size() < 2 || !m_pages.contains(page))
        return false;
    m_answers.insert(page, value);
    return remove(page);
}

void Navigator::watchDeletion(QWidget* page)
{
    // A page deleted while on the stack has left it too.
    connect(page, &QObject::destroyed, this, [this, page] {
        const auto removed = m_pages.removeIf([page](const QPointer<QWidget>& p) { return p.isNull() || p.data() == page; });
        if (removed > 0)
            leave(page);
    });
}

void Navigator::leave(QWidget* page)
{
    const QVariant value = m_answers.take(page);
    if (const QPointer<PageAnswer> answer = m_waiting.take(page))
        Q_EMIT answer->given(value);
    Q_EMIT pageLeft(page, value);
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
    watchDeletion(page);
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
    if (page)
        leave(page);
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
    leave(page);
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
    watchDeletion(page);
    m_stack->removeWidget(old);
    old->hide();
    old->deleteLater();
    leave(old);
    return true;
}

void Navigator::replace(QWidget* page, Transition transition)
{
    QPointer<QWidget> old = m_pages.isEmpty() ? nullptr : m_pages.takeLast();
    m_pages.append(page);
    m_stack->addWidget(page);
    watchDeletion(page);
    if (transition == Transition::Fade && old && isVisible())
        fadeIn(old, page);
    showPage(page);
    if (old) {
        m_stack->removeWidget(old);
        old->hide();
        old->deleteLater();
        leave(old);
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
