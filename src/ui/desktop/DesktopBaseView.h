#pragma once
// The root view of the main window in the desktop layout: the view of one application type
// inside the window frame. Moving to another space never changes a base view in place; the caller
// replaces the page by a new base view. A base view made with showLock pushes the lock screen once
// after its first frame; after its first layout it opens the first-run wizard when "firstOpened"
// is set.
#include "state/ShellNavigator.h"
#include "ui/desktop/DesktopWindowFrame.h"

#include <QPointer>
#include <QWidget>

namespace korvane {

class Services;

class DesktopBaseView : public QWidget {
    Q_OBJECT
public:
    /// `view`: shown instead of the type's own view (the forbidden views use it); the base view
    /// takes it.
    DesktopBaseView(Services& services, BaseViewRequest request, QWidget* view = nullptr, QWidget* parent = nullptr);

    const BaseViewRequest& request() const { return m_request; }
    ApplicationType applicationType() const { return m_request.applicationType; }
    DesktopWindowFrame* frame() const { return m_frame; }
    QWidget* contentView() const { return m_view; }
    /// The first-run wizard's dialog while it is open.
    QWidget* wizardDialog() const { return m_wizard; }

Q_SIGNALS:
    void frameCommand(korvane::FrameCommand command);
    void minimizeClicked();
    void maximizeClicked();
    void restoreClicked();
    void closeClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void afterFirstLayout();
    void updatePersonalState();
    void showFirstRunWizard();

    Services& m_services;
    BaseViewRequest m_request;
    DesktopWindowFrame* m_frame = nullptr;
    QWidget* m_view = nullptr;
    QPointer<QWidget> m_wizard;
    bool m_firstLayoutDone = false;
};

} // namespace korvane
