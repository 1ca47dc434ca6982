#include "ui/kit/TipBubble.h"

#include "core/AppLocalizations.h"
#include "state/Theme.h"
#include "ui/kit/OverlayHost.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorosignal.h>

namespace korvane {

namespace {
constexpr int kRadius = 8;
constexpr int kPointerHalfWidth = 9;
constexpr int kPointerInset = 22; // the pointer's centre from a corner

bool pointerOnTop(TipOptions::Pointer pointer)
{
    return pointer == TipOptions::Pointer::Top || pointer == TipOptions::Pointer::TopLeft || pointer == TipOptions::Pointer::TopRight;
}

QPushButton* tipButton(const QString& label, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    return button;
}
} // namespace

TipBubble::TipBubble(QWidget* anchor, TipOptions options)
    : QWidget(anchor->window()), m_anchor(anchor), m_host(OverlayHost::of(anchor)), m_options(std::move(options)),
      m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("TipBubble"));
    OverlayHost* host = m_host;
    const ThemeTokens tokens = host->tokens();
    const bool top = pointerOnTop(m_options.pointer);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12 + (top ? kPointer : 0), 14, 8 + (top ? 0 : kPointer));
    column->setSpacing(6);
    m_message = new QLabel(m_options.message, this);
    m_message->setObjectName(QStringLiteral("TipMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont font = m_message->font();
    font.setPixelSize(14);
    m_message->setFont(font);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, tokens.text);
    m_message->setPalette(palette);
    column->addWidget(m_message, 2);

    auto* row = new QHBoxLayout;
    if (!m_options.leftAction.isEmpty()) {
        m_left = tipButton(m_options.leftAction, tokens.subtitle, this);
        m_left->setObjectName(QStringLiteral("TipLeftAction"));
        connect(m_left, &QPushButton::clicked, this, [this] { finish(TipChoice::Left); });
        row->addWidget(m_left);
    }
    row->addStretch();
    if (!m_options.rightAction.isEmpty()) {
        m_right = tipButton(m_options.rightAction, tokens.accent, this);
        m_right->setObjectName(QStringLiteral("TipRightAction"));
        connect(m_right, &QPushButton::clicked, this, [this] { finish(TipChoice::Right); });
        row->addWidget(m_right);
    }
    column->addLayout(row, 1);

    m_fade->setDuration(kFadeInMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(QEasingCurve::InOutCubic);
    // The whole bubble, its texts and buttons included, fades.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this, effect](const QVariant& value) {
        m_opacity = value.toDouble();
        effect->setOpacity(m_opacity);
    });

    anchor->installEventFilter(this);
    connect(host, &OverlayHost::geometryChanged, this, &TipBubble::place);
    host->addLayer(this, OverlayHost::Rank::Tip, false, anchor, [self = QPointer<TipBubble>(this)] {
        if (self)
            self->finish(TipChoice::Dismissed);
    });
    place();
    host->setLayerWanted(this, true);
    m_fade->start();
}

QSize TipBubble::bubbleSize() const
{
    if (!m_options.size.isEmpty())
        return m_options.size;
    const int width = m_options.size.width() > 0 ? m_options.size.width() : kDefaultWidth;
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
    return QSize(width, height - kPointer);
}

QRect TipBubble::bubbleRect() const
{
    const bool top = pointerOnTop(m_options.pointer);
    return QRect(geometry().topLeft() + QPoint(0, top ? kPointer : 0), QSize(width(), height() - kPointer));
}

void TipBubble::place()
{
    if (!m_anchor)
        return;
    QWidget* window = parentWidget();
    const QRect anchor(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    const QSize bubble = bubbleSize();
    const QSize full(bubble.width(), bubble.height() + kPointer);
    int x = anchor.left();
    if (m_options.horizontal == TipOptions::Horizontal::Right)
        x = anchor.right() + 1 - full.width();
    else if (m_options.horizontal == TipOptions::Horizontal::Centre)
        x = anchor.x() + (anchor.width() - full.width()) / 2;
    const int y = m_options.above ? anchor.top() - m_options.padding - full.height() : anchor.bottom() + 1 + m_options.padding;
    x = std::clamp(x, kEdgeMargin, std::max(kEdgeMargin, window->width() - kEdgeMargin - full.width()));
    setGeometry(QRect(QPoint(x, y), full));
}

void TipBubble::paintEvent(QPaintEvent*)
{
    const ThemeTokens tokens = OverlayHost::tokensOf(m_host);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool top = pointerOnTop(m_options.pointer);
    const QRectF body(0.5, top ? kPointer + 0.5 : 0.5, width() - 1, height() - kPointer - 1);
    double pointerX = width() / 2.0;
    if (m_options.pointer == TipOptions::Pointer::TopLeft || m_options.pointer == TipOptions::Pointer::BottomLeft)
        pointerX = kPointerInset;
    else if (m_options.pointer == TipOptions::Pointer::TopRight || m_options.pointer == TipOptions::Pointer::BottomRight)
        pointerX = width() - kPointerInset;
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath pointer;
    const double edge = top ? body.top() : body.bottom();
    const double tip = top ? 0.5 : height() - 0.5;
    pointer.moveTo(pointerX - kPointerHalfWidth, edge + (top ? 1 : -1));
    pointer.lineTo(pointerX, tip);
    pointer.lineTo(pointerX + kPointerHalfWidth, edge + (top ? 1 : -1));
    pointer.closeSubpath();
    path = path.united(pointer);
    painter.setPen(QPen(tokens.divider, 1));
    painter.setBrush(tokens.surface);
    painter.drawPath(path);
}

bool TipBubble::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchor && m_host) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        case QEvent::Hide:
            m_host->setLayerWanted(this, false);
            break;
        case QEvent::Show:
            place();
            if (!m_done)
                m_host->setLayerWanted(this, true);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TipBubble::finish(TipChoice choice)
{
    if (m_done)
        return;
    m_done = true;
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    Q_EMIT finished(choice);
    m_fade->stop();
    m_fade->setDuration(kFadeOutMs);
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_fade->start();
}

QCoro::Task<TipChoice> TipBubble::show(QWidget* anchor, TipOptions options)
{
    if (!anchor)
        co_return TipChoice::Dismissed;
    auto* bubble = new TipBubble(anchor, std::move(options));
    auto finished = qCoro(bubble, &TipBubble::finished);
    const TipChoice choice = co_await std::move(finished);
    co_return choice;
}

QCoro::Task<bool> ShowcaseTips::runTour(QList<Step> steps)
{
    for (qsizetype i = 0; i < steps.size(); ++i) {
        Step step = steps[i];
        if (!step.anchor)
            co_return false;
        const bool last = i == steps.size() - 1;
        if (step.options.leftAction.isEmpty())
            step.options.leftAction = tr_(QStringLiteral("lblDismiss"));
        if (step.options.rightAction.isEmpty())
            step.options.rightAction = tr_(last ? QStringLiteral("lblDone") : QStringLiteral("lblNext"));
        auto shown = TipBubble::show(step.anchor, step.options);
        const TipChoice choice = co_await std::move(shown);
        if (choice != TipChoice::Right)
            co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<TipChoice>> ShowcaseTips::showOnce(QWidget* anchor, const PreferenceService& preferences, ShowcaseTip tip,
                                                            TipOptions options)
{
    if (!anchor || !ShowcaseUtils::getShowcaseOptions(preferences).isDue(tip))
        co_return std::nullopt;
    auto shown = TipBubble::show(anchor, std::move(options));
    // Seen as soon as it is up, whatever the user then does with it.
    ShowcaseUtils::setShow(preferences, tip, false);
    const TipChoice choice = co_await std::move(shown);
    co_return choice;
}

} // namespace korvane
