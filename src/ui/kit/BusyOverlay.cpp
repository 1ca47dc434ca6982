#include "ui/kit/BusyOverlay.h"

#include "core/AppLocalizations.h"
#include "state/PausableTimer.h"
#include "ui/kit/OverlayHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace korvane {

namespace {
constexpr int kSpinnerSize = 40;
const QColor kMask = QColor::fromRgbF(0, 0, 0, 0.5);
} // namespace

BusyOverlay::BusyOverlay(OverlayHost& host) : QWidget(host.window()), m_host(host)
{
    setObjectName(QStringLiteral("BusyOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BusyCursor);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusyOverlay::begin(const QString& text, bool dismissible)
{
    if (m_texts.isEmpty()) {
        if (PausableTimer* timer = m_host.lockTimer())
            timer->pause();
        m_previousFocus = QApplication::focusWidget();
        m_host.setLayerWanted(this, true);
        m_spin.start();
        setFocus(Qt::OtherFocusReason);
    }
    m_texts.append(text);
    m_dismissible = dismissible;
    update();
}

void BusyOverlay::end()
{
    if (!m_texts.isEmpty()) {
        m_texts.removeLast();
        if (!m_texts.isEmpty()) {
            update();
            return;
        }
    }
    if (PausableTimer* timer = m_host.lockTimer())
        timer->resume();
    close();
}

void BusyOverlay::close()
{
    m_texts.clear();
    m_spin.stop();
    m_host.setLayerWanted(this, false);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    m_previousFocus = nullptr;
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kMask);
    const QPointF centre = QRectF(rect()).center();
    const QRectF spinner(centre.x() - kSpinnerSize / 2.0, centre.y() - kSpinnerSize, kSpinnerSize, kSpinnerSize);
    QPen track(QColor::fromRgbF(1, 1, 1, 0.25), 4);
    painter.setPen(track);
    painter.drawEllipse(spinner);
    QPen arc(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    const int start = int(-m_spin.currentValue().toDouble() * 16);
    painter.drawArc(spinner, start, 100 * 16);
    painter.setPen(Qt::white);
    const QRectF textBox(0, spinner.bottom() + 16, width(), fontMetrics().height() * 3);
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

void BusyOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A tap takes a dismissible mask away; the lock timer stays as it is.
    if (m_dismissible)
        close();
}

void BusyOverlay::keyPressEvent(QKeyEvent* event) { event->accept(); }

bool BusyOverlay::focusNextPrevChild(bool) { return true; }

void LoaderHelper::show(QWidget* widget, LoaderOptions options)
{
    OverlayHost* host = OverlayHost::of(widget);
    if (!host)
        return;
    const QString text = options.loadingText.isEmpty() ? tr_(QStringLiteral("mnuPleaseWait")) : options.loadingText;
    host->busy().begin(text, options.dismissible);
}

void LoaderHelper::hide(QWidget* widget)
{
    if (OverlayHost* host = OverlayHost::of(widget))
        host->busy().end();
}

} // namespace korvane
