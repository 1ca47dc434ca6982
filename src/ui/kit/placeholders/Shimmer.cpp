#include "ui/kit/placeholders/Shimmer.h"

#include "state/Theme.h"
#include "state/ThemeHelper.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace korvane {

Shimmer::Shimmer(const Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme), m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kPeriodMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setPhase(value.toDouble()); });
    connect(&m_theme, &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Shimmer::setPhase(double phase)
{
    m_phase = std::clamp(phase, 0.0, 1.0);
    update();
}

void Shimmer::setAnimated(bool animated)
{
    m_animated = animated;
    updateRunning();
}

bool Shimmer::isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }

void Shimmer::freezeAll(QWidget* root, double phase)
{
    if (!root)
        return;
    QList<Shimmer*> shimmers = root->findChildren<Shimmer*>();
    if (auto* self = qobject_cast<Shimmer*>(root))
        shimmers.prepend(self);
    for (Shimmer* shimmer : shimmers) {
        shimmer->setAnimated(false);
        shimmer->setPhase(phase);
    }
}

void Shimmer::updateRunning()
{
    const bool run = m_animated && isVisible();
    if (run && !isRunning())
        m_animation->start();
    else if (!run && isRunning())
        m_animation->stop();
}

void Shimmer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void Shimmer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

void Shimmer::paintEvent(QPaintEvent*)
{
    const QColor base = ThemeHelper::getShimmerBaseColor(m_theme);
    const QColor highlight = ThemeHelper::getShimmerHightlightColor(m_theme);
    // A band a third of the width wide, travelling from beyond the left edge to beyond the right.
    const double w = std::max(1, width());
    const double centre = -w / 3 + m_phase * (w + 2 * w / 3);
    QLinearGradient band(centre - w / 3, 0, centre + w / 3, 0);
    band.setColorAt(0, base);
    band.setColorAt(0.5, highlight);
    band.setColorAt(1, base);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawPath(shapes());
}

} // namespace korvane
