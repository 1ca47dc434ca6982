#include "state/PersonalMigration.h"

#include "state/ApplicationNotifier.h"
#include "state/ShellNavigator.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"

#include <QJsonObject>
#include <QUrl>
#include <QUuid>

namespace korvane {

PersonalMigration::PersonalMigration(AppDatabase& database, PreferenceService& preferences, ApplicationNotifier& notifier,
                                     ShellNavigator* navigator, PersonalMigrationPorts& ports)
    : m_database(database), m_preferences(preferences), m_notifier(notifier), m_navigator(navigator), m_ports(ports)
{
}

FormParams PersonalMigration::signInParameters(const QString& publicKey, const std::optional<QString>& email)
{
    FormParams parameters;
    if (email && !email->isEmpty())
        parameters.set(QStringLiteral("login_hint"), *email);
    parameters.set(QStringLiteral("prompt"), QStringLiteral("select_account"));
    parameters.set(QStringLiteral("public_key"), publicKey);
    parameters.set(QStringLiteral("acr_values"), QStringLiteral("0"));
    return parameters;
}

QCoro::Task<void> PersonalMigration::personalHasMigrated(bool checkMigrated, bool returnToAuthenticator)
{
    const auto [migrated, personalIdentifier] = co_await m_ports.hasMigrated(!returnToAuthenticator);
    const auto selected = m_database.getPersonalApplication();
    const std::optional<records::PersonalApplication> personal = selected ? selected.value() : std::nullopt;

    if (!personal) {
        // The cloud-backup road: the authenticator's backup points at the older Personal identity.
        const auto linked = personalIdentifier ? m_database.getPersonalApplication(*personalIdentifier)
                                               : Result<std::optional<records::PersonalApplication>>(std::nullopt);
        const auto authenticator = m_database.getAuthenticatorApplication();
        const bool backupLinked = authenticator && authenticator.value() && authenticator.value()->useBackup.value_or(0) == 1
            && authenticator.value()->usePersonalSync.value_or(0) == 1;
        if (migrated && linked && linked.value() && backupLinked) {
            if (co_await m_ports.showMigrationDialog(QStringLiteral("Cloud backup migration"), QStringLiteral("Cloud Backup with Brimvale Personal")))
                reconnectToMigrate(personalIdentifier, std::nullopt);
        }
        co_return;
    }
    if (migrated) {
        m_fromPersonalSpace = true;
        if (co_await m_ports.showMigrationDialog(QStringLiteral("Brimvale Personal migrated"), QStringLiteral("Migration of Brimvale Personal")))
            reconnectToMigrate(personalIdentifier, personal);
        co_return;
    }
    if (checkMigrated) {
        const bool useDev = m_preferences.getValueBool(QStringLiteral("useDev"));
        QUrl webApp;
        webApp.setScheme(QStringLiteral("https"));
        webApp.setHost(m_ports.personalWebAppHost(useDev));
        co_await m_ports.showNotMigratedDialog(webApp.toString());
    }
}

void PersonalMigration::reconnectToMigrate(const std::optional<QString>& personalIdentifier,
                                           const std::optional<records::PersonalApplication>& personalSpace)
{
    const bool useDev = m_preferences.getValueBool(QStringLiteral("useDev"));
    const auto keyPair = m_ports.generateKeyPair();
    if (!keyPair || keyPair->value(QStringLiteral("publicKey")).toString().isEmpty()
        || keyPair->value(QStringLiteral("privateKey")).toString().isEmpty()) {
        // Without a key pair the service could not hand over the user's key.
        m_ports.log(QStringLiteral("Personal migration: no key pair could be made."));
        m_ports.showError(QStringLiteral("There was an error connecting Varnholt Brimvale. Please try again later"));
        finish(false);
        return;
    }
    m_keyPair = keyPair.value();
    m_targetHost = m_ports.personalWebAppHost(useDev);
    m_personalIdentifier = personalIdentifier;
    m_personalSpace = personalSpace;
    FormParams parameters = signInParameters(m_keyPair.value(QStringLiteral("publicKey")).toString(),
                                             personalSpace ? personalSpace->email : std::nullopt);
    std::weak_ptr<bool> alive = m_alive;
    m_ports.startSignIn(m_targetHost, useDev, std::move(parameters), [this, alive](bool success, std::optional<SignInCredentials> credentials) {
        if (alive.lock())
            getTokenDesktop(success, std::move(credentials));
    });
    // The older Personal space stays until the new one and its tokens are stored.
}

QCoro::Task<void> PersonalMigration::getTokenDesktop(bool success, std::optional<SignInCredentials> credentials)
{
    // A failed or timed-out sign-in changes nothing.
    if (!success || !credentials)
        co_return;
    const QJsonObject claims = m_ports.userClaims(*credentials);
    const QString privateKeyClaim = claims.value(QStringLiteral("private_key")).toString();
    const std::optional<QString> key = privateKeyClaim.isEmpty()
        ? std::nullopt
        : m_ports.decryptPrivateKey(privateKeyClaim, m_keyPair.value(QStringLiteral("privateKey")).toString());
    if (!key || key->isEmpty()) {
        // Nothing is stored: a space without its key could not open a single entry.
        m_ports.log(QStringLiteral("Personal migration: the key handed over by the identity service could not be decrypted."));
        co_await m_ports.showError(QStringLiteral("The key of your Personal space could not be read. Nothing was changed; please try the migration again."));
        finish(false);
        co_return;
    }
    if (!co_await m_ports.hasNewPersonal(credentials->accessToken))
        co_return;

    const auto authenticatorRead = m_database.getAuthenticatorApplication();
    std::optional<records::AuthenticatorApplication> authenticator =
        authenticatorRead ? authenticatorRead.value() : std::nullopt;
    const bool linked = authenticator && !authenticator->personalIdentifier.isEmpty() && m_personalSpace
        && m_personalSpace->id && authenticator->personalIdentifier == *m_personalSpace->id;

    (void)m_database.setAllBusinessCurrentNull();
    const QString subject = claims.value(QStringLiteral("sub")).toString();
    records::BusinessApplication space;
    space.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    space.email = claims.value(QStringLiteral("email")).toString();
    space.type = QStringLiteral("Business");
    space.url = m_targetHost;
    space.name = QStringLiteral("Personal");
    space.version = QStringLiteral("2");
    space.userId = subject;
    space.userFullName = claims.value(QStringLiteral("name")).toString();
    space.isCurrent = 1;
    space.settings = QStringLiteral("{\"landingVaultId\":null}");
    space.isPersonal = 1;
    if (linked)
        space.isLinkedForCloudBackup = 1;

    const bool created = co_await m_ports.createBusinessSpace(space);
    m_ports.resetSignedInUser(subject);
    if (!created) {
        co_await m_ports.showError(QStringLiteral("There was an error connecting Varnholt Brimvale. Please try again later"));
        finish(false);
        co_return;
    }
    const QString newId = *space.id;
    if (!m_ports.storeTokens(newId, *credentials, *key)) {
        // A space without tokens cannot be opened: take it away again; the older space stays.
        (void)m_database.deleteBusinessApplication(space);
        co_await m_ports.showError(QStringLiteral("There was an error connecting Varnholt Brimvale. Please try again later"));
        finish(false);
        co_return;
    }

    (void)m_database.setSelectedApplicationContext(newId, space.url, subject, 2);
    co_await m_ports.preLogin();
    if (!m_fromPersonalSpace)
        (void)m_database.setSelectedApplicationContext(QString(), QString(), QString(), 0);

    // The new space and its tokens are stored: now the older space may go.
    if (m_personalSpace)
        co_await logoffPersonal(*m_personalSpace);

    // Read again: the disconnect may have changed the authenticator.
    const auto current = m_database.getAuthenticatorApplication();
    authenticator = current ? current.value() : std::nullopt;
    if (!authenticator) {
        co_await m_ports.showError(QStringLiteral("Can't find the right Authenticator App for this migration. Please try again later."));
        finish(false);
        co_return;
    }
    authenticator->personalIdentifier = newId;
    authenticator->hasMigrated = 1;
    authenticator->userId = subject;
    const auto relinked = m_database.updateAuthenticatorApplication(*authenticator);
    if (!relinked || !relinked.value()) {
        co_await m_ports.showError(QStringLiteral("There was an error connecting to the new Personal App. Please try again later."));
        finish(false);
        co_return;
    }
    if (m_personalIdentifier)
        (void)m_database.deletePersonalApplicationFromId(*m_personalIdentifier);

    m_ports.closeMigrationDialog();
    m_ports.showMessage(QStringLiteral("Migration successful!"), true);
    if (m_navigator && m_navigator->hasCurrent())
        m_navigator->replaceWithBaseView(BaseViewRequest(m_fromPersonalSpace ? ApplicationType::Startup : ApplicationType::Authenticator));
    finish(true);
}

QCoro::Task<void> PersonalMigration::logoffPersonal(records::PersonalApplication space)
{
    const auto authenticatorRead = m_database.getAuthenticatorApplication();
    std::optional<records::AuthenticatorApplication> authenticator = authenticatorRead ? authenticatorRead.value() : std::nullopt;
    const QString legacyLink = m_ports.personalOrigin() + QLatin1Char('.') + space.userId.value_or(QString());
    if (authenticator && !authenticator->personalIdentifier.isEmpty() && authenticator->personalIdentifier == legacyLink) {
        if (!co_await m_ports.confirmBackupDisconnect())
            co_return;
        authenticator->personalIdentifier = QString();
        authenticator->usePersonalSync = 0;
        authenticator->useBackup = 0;
        const auto written = m_database.updateAuthenticatorApplication(*authenticator);
        m_notifier.dispatchSetAuthBackupStateController();
        if (!written || !written.value())
            m_ports.log(QStringLiteral("Error updating authenticator app to logoff from ") + space.name.value_or(QString()) + QStringLiteral("."));
    }
    const auto deleted = m_database.deletePersonalApplication(space);
    if (deleted && deleted.value()) {
        co_await m_ports.deleteTokens(space.id.value_or(QString()));
        m_ports.showMessage(QStringLiteral("Disconnected"), true);
    } else {
        m_ports.showMessage(QStringLiteral("Cannot disconnect Varnholt Brimvale Personal (") + space.username.value_or(QString())
                                + QStringLiteral("). Please try again."),
                            false);
    }
}

} // namespace korvane
