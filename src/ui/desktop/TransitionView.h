#pragma once
// The full-window screen shown while the language changes: the desktop title bar (the product's
// mark and name, the window buttons) above the product's picture on the page background. It is
// pushed with the fade; the change runs behind it, and one second after its first layout it takes
// itself off its navigator (itself, not whatever page is on top by then).
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

namespace korvane {

class Navigator;
class Theme;
class WindowButtons;

class TransitionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownMs = 1000;  // from its first layout to its going
    static constexpr int kChangeAfterMs = 500; // from its push to the change behind it

    explicit TransitionView(const Theme& theme, QWidget* parent = nullptr);

    WindowButtons* windowButtons() const { return m_buttons; }

    /// Pushes a transition screen on `navigator` with the fade and runs `change` 500 ms later,
    /// behind it. Ends once the change has run (false when the navigator went away first).
    static QCoro::Task<bool> runBehind(Navigator& navigator, const Theme& theme, std::function<void()> change);

protected:
    void showEvent(QShowEvent* event) override;

private:
    WindowButtons* m_buttons = nullptr;
    bool m_laidOut = false;
};

} // namespace korvane
