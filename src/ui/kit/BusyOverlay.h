#pragma once
// The busy indicator: one mask for the whole window that dims everything and takes every click
// and key while it shows, with a spinner and a status text. Shows nest: the mask stays until the
// last operation ends, with the text of the innermost one still running. While it shows, the
// registry's lock timer is paused (a long operation is not inactivity) and it goes on with the
// time it had left when the last operation ends.
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

namespace korvane {

class OverlayHost;

class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BusyOverlay(OverlayHost& host);

    /// An operation starts: the mask shows (or stays) with `text`.
    void begin(const QString& text, bool dismissible);
    /// The innermost operation ends; after the last one the mask goes and the lock timer goes
    /// on. With none running it only lets a paused lock timer go on.
    void end();
    /// Running operations (0 while the mask is away).
    int depth() const { return int(m_texts.size()); }
    QString text() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    bool isDismissible() const { return m_dismissible; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void close();

    OverlayHost& m_host;
    QStringList m_texts;
    bool m_dismissible = true;
    QVariantAnimation m_spin;
    QPointer<QWidget> m_previousFocus;
};

namespace LoaderHelper {

struct LoaderOptions {
    /// A tap on the mask takes it away (the lock timer stays paused until the next hide).
    bool dismissible = true;
    /// Shown as given; "mnuPleaseWait" translated when empty.
    QString loadingText;
};

/// Shows the busy indicator over the widget's window.
void show(QWidget* widget, LoaderOptions options = {});
/// Ends the innermost operation shown over the widget's window.
void hide(QWidget* widget);

} // namespace LoaderHelper
} // namespace korvane
