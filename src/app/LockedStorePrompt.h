#pragma once
// The prompt the main window's start shows while the secure store is locked (its key is in a
// desktop keyring that did not give it): "Unlock" reads the keyring again, which has the keyring
// show its own unlock prompt; the prompt stays until that works or the user quits.
#include "ui/kit/Dialogs.h"

#include <functional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace korvane {

class LockedStorePrompt : public KorvaneDialog {
    Q_OBJECT
public:
    /// One unlock attempt: true when the store opened.
    using Attempt = std::function<QCoro::Task<bool>()>;

    explicit LockedStorePrompt(Attempt attempt, QWidget* parent = nullptr);

    /// Shows the prompt (modal over the whole program) and answers when it closes: true once an
    /// attempt opened the store, false when the user chose Quit.
    static QCoro::Task<bool> ask(Attempt attempt);

    QPushButton* unlockButton() const { return m_unlock; }
    QPushButton* quitButton() const { return m_quit; }
    /// Whether an attempt runs now ("Unlock" waits for it).
    bool attempting() const { return m_attempting; }

private:
    QCoro::Task<void> tryUnlock();

    Attempt m_attempt;
    QPushButton* m_unlock = nullptr;
    QPushButton* m_quit = nullptr;
    bool m_attempting = false;
};

} // namespace korvane
