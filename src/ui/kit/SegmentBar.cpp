#include "ui/kit/SegmentBar.h"

#include "state/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace korvane {

namespace {
constexpr int kMargin = 2;
constexpr int kBarHeight = 2;
constexpr int kCell = kBarHeight + 2 * kMargin;
constexpr int kCaptionGapBelow = 5;
constexpr int kCaptionGapBeside = 10;
constexpr int kExpandingMinimumShare = 12;
} // namespace

SegmentBar::SegmentBar(const Theme& theme, Look look, QWidget* parent) : QWidget(parent), m_theme(theme), m_look(look)
{
    setObjectName(QStringLiteral("SegmentBar"));
    setSizePolicy(look.layout == Layout::Expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&theme, &Theme::changed, this, qOverload<>(&QWidget::update));
}

void SegmentBar::setSegments(int lit, QColor color)
{
    m_lit = std::clamp(lit, 0, kSegments);
    m_color = color;
    update();
}

void SegmentBar::setDrawn(bool drawn)
{
    if (m_drawn == drawn)
        return;
    m_drawn = drawn;
    updateGeometry();
    update();
}

void SegmentBar::setCaption(const QString& caption)
{
    m_caption = m_look.caption ? caption : QString();
    updateGeometry();
    update();
}

QFont SegmentBar::captionFont() const
{
    QFont f = font();
    f.setItalic(true);
    f.setPixelSize(12);
    return f;
}

int SegmentBar::rowHeight() const
{
    const int text = QFontMetrics(captionFont()).height();
    return m_look.caption && m_look.layout == Layout::Fixed ? std::max(kCell, text) : kCell;
}

QRect SegmentBar::segmentRect(int i) const
{
    const QMargins& p = m_look.padding;
    int share = m_look.segmentWidth + 2 * kMargin;
    if (m_look.layout == Layout::Expanding)
        share = std::max(0, width() - p.left() - p.right()) / kSegments;
    const int top = p.top() + (rowHeight() - kCell) / 2;
    return QRect(p.left() + i * share + kMargin, top + kMargin, std::max(0, share - 2 * kMargin), kBarHeight);
}

QSize SegmentBar::sizeHint() const
{
    if (!m_drawn)
        return QSize(0, 0);
    const QMargins& p = m_look.padding;
    const QFontMetrics fm(captionFont());
    if (m_look.layout == Layout::Expanding) {
        const int captionHeight = m_look.caption ? kCaptionGapBelow + fm.height() : 0;
        const int width = std::max(kSegments * kExpandingMinimumShare, m_look.caption ? fm.horizontalAdvance(m_caption) : 0);
        return QSize(p.left() + width + p.right(), p.top() + kCell + captionHeight + p.bottom());
    }
    int width = kSegments * (m_look.segmentWidth + 2 * kMargin);
    if (m_look.caption)
        width += kCaptionGapBeside + fm.horizontalAdvance(m_caption);
    return QSize(p.left() + width + p.right(), p.top() + rowHeight() + p.bottom());
}

QSize SegmentBar::minimumSizeHint() const
{
    // The caption beside the segments may shrink (it is elided); the segments may not.
    QSize hint = sizeHint();
    if (m_drawn && m_look.layout == Layout::Fixed && m_look.caption)
        hint.setWidth(m_look.padding.left() + kSegments * (m_look.segmentWidth + 2 * kMargin) + m_look.padding.right());
    return hint;
}

void SegmentBar::paintEvent(QPaintEvent*)
{
    if (!m_drawn)
        return;
    const ThemeTokens& t = m_theme.tokens();
    QPainter painter(this);
    for (int i = 0; i < kSegments; ++i)
        painter.fillRect(segmentRect(i), i < m_lit ? m_color : t.divider);
    if (!m_look.caption || m_caption.isEmpty())
        return;
    painter.setFont(captionFont());
    painter.setPen(t.text);
    const QFontMetrics fm(painter.font());
    const QMargins& p = m_look.padding;
    if (m_look.layout == Layout::Expanding) {
        const QRect area(p.left(), p.top() + kCell + kCaptionGapBelow, width() - p.left() - p.right(), fm.height());
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(m_caption, Qt::ElideRight, area.width()));
    } else {
        const int left = segmentRect(kSegments - 1).right() + 1 + kMargin + kCaptionGapBeside;
        const QRect area(left, p.top(), width() - left - p.right(), rowHeight());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_caption, Qt::ElideRight, area.width()));
    }
}

} // namespace korvane
