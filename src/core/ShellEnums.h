#pragma once
// The shell's small enumerations shared by several parts of the program. Codes equal indexes.
#include "core/EnumTable.h"

namespace korvane {

// Stored by index in the selected space context: order matters.
#define KORVANE_APPLICATION_TYPE(X) \
    X(Authenticator, 0) X(Personal, 1) X(PasswordBrimvale, 2) X(Pelm, 3) X(Startup, 4) X(Settings, 5)
KORVANE_ENUM(ApplicationType, KORVANE_APPLICATION_TYPE)

// The tray window keeps one view per member and shows the one at the member's index.
#define KORVANE_TRAY_VIEW(X) X(Empty, 0) X(Quick_access, 1) X(Password_generator, 2) X(Locked, 3)
KORVANE_ENUM(TrayView, KORVANE_TRAY_VIEW)

// Stored as its text form ("StartDirectly.Tollarin") under `launchDirectlySoftware`.
#define KORVANE_START_DIRECTLY(X) X(Tollarin, 0) X(Skiffway, 1)
KORVANE_ENUM(StartDirectly, KORVANE_START_DIRECTLY)

/// A stored text that names no member reads as Tollarin.
inline StartDirectly startDirectlyFromStored(QStringView stored)
{
    return enumFromTextForm<StartDirectly>(stored).value_or(StartDirectly::Tollarin);
}

// The first-run wizard branches on the index.
#define KORVANE_CONFIGURATION_WIZARD_STEP(X) \
    X(Welcome, 0) X(Business, 1) X(Personal, 2) X(Pelm, 3) X(AuthenticatorBackup, 4) X(Security, 5)
KORVANE_ENUM(ConfigurationWizardStep, KORVANE_CONFIGURATION_WIZARD_STEP)

// Actions of the entry and item pop-up menus; compared by identity, never stored.
#define KORVANE_APP_ACTIONS(X)                                                                     \
    X(add_sub_connection, 0) X(checkout, 1) X(copy, 2) X(delete_, 3) X(download, 4)                \
    X(grantTemporaryAccess, 5) X(move, 6) X(move_personal, 7) X(multi_select, 8) X(open, 9)        \
    X(open_with_tollarin, 10) X(rename, 11) X(report_an_issue, 12) X(restore, 13) X(send, 14)      \
    X(share, 15) X(temporaryAccess, 16) X(update, 17) X(view, 18)
KORVANE_ENUM(AppActions, KORVANE_APP_ACTIONS)

// The section a data source's view shows; compared by identity, never stored.
#define KORVANE_MENU_INDEX(X)                                                                      \
    X(administration, 0) X(empty, 1) X(favorites, 2) X(messages, 3) X(noVaultsAccessible, 4)       \
    X(personalRecent, 5) X(personalTools, 6) X(personalTrash, 7) X(reports, 8) X(systemVault, 9)   \
    X(userVault, 10) X(vaults, 11)
KORVANE_ENUM(MenuIndex, KORVANE_MENU_INDEX)

} // namespace korvane
