#pragma once
// The dialogs of the program: alert, confirm, error and form-in-dialog, window-modal over the
// given parent. Results come back as values from coroutines; a non-dismissible dialog closes
// only through its own buttons (Escape and the window's close do nothing).
#include <QDialog>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvane {

class KorvaneDialog : public QDialog {
    Q_OBJECT
public:
    KorvaneDialog(QWidget* parent, const QString& title, bool dismissible);
    bool dismissible() const { return m_dismissible; }
    /// Closes the dialog with `code` whatever its dismissibility.
    void finishWith(int code);

protected:
    void reject() override;

private:
    bool m_dismissible;
    bool m_finishing = false;
};

namespace Dialogs {

/// Title and message are texts (already translated); one "OK" button.
QCoro::Task<void> showOkDialog(QWidget* parent, QString title, QString message, bool dismissible = true);
/// True when the user chose OK.
QCoro::Task<bool> showOkCancelDialog(QWidget* parent, QString title, QString message, QString okTitle = {},
                                     QString cancelTitle = {}, bool dismissible = true);
QCoro::Task<void> showErrorDialog(QWidget* parent, QString message);

struct FormOptions {
    QSize size;                      // empty: 65 % of the parent window
    bool barrierDismissible = true;
    bool showClose = false;          // a "Close" button under the content
};
/// Shows `content` (the dialog takes it) under `title`; completes when the dialog closes.
QCoro::Task<void> showForm(QWidget* parent, QString title, QWidget* content, FormOptions options = {});

/// The dialog currently open over `parent`'s window, if any (tests and the lock screen use it).
KorvaneDialog* openDialog(QWidget* parent);

} // namespace Dialogs
} // namespace korvane
