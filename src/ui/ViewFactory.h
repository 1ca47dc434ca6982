#pragma once
// The one place that builds the views the shell shows: the view of each application type in both
// layouts, the lock screen, the first-run wizard and the tray window's views. Views of parts of
// the program not built yet are placeholder pages that name what they stand for; as those parts
// land, their case here builds the real view.
#include "core/ShellEnums.h"
#include "state/ShellNavigator.h"

#include <QStringList>

class QWidget;

namespace korvane {

class Services;

enum class ViewKind {
    Authenticator,
    Personal,
    Business,
    Pelm,
    StartPage,
    Settings,
    LockScreen,
    SetupWizard,
    QuickAccess,
    PasswordGenerator,
};

enum class LayoutKind { Desktop, Phone };

struct ViewContext {
    Services* services = nullptr;
    LayoutKind layout = LayoutKind::Desktop;
    BaseViewRequest request;
    LockScreenFlags lockFlags;
};

namespace ViewFactory {

/// The view kind of an application type; an index outside the list gives the authenticator.
ViewKind kindFor(ApplicationType type);
/// Whether the layout has a view for the type (the phone layout has no settings view).
bool hasView(ApplicationType type, LayoutKind layout);
/// A new view; the caller takes it.
QWidget* create(ViewKind kind, const ViewContext& context);
/// The localisation key naming the kind.
QString titleKey(ViewKind kind);
/// The kinds still shown as placeholders, by title key.
QStringList placeholders();

} // namespace ViewFactory
} // namespace korvane
