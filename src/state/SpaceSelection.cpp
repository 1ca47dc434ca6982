#include "state/SpaceSelection.h"

#include "services/AppService.h"
#include "state/ApplicationNotifier.h"
#include "state/ShellNavigator.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "services/OfflineNotifier.h"

#include <QPointer>
#include <QStringDecoder>

namespace korvane {

namespace {

QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

/// Text whose code units are really UTF-8 bytes, decoded; unchanged when it is not valid UTF-8.
QString utf8Decode(const QString& value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() > 0xff)
            return value;
        bytes.append(char(c.unicode()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    return decoder.hasError() ? value : decoded;
}

/// The landing rule of a cloud space: the vault to open and the menu section to show it in.
/// `fallbackToFirst`: a landing vault that is not among the selector vaults opens the first.
struct Landing {
    std::optional<records::Vault> vault;
    MenuIndex menu = MenuIndex::vaults;
    bool lookUpOwnVault = false; // the user's own vault, fetched by id
};

Landing landingVault(const QList<records::Vault>& vaults, const std::optional<SelectionUser>& user, bool personalKind, bool fallbackToFirst)
{
    Landing landing;
    const std::optional<QString> landingId = user ? user->landingVaultId : std::nullopt;
    if (vaults.isEmpty() || personalKind) {
        landing.lookUpOwnVault = true;
        landing.menu = MenuIndex::userVault;
        return landing;
    }
    if (!landingId) {
        landing.vault = vaults.first();
        return landing;
    }
    for (const records::Vault& vault : vaults) {
        if (vault.id == landingId) {
            landing.vault = vault;
            return landing;
        }
    }
    if (fallbackToFirst)
        landing.vault = vaults.first();
    return landing;
}

} // namespace

SpaceSelection::SpaceSelection(Layout layout, AppDatabase& database, PreferenceService& preferences, AppService& app,
                               ApplicationNotifier& notifier, OfflineNotifier& offline, ShellNavigator* navigator,
                               SpaceSelectionPorts& ports, QObject* parent)
    : QObject(parent),
      m_layout(layout),
      m_database(database),
      m_preferences(preferences),
      m_app(app),
      m_notifier(notifier),
      m_offline(offline),
      m_navigator(navigator),
      m_ports(ports)
{
}

bool SpaceSelection::writeContext(const QString& id, const QString& serverUrl, const QString& userId, int type)
{
    const auto written = m_database.setSelectedApplicationContext(id, serverUrl, userId, type);
    if (!written) {
        m_ports.log(QStringLiteral("The selected space could not be stored: ") + written.error().message);
        return false;
    }
    return written.value();
}

void SpaceSelection::setPersonalPreference(bool value) { m_preferences.setValue(QStringLiteral("isPersonal"), value); }

void SpaceSelection::replacePage(ApplicationType type, bool reload)
{
    if (!m_navigator || !m_navigator->hasCurrent())
        return;
    BaseViewRequest request(type);
    request.reload = reload;
    m_navigator->replaceWithBaseView(request);
}

QCoro::Task<void> SpaceSelection::onSelectItem(std::optional<SpaceRecord> space, SelectionHost host, bool needsSetState)
{
    // The offline state is read once; every later test of this selection uses it.
    const bool offline = m_offline.isOffline();
    if (!space) {
        if (!writeContext(QString(), QString(), QString(), 0))
            co_return;
        m_app.isPersonalLegacy = false;
        m_app.isPelm = false;
        if (m_layout == Layout::Phone)
            m_app.isPersonalAccount = false;
        else
            m_ports.setMenuBarApplication(std::nullopt);
        co_await closeDrawer(0);
        co_return;
    }
    if (m_layout == Layout::Desktop) {
        // The spaces bar shows the space before any check, even one that is then refused.
        m_ports.setMenuBarApplication(space);
        m_ports.resetNavigation();
    }
    if (auto* pelm = std::get_if<records::PelmApplication>(&*space))
        co_await selectPelm(*pelm, host, offline, needsSetState);
    else if (auto* personal = std::get_if<records::PersonalApplication>(&*space))
        co_await selectPersonal(*personal, host, offline, needsSetState);
    else if (auto* business = std::get_if<records::BusinessApplication>(&*space))
        co_await selectBusiness(*business, host, offline, needsSetState);
}

QCoro::Task<void> SpaceSelection::showSystemMessageIfAny(records::PelmApplication& space)
{
    if (space.skipSystemMessage != 0 || space.systemMessage.isEmpty())
        co_return;
    const bool dontShowAgain = co_await m_ports.showSystemMessage(utf8Decode(space.systemMessage), space.skipSystemMessage == 1);
    // "Close" always saves the record, changed or not.
    space.skipSystemMessage = dontShowAgain ? 1 : 0;
    if (const auto saved = m_database.updatePelmApplication(space); !saved)
        m_ports.log(QStringLiteral("The server space could not be saved: ") + saved.error().message);
}

QCoro::Task<void> SpaceSelection::selectPelm(records::PelmApplication space, SelectionHost host, bool offline, bool needsSetState)
{
    const QString id = text(space.id);
    if (m_layout == Layout::Desktop) {
        m_ports.clearUnlockedPelmVaults();
        const AppState* state = m_notifier.getAppStateBySpaceId(id);
        if (!state || !state->pelmVault)
            m_ports.clearPelmSelection(true);
        m_ports.clearPelmUserAccount();
        m_app.isPelm = true;
        m_app.isPersonalAccount = false;
        m_app.isPersonalLegacy = false;
        m_ports.clearTrayPelmVaults();
        co_await showSystemMessageIfAny(space);
        if (!offline) {
            const auto valid = m_ports.pelmTokenValidity(space.key());
            if (valid && !*valid) {
                m_ports.showPelmReconnect(space, {});
                co_return;
            }
        }
        if (writeContext(id, text(space.serverUrl), text(space.userID), 3))
            co_await closeDrawer(3);
        co_return;
    }

    // Phone.
    if (needsSetState && host.setLoading)
        host.setLoading(true);
    m_ports.clearUnlockedPelmVaults();
    m_ports.clearPelmSelection(false);
    m_ports.clearPelmUserAccount();
    m_app.isPersonalAccount = false;
    m_app.isPersonalLegacy = false;
    m_app.isPelm = true;
    writeContext(id, text(space.serverUrl), text(space.userID), 3);
    co_await showSystemMessageIfAny(space);
    if (!offline) {
        co_await m_ports.updatePelmTokens(space);
        const auto valid = m_ports.pelmTokenValidity(space.key());
        if (valid && !*valid) {
            // The dialog's "Close" clears the busy mark whatever the host asked.
            auto setLoading = host.setLoading;
            m_ports.showPelmReconnect(space, [setLoading] {
                if (setLoading)
                    setLoading(false);
            });
            co_return;
        }
    }
    if (!writeContext(id, text(space.serverUrl), text(space.userID), 3)) {
        // Not opened: the busy mark must not stay on.
        if (needsSetState && host.setLoading)
            host.setLoading(false);
        co_return;
    }
    const QList<records::PelmVault> vaults = co_await m_ports.pelmSelectorVaults();
    m_ports.setPelmCurrentVault(vaults.isEmpty() ? std::nullopt : std::optional<records::PelmVault>(vaults.first()));
    co_await closeDrawer(3);
}

QCoro::Task<void> SpaceSelection::selectPersonal(records::PersonalApplication space, SelectionHost host, bool offline,
                                                 bool needsSetState)
{
    const auto setLoading = [&](bool value) {
        if (needsSetState && host.setLoading)
            host.setLoading(value);
    };
    const QString id = text(space.id);
    if (m_layout == Layout::Desktop && offline) {
        co_await m_ports.showWarning(QStringLiteral("lblWarning"), QStringLiteral("You can't access your app if there's no internet connection"));
        co_return;
    }
    setLoading(true);
    if (m_layout == Layout::Desktop) {
        m_app.isPersonalLegacy = true;
        m_app.isPersonalAccount = false;
        m_app.isPelm = false;
    }
    setPersonalPreference(true);
    if (!writeContext(id, m_ports.personalServiceHost(), text(space.userId), 1)) {
        // Without the stored selection the space is not opened: the window would show a space
        // that the next start (and every lookup of the selected space) does not know.
        setLoading(false);
        co_return;
    }
    if (m_layout == Layout::Phone) {
        m_app.isPersonalAccount = true;
        m_app.isPersonalLegacy = true;
        m_app.isPelm = false;
    }
    const SetupUserKeyErrorType result = co_await m_ports.setupUserKey();
    bool reconnectShown = false;
    switch (result) {
    case SetupUserKeyErrorType::GettingUser:
        m_ports.showPersonalReconnect(space);
        reconnectShown = true;
        break;
    case SetupUserKeyErrorType::None:
        break;
    default: {
        setLoading(false);
        QPointer<SpaceSelection> self(this);
        const SpaceRecord again = space;
        SpaceSelectionPorts* ports = &m_ports;
        const bool desktop = m_layout == Layout::Desktop;
        m_ports.showUserKeySetup(space, result, [self, again, host, ports, desktop, space] {
            if (!self)
                return;
            if (desktop)
                ports->showEmergencyResetReconnect(space);
            else
                self->onSelectItem(again, host, true);
        });
        co_return;
    }
    }
    if (m_layout == Layout::Desktop)
        m_app.isPersonalLegacy = true;
    if (!reconnectShown)
        co_await closeDrawer(1);
    setLoading(false);
}

QCoro::Task<void> SpaceSelection::selectBusiness(records::BusinessApplication space, SelectionHost host, bool offline,
                                                 bool needsSetState)
{
    const auto setLoading = [&](bool value) {
        if (needsSetState && host.setLoading)
            host.setLoading(value);
    };
    const QString id = text(space.id);
    const bool personalKind = space.isAppPersonal();
    setLoading(true);
    m_ports.setCurrentUser(std::nullopt);
    m_app.isPersonalAccount = personalKind;
    m_app.isPersonalLegacy = false;
    m_app.isPelm = false;
    if (m_layout == Layout::Desktop) {
        m_ports.clearTrayBusinessVaults();
        m_ports.clearPelmSelection(false);
        m_ports.clearBusinessVaultSelection();
        m_ports.setMenuBarApplicationType(personalKind ? ApplicationType::Personal : ApplicationType::PasswordBrimvale);
    }
    setPersonalPreference(false);
    if (writeContext(id, text(space.url), text(space.userId), 2)) {
        space.isCurrent = 1;
        if (const auto saved = m_database.updateBusinessApplicationSettings(space); !saved)
            m_ports.log(QStringLiteral("The cloud space could not be saved: ") + saved.error().message);

        if (offline) {
            const QList<records::Vault> vaults = co_await m_ports.businessSelectorVaults();
            const std::optional<SelectionUser> user = co_await m_ports.businessUser(space.userId);
            m_ports.setCurrentUser(user);
            Landing landing = landingVault(vaults, user, m_layout == Layout::Desktop && personalKind, true);
            if (m_layout == Layout::Desktop) {
                if (landing.lookUpOwnVault)
                    landing.vault = co_await m_ports.businessVault(user ? user->id : std::nullopt);
                m_ports.setBusinessCurrentVault(landing.vault);
                m_ports.navigateBusinessMenu(landing.menu);
            } else if (landing.vault) {
                // The phone chooses nothing from an empty cache.
                m_ports.setBusinessCurrentVault(landing.vault);
            }
            setLoading(false);
            co_await closeDrawer(2);
        } else {
            m_ports.setBusinessVaultsLoading(true);
            const PreLoginOutcome outcome = co_await m_ports.preLogin(space);
            m_ports.setBusinessVaultsLoading(false);
            if (outcome.refusalCode) {
                co_await m_ports.loadSystemSettings(false);
                setLoading(false);
                const int code = *outcome.refusalCode;
                QPointer<SpaceSelection> self(this);
                const SpaceRecord again = space;
                const auto retry = [self, again, host] {
                    if (self)
                        self->onSelectItem(again, host, true);
                };
                if (m_layout == Layout::Desktop && code == kPromptLoginRequired)
                    m_ports.showSpaceLocked();
                else
                    m_ports.showForbidden(space, code, retry);
            } else if (outcome.reconnect) {
                setLoading(false);
                m_ports.log(co_await m_ports.tokenFailureText(id));
                m_ports.showBusinessReconnect(space);
            } else {
                // A Personal-kind space on the desktop loads no selector vaults.
                QList<records::Vault> vaults;
                if (!(m_layout == Layout::Desktop && personalKind))
                    vaults = co_await m_ports.businessSelectorVaults();
                const std::optional<SelectionUser> user = co_await m_ports.businessUser(space.userId);
                if (m_layout == Layout::Phone) {
                    m_ports.setCurrentUser(user);
                    const std::optional<qint64> extensionMode = co_await m_ports.loadSystemSettings(true);
                    // The organisation disabled the browser extension: this space's autofill files go.
                    if (extensionMode == 2)
                        m_ports.deleteAutofillFiles(space);
                }
                Landing landing = landingVault(vaults, user, m_layout == Layout::Desktop && personalKind, m_layout == Layout::Phone);
                if (landing.lookUpOwnVault) {
                    // With a landing vault and no selector vaults, the phone chooses nothing. The
                    // desktop looks the own vault up by the user's id, the phone by its vault id.
                    const bool phoneSkips = m_layout == Layout::Phone && user && user->landingVaultId;
                    std::optional<QString> ownVault;
                    if (user)
                        ownVault = m_layout == Layout::Desktop ? user->id : user->vaultId;
                    if (!phoneSkips)
                        landing.vault = co_await m_ports.businessVault(ownVault);
                }
                m_ports.setBusinessCurrentVault(landing.vault);
                if (m_layout == Layout::Desktop)
                    m_ports.navigateBusinessMenu(landing.menu);
                setLoading(false);
                co_await closeDrawer(2);
            }
        }
    }
    if (!m_navigator || m_navigator->hasCurrent())
        setLoading(false);
}

QCoro::Task<void> SpaceSelection::closeDrawer(int index, bool loadVaults)
{
    if (m_layout == Layout::Desktop) {
        switch (index) {
        case 5:
        case 4: {
            writeContext(QString(), QString(), QString(), index);
            const ApplicationType type = index == 5 ? ApplicationType::Settings : ApplicationType::Startup;
            m_ports.setMenuBarApplicationType(type);
            setPersonalPreference(false);
            replacePage(type);
            break;
        }
        case 3:
            setPersonalPreference(false);
            m_ports.navigatePelmMenu(MenuIndex::vaults);
            m_ports.setMenuBarApplicationType(ApplicationType::Pelm);
            replacePage(ApplicationType::Pelm);
            break;
        case 2:
            setPersonalPreference(false);
            replacePage(ApplicationType::PasswordBrimvale);
            break;
        case 1:
            setPersonalPreference(true);
            m_app.isPersonalLegacy = true;
            m_ports.setMenuBarApplicationType(ApplicationType::Personal);
            replacePage(ApplicationType::Personal);
            break;
        case 0:
            setPersonalPreference(false);
            m_ports.setMenuBarApplicationType(ApplicationType::Authenticator);
            replacePage(ApplicationType::Authenticator);
            break;
        default:
            break;
        }
        co_return;
    }

    // Phone: no selected context is written here.
    switch (index) {
    case 0:
        setPersonalPreference(false);
        replacePage(ApplicationType::Authenticator);
        break;
    case 1:
        setPersonalPreference(true);
        m_app.isPersonalAccount = true;
        replacePage(ApplicationType::Personal);
        break;
    case 2:
        setPersonalPreference(false);
        replacePage(ApplicationType::PasswordBrimvale);
        break;
    case 3:
        setPersonalPreference(false);
        replacePage(ApplicationType::Pelm, loadVaults);
        break;
    case 4:
        replacePage(ApplicationType::Startup);
        break;
    default:
        break; // the phone layout has no settings view
    }
    co_return;
}

} // namespace korvane
