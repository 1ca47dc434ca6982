#pragma once
// The page scaffold of the phone layout: an app bar (leading control, title, actions), the offline
// banner above the content, the content, and optional footer buttons and floating button. A tap
// that no inner control takes removes the focus, which hides the on-screen keyboard.
#include <QList>
#include <QWidget>

class QLabel;

namespace korvane {

struct PageLayoutOptions {
    QString title;                 // "" when absent
    QWidget* titleWidget = nullptr; // replaces the one-line title
    QWidget* leading = nullptr;
    QList<QWidget*> actions;
    QWidget* floatingActionButton = nullptr;
    QList<QWidget*> footerButtons;
};

class PageLayout : public QWidget {
    Q_OBJECT
public:

    /// `body`: the content (an empty widget when null). The layout takes every widget given.
    explicit PageLayout(QWidget* body, PageLayoutOptions options = {}, QWidget* parent = nullptr);

    QWidget* body() const { return m_body; }
    QLabel* titleLabel() const { return m_title; }
    QWidget* appBar() const { return m_appBar; }
    QWidget* offlineBanner() const { return m_banner; }
    int actionCount() const { return m_actionCount; }
    void setOffline(bool offline);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_body;
    QWidget* m_appBar;
    QLabel* m_title = nullptr;
    QWidget* m_banner;
    QWidget* m_fab = nullptr;
    int m_actionCount = 0;
};

} // namespace korvane
