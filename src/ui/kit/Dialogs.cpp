#include "ui/kit/Dialogs.h"

#include "core/AppLocalizations.h"
#include "state/AppModel.h"
#include "state/Services.h"
#include "storage/LogHelper.h"
#include "state/Theme.h"
#include "ui/kit/CloseGlyphButton.h"
#include "ui/kit/OverlayHost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorosignal.h>

namespace korvane {

namespace {

constexpr int kWindowMargin = 24;  // a centred dialog keeps this far from the window's edges
constexpr int kCardRadius = 12;
constexpr int kTitleTop = 20;
constexpr int kMinWidth = 320;
constexpr int kMaxMessageWidth = 560;
constexpr int kDrawerLeft = 80;
constexpr int kDrawerTop = 35;
constexpr int kDrawerBottom = 30;
constexpr int kDrawerRadius = 15;
constexpr int kSheetRadius = 16;
constexpr int kSlideMs = 250;
// Drawers and sheets dim the page more than dialogs do.
const QColor kDarkBarrier = QColor::fromRgbF(0, 0, 0, 0.54);

/// The dimmed layer under a dialog drawn in its window: it takes every click beside the dialog,
/// which dismisses a dismissible one, and keeps Tab inside the dialog.
class RouteBarrier : public QWidget {
public:
    RouteBarrier(QWidget* window, QColor color) : QWidget(window), m_color(std::move(color))
    {
        setObjectName(QStringLiteral("DialogBarrier"));
    }
    ~RouteBarrier() override { m_dying = true; }

    void setDialog(KorvaneDialog* dialog) { m_dialog = dialog; }
    bool dying() const { return m_dying; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (m_dialog && !m_dialog->geometry().contains(event->position().toPoint()))
            m_dialog->reject();
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (m_dialog)
            m_dialog->place();
    }
    bool focusNextPrevChild(bool next) override
    {
        QWidget* start = QApplication::focusWidget();
        QWidget* w = start ? start : this;
        for (int guard = 0; guard < 10000; ++guard) {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == start)
                break;
            if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QColor m_color;
    QPointer<KorvaneDialog> m_dialog;
    bool m_dying = false;
};

QColor barrierColor(KorvaneDialog::Placement placement, const OverlayHost& host)
{
    if (placement == KorvaneDialog::Placement::Centre)
        return host.tokens().barrier;
    return kDarkBarrier;
}

} // namespace

// ---- the dialog -----------------------------------------------------------------------------

KorvaneDialog::KorvaneDialog(QWidget* parent, const QString& title, bool dismissible, Placement placement)
    : QDialog(parent), m_dismissible(dismissible), m_placement(placement)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("KorvaneDialog"));
    if (!parent) {
        // No window to be drawn in: a window of its own.
        setWindowModality(Qt::WindowModal);
        if (!dismissible)
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        return;
    }
    OverlayHost* host = OverlayHost::of(parent);
    m_host = host;
    auto* barrier = new RouteBarrier(host->window(), barrierColor(placement, *host));
    barrier->setDialog(this);
    m_barrier = barrier;
    setParent(barrier, Qt::Widget);
    setAutoFillBackground(false);
    host->addLayer(barrier, OverlayHost::Rank::Route, true, parent, [self = QPointer<KorvaneDialog>(this)] {
        if (self)
            self->dismiss();
    });

    if (placement == Placement::Centre) {
        m_titleLabel = new QLabel(title, this);
        m_titleLabel->setObjectName(QStringLiteral("DialogTitle"));
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setWordWrap(true);
        QFont font = m_titleLabel->font();
        font.setPixelSize(18);
        font.setWeight(QFont::DemiBold);
        m_titleLabel->setFont(font);
        QPalette palette = m_titleLabel->palette();
        palette.setColor(QPalette::WindowText, host->tokens().text);
        m_titleLabel->setPalette(palette);
        updateTitleMargin();
    }
    if (placement == Placement::BottomSheet) {
        m_dragToClose = true;
        m_slide = new QVariantAnimation(this);
        m_slide->setDuration(kSlideMs);
        m_slide->setStartValue(0.0);
        m_slide->setEndValue(1.0);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this] { place(); });
    }
}

KorvaneDialog::~KorvaneDialog()
{
    // The barrier goes with its dialog (unless it is the one deleting it).
    auto* barrier = static_cast<RouteBarrier*>(m_barrier);
    if (barrier && !barrier->dying())
        barrier->deleteLater();
}

void KorvaneDialog::finishWith(int code)
{
    m_finishing = true;
    done(code);
}

void KorvaneDialog::closeWith(const QVariant& value)
{
    if (value.isValid())
        m_value = value;
    else
        m_value.reset();
    finishWith(QDialog::Accepted);
}

void KorvaneDialog::done(int code)
{
    m_closed = true;
    QDialog::done(code);
}

void KorvaneDialog::dismiss()
{
    if (m_closed)
        return;
    m_value.reset();
    finishWith(QDialog::Rejected);
}

std::optional<QVariant> KorvaneDialog::value() const { return m_value; }

ThemeTokens KorvaneDialog::tokens() const { return OverlayHost::tokensOf(m_host); }

void KorvaneDialog::reject()
{
    if (m_dismissible || m_finishing) {
        if (!m_finishing)
            m_value.reset();
        QDialog::reject();
    }
}

KorvaneDialog* KorvaneDialog::of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<KorvaneDialog*>(w))
            return dialog;
    return nullptr;
}

void KorvaneDialog::setSizeRule(SizeRule rule)
{
    m_sizeRule = std::move(rule);
    place();
}

void KorvaneDialog::setCardSize(QSize size)
{
    setSizeRule([size](QSize) { return size; });
}

void KorvaneDialog::setTitleShown(bool shown)
{
    m_titleShown = shown;
    updateTitleMargin();
}

void KorvaneDialog::updateTitleMargin()
{
    if (!m_titleLabel)
        return;
    const bool shown = m_titleShown && !windowTitle().isEmpty();
    m_titleLabel->setVisible(shown);
    if (!shown) {
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    const int width = std::max(kMinWidth, this->width()) - 2 * kWindowMargin;
    const int height = m_titleLabel->heightForWidth(width) > 0 ? m_titleLabel->heightForWidth(width) : m_titleLabel->sizeHint().height();
    m_titleLabel->setGeometry(kWindowMargin, kTitleTop, width, height);
    setContentsMargins(0, kTitleTop + height, 0, 0);
}

QSize KorvaneDialog::wantedSize(QSize window) const
{
    QSize wanted = m_sizeRule ? m_sizeRule(window) : QSize();
    const QSize hint = sizeHint().expandedTo(minimumSizeHint());
    switch (m_placement) {
    case Placement::Centre: {
        const int maxWidth = window.width() - 2 * kWindowMargin;
        const int maxHeight = window.height() - 2 * kWindowMargin;
        int width = wanted.width();
        if (width <= 0)
            width = std::max(std::clamp(hint.width(), kMinWidth, kMaxMessageWidth), minimumSizeHint().width());
        width = std::max(0, std::min(width, maxWidth));
        int height = wanted.height();
        if (height <= 0) {
            const int forWidth = hasHeightForWidth() ? heightForWidth(width) : -1;
            height = forWidth > 0 ? forWidth : hint.height();
        }
        return QSize(width, std::max(0, std::min(height, maxHeight)));
    }
    case Placement::DrawerLeft:
    case Placement::DrawerRight: {
        const int room = window.width() - (m_placement == Placement::DrawerLeft ? kDrawerLeft : 0);
        const int width = wanted.width() > 0 ? wanted.width() : hint.width();
        return QSize(std::clamp(width, 0, std::max(0, room)), std::max(0, window.height() - kDrawerTop - kDrawerBottom));
    }
    case Placement::BottomSheet: {
        const int height = wanted.height() > 0 ? wanted.height() : hint.height();
        return QSize(window.width(), std::clamp(height, 0, window.height()));
    }
    }
    return hint;
}

void KorvaneDialog::place()
{
    if (!m_barrier)
        return;
    const QSize window = m_barrier->size();
    const QSize size = wantedSize(window);
    QPoint at;
    switch (m_placement) {
    case Placement::Centre:
        at = QPoint((window.width() - size.width()) / 2, (window.height() - size.height()) / 2);
        break;
    case Placement::DrawerLeft:
        at = QPoint(kDrawerLeft, kDrawerTop);
        break;
    case Placement::DrawerRight:
        at = QPoint(window.width() - size.width(), kDrawerTop);
        break;
    case Placement::BottomSheet: {
        const double shown = m_slide && m_slide->state() == QAbstractAnimation::Running ? m_slide->currentValue().toDouble() : 1.0;
        const int hidden = int(size.height() * (1.0 - shown));
        at = QPoint(0, window.height() - size.height() + hidden + m_dragOffset);
        break;
    }
    }
    setGeometry(QRect(at, size));
    Q_EMIT placed();
}

void KorvaneDialog::setVisible(bool visible)
{
    OverlayHost* host = m_host;
    if (!m_barrier || !host) {
        QDialog::setVisible(visible);
        return;
    }
    if (visible) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && !m_barrier->isAncestorOf(focused))
            m_previousFocus = focused;
        host->setLayerWanted(m_barrier, true);
        QDialog::setVisible(true);
        place();
        if (m_slide && m_slide->state() != QAbstractAnimation::Running && m_barrier->isVisible())
            m_slide->start();
        focusFirst();
        return;
    }
    const bool hadFocus = QApplication::focusWidget() && m_barrier->isAncestorOf(QApplication::focusWidget());
    QDialog::setVisible(false);
    host->setLayerWanted(m_barrier, false);
    if (hadFocus && m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
}

void KorvaneDialog::focusFirst()
{
    if (!isVisible())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        return;
    // A field first, else the first control that takes the focus.
    QWidget* first = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QLineEdit*>(w)) {
            first = w;
            break;
        }
        if (!first)
            first = w;
    }
    (first ? first : static_cast<QWidget*>(this))->setFocus(Qt::PopupFocusReason);
}

void KorvaneDialog::showEvent(QShowEvent* event)
{
    // A dialog drawn in its window is placed by its barrier, not centred on a parent window.
    if (m_barrier)
        QWidget::showEvent(event);
    else
        QDialog::showEvent(event);
}

void KorvaneDialog::paintEvent(QPaintEvent* event)
{
    if (!m_barrier) {
        QDialog::paintEvent(event);
        return;
    }
    const ThemeTokens tokens = this->tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF box = rect();
    switch (m_placement) {
    case Placement::Centre:
        path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
        break;
    case Placement::DrawerLeft:
    case Placement::DrawerRight: {
        // Only the top-left corner is rounded.
        path.addRoundedRect(box, kDrawerRadius, kDrawerRadius);
        QPainterPath right;
        right.addRect(box.adjusted(kDrawerRadius, 0, 0, 0));
        QPainterPath bottom;
        bottom.addRect(box.adjusted(0, kDrawerRadius, 0, 0));
        path = path.united(right).united(bottom);
        break;
    }
    case Placement::BottomSheet: {
        path.addRoundedRect(box.adjusted(0, 0, 0, kSheetRadius), kSheetRadius, kSheetRadius);
        QPainterPath clip;
        clip.addRect(box);
        path = path.intersected(clip);
        break;
    }
    }
    painter.setPen(m_placement == Placement::Centre ? QPen(tokens.divider, 1) : Qt::NoPen);
    painter.setBrush(tokens.surface);
    painter.drawPath(path);
    if (m_placement == Placement::BottomSheet) {
        // The handle a finger drags.
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.divider);
        painter.drawRoundedRect(QRectF(width() / 2.0 - 20, 8, 40, 4), 2, 2);
    }
}

void KorvaneDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_titleLabel) {
        m_titleLabel->setText(windowTitle());
        updateTitleMargin();
    }
}

void KorvaneDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updateTitleMargin();
}

bool KorvaneDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Contents that grow or shrink move the dialog to its new place.
    if (event->type() == QEvent::LayoutRequest && m_barrier && isVisible())
        place();
    return handled;
}

void KorvaneDialog::mousePressEvent(QMouseEvent* event)
{
    if (!m_barrier || !m_dragToClose || event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    m_dragging = true;
    m_dragStartY = int(event->globalPosition().y());
    m_dragOffset = 0;
}

void KorvaneDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    event->accept();
    m_dragOffset = std::max(0, int(event->globalPosition().y()) - m_dragStartY);
    place();
}

void KorvaneDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragging = false;
    // A pull past a quarter of the sheet closes it; a shorter one lets it spring back.
    m_dragOffset = std::max(0, int(event->globalPosition().y()) - m_dragStartY);
    const bool far = m_dragOffset > height() / 4;
    m_dragOffset = 0;
    if (far)
        dismiss();
    else
        place();
}

// ---- the helpers ----------------------------------------------------------------------------

namespace Dialogs {

namespace {

QColor actionColor(ActionStyle style, const ThemeTokens& tokens)
{
    switch (style) {
    case ActionStyle::Accent:
        return tokens.accent;
    case ActionStyle::Destructive:
        return tokens.error;
    case ActionStyle::Text:
        return tokens.text;
    }
    return tokens.accent;
}

QPushButton* actionButton(KorvaneDialog* dialog, const DialogAction& action)
{
    auto* button = new QPushButton(action.label, dialog);
    button->setObjectName(QStringLiteral("DialogAction"));
    button->setProperty("actionStyle", int(action.style));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    const ThemeTokens tokens = dialog->tokens();
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, actionColor(action.style, tokens));
    button->setPalette(palette);
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, action] {
        // The answer is read first, so `pressed` may change what it was read from.
        const QVariant answer = action.valueNow ? action.valueNow() : action.value;
        if (action.pressed)
            action.pressed();
        dialog->closeWith(answer);
    });
    return button;
}

/// A dialog of a title, a message or a content, and a row of actions at the bottom right.
KorvaneDialog* actionDialog(QWidget* parent, const QString& title, QWidget* body, bool dismissible, const QList<DialogAction>& actions)
{
    auto* dialog = new KorvaneDialog(parent, title, dismissible);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kWindowMargin, 16, kWindowMargin, 12);
    layout->setSpacing(16);
    body->setParent(dialog);
    layout->addWidget(body, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const DialogAction& action : actions)
        row->addWidget(actionButton(dialog, action));
    layout->addLayout(row);
    return dialog;
}

QLabel* messageLabel(const QString& message, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("DialogMessage"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(alignment | Qt::AlignVCenter);
    return text;
}

DialogAction closeAction(QString label, std::function<void()> pressed = {})
{
    return DialogAction{std::move(label), QVariant(), ActionStyle::Text, std::move(pressed), {}};
}

} // namespace

QCoro::Task<Outcome> run(KorvaneDialog* dialog)
{
    QPointer<KorvaneDialog> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto finished = qCoro(dialog, &QDialog::finished);
    dialog->open();
    const int code = co_await std::move(finished);
    Outcome outcome{code, std::nullopt};
    if (guard) {
        outcome.value = guard->value();
        guard->deleteLater();
    }
    co_return outcome;
}

QCoro::Task<bool> showOkDialog(QWidget* parent, QString title, QString message, bool dismissible)
{
    const QList<DialogAction> actions{DialogAction::of(tr_(QStringLiteral("lblOk")), true)};
    KorvaneDialog* dialog = actionDialog(parent, tr_(title), messageLabel(tr_(message)), dismissible, actions);
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return outcome.code == QDialog::Accepted;
}

QCoro::Task<bool> showOkCancelDialog(QWidget* parent, QString title, QString message, OkCancelOptions options)
{
    const QString ok = options.okTitle.isEmpty() ? tr_(QStringLiteral("lblOk")) : options.okTitle;
    const QString cancel = options.cancelTitle.isEmpty() ? tr_(QStringLiteral("lblCancel")) : options.cancelTitle;
    const QList<DialogAction> actions{
        DialogAction::of(cancel, false),
        DialogAction::of(ok, true, options.destructive ? ActionStyle::Destructive : ActionStyle::Accent),
    };
    KorvaneDialog* dialog = actionDialog(parent, tr_(title), messageLabel(tr_(message)), options.dismissible, actions);
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return outcome.value && outcome.value->toBool();
}

QCoro::Task<std::optional<QVariant>> showDialogValue(QWidget* parent, QString title, QString message, DialogOptions options)
{
    QList<DialogAction> actions = options.actions;
    if (actions.isEmpty())
        actions.append(closeAction(tr_(QStringLiteral("lblClose"))));
    KorvaneDialog* dialog = actionDialog(parent, title, messageLabel(message, options.messageAlignment), options.dismissible, actions);
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return outcome.value;
}

QCoro::Task<std::optional<QVariant>> showDialogWithContentValue(QWidget* parent, QString title, QWidget* content, ContentOptions options)
{
    QList<DialogAction> actions = options.actions;
    if (actions.isEmpty())
        actions.append(closeAction(QStringLiteral("Close"), options.onClose));
    KorvaneDialog* dialog = actionDialog(parent, title, content, options.dismissible, actions);
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return outcome.value;
}

QCoro::Task<void> showErrorDialog(QWidget* parent, QString message, ErrorOptions options)
{
    const QString label = options.actionText.isEmpty() ? tr_(QStringLiteral("lblClose")) : options.actionText;
    // The action answers a mark, so a dialog closed some other way (its page gone) runs no callback.
    const QList<DialogAction> actions{DialogAction{label, QVariant(true), ActionStyle::Text, {}, {}}};
    KorvaneDialog* dialog = actionDialog(parent, tr_(QStringLiteral("lblError")), messageLabel(message), false, actions);
    const std::function<void()> callback = options.actionCallback;
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    if (outcome.value && callback)
        callback();
}

QCoro::Task<std::optional<QString>> showNumberMatchingDialog(QWidget* parent, AppModel& model, QString title, QString message,
                                                             QString declineLabel, QString approveLabel)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(messageLabel(message.isEmpty() ? QString() : tr_(message)));
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("NumberMatchingField"));
    field->setPlaceholderText(tr_(QStringLiteral("Enter number")));
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setText(model.numberMatchingValue());
    column->addWidget(field);
    // The field follows the app model whenever it changes.
    QObject::connect(&model, &AppModel::changed, field, [field, model = &model] { field->setText(model->numberMatchingValue()); });

    // Both actions clear the model's value; approve answers what the field held before that.
    QPointer<AppModel> modelGuard(&model);
    const std::function<void()> clearModel = [modelGuard] {
        if (modelGuard)
            modelGuard->setNumberMatchingValue(QString());
    };
    QPointer<QLineEdit> fieldGuard(field);
    DialogAction approve{approveLabel, QVariant(), ActionStyle::Accent, clearModel, {}};
    approve.valueNow = [fieldGuard] { return fieldGuard ? QVariant(fieldGuard->text()) : QVariant(); };
    const QList<DialogAction> actions{DialogAction{declineLabel, QVariant(), ActionStyle::Accent, clearModel, {}}, approve};
    KorvaneDialog* dialog = actionDialog(parent, title.isEmpty() ? QStringLiteral("Sign-in request") : title, content, false, actions);
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return detail::valueAs<QString>(outcome.value);
}

QCoro::Task<std::optional<QString>> showNumberMatchingDialog(Services& services, QString title, QString message, QString declineLabel,
                                                             QString approveLabel)
{
    OverlayHost* host = OverlayHost::ofMain(services);
    if (!host) {
        LogHelper::writeInLog(QStringLiteral("A sign-in request could not be shown: no window is up."));
        co_return std::nullopt;
    }
    auto shown = showNumberMatchingDialog(host->window(), services.appModel(), std::move(title), std::move(message),
                                          std::move(declineLabel), std::move(approveLabel));
    const std::optional<QString> answer = co_await std::move(shown);
    co_return answer;
}

QString capitalizeWords(const QString& text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        wordStart = false;
    }
    return result;
}

QCoro::Task<std::optional<QVariant>> showForm(QWidget* parent, QString title, QWidget* content, FormOptions options)
{
    const QString shownTitle = capitalizeWords(tr_(title));
    auto* dialog = new KorvaneDialog(parent, shownTitle, options.barrierDismissible);
    dialog->setObjectName(QStringLiteral("DesktopForm"));
    dialog->setTitleShown(false);
    const QSize size = options.size;
    dialog->setSizeRule([size](QSize window) {
        return QSize(size.width() > 0 ? size.width() : int(window.width() * 0.65),
                     size.height() > 0 ? size.height() : int(window.height() * 0.65));
    });
    const ThemeTokens tokens = dialog->tokens();

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kWindowMargin, 16, kWindowMargin, 16);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    if (options.backButton) {
        options.backButton->setParent(dialog);
        header->addWidget(options.backButton);
    }
    if (options.titleIcon) {
        options.titleIcon->setParent(dialog);
        header->addWidget(options.titleIcon);
    }
    auto* titleLabel = new QLabel(shownTitle, dialog);
    titleLabel->setObjectName(QStringLiteral("DialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    QFont font = titleLabel->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    titleLabel->setFont(font);
    header->addWidget(titleLabel, 1);
    if (options.showTopClose) {
        auto* close = new CloseGlyphButton(16, dialog);
        close->setObjectName(QStringLiteral("FormTopClose"));
        close->setColor(tokens.text);
        const std::function<void()> closeFunction = options.closeFunction;
        const bool pop = options.closeFunctionPop;
        QObject::connect(close, &QAbstractButton::clicked, dialog, [dialog, closeFunction, pop] {
            QPointer<KorvaneDialog> guard(dialog);
            if (pop)
                dialog->closeWith(QVariant());
            if (closeFunction)
                closeFunction();
        });
        header->addWidget(close, 0, Qt::AlignTop);
    }
    layout->addLayout(header);
    content->setParent(dialog);
    if (options.contentAlignment)
        layout->addWidget(content, 1, options.contentAlignment);
    else
        layout->addWidget(content, 1);
    if (!options.buttons.isEmpty() || options.showClose) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (QWidget* button : options.buttons) {
            button->setParent(dialog);
            row->addWidget(button);
        }
        if (options.showClose)
            row->addWidget(actionButton(dialog, closeAction(tr_(QStringLiteral("lblClose")))));
        layout->addLayout(row);
    }
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return outcome.value;
}

int drawerWidth(const DrawerOptions& options, int windowWidth)
{
    if (options.staticWidth)
        return *options.staticWidth;
    if (options.isMenu)
        return 350;
    return int(windowWidth * options.widthMultiplier);
}

QCoro::Task<std::optional<QVariant>> showMenuDrawer(QWidget* parent, QWidget* content, DrawerOptions options)
{
    const auto placement = options.edge == Qt::RightEdge ? KorvaneDialog::Placement::DrawerRight : KorvaneDialog::Placement::DrawerLeft;
    auto* dialog = new KorvaneDialog(parent, QString(), true, placement);
    dialog->setObjectName(QStringLiteral("MenuDrawer"));
    dialog->setSizeRule([options](QSize window) { return QSize(drawerWidth(options, window.width()), 0); });
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(dialog);
    layout->addWidget(content);
    auto running = run(dialog);
    const Outcome outcome = co_await std::move(running);
    co_return outcome.value;
}

bool close(QWidget* inside, QVariant value)
{
    KorvaneDialog* dialog = KorvaneDialog::of(inside);
    if (!dialog)
        return false;
    dialog->closeWith(value);
    return true;
}

KorvaneDialog* openDialog(QWidget* parent)
{
    if (!parent)
        return nullptr;
    OverlayHost* host = OverlayHost::of(parent);
    const QList<QWidget*> layers = host->layers();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (!(*it)->isVisible())
            continue;
        for (KorvaneDialog* dialog : (*it)->findChildren<KorvaneDialog*>(Qt::FindDirectChildrenOnly))
            if (dialog->isVisible())
                return dialog;
    }
    // Dialogs that are windows of their own, parented to the window.
    const auto dialogs = parent->window()->findChildren<KorvaneDialog*>();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it)
        if ((*it)->isVisible())
            return *it;
    return nullptr;
}

} // namespace Dialogs
} // namespace korvane
