#include "ui/kit/ToastLayer.h"

#include "core/AppLocalizations.h"
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "storage/LogHelper.h"
#include "ui/kit/CloseGlyphButton.h"
#include "ui/kit/OverlayHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace korvane {

// ---- card ---------------------------------------------------------------------------------

namespace {
constexpr int kRadius = 5;
constexpr int kStrip = 5;
constexpr int kCloseBox = 50;
} // namespace

ToastCard::ToastCard(const QString& title, const QString& message, const QColor& color, const OverlayHost& host, QWidget* parent)
    : QWidget(parent), m_title(title), m_message(message), m_color(color)
{
    setObjectName(QStringLiteral("ToastCard"));
    const ThemeTokens tokens = host.tokens();
    m_dark = tokens.isDark;
    setFixedWidth(kWidth);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kStrip, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
    if (!title.isEmpty()) {
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("ToastTitle"));
        titleLabel->setTextFormat(Qt::PlainText);
        QFont font = titleLabel->font();
        font.setWeight(QFont::DemiBold);
        titleLabel->setFont(font);
        QPalette palette = titleLabel->palette();
        palette.setColor(QPalette::WindowText, tokens.text);
        titleLabel->setPalette(palette);
        column->addWidget(titleLabel);
        column->addSpacing(10); // 5 below the title, 5 above the message
    }
    auto* messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("ToastMessage"));
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setWordWrap(true);
    QPalette palette = messageLabel->palette();
    palette.setColor(QPalette::WindowText, tokens.subtitle);
    messageLabel->setPalette(palette);
    column->addWidget(messageLabel);
    column->addStretch();
    row->addLayout(column, 1);

    // The close button sits at the box's top right, 5 lower when there is no title line.
    auto* box = new QWidget(this);
    box->setFixedSize(kCloseBox, kCloseBox);
    auto* close = new CloseGlyphButton(20, box);
    close->setObjectName(QStringLiteral("ToastClose"));
    close->setColor(tokens.text);
    close->move(kCloseBox - close->width(), title.isEmpty() ? 5 : 0);
    connect(close, &QAbstractButton::clicked, this, &ToastCard::closeClicked);
    m_close = close;
    row->addWidget(box, 0, Qt::AlignTop);
}

void ToastCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::darkenOrBrightenColor(m_dark, m_color));
    painter.drawRoundedRect(rect(), kRadius, kRadius);
    // The strip: rounded on its left corners, square on its right ones, 1 in from top and bottom.
    const QRectF strip(0, 1, kStrip, height() - 2);
    QPainterPath path;
    path.addRoundedRect(strip.adjusted(0, 0, kRadius, 0), kRadius, kRadius);
    QPainterPath clip;
    clip.addRect(strip);
    painter.setBrush(m_color);
    painter.drawPath(path.intersected(clip));
}

// ---- layer --------------------------------------------------------------------------------

ToastLayer::ToastLayer(OverlayHost& host) : QWidget(host.window()), m_host(host)
{
    setObjectName(QStringLiteral("ToastLayer"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ToastLayer::poll);
    connect(&host, &OverlayHost::geometryChanged, this, &ToastLayer::place);
}

ToastCard* ToastLayer::add(const QString& title, const QString& message, const QColor& color, int durationMs)
{
    auto* card = new ToastCard(title, message, color, m_host, this);
    connect(card, &ToastCard::closeClicked, this, [this, card] { remove(card); });
    m_entries.append({card, m_host.clock().nowMillis() + std::max(0, durationMs)});
    card->show();
    place();
    m_host.setLayerWanted(this, true);
    schedule();
    return card;
}

QList<ToastCard*> ToastLayer::cards() const
{
    QList<ToastCard*> result;
    for (const Entry& entry : m_entries)
        if (entry.card)
            result.append(entry.card);
    return result;
}

void ToastLayer::poll()
{
    const qint64 now = m_host.clock().nowMillis();
    QList<ToastCard*> due;
    for (const Entry& entry : std::as_const(m_entries))
        if (entry.card && entry.deadline <= now)
            due.append(entry.card);
    for (ToastCard* card : due)
        remove(card);
    schedule();
}

void ToastLayer::remove(ToastCard* card)
{
    m_entries.removeIf([card](const Entry& entry) { return !entry.card || entry.card == card; });
    card->hide();
    card->deleteLater();
    place();
    if (m_entries.isEmpty())
        m_host.setLayerWanted(this, false);
    schedule();
}

void ToastLayer::place()
{
    int y = 0;
    for (ToastCard* card : cards()) {
        const int height = std::max(card->heightForWidth(ToastCard::kWidth), card->minimumSizeHint().height());
        card->setGeometry(0, y, ToastCard::kWidth, height);
        y += height + kSpacing;
    }
    const int height = std::max(0, y - kSpacing);
    const QWidget* window = m_host.window();
    setGeometry(window->width() - ToastCard::kWidth - kMargin, kTopMargin, ToastCard::kWidth, height);
}

void ToastLayer::schedule()
{
    m_timer.stop();
    if (m_entries.isEmpty())
        return;
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Entry& entry : std::as_const(m_entries))
        next = std::min(next, entry.deadline);
    const qint64 wait = std::clamp<qint64>(next - m_host.clock().nowMillis(), 0, std::numeric_limits<int>::max());
    m_timer.start(int(wait));
}

// ---- helper -------------------------------------------------------------------------------

QString FlushbarHelper::defaultTitleKey(const QColor& color, const OverlayHost& host)
{
    const ThemeTokens tokens = host.tokens();
    if (color.rgba() == tokens.error.rgba())
        return QStringLiteral("lblError");
    if (color.rgba() == tokens.success.rgba())
        return QStringLiteral("lblSuccess");
    return {};
}

ToastCard* FlushbarHelper::showFlushbar(QWidget* widget, const QString& message, const QColor& color, FlushbarOptions options)
{
    OverlayHost* host = OverlayHost::of(widget);
    if (!host)
        return nullptr;
    const QString titleKey = options.title.value_or(defaultTitleKey(color, *host));
    const QString title = titleKey.isEmpty() ? QString() : tr_(titleKey);
    return host->toasts().add(title, message, color, options.durationMs.value_or(kDefaultDurationMs));
}

ToastCard* FlushbarHelper::showFlushbar(Services& services, const QString& message, const QColor& color, FlushbarOptions options)
{
    OverlayHost* host = OverlayHost::ofMain(services);
    if (!host) {
        LogHelper::writeInLog(QStringLiteral("A message was not shown: no window is up."));
        return nullptr;
    }
    return showFlushbar(host->window(), message, color, std::move(options));
}

} // namespace korvane
