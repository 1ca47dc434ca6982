#pragma once
// Opening a space: the one selection that every screen listing spaces runs (start page, spaces
// bar and menu, side menu, reconnections), in the desktop or the phone layout. It resets the
// navigation of the chosen kind, runs that kind's checks (a Pelm server's system message and
// token validity; the older Personal space's offline refusal and user key; a cloud space's
// pre-login with its refusal and reconnect outcomes, and its landing vault), records the space as
// the selected context, and switches the window to the base view of its type (closeDrawer).
//
// What belongs to parts of the program built elsewhere (models, services, dialogs, pages) is
// reached through SpaceSelectionPorts; stores, flags and page switches are used directly.
#include "core/Result.h"
#include "core/ShellEnums.h"
#include "records/cloud/Vault.h"
#include "records/local/Spaces.h"
#include "records/server/PelmVault.h"

#include <QObject>
#include <functional>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class AppService;
class ApplicationNotifier;
class OfflineNotifier;
class PreferenceService;
class ShellNavigator;

using SpaceRecord = std::variant<records::PelmApplication, records::PersonalApplication, records::BusinessApplication>;

// The outcome of preparing the older Personal space's user key.
#define KORVANE_SETUP_USER_KEY_ERROR_TYPE(X) X(None, 0) X(GettingUser, 1) X(DecodingJSON, 2) X(CannotDecrypt, 3) X(UserExists, 4)
KORVANE_ENUM(SetupUserKeyErrorType, KORVANE_SETUP_USER_KEY_ERROR_TYPE)

/// The refusal code that asks for a new sign-in (the last of the 29 refusal reasons).
inline constexpr int kPromptLoginRequired = 28;

/// The cloud pre-login's outcome as the selection reads it.
struct PreLoginOutcome {
    std::optional<int> refusalCode; // an index of the refusal reasons
    bool reconnect = false;         // the sign-in failed for another reason
};

/// The signed-in cloud user, as far as the landing rule needs it.
struct SelectionUser {
    std::optional<QString> id;
    std::optional<QString> vaultId;        // the user's own vault
    std::optional<QString> landingVaultId; // from the user's settings
};

/// What the host screen lends the selection.
struct SelectionHost {
    /// Runs after a reconnection or a sign-in succeeded (the host selects the stored space again).
    std::function<void(ApplicationType)> connectionSucceeded;
    /// Shows or hides the busy mark beside the space; none: never changed.
    std::function<void(bool)> setLoading;
};

class SpaceSelectionPorts {
public:
    virtual ~SpaceSelectionPorts() = default;

    // Spaces bar and left navigation (desktop).
    virtual void setMenuBarApplication(const std::optional<SpaceRecord>& space) {}
    virtual void setMenuBarApplicationType(ApplicationType type) {}
    virtual void resetNavigation() {}

    // Pelm models.
    virtual void clearUnlockedPelmVaults() {}
    /// Clears the selector and the current server vault; `firstLaunch` also sets the first-launch
    /// flag (desktop, when the space has no remembered vault).
    virtual void clearPelmSelection(bool firstLaunch) {}
    virtual void clearPelmUserAccount() {}
    virtual QCoro::Task<QList<records::PelmVault>> pelmSelectorVaults() { co_return {}; }
    virtual void setPelmCurrentVault(const std::optional<records::PelmVault>& vault) {}
    virtual void navigatePelmMenu(MenuIndex index) {}
    /// The space's last token refresh outcome; none when never checked.
    virtual std::optional<bool> pelmTokenValidity(const QString& key) { return std::nullopt; }
    virtual QCoro::Task<void> updatePelmTokens(records::PelmApplication space) { co_return; }

    // Tray quick-access lists.
    virtual void clearTrayPelmVaults() {}
    virtual void clearTrayBusinessVaults() {}

    // Cloud models and services.
    virtual void setCurrentUser(const std::optional<SelectionUser>& user) {}
    virtual void clearBusinessVaultSelection() {}
    virtual void setBusinessVaultsLoading(bool loading) {}
    virtual QCoro::Task<PreLoginOutcome> preLogin(records::BusinessApplication space) { co_return PreLoginOutcome{}; }
    virtual QCoro::Task<QList<records::Vault>> businessSelectorVaults() { co_return {}; }
    virtual QCoro::Task<std::optional<SelectionUser>> businessUser(std::optional<QString> userId) { co_return std::nullopt; }
    virtual QCoro::Task<std::optional<records::Vault>> businessVault(std::optional<QString> id) { co_return std::nullopt; }
    /// Loads the organisation's settings (once); answers their browser-extension mode.
    virtual QCoro::Task<std::optional<qint64>> loadSystemSettings(bool force) { co_return std::nullopt; }
    virtual void setBusinessCurrentVault(const std::optional<records::Vault>& vault) {}
    virtual void navigateBusinessMenu(MenuIndex index) {}
    virtual void deleteAutofillFiles(const records::BusinessApplication& space) {}
    /// The log text that explains a failed pre-login from the stored tokens.
    virtual QCoro::Task<QString> tokenFailureText(QString spaceId) { co_return QStringLiteral("Brimvale server error. Unknown error"); }

    // The older Personal space.
    virtual QCoro::Task<SetupUserKeyErrorType> setupUserKey() { co_return SetupUserKeyErrorType::None; }
    /// The Personal service's host, stored as the selected context's server address.
    virtual QString personalServiceHost() { return {}; }

    // Dialogs and pages.
    /// Shows the server's system message; answers whether "do not show again" is ticked.
    virtual QCoro::Task<bool> showSystemMessage(QString message, bool dontShowAgain) { co_return dontShowAgain; }
    virtual QCoro::Task<void> showWarning(QString titleKey, QString messageKey) { co_return; }
    virtual void showPelmReconnect(const records::PelmApplication& space, std::function<void()> closed) {}
    virtual void showPersonalReconnect(const records::PersonalApplication& space) {}
    virtual void showBusinessReconnect(const records::BusinessApplication& space) {}
    virtual void showUserKeySetup(const records::PersonalApplication& space, SetupUserKeyErrorType error, std::function<void()> done) {}
    /// Desktop, after an emergency reset of the Personal key: the form that removes the space and
    /// signs in again.
    virtual void showEmergencyResetReconnect(const records::PersonalApplication& space) {}
    virtual void showForbidden(const records::BusinessApplication& space, int refusalCode, std::function<void()> retry) {}
    virtual void showSpaceLocked() {}

    // The log.
    virtual void log(const QString& text) {}
};

class SpaceSelection : public QObject {
    Q_OBJECT
public:
    enum class Layout { Desktop, Phone };

    SpaceSelection(Layout layout, AppDatabase& database, PreferenceService& preferences, AppService& app,
                   ApplicationNotifier& notifier, OfflineNotifier& offline, ShellNavigator* navigator,
                   SpaceSelectionPorts& ports, QObject* parent = nullptr);

    /// Opens the space (none: the authenticator). `needsSetState` (phone): false skips the busy
    /// mark updates.
    QCoro::Task<void> onSelectItem(std::optional<SpaceRecord> space, SelectionHost host = {}, bool needsSetState = true);
    /// Switches the window to the base view of the type's index (0..5).
    QCoro::Task<void> closeDrawer(int index, bool loadVaults = false);

private:
    QCoro::Task<void> selectPelm(records::PelmApplication space, SelectionHost host, bool offline, bool needsSetState);
    QCoro::Task<void> selectPersonal(records::PersonalApplication space, SelectionHost host, bool offline, bool needsSetState);
    QCoro::Task<void> selectBusiness(records::BusinessApplication space, SelectionHost host, bool offline, bool needsSetState);
    QCoro::Task<void> showSystemMessageIfAny(records::PelmApplication& space);
    bool writeContext(const QString& id, const QString& serverUrl, const QString& userId, int type);
    void setPersonalPreference(bool value);
    void replacePage(ApplicationType type, bool reload = false);

    Layout m_layout;
    AppDatabase& m_database;
    PreferenceService& m_preferences;
    AppService& m_app;
    ApplicationNotifier& m_notifier;
    OfflineNotifier& m_offline;
    ShellNavigator* m_navigator;
    SpaceSelectionPorts& m_ports;
};

} // namespace korvane
