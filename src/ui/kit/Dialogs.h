#pragma once
// The dialogs of the program. A dialog with a parent is drawn inside the parent's window, over a
// barrier that dims the page and takes the clicks beside the dialog (OverlayHost); a picture of
// the window shows it. A dialog without a parent (before any window exists) is a window of its own.
//
// Every dialog closes itself: its actions close that dialog, never whatever page happens to be on
// top. Results come back as values from coroutines: the value an action closed the dialog with,
// none for a dismissal (Escape, a tap on the barrier where allowed, its page going away). A
// non-dismissible dialog closes only through its own actions.
//
// Titles and messages are keys or ready texts: the helpers that translate them pass a ready text
// through unchanged.
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QVariantAnimation;

namespace korvane {

class AppModel;
class OverlayHost;
class Services;
struct ThemeTokens;

class KorvaneDialog : public QDialog {
    Q_OBJECT
public:
    enum class Placement {
        Centre,      ///< a card in the middle of the window
        DrawerLeft,  ///< a side panel of the window's height, 80 from the left edge
        DrawerRight, ///< a side panel of the window's height at the right edge
        BottomSheet, ///< slides up from the bottom edge, the window's width
    };
    /// What the dialog asks for, given the window's size; a dimension of 0 follows the contents.
    using SizeRule = std::function<QSize(QSize window)>;

    KorvaneDialog(QWidget* parent, const QString& title, bool dismissible, Placement placement = Placement::Centre);
    ~KorvaneDialog() override;

    bool dismissible() const { return m_dismissible; }
    Placement placement() const { return m_placement; }
    /// Closes the dialog with `code` whatever its dismissibility.
    void finishWith(int code);
    /// Closes the dialog with a value (an invalid QVariant answers none).
    void closeWith(const QVariant& value);
    /// Closes it as a dismissal would, whatever its dismissibility.
    void dismiss();
    /// The value it was closed with; none for a dismissal or a close without value.
    std::optional<QVariant> value() const;

    /// True when drawn inside its parent's window.
    bool isEmbedded() const { return m_barrier != nullptr; }
    /// The barrier under the dialog (null for a dialog that is a window).
    QWidget* barrier() const { return m_barrier; }
    /// The look of its window.
    ThemeTokens tokens() const;
    void setSizeRule(SizeRule rule);
    void setCardSize(QSize size);
    /// The built-in title line (forms draw their own title row and hide it).
    void setTitleShown(bool shown);
    QLabel* titleLabel() const { return m_titleLabel; }
    /// Bottom sheets: a swipe down closes it.
    void setDragToClose(bool enabled) { m_dragToClose = enabled; }
    /// Where it sits in its window now; laid out again when the window or its contents change.
    void place();

    /// The dialog holding `widget` (itself or an ancestor); null when none does.
    static KorvaneDialog* of(QWidget* widget);

    /// A dismissal (Escape, a tap beside it): closes it only when it is dismissible.
    void reject() override;

Q_SIGNALS:
    void placed();

protected:
    void done(int code) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateTitleMargin();
    void focusFirst();
    QSize wantedSize(QSize window) const;

    bool m_dismissible;
    bool m_finishing = false;
    bool m_closed = false;
    Placement m_placement;
    std::optional<QVariant> m_value;
    QWidget* m_barrier = nullptr;
    QPointer<OverlayHost> m_host;
    QLabel* m_titleLabel = nullptr;
    bool m_titleShown = true;
    SizeRule m_sizeRule;
    QPointer<QWidget> m_previousFocus;
    // Bottom sheets: the slide in and the finger's drag.
    QVariantAnimation* m_slide = nullptr;
    bool m_dragToClose = false;
    bool m_dragging = false;
    int m_dragStartY = 0;
    int m_dragOffset = 0;
};

namespace Dialogs {

enum class ActionStyle {
    Accent,      ///< the usual action, in the accent colour
    Destructive, ///< an action that deletes or discards, in the error colour
    Text,        ///< the built-in close actions, in the main text colour
};

struct DialogAction {
    QString label;
    /// What the dialog answers when this action closes it (invalid: none).
    QVariant value;
    ActionStyle style = ActionStyle::Accent;
    /// Runs when the action is pressed, before the dialog closes.
    std::function<void()> pressed;
    /// When set, the answer is read from it as the action is pressed (before `pressed` runs).
    std::function<QVariant()> valueNow;

    template <typename T>
    static DialogAction of(QString label, T value, ActionStyle style = ActionStyle::Accent)
    {
        return DialogAction{std::move(label), QVariant::fromValue(std::move(value)), style, {}, {}};
    }
};

/// One "OK" action; true when it was pressed, false for a dismissal (only with `dismissible`).
QCoro::Task<bool> showOkDialog(QWidget* parent, QString title, QString message, bool dismissible = false);

struct OkCancelOptions {
    QString okTitle;     ///< as given; "lblOk" translated when empty
    QString cancelTitle; ///< as given; "lblCancel" translated when empty
    bool destructive = false;
    bool dismissible = true;
};
/// Cancel, then OK; true only when OK was chosen.
QCoro::Task<bool> showOkCancelDialog(QWidget* parent, QString title, QString message, OkCancelOptions options = {});

struct DialogOptions {
    /// None: one "lblClose" action in the text colour that closes with no value.
    QList<DialogAction> actions;
    bool dismissible = true;
    Qt::Alignment messageAlignment = Qt::AlignHCenter;
};
/// Title and message shown as given; the value of the action that closed it.
QCoro::Task<std::optional<QVariant>> showDialogValue(QWidget* parent, QString title, QString message, DialogOptions options = {});

struct ContentOptions {
    /// None: one "Close" action in the text colour that runs `onClose`, then closes with no value.
    QList<DialogAction> actions;
    bool dismissible = true;
    std::function<void()> onClose;
};
/// `content` (the dialog takes it) under the title as given; the content may close the dialog
/// with a value through Dialogs::close.
QCoro::Task<std::optional<QVariant>> showDialogWithContentValue(QWidget* parent, QString title, QWidget* content,
                                                                ContentOptions options = {});

struct ErrorOptions {
    QString actionText; ///< as given; "lblClose" translated when empty
    /// Runs after the action closed the dialog.
    std::function<void()> actionCallback;
};
/// "lblError" over the message as given; only its action closes it. It shows at once: callers
/// need not wait for the task, which ends when the dialog closes.
QCoro::Task<void> showErrorDialog(QWidget* parent, QString message, ErrorOptions options = {});

/// The push sign-in's number: a field that follows the app model's number-matching value; both
/// actions clear that value. Approve answers the field's text (empty included), decline none. No
/// dismissal. `title` empty: "Sign-in request".
QCoro::Task<std::optional<QString>> showNumberMatchingDialog(QWidget* parent, AppModel& model, QString title, QString message,
                                                             QString declineLabel, QString approveLabel);
/// The same over the main window with the registry's app model (a push sign-in arrives with no
/// window of its own); none, and a log line, while no window is up.
QCoro::Task<std::optional<QString>> showNumberMatchingDialog(Services& services, QString title, QString message, QString declineLabel,
                                                             QString approveLabel);

struct FormOptions {
    /// A dimension of 0: 65 % of the window's.
    QSize size;
    bool barrierDismissible = true;
    /// A "lblClose" button under the buttons.
    bool showClose = false;
    /// A close glyph at the top right; it closes the form (unless `closeFunctionPop` is false)
    /// and then runs `closeFunction`.
    bool showTopClose = true;
    std::function<void()> closeFunction;
    bool closeFunctionPop = true;
    /// Buttons of the bottom row (the form takes them).
    QList<QWidget*> buttons;
    /// Shown before the title (the form takes them).
    QWidget* backButton = nullptr;
    QWidget* titleIcon = nullptr;
    /// How the content sits across the form; empty: it takes the whole width.
    Qt::Alignment contentAlignment = {};
};
/// A desktop form: the title (translated, each word capitalised), `content` (taken), the buttons,
/// over the 40 % barrier; the value the form was closed with.
QCoro::Task<std::optional<QVariant>> showForm(QWidget* parent, QString title, QWidget* content, FormOptions options = {});

struct DrawerOptions {
    Qt::Edge edge = Qt::LeftEdge; ///< left (80 from the edge) or right
    bool isMenu = true;           ///< 350 wide unless `staticWidth`
    std::optional<int> staticWidth;
    double widthMultiplier = 0.25; ///< of the window's width, when neither of the above
};
/// A side drawer of the window's height over a darker barrier that a tap closes.
QCoro::Task<std::optional<QVariant>> showMenuDrawer(QWidget* parent, QWidget* content, DrawerOptions options = {});

/// The width a drawer takes in a window `windowWidth` wide.
int drawerWidth(const DrawerOptions& options, int windowWidth);
/// "lblKorvaneSetup" -> its text with each word's first letter in capitals.
QString capitalizeWords(const QString& text);

/// Closes the dialog, form, drawer or sheet holding `inside` with `value`; false when none does.
bool close(QWidget* inside, QVariant value = {});
/// The dialog shown now over `parent`'s window, if any (the topmost).
KorvaneDialog* openDialog(QWidget* parent);

/// Runs a dialog made by the caller (a subclass or a filled KorvaneDialog) until it closes; the
/// dialog is deleted after. Gives its result code and value.
struct Outcome {
    int code = QDialog::Rejected;
    std::optional<QVariant> value;
};
QCoro::Task<Outcome> run(KorvaneDialog* dialog);

namespace detail {
template <typename T>
std::optional<T> valueAs(const std::optional<QVariant>& value)
{
    if (!value || !value->canConvert<T>())
        return std::nullopt;
    return value->value<T>();
}
} // namespace detail

/// showDialogValue with the answer as a T (none when it is not one).
template <typename T>
QCoro::Task<std::optional<T>> showDialog(QWidget* parent, QString title, QString message, DialogOptions options = {})
{
    auto shown = showDialogValue(parent, std::move(title), std::move(message), std::move(options));
    const std::optional<QVariant> value = co_await std::move(shown);
    co_return detail::valueAs<T>(value);
}

/// showDialogWithContentValue with the answer as a T.
template <typename T>
QCoro::Task<std::optional<T>> showDialogWithContent(QWidget* parent, QString title, QWidget* content, ContentOptions options = {})
{
    auto shown = showDialogWithContentValue(parent, std::move(title), content, std::move(options));
    const std::optional<QVariant> value = co_await std::move(shown);
    co_return detail::valueAs<T>(value);
}

} // namespace Dialogs

/// The name the screens know the dialog helpers by.
namespace DialogHelper = Dialogs;

} // namespace korvane
