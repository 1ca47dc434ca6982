#pragma once
// What the shell's logic needs of the main window's page stack, without holding a widget: the
// registry hands it to services and notifiers so they can show the lock screen or switch the base
// view. The main window implements it over its navigator; tests use a recording fake.
#include "core/ShellEnums.h"

#include <QString>
#include <optional>

namespace korvane {

/// The flags of the lock screen page.
struct LockScreenFlags {
    bool inTrayWindow = false;
    bool openSettingsAfterUnlock = false;
    bool operator==(const LockScreenFlags&) const = default;
};

/// A base view to build: the view of one application type in the window's frame.
struct BaseViewRequest {
    BaseViewRequest(ApplicationType type = ApplicationType::Startup) : applicationType(type) {}
    ApplicationType applicationType;
    bool skipForcePromptLogin = false;
    bool showLock = false;
    bool reload = false; // phone: the Business and server shells load their vaults again
    std::optional<bool> isUserLocked;
    std::optional<QString> settingIdentifier;
    bool operator==(const BaseViewRequest&) const = default;
};

class ShellNavigator {
public:
    virtual ~ShellNavigator() = default;

    /// False until the window's page stack exists (and after it is gone).
    virtual bool hasCurrent() const = 0;
    /// Pushes the lock screen with the fade transition.
    virtual void pushLockScreen(LockScreenFlags flags) = 0;
    /// Puts a lock screen with `flags` on top. A lock screen already shown is removed only after
    /// the new one is up, so at no moment is the app without its lock screen.
    virtual void replaceLockScreen(LockScreenFlags flags) = 0;
    virtual bool isLockScreenShown() const = 0;
    /// The type of the base view shown (under any lock screen); none before the first.
    virtual std::optional<ApplicationType> currentBaseViewType() const = 0;
    /// Replaces the current base view by a new one, without transition. Lock screens above it
    /// stay where they are.
    virtual void replaceWithBaseView(const BaseViewRequest& request) = 0;
    /// Pushes a new base view with the fade transition (after an unlock).
    virtual void pushBaseView(const BaseViewRequest& request) = 0;
    /// Removes the top page; false when there is none to remove.
    virtual bool popTop() = 0;
};

} // namespace korvane
