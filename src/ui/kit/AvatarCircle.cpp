#include "ui/kit/AvatarCircle.h"

#include "state/AvatarLook.h"
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "ui/kit/Glyph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace korvane {

AvatarCircle::AvatarCircle(const Theme& theme, Options options, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_options(std::move(options))
{
    setFixedSize(qRound(m_options.width.value_or(kDefaultSide)), qRound(m_options.height.value_or(kDefaultSide)));
}

double AvatarCircle::fittingFontSize(const QFont& font, const QString& text, const QSizeF& room, double start)
{
    QFont probe = font;
    for (double size = start; size > kMinimumFontSize; size -= 0.5) {
        probe.setPixelSize(qMax(1, qRound(size)));
        const QFontMetricsF metrics(probe);
        if (metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height())
            return size;
    }
    return kMinimumFontSize;
}

void AvatarCircle::paint(QPainter& painter, const QRectF& box, const Theme& theme, const Options& options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath oval;
    oval.addEllipse(box);
    painter.setClipPath(oval);
    const QColor fill = options.color.value_or(ThemeHelper::getAvatarRandomColor(options.value));
    if (options.icon) {
        painter.fillRect(box, fill);
        const QRectF room = box.marginsRemoved(options.padding.value_or(QMarginsF()));
        Glyph::paint(painter, room, *options.icon);
    } else if (!options.value.isEmpty()) {
        painter.fillRect(box, fill);
        const QRectF room = box.marginsRemoved(options.padding.value_or(QMarginsF(5, 5, 5, 5)));
        const QString text = AvatarRules::initials(options.value);
        QFont font = painter.font();
        font.setPixelSize(qRound(fittingFontSize(font, text, room.size(), room.height())));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(room, Qt::AlignCenter, text);
    } else {
        painter.fillRect(box, ThemeHelper::getPlatformBackgroundColor(theme));
    }
    painter.restore();
}

void AvatarCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_theme, m_options);
}

} // namespace korvane
