#include "ui/kit/AvatarView.h"

#include "services/AvatarPictures.h"
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "ui/kit/AvatarCircle.h"
#include "ui/kit/Glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace korvane {

namespace {
constexpr double kBadgeBoxScale = 1.2;
constexpr double kPictureBadgeSide = 16;
constexpr double kPictureBadgeTop = 22;
constexpr double kPictureBadgeBeyond = 3;
} // namespace

AvatarView::AvatarView(const Theme& theme, AvatarLook look, AvatarPictures* pictures, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_look(std::move(look)), m_pictures(pictures)
{
    QSizeF box(m_look.size, m_look.size);
    if (m_look.badge && m_look.badge->place == AvatarBadge::Place::Corner)
        box *= kBadgeBoxScale;
    else if (m_look.badge)
        box.rwidth() += kPictureBadgeBeyond;
    setFixedSize(box.toSize());
    setToolTip(!m_look.tooltip.isEmpty() ? m_look.tooltip : (m_look.badge ? m_look.badge->tooltip : QString()));

    if (m_look.kind != AvatarKind::Picture || !m_look.pictureAddress)
        return;
    if (!m_pictures) {
        m_pictureState = PictureState::Failed;
        return;
    }
    const QUrl address = *m_look.pictureAddress;
    if (const auto bytes = m_pictures->cached(address)) {
        takePicture(*bytes);
        return;
    }
    m_pictureState = PictureState::Loading;
    // The connection ends with this view, so a late answer never reaches a closed view.
    connect(m_pictures, &AvatarPictures::pictureReady, this, [this, address](const QUrl& ready, bool found) {
        if (ready != address || m_pictureState != PictureState::Loading)
            return;
        const auto bytes = found && m_pictures ? m_pictures->cached(address) : std::nullopt;
        if (bytes)
            takePicture(*bytes);
        else
            m_pictureState = PictureState::Failed;
        update();
    });
    m_pictures->request(address);
}

void AvatarView::takePicture(const QByteArray& bytes)
{
    QPixmap pixmap;
    if (pixmap.loadFromData(bytes)) {
        m_picture = pixmap;
        m_pictureState = PictureState::Shown;
    } else {
        m_pictureState = PictureState::Failed;
    }
}

void AvatarView::paintInitials(QPainter& painter, const QRectF& box, const AvatarInitials& initials) const
{
    const double radius = m_look.circleRadius;
    const QRectF circle(box.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QColor fill = ThemeHelper::getAvatarRandomColor(initials.name);
    if (!m_look.enabled)
        fill.setAlphaF(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    const QString text = AvatarRules::initials(initials.name);
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(qRound(initials.fontSize > 0 ? initials.fontSize : m_theme.tokens().fontSize));
    painter.setFont(font);
    painter.setPen(m_look.enabled ? QColor(Qt::white) : ThemeHelper::getDisabledColor(m_theme));
    painter.drawText(circle, Qt::AlignCenter, text);
}

void AvatarView::paintBadge(QPainter& painter) const
{
    if (!m_look.badge)
        return;
    const AvatarBadge& badge = *m_look.badge;
    if (badge.place == AvatarBadge::Place::PictureTop) {
        const QRectF circle(width() - kPictureBadgeSide, kPictureBadgeTop, kPictureBadgeSide, kPictureBadgeSide);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60)); // the raised circle's shadow
        painter.drawEllipse(circle.translated(0, 1));
        painter.setBrush(Qt::black);
        painter.drawEllipse(circle);
        if (badge.icon)
            Glyph::paint(painter, circle, *badge.icon);
        return;
    }
    if (!badge.icon)
        return;
    const double side = badge.icon->size;
    const double offset = -0.003 * m_look.size;
    const QRectF at(width() - side - offset, height() - side - offset, side, side);
    // A white icon alone vanishes on a light page: it sits on a disc in the avatar's colour,
    // set off from the circle by a ring of the page's colour.
    const double disc = side * 0.8;
    const QRectF backdrop(at.center() - QPointF(disc / 2, disc / 2), QSizeF(disc, disc));
    painter.setPen(QPen(ThemeHelper::getPlatformBackgroundColor(m_theme), 2));
    painter.setBrush(m_look.kind == AvatarKind::Initials ? ThemeHelper::getAvatarRandomColor(m_look.initials.name) : QColor(Qt::black));
    painter.drawEllipse(backdrop);
    IconGlyph glyph = *badge.icon;
    glyph.size = disc * 0.75;
    Glyph::paint(painter, backdrop, glyph);
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_look.size, m_look.size);
    const QColor ink = ThemeHelper::getPlatformTextThemeColor(m_theme);
    switch (m_look.kind) {
    case AvatarKind::Blank: {
        const double radius = m_look.circleRadius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(box.center(), radius, radius);
        break;
    }
    case AvatarKind::Initials:
        paintInitials(painter, box, m_look.initials);
        break;
    case AvatarKind::Icon:
        Glyph::paint(painter, box, IconGlyph{IconFont::VarnholtIcons, m_look.icon, m_look.size, ink});
        break;
    case AvatarKind::ServiceUser: {
        AvatarCircle::Options options;
        // The light blue stays in both themes, so the icon keeps the light theme's ink: the
        // dark theme's white would vanish on it.
        static const QColor serviceInk = ThemeHelper::color(ThemeRole::getPlatformTextThemeColor, ThemeTokens::lightSet());
        options.icon = IconGlyph{IconFont::VarnholtIcons, m_look.icon, m_look.size * 0.6, serviceInk};
        options.color = QColor::fromRgba(AvatarRules::kServiceUserBackground);
        AvatarCircle::paint(painter, box, m_theme, options);
        break;
    }
    case AvatarKind::Picture:
        if (m_pictureState == PictureState::Shown) {
            QPainterPath clip;
            clip.addRoundedRect(box, m_look.pictureCorner, m_look.pictureCorner);
            painter.save();
            painter.setClipPath(clip);
            painter.drawPixmap(box, m_picture, QRectF(m_picture.rect()));
            painter.restore();
        } else if (m_pictureState == PictureState::Loading && m_look.progressPlaceholder) {
            QPen pen(ThemeHelper::getPlatformPrimaryColor(), 2);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(box.adjusted(4, 4, -4, -4), 90 * 16, -270 * 16);
        } else {
            paintInitials(painter, box, m_pictureState == PictureState::Loading ? m_look.placeholder : m_look.initials);
        }
        break;
    }
    paintBadge(painter);
}

} // namespace korvane
