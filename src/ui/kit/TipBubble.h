#pragma once
// First-use tips: a speech bubble pointing at a control, with its message and up to two buttons,
// drawn over the control's window (OverlayHost). It follows the control when the window changes
// size, fades in and out, and answers which button was pressed; it goes away, answering
// Dismissed, when the control or its page goes. A tour shows a page's tips one after another.
#include "state/ShowcaseUtils.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace korvane {

class OverlayHost;
class PreferenceService;

struct TipOptions {
    enum class Pointer { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };
    enum class Horizontal { Aligned, Right, Centre };

    QString message;     ///< shown as given
    QString leftAction;  ///< as given; empty: nothing at the lower left
    QString rightAction; ///< as given; empty: no button at the lower right
    /// Empty: 220 wide, as high as the message needs.
    QSize size;
    /// Where the pointer sits on the bubble's edge; it should face the control.
    Pointer pointer = Pointer::Top;
    /// Above the control instead of below it.
    bool above = false;
    Horizontal horizontal = Horizontal::Aligned;
    /// Space between the control and the bubble.
    int padding = 4;
};

enum class TipChoice { Left, Right, Dismissed };

class TipBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 220;
    static constexpr int kPointer = 10;       // the pointer's height
    static constexpr int kEdgeMargin = 15;    // kept from the window's edges
    static constexpr int kFadeInMs = 150;
    static constexpr int kFadeOutMs = 75;

    TipBubble(QWidget* anchor, TipOptions options);

    /// Shows a bubble at `anchor` and answers when a button is pressed or the bubble goes.
    static QCoro::Task<TipChoice> show(QWidget* anchor, TipOptions options);

    /// The bubble's rectangle in its window, without the pointer.
    QRect bubbleRect() const;
    QPushButton* leftButton() const { return m_left; }
    QPushButton* rightButton() const { return m_right; }
    QLabel* messageLabel() const { return m_message; }
    const TipOptions& options() const { return m_options; }
    /// Goes away answering `choice` (a fade-out first).
    void finish(TipChoice choice);

Q_SIGNALS:
    void finished(korvane::TipChoice choice);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QSize bubbleSize() const;

    QPointer<QWidget> m_anchor;
    QPointer<OverlayHost> m_host;
    TipOptions m_options;
    QLabel* m_message;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QVariantAnimation* m_fade;
    double m_opacity = 0;
    bool m_done = false;
};

namespace ShowcaseTips {

/// One step of a page's tour.
struct Step {
    QPointer<QWidget> anchor;
    TipOptions options;
};

/// Shows the steps in order. Each step's left button ("lblDismiss" unless given) ends the tour;
/// its right button ("lblNext", on the last step "lblDone", unless given) moves on. True when the
/// tour went through its last step; false when it was dismissed or a step's control went away.
QCoro::Task<bool> runTour(QList<Step> steps);

/// Shows the tip at `anchor` when it is due and stores it as seen as soon as it is up. None when
/// it was not due.
QCoro::Task<std::optional<TipChoice>> showOnce(QWidget* anchor, const PreferenceService& preferences, ShowcaseTip tip,
                                               TipOptions options);

} // namespace ShowcaseTips
} // namespace korvane
