#pragma once
// Moving from the older Personal service to the current one. When the Personal account was
// migrated on the web, the user is told, signs in again at the identity service (which hands the
// app the user's key, encrypted for a key pair made for this sign-in), and the older Personal
// space is replaced by a Personal space of the current service; the authenticator's cloud backup
// is relinked to it.
//
// The older space is removed only once the new space and its tokens are stored, and a key that
// cannot be decrypted stops the migration with an error before anything is stored.
#include "core/Result.h"
#include "net/FormParams.h"
#include "net/SignInCredentials.h"
#include "records/local/Spaces.h"

#include <QJsonObject>
#include <memory>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class ApplicationNotifier;
class PreferenceService;
class ShellNavigator;

class PersonalMigrationPorts {
public:
    virtual ~PersonalMigrationPorts() = default;

    // The Personal services.
    /// (migrated, the authenticator's Personal identifier); `useSelected`: ask with the selected
    /// Personal space's token, else with the authenticator's linked identity.
    virtual QCoro::Task<std::pair<bool, std::optional<QString>>> hasMigrated(bool useSelected) = 0;
    /// Whether the current Personal service reports the migration complete for this token.
    virtual QCoro::Task<bool> hasNewPersonal(QString accessToken) = 0;

    // The identity service.
    /// A fresh key pair: {"publicKey", "privateKey"} (Base64url), or an error.
    virtual Result<QJsonObject> generateKeyPair() = 0;
    /// The user's key (Base64) from the "private_key" claim, or none when it cannot be decrypted.
    virtual std::optional<QString> decryptPrivateKey(const QString& claim, const QString& privateKey) = 0;
    /// The ID token's claims (name, email, picture, preferred_username, sub, private_key, username).
    virtual QJsonObject userClaims(const SignInCredentials& credentials) = 0;
    /// Starts the device sign-in at `targetHost` with the extra parameters; `done` runs once.
    virtual void startSignIn(QString targetHost, bool useDev, FormParams parameters,
                             std::function<void(bool, std::optional<SignInCredentials>)> done) = 0;

    // Spaces and tokens.
    virtual QCoro::Task<bool> createBusinessSpace(records::BusinessApplication space) = 0;
    virtual bool storeTokens(const QString& spaceId, const SignInCredentials& credentials, const QString& companyKey) = 0;
    virtual QCoro::Task<void> deleteTokens(QString spaceId) = 0;
    virtual QCoro::Task<void> preLogin() = 0;
    virtual void resetSignedInUser(const QString& userId) = 0;
    /// The Personal service host of the older spaces' token keys ("personal_origin").
    virtual QString personalOrigin() = 0;
    /// The Personal web app's host for the environment.
    virtual QString personalWebAppHost(bool useDev) = 0;

    // Dialogs.
    /// The migration dialog; true when its reconnect button was pressed.
    virtual QCoro::Task<bool> showMigrationDialog(QString title, QString heading) = 0;
    virtual void closeMigrationDialog() = 0;
    virtual QCoro::Task<void> showNotMigratedDialog(QString webAppUrl) = 0;
    virtual QCoro::Task<bool> confirmBackupDisconnect() = 0;
    virtual QCoro::Task<void> showError(QString message) = 0;
    virtual void showMessage(QString message, bool success) = 0;
    virtual void log(const QString& text) = 0;
};

class PersonalMigration {
public:
    PersonalMigration(AppDatabase& database, PreferenceService& preferences, ApplicationNotifier& notifier,
                      ShellNavigator* navigator, PersonalMigrationPorts& ports);
    PersonalMigration(const PersonalMigration&) = delete;
    PersonalMigration& operator=(const PersonalMigration&) = delete;

    /// Runs when the migration ended: successfully, or where it stopped.
    std::function<void(bool success)> onFinished;

    /// Checks whether the user migrated on the web and offers the migration.
    QCoro::Task<void> personalHasMigrated(bool checkMigrated = false, bool returnToAuthenticator = false);
    /// Starts the sign-in for the migration (the dialog's reconnect button).
    void reconnectToMigrate(const std::optional<QString>& personalIdentifier,
                            const std::optional<records::PersonalApplication>& personalSpace);
    /// The sign-in's completion.
    QCoro::Task<void> getTokenDesktop(bool success, std::optional<SignInCredentials> credentials);

    bool migrationFromPersonalSpace() const { return m_fromPersonalSpace; }
    /// The extra sign-in parameters for the public key and the space's e-mail.
    static FormParams signInParameters(const QString& publicKey, const std::optional<QString>& email);

private:
    void finish(bool success)
    {
        if (onFinished)
            onFinished(success);
    }
    QCoro::Task<void> logoffPersonal(records::PersonalApplication space);

    AppDatabase& m_database;
    PreferenceService& m_preferences;
    ApplicationNotifier& m_notifier;
    ShellNavigator* m_navigator;
    PersonalMigrationPorts& m_ports;

    QJsonObject m_keyPair;
    std::optional<QString> m_personalIdentifier;
    std::optional<records::PersonalApplication> m_personalSpace;
    QString m_targetHost;
    bool m_fromPersonalSpace = false;
    /// Lets a sign-in that completes after this object is gone do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace korvane
