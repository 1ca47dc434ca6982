#pragma once
// The root view of the phone layout: the shell of one application type, without a window frame.
// It tells the application notifier that the app is up, and pushes the phone lock screen once
// after its first frame when made with showLock. The phone layout has no settings shell: for
// Settings it shows no view.
#include "state/ShellNavigator.h"

#include <QWidget>

namespace korvane {

class Services;

struct MobileBaseViewOptions {
    bool reload = false;
    QWidget* forbiddenView = nullptr; // shown instead of the type's shell; taken
};

class MobileBaseView : public QWidget {
    Q_OBJECT
public:

    MobileBaseView(Services& services, BaseViewRequest request, MobileBaseViewOptions options = {}, QWidget* parent = nullptr);

    const BaseViewRequest& request() const { return m_request; }
    /// The view shown; null when the type has no phone view.
    QWidget* currentView() const { return m_current; }
    bool reload() const { return m_reload; }

private:
    void makeShell(bool fresh);

    Services& m_services;
    BaseViewRequest m_request;
    QWidget* m_current = nullptr;
    bool m_reload = false;
    QWidget* m_forbidden = nullptr;
};

} // namespace korvane
