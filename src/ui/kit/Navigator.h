#pragma once
// A stack of pages (QStackedWidget underneath) with push, pop and replace. A page is shown at once
// (the pages of the desktop views that replace one another; a covered page keeps its state) or
// with the fade transition: it fades in over 500 ms on a black barrier that covers the page below
// (the lock screen, the transition screen). The navigator owns its pages; a removed page is
// deleted once the event loop is free, so a handler running inside it may finish.
//
// A page pushed for a result answers its pusher when it leaves the stack: the value it was
// popped with, or none (a plain pop, a removal, its deletion, the navigator's end).
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace korvane {

class Services;

/// Carries the answer of one page pushed for a result to its pusher.
class PageAnswer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void given(const QVariant& value);
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    enum class Transition { None, Fade };
    static constexpr int kFadeMs = 500;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    /// The navigator whose stack holds `widget` (or one of its ancestors); null when none.
    static Navigator* of(QWidget* widget);
    /// The main window's navigator, reached through the registry; null while no window is up.
    static Navigator* ofMain(Services& services);

    void push(QWidget* page, Transition transition = Transition::None);
    /// Pushes `page` and answers when it leaves the stack.
    QCoro::Task<std::optional<QVariant>> pushForResult(QWidget* page, Transition transition = Transition::None);
    /// Removes the top page; the bottom page is never popped. False when nothing was popped.
    bool pop();
    /// Pops the top page with an answer for its pusher.
    bool popWith(const QVariant& value);
    /// Removes `page` (wherever it is) with an answer for its pusher.
    bool removeWith(QWidget* page, const QVariant& value);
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
    /// A page left the stack, with the answer it was given (invalid: none).
    void pageLeft(QWidget* page, const QVariant& value);

private:
    void showPage(QWidget* page);
    void fadeIn(QWidget* below, QWidget* page);
    void watchDeletion(QWidget* page);
    void leave(QWidget* page);

    QStackedWidget* m_stack;
    QList<QPointer<QWidget>> m_pages;
    QHash<QWidget*, QVariant> m_answers;
    QHash<QWidget*, QPointer<PageAnswer>> m_waiting;
    bool m_fading = false;
};

} // namespace korvane
