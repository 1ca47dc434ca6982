#pragma once
// Transient messages: cards 400 wide stacked at the window's top-right corner, newest below the
// older ones. Each stays for its duration, read on the host's clock, or until its close button.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace korvane {

class OverlayHost;
class Services;

class ToastCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;

    /// `title`: shown as given (empty: no title line).
    ToastCard(const QString& title, const QString& message, const QColor& color, const OverlayHost& host, QWidget* parent);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QWidget* closeButton() const { return m_close; }

Q_SIGNALS:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_message;
    QColor m_color;
    bool m_dark;
    QWidget* m_close;
};

class ToastLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;
    static constexpr int kTopMargin = 48; // clear of the desktop title bar and its window buttons
    static constexpr int kSpacing = 8;

    explicit ToastLayer(OverlayHost& host);

    /// Adds a card that stays `durationMs` on the host's clock.
    ToastCard* add(const QString& title, const QString& message, const QColor& color, int durationMs);
    /// Removes the cards whose time is up (a timer calls it; tests moving a clock call it too).
    void poll();
    /// The cards shown, oldest first.
    QList<ToastCard*> cards() const;

private:
    struct Entry {
        QPointer<ToastCard> card;
        qint64 deadline;
    };
    void remove(ToastCard* card);
    void place();
    void schedule();

    OverlayHost& m_host;
    QList<Entry> m_entries;
    QTimer m_timer;
};

namespace FlushbarHelper {

struct FlushbarOptions {
    /// A key or a text, translated; none: "lblError" for the theme's error colour, "lblSuccess"
    /// for its success colour, no title for any other colour.
    std::optional<QString> title;
    /// How long it stays; 2 seconds when none.
    std::optional<int> durationMs;
};

inline constexpr int kDefaultDurationMs = 2000;

/// The title a message in `color` gets when the caller gives none (exact colour match).
QString defaultTitleKey(const QColor& color, const OverlayHost& host);
/// Shows `message` (as given) in a card over the widget's window; returns at once.
ToastCard* showFlushbar(QWidget* widget, const QString& message, const QColor& color, FlushbarOptions options = {});
/// The same over the main window; nothing (and a log line) while no window is up.
ToastCard* showFlushbar(Services& services, const QString& message, const QColor& color, FlushbarOptions options = {});

} // namespace FlushbarHelper
} // namespace korvane
