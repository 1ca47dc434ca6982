#pragma once
// A stack of pages (QStackedWidget underneath) with push, pop and replace. A page is shown at once
// or with the fade transition: it fades in over 500 ms on a black barrier that covers the page
// below. The navigator owns its pages; a removed page is deleted once the event loop is free, so
// a handler running inside it may finish.
#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace korvane {

class Navigator : public QWidget {
    Q_OBJECT
public:
    enum class Transition { None, Fade };
    static constexpr int kFadeMs = 500;

    explicit Navigator(QWidget* parent = nullptr);

    void push(QWidget* page, Transition transition = Transition::None);
    /// Removes the top page; the bottom page is never popped. False when nothing was popped.
    bool pop();
    /// Removes `page` wherever it is in the stack (never the only page). False when not found.
    bool remove(QWidget* page);
    /// Puts `page` where `old` is in the stack (the pages above stay above); false when `old`
    /// is not in the stack.
    bool replacePage(QWidget* old, QWidget* page);
    /// Replaces the top page (or becomes the first page).
    void replace(QWidget* page, Transition transition = Transition::None);

    QWidget* top() const;
    int depth() const { return m_pages.size(); }
    QList<QWidget*> pages() const;
    /// True while a fade runs (tests wait for it to end).
    bool isAnimating() const { return m_fading; }

Q_SIGNALS:
    void topChanged(QWidget* page);

private:
    void showPage(QWidget* page);
    void fadeIn(QWidget* below, QWidget* page);

    QStackedWidget* m_stack;
    QList<QPointer<QWidget>> m_pages;
    bool m_fading = false;
};

} // namespace korvane
