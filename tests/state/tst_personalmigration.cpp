#include "FakeShell.h"
#include "state/ApplicationNotifier.h"
#include "state/PersonalMigration.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::test;

namespace {

struct FakePorts : PersonalMigrationPorts {
    bool migrated = true;
    std::optional<QString> identifier;
    bool newPersonal = true;
    bool keyDecrypts = true;
    bool createSucceeds = true;
    bool storeSucceeds = true;
    bool confirmBackup = true;
    bool pressReconnect = true;
    QStringList calls;
    FormParams parameters;
    QHash<QString, QString> storedTokens; // space id -> company key
    std::function<void(bool, std::optional<SignInCredentials>)> signInDone;
    AppDatabase* database = nullptr;

    QCoro::Task<std::pair<bool, std::optional<QString>>> hasMigrated(bool) override { co_return std::pair{migrated, identifier}; }
    QCoro::Task<bool> hasNewPersonal(QString) override { co_return newPersonal; }
    Result<QJsonObject> generateKeyPair() override
    {
        return QJsonObject{{QStringLiteral("publicKey"), QStringLiteral("PUB-key_1")}, {QStringLiteral("privateKey"), QStringLiteral("PRIV")}};
    }
    std::optional<QString> decryptPrivateKey(const QString& claim, const QString& privateKey) override
    {
        if (!keyDecrypts || privateKey != QStringLiteral("PRIV"))
            return std::nullopt;
        return QStringLiteral("decrypted:") + claim;
    }
    QJsonObject userClaims(const SignInCredentials&) override
    {
        return {{QStringLiteral("sub"), QStringLiteral("sub-1")}, {QStringLiteral("email"), QStringLiteral("ada@example.org")},
                {QStringLiteral("name"), QStringLiteral("Ada")}, {QStringLiteral("private_key"), QStringLiteral("ENC")}};
    }
    void startSignIn(QString, bool, FormParams params, std::function<void(bool, std::optional<SignInCredentials>)> done) override
    {
        calls << "signIn";
        parameters = params;
        signInDone = std::move(done);
    }
    QCoro::Task<bool> createBusinessSpace(records::BusinessApplication space) override
    {
        calls << "create";
        if (!createSucceeds)
            co_return false;
        co_return database->createBusinessApplication(space).value();
    }
    bool storeTokens(const QString& id, const SignInCredentials&, const QString& companyKey) override
    {
        calls << "storeTokens";
        if (storeSucceeds)
            storedTokens.insert(id, companyKey);
        return storeSucceeds;
    }
    QCoro::Task<void> deleteTokens(QString id) override
    {
        calls << "deleteTokens:" + id;
        co_return;
    }
    QCoro::Task<void> preLogin() override
    {
        calls << "preLogin";
        co_return;
    }
    void resetSignedInUser(const QString&) override {}
    QString personalOrigin() override { return QStringLiteral("personal.example"); }
    QString personalWebAppHost(bool) override { return QStringLiteral("app.personal.example"); }
    QCoro::Task<bool> showMigrationDialog(QString title, QString) override
    {
        calls << "dialog:" + title;
        co_return pressReconnect;
    }
    void closeMigrationDialog() override { calls << "closeDialog"; }
    QCoro::Task<void> showNotMigratedDialog(QString url) override
    {
        calls << "notMigrated:" + url;
        co_return;
    }
    QCoro::Task<bool> confirmBackupDisconnect() override
    {
        calls << "confirmBackup";
        co_return confirmBackup;
    }
    QCoro::Task<void> showError(QString message) override
    {
        calls << "error:" + message;
        co_return;
    }
    void showMessage(QString message, bool) override { calls << "message:" + message; }
    void log(const QString&) override {}
};

struct Fixture {
    QTemporaryDir dir;
    AppDatabase database{dir.path()};
    PreferenceService preferences{dir.path()};
    ApplicationNotifier notifier;
    FakeNavigator navigator;
    FakePorts ports;
    PersonalMigration migration{database, preferences, notifier, &navigator, ports};

    Fixture() { ports.database = &database; }

    void addLegacySpace(bool selected, const QString& email = QStringLiteral("ada@example.org"))
    {
        records::PersonalApplication p;
        p.id = QStringLiteral("legacy-1");
        p.userId = QStringLiteral("u-legacy");
        p.email = email;
        p.name = QStringLiteral("Personal");
        QVERIFY(database.createPersonalApplication(p).value());
        if (selected)
            QVERIFY(database.setSelectedApplicationContext(QStringLiteral("legacy-1"), QStringLiteral("personal.example"),
                                                           QStringLiteral("u-legacy"), 1)
                        .value());
    }
    void addAuthenticator(const QString& identifier, bool backup)
    {
        auto auth = database.createAuthenticatorApplication(backup, backup);
        QVERIFY(auth.ok());
        records::AuthenticatorApplication a = auth.value();
        a.personalIdentifier = identifier;
        QVERIFY(database.updateAuthenticatorApplication(a).value());
    }
    void signIn(bool success = true)
    {
        QVERIFY(ports.signInDone);
        ports.signInDone(success, success ? std::optional<SignInCredentials>(SignInCredentials{QStringLiteral("access"), QStringLiteral("refresh"),
                                                                                                QStringLiteral("id")})
                                          : std::nullopt);
    }
    QList<records::BusinessApplication> personalSpaces() { return database.getAllBusinessPersonalApplications().value(); }
    bool legacyExists() { return database.getPersonalApplication(QStringLiteral("legacy-1")).value().has_value(); }
};

} // namespace

class TestPersonalMigration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The Personal-space road: the older space stays while the user signs in; once the new space
    // and its tokens are stored it goes, and the start page opens on the new space.
    void personalSpaceRoad()
    {
        Fixture f;
        f.addLegacySpace(true);
        f.addAuthenticator(QStringLiteral("legacy-1"), false);
        QCoro::waitFor(f.migration.personalHasMigrated());
        QVERIFY(f.ports.calls.contains("dialog:Brimvale Personal migrated"));
        QVERIFY(f.ports.calls.contains("signIn"));
        QVERIFY(f.legacyExists()); // not disconnected while signing in
        QCOMPARE(f.ports.parameters.value(QStringLiteral("login_hint")), QStringLiteral("ada@example.org"));
        QCOMPARE(f.ports.parameters.value(QStringLiteral("public_key")), QStringLiteral("PUB-key_1"));

        f.signIn();
        QTRY_VERIFY(f.ports.calls.contains("message:Migration successful!"));
        const auto spaces = f.personalSpaces();
        QCOMPARE(spaces.size(), 1);
        const records::BusinessApplication& space = spaces.first();
        QCOMPARE(space.url, std::optional<QString>(QStringLiteral("app.personal.example")));
        QCOMPARE(space.userId, std::optional<QString>(QStringLiteral("sub-1")));
        QCOMPARE(space.isLinkedForCloudBackup.value_or(0), 1); // the authenticator pointed at the older space
        QCOMPARE(f.ports.storedTokens.value(*space.id), QStringLiteral("decrypted:ENC"));
        QVERIFY(!f.legacyExists());
        QVERIFY(f.ports.calls.indexOf("storeTokens") < f.ports.calls.indexOf("deleteTokens:legacy-1"));
        const auto context = f.database.getSelectedApplicationContext().value();
        QCOMPARE(context->id, space.id);
        QCOMPARE(context->type, std::optional<std::int64_t>(2));
        const auto auth = f.database.getAuthenticatorApplication().value();
        QCOMPARE(auth->personalIdentifier, *space.id);
        QCOMPARE(auth->hasMigrated, 1);
        QCOMPARE(f.navigator.currentBaseViewType(), std::optional<ApplicationType>(ApplicationType::Startup));
    }

    // A key that cannot be decrypted stops the migration: an error, and nothing stored.
    void undecryptableKeyStoresNothing()
    {
        Fixture f;
        f.addLegacySpace(true);
        f.addAuthenticator(QStringLiteral("legacy-1"), false);
        f.ports.keyDecrypts = false;
        QCoro::waitFor(f.migration.personalHasMigrated());
        f.signIn();
        QTRY_VERIFY(f.ports.calls.join(",").contains("error:The key of your Personal space could not be read"));
        QVERIFY(f.personalSpaces().isEmpty());
        QVERIFY(f.ports.storedTokens.isEmpty());
        QVERIFY(f.legacyExists());
        QVERIFY(!f.ports.calls.contains("message:Migration successful!"));
        QCOMPARE(f.database.getAuthenticatorApplication().value()->personalIdentifier, QStringLiteral("legacy-1"));
    }

    // A sign-in that fails, a creation that fails, tokens that cannot be stored: the older space
    // stays, and no half-made space is left.
    void failuresKeepTheOlderSpace_data()
    {
        QTest::addColumn<int>("failure"); // 0 sign-in, 1 not complete, 2 creation, 3 tokens
        QTest::newRow("sign-in failed") << 0;
        QTest::newRow("migration not complete") << 1;
        QTest::newRow("creation failed") << 2;
        QTest::newRow("tokens not stored") << 3;
    }
    void failuresKeepTheOlderSpace()
    {
        QFETCH(int, failure);
        Fixture f;
        f.addLegacySpace(true);
        f.addAuthenticator(QStringLiteral("legacy-1"), false);
        f.ports.newPersonal = failure != 1;
        f.ports.createSucceeds = failure != 2;
        f.ports.storeSucceeds = failure != 3;
        QCoro::waitFor(f.migration.personalHasMigrated());
        f.signIn(failure != 0);
        QTest::qWait(20);
        QVERIFY(f.legacyExists());
        QVERIFY(f.personalSpaces().isEmpty());
        QVERIFY(!f.ports.calls.contains("message:Migration successful!"));
        QCOMPARE(f.ports.calls.join(",").contains("error:"), failure >= 2);
    }

    // The cloud-backup road: no legacy space selected, the authenticator's backup is relinked to
    // the new space and keeps its backup flags; the authenticator is selected again.
    void cloudBackupRoad()
    {
        Fixture f;
        f.addLegacySpace(false);
        f.addAuthenticator(QStringLiteral("legacy-1"), true);
        f.ports.identifier = QStringLiteral("legacy-1");
        QCoro::waitFor(f.migration.personalHasMigrated(false, true));
        QVERIFY(f.ports.calls.contains("dialog:Cloud backup migration"));
        f.signIn();
        QTRY_VERIFY(f.ports.calls.contains("message:Migration successful!"));
        const auto space = f.personalSpaces().value(0);
        QVERIFY(!space.isLinkedForCloudBackup || *space.isLinkedForCloudBackup == 0);
        const auto auth = f.database.getAuthenticatorApplication().value();
        QCOMPARE(auth->personalIdentifier, *space.id);
        QCOMPARE(auth->useBackup.value_or(0), 1);
        QCOMPARE(auth->usePersonalSync.value_or(0), 1);
        QCOMPARE(f.database.getSelectedApplicationContext().value()->type, std::optional<std::int64_t>(0));
        QVERIFY(!f.legacyExists()); // removed by the identifier once all is stored
        QCOMPARE(f.navigator.currentBaseViewType(), std::optional<ApplicationType>(ApplicationType::Authenticator));
    }

    // Not migrated: only with checkMigrated the user is offered the web app.
    void notMigrated()
    {
        Fixture f;
        f.addLegacySpace(true);
        f.ports.migrated = false;
        QCoro::waitFor(f.migration.personalHasMigrated());
        QVERIFY(f.ports.calls.isEmpty());
        QCoro::waitFor(f.migration.personalHasMigrated(true));
        QCOMPARE(f.ports.calls, QStringList{"notMigrated:https://app.personal.example"});
    }

    // The e-mail travels as it is (the form is encoded once, when sent): "&", "=" and "+" in it
    // neither add parameters nor arrive encoded twice.
    void signInParameters_data()
    {
        QTest::addColumn<QString>("email"); // null: no e-mail at all
        QTest::addColumn<QList<FormParams::Pair>>("expected");
        const QList<FormParams::Pair> tail = {{"prompt", "select_account"}, {"public_key", "KEY"}, {"acr_values", "0"}};
        QTest::newRow("no e-mail") << QString() << tail;
        QTest::newRow("empty e-mail") << QStringLiteral("") << tail;
        QTest::newRow("e-mail with form characters") << QStringLiteral("a+b&c=d@x.org")
                                                     << (QList<FormParams::Pair>{{"login_hint", "a+b&c=d@x.org"}} + tail);
    }
    void signInParameters()
    {
        QFETCH(QString, email);
        QFETCH(QList<FormParams::Pair>, expected);
        const auto given = email.isNull() ? std::nullopt : std::optional<QString>(email);
        QCOMPARE(PersonalMigration::signInParameters(QStringLiteral("KEY"), given).pairs(), expected);
    }
};

KORVANE_TEST_MAIN(TestPersonalMigration)
#include "tst_personalmigration.moc"
