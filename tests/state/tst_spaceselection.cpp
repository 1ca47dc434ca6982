#include "FakeShell.h"
#include "services/AppService.h"
#include "state/ApplicationNotifier.h"
#include "state/SpaceSelection.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/PreferenceService.h"
#include "platform/ConnectivityService.h"
#include "services/OfflineNotifier.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::test;

namespace {

records::Vault vault(const QString& id)
{
    records::Vault v;
    v.id = id;
    return v;
}

/// Answers as scripted and records what the selection asked, in order.
struct RecordingPorts : SpaceSelectionPorts {
    QStringList calls;
    std::optional<bool> tokenValid;
    SetupUserKeyErrorType userKey = SetupUserKeyErrorType::None;
    PreLoginOutcome preLoginOutcome;
    QList<records::Vault> vaults;
    std::optional<SelectionUser> user;
    bool tickDontShowAgain = false;
    std::function<void()> retry;
    std::function<void()> pelmReconnectClosed;
    std::function<void()> userKeyDone;

    void setMenuBarApplication(const std::optional<SpaceRecord>& space) override { calls << (space ? "bar:space" : "bar:none"); }
    void setMenuBarApplicationType(ApplicationType type) override { calls << QStringLiteral("barType:%1").arg(int(type)); }
    void resetNavigation() override { calls << "resetNavigation"; }
    void clearPelmSelection(bool firstLaunch) override { calls << (firstLaunch ? "pelmFirstLaunch" : "pelmCleared"); }
    std::optional<bool> pelmTokenValidity(const QString&) override { return tokenValid; }
    QCoro::Task<void> updatePelmTokens(records::PelmApplication) override
    {
        calls << "updatePelmTokens";
        co_return;
    }
    QCoro::Task<QList<records::PelmVault>> pelmSelectorVaults() override
    {
        records::PelmVault first;
        first.id = QStringLiteral("7");
        co_return QList<records::PelmVault>{first};
    }
    void setPelmCurrentVault(const std::optional<records::PelmVault>& v) override { calls << (v ? "pelmVault:first" : "pelmVault:none"); }
    void navigatePelmMenu(MenuIndex) override { calls << "pelmMenu"; }
    QCoro::Task<PreLoginOutcome> preLogin(records::BusinessApplication) override
    {
        calls << "preLogin";
        co_return preLoginOutcome;
    }
    QCoro::Task<QList<records::Vault>> businessSelectorVaults() override
    {
        calls << "selectorVaults";
        co_return vaults;
    }
    QCoro::Task<std::optional<SelectionUser>> businessUser(std::optional<QString>) override { co_return user; }
    QCoro::Task<std::optional<records::Vault>> businessVault(std::optional<QString> id) override
    {
        calls << QStringLiteral("getOne:%1").arg(id.value_or(QStringLiteral("-")));
        co_return id ? std::optional<records::Vault>(vault(QStringLiteral("own"))) : std::nullopt;
    }
    void setBusinessCurrentVault(const std::optional<records::Vault>& v) override
    {
        calls << QStringLiteral("vault:%1").arg(v ? v->id.value_or(QString()) : QStringLiteral("none"));
    }
    void navigateBusinessMenu(MenuIndex index) override { calls << QStringLiteral("menu:%1").arg(enumName(index)); }
    QCoro::Task<std::optional<qint64>> loadSystemSettings(bool) override
    {
        calls << "systemSettings";
        co_return std::optional<qint64>(2);
    }
    void deleteAutofillFiles(const records::BusinessApplication&) override { calls << "deleteAutofill"; }
    QCoro::Task<SetupUserKeyErrorType> setupUserKey() override { co_return userKey; }
    QString personalServiceHost() override { return QStringLiteral("personal.example"); }
    QCoro::Task<bool> showSystemMessage(QString message, bool) override
    {
        calls << "systemMessage:" + message;
        co_return tickDontShowAgain;
    }
    QCoro::Task<void> showWarning(QString, QString message) override
    {
        calls << "warning";
        co_return;
    }
    void showPelmReconnect(const records::PelmApplication&, std::function<void()> closed) override
    {
        calls << "pelmReconnect";
        pelmReconnectClosed = closed;
    }
    void showPersonalReconnect(const records::PersonalApplication&) override { calls << "personalReconnect"; }
    void showBusinessReconnect(const records::BusinessApplication&) override { calls << "businessReconnect"; }
    void showUserKeySetup(const records::PersonalApplication&, SetupUserKeyErrorType error, std::function<void()> done) override
    {
        calls << QStringLiteral("userKey:%1").arg(enumName(error));
        userKeyDone = done;
    }
    void showEmergencyResetReconnect(const records::PersonalApplication&) override { calls << "emergencyReset"; }
    void showForbidden(const records::BusinessApplication&, int code, std::function<void()> again) override
    {
        calls << QStringLiteral("forbidden:%1").arg(code);
        retry = again;
    }
    void showSpaceLocked() override { calls << "spaceLocked"; }
    void log(const QString& text) override { calls << "log:" + text; }
    QCoro::Task<QString> tokenFailureText(QString) override { co_return QStringLiteral("Brimvale server error. Tokens are invalid"); }
};

struct Fixture {
    QTemporaryDir dir;
    AppDatabase database{dir.path()};
    PreferenceService preferences{dir.path()};
    AppEnv env;
    AppService app{preferences, env};
    ApplicationNotifier notifier;
    ConnectivityService connectivity;
    OfflineNotifier offline{database, preferences, connectivity};
    FakeNavigator navigator;
    RecordingPorts ports;
    QList<bool> loading;
    SpaceSelection desktop{SpaceSelection::Layout::Desktop, database, preferences, app, notifier, offline, &navigator, ports};
    SpaceSelection phone{SpaceSelection::Layout::Phone, database, preferences, app, notifier, offline, &navigator, ports};

    SelectionHost host()
    {
        SelectionHost h;
        h.setLoading = [this](bool value) { loading.append(value); };
        return h;
    }
    void select(SpaceSelection& selection, std::optional<SpaceRecord> space, bool needsSetState = true)
    {
        QCoro::waitFor(selection.onSelectItem(std::move(space), host(), needsSetState));
    }
    void goOffline() { QCoro::waitFor(offline.setIsOffline(true)); }
    std::optional<records::SelectedApplicationContext> context() { return database.getSelectedApplicationContext().value(); }
    QString contextText()
    {
        const auto c = context();
        if (!c)
            return QStringLiteral("none");
        return QStringLiteral("%1|%2|%3|%4").arg(c->id.value_or(QString()), c->serverUrl.value_or(QString()), c->userID.value_or(QString()),
                                                 QString::number(c->type.value_or(-1)));
    }
    QString flags() const
    {
        return QStringLiteral("pelm=%1 account=%2 legacy=%3").arg(int(app.isPelm)).arg(int(app.isPersonalAccount)).arg(int(app.isPersonalLegacy));
    }
    std::optional<ApplicationType> page() const { return navigator.currentBaseViewType(); }
    bool isPersonalPreference() { return preferences.getValueBool(QStringLiteral("isPersonal")); }
};

records::PelmApplication pelm(const QString& message = {}, int skip = 0)
{
    records::PelmApplication p;
    p.id = QStringLiteral("pelm-1");
    p.serverUrl = QStringLiteral("https://pelm.example");
    p.userID = QStringLiteral("u-pelm");
    p.name = QStringLiteral("Ada Lovelace");
    p.systemMessage = message;
    p.skipSystemMessage = skip;
    return p;
}

records::PersonalApplication personal()
{
    records::PersonalApplication p;
    p.id = QStringLiteral("personal-1");
    p.userId = QStringLiteral("u-personal");
    p.name = QStringLiteral("Personal");
    return p;
}

records::BusinessApplication business(bool personalKind = false)
{
    records::BusinessApplication b;
    b.id = QStringLiteral("biz-1");
    b.url = QStringLiteral("org.example");
    b.userId = QStringLiteral("u-biz");
    b.name = personalKind ? QStringLiteral("Personal") : QStringLiteral("Org");
    b.type = personalKind ? QStringLiteral("Business") : QStringLiteral("Brimvale");
    b.version = QStringLiteral("2020");
    b.settings = QStringLiteral("{\"landingVaultId\":null}");
    b.isPersonal = personalKind ? 1 : 0;
    return b;
}

} // namespace

class TestSpaceSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The authenticator (no space): an empty context of type 0, the flags cleared and the
    // authenticator's base view, in both layouts.
    void authenticator_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("flags");
        QTest::newRow("desktop keeps the Personal-account flag") << false << QStringLiteral("pelm=0 account=1 legacy=0");
        QTest::newRow("phone clears every flag") << true << QStringLiteral("pelm=0 account=0 legacy=0");
    }
    void authenticator()
    {
        QFETCH(bool, phone);
        QFETCH(QString, flags);
        Fixture f;
        f.app.isPelm = f.app.isPersonalAccount = f.app.isPersonalLegacy = true;
        f.select(phone ? f.phone : f.desktop, std::nullopt);
        QCOMPARE(f.contextText(), QStringLiteral("|||0"));
        QCOMPARE(f.flags(), flags);
        QCOMPARE(f.page(), std::optional<ApplicationType>(ApplicationType::Authenticator));
        QVERIFY(!f.isPersonalPreference());
        if (!phone)
            QCOMPARE(f.ports.calls, (QStringList{"bar:none", "barType:0"}));
    }

    // Pelm spaces: system message, token validity (online only), then the context and the view.
    void pelmSpace_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QVariant>("valid");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("messageShown");
        QTest::newRow("desktop, plain") << false << false << QString() << 0 << QVariant() << true << false;
        QTest::newRow("desktop, message shown") << false << false << QStringLiteral("Maintenance") << 0 << QVariant(true) << true << true;
        QTest::newRow("desktop, message skipped") << false << false << QStringLiteral("Maintenance") << 1 << QVariant() << true << false;
        QTest::newRow("desktop, invalid token: reconnect") << false << false << QString() << 0 << QVariant(false) << false << false;
        QTest::newRow("desktop, invalid token offline: opens") << false << true << QString() << 0 << QVariant(false) << true << false;
        QTest::newRow("phone, plain") << true << false << QString() << 0 << QVariant() << true << false;
        QTest::newRow("phone, invalid token: reconnect") << true << false << QString() << 0 << QVariant(false) << false << false;
        QTest::newRow("phone, invalid token offline: opens") << true << true << QStringLiteral("Hi") << 0 << QVariant(false) << true << true;
    }
    void pelmSpace()
    {
        QFETCH(bool, phone);
        QFETCH(bool, offline);
        QFETCH(QString, message);
        QFETCH(int, skip);
        QFETCH(QVariant, valid);
        QFETCH(bool, opens);
        QFETCH(bool, messageShown);
        Fixture f;
        records::PelmApplication space = pelm(message, skip);
        QVERIFY(f.database.createPelmApplication(space).value());
        if (offline)
            f.goOffline();
        if (valid.isValid())
            f.ports.tokenValid = valid.toBool();
        f.select(phone ? f.phone : f.desktop, space);
        QCOMPARE(f.flags(), QStringLiteral("pelm=1 account=0 legacy=0"));
        QCOMPARE(f.ports.calls.contains("systemMessage:" + message), messageShown);
        QCOMPARE(f.ports.calls.contains("pelmReconnect"), !opens);
        QCOMPARE(f.ports.calls.contains("updatePelmTokens"), phone && !offline);
        QCOMPARE(f.page(), opens ? std::optional<ApplicationType>(ApplicationType::Pelm) : std::nullopt);
        // The desktop writes nothing before the checks pass; the phone writes first.
        const bool written = opens || phone;
        QCOMPARE(f.contextText(), written ? QStringLiteral("pelm-1|https://pelm.example|u-pelm|3") : QStringLiteral("none"));
        if (phone && opens)
            QVERIFY(f.ports.calls.contains("pelmVault:first"));
        if (!phone)
            QVERIFY(f.ports.calls.contains("pelmFirstLaunch")); // no remembered server vault
        if (phone && !opens) {
            // The reconnect dialog's Close clears the busy mark, whatever the host asked.
            QCOMPARE(f.loading, QList<bool>{true});
            f.ports.pelmReconnectClosed();
            QCOMPARE(f.loading, (QList<bool>{true, false}));
        }
    }

    // "Do not show again" ticked and closed: stored, and the next selection shows no message.
    void systemMessageDontShowAgain()
    {
        Fixture f;
        records::PelmApplication space = pelm(QStringLiteral("Caf\u00c3\u00a9"));
        QVERIFY(f.database.createPelmApplication(space).value());
        f.ports.tickDontShowAgain = true;
        f.select(f.desktop, space);
        QVERIFY(f.ports.calls.contains(QStringLiteral("systemMessage:Caf\u00e9"))); // UTF-8 bytes re-decoded
        const auto stored = f.database.getPelmApplication(QStringLiteral("pelm-1")).value();
        QVERIFY(stored);
        QCOMPARE(stored->skipSystemMessage, 1);
        f.ports.calls.clear();
        f.select(f.desktop, *stored);
        QVERIFY(!f.ports.calls.join(",").contains("systemMessage"));
    }

    // A remembered server vault keeps the model's selection.
    void rememberedPelmVaultIsKept()
    {
        Fixture f;
        f.notifier.addAppState({}, {QStringLiteral("pelm-1")}, {});
        f.notifier.setCurrentSpaceIdSource([] { return std::optional<QString>(QStringLiteral("pelm-1")); });
        f.notifier.getAppStateBySpaceId(QStringLiteral("pelm-1"))->pelmVault = std::make_shared<records::PelmVault>();
        f.select(f.desktop, pelm());
        QVERIFY(!f.ports.calls.contains("pelmFirstLaunch"));
    }

    // The older Personal space, both layouts.
    void personalSpace_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("userKey");
        QTest::addColumn<QString>("expectCall");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("flags");
        QTest::newRow("desktop, key ready") << false << false << int(SetupUserKeyErrorType::None) << QString() << true << "pelm=0 account=0 legacy=1";
        QTest::newRow("desktop offline: refused") << false << true << int(SetupUserKeyErrorType::None) << "warning" << false << "pelm=0 account=0 legacy=0";
        QTest::newRow("desktop, token refused: reconnect") << false << false << int(SetupUserKeyErrorType::GettingUser) << "personalReconnect" << false
                                                           << "pelm=0 account=0 legacy=1";
        QTest::newRow("desktop, key undecryptable: key page") << false << false << int(SetupUserKeyErrorType::CannotDecrypt)
                                                              << "userKey:CannotDecrypt" << false << "pelm=0 account=0 legacy=1";
        QTest::newRow("phone offline: not refused") << true << true << int(SetupUserKeyErrorType::None) << QString() << true << "pelm=0 account=1 legacy=1";
        QTest::newRow("phone, user exists: key page") << true << false << int(SetupUserKeyErrorType::UserExists) << "userKey:UserExists" << false
                                                      << "pelm=0 account=1 legacy=1";
    }
    void personalSpace()
    {
        QFETCH(bool, phone);
        QFETCH(bool, offline);
        QFETCH(int, userKey);
        QFETCH(QString, expectCall);
        QFETCH(bool, opens);
        QFETCH(QString, flags);
        Fixture f;
        if (offline)
            f.goOffline();
        f.ports.userKey = SetupUserKeyErrorType(userKey);
        f.select(phone ? f.phone : f.desktop, personal());
        QCOMPARE(f.flags(), flags);
        if (!expectCall.isEmpty())
            QVERIFY2(f.ports.calls.contains(expectCall), qPrintable(f.ports.calls.join(",")));
        QCOMPARE(f.page(), opens ? std::optional<ApplicationType>(ApplicationType::Personal) : std::nullopt);
        const bool refused = !phone && offline;
        QCOMPARE(f.contextText(), refused ? QStringLiteral("none") : QStringLiteral("personal-1|personal.example|u-personal|1"));
        if (!refused) {
            QVERIFY(f.isPersonalPreference());
            QCOMPARE(f.loading.first(), true);
            QCOMPARE(f.loading.last(), false);
        } else {
            QVERIFY(f.loading.isEmpty());
        }
    }

    // After the key page, the desktop offers the emergency-reset reconnection; the phone selects
    // the space again.
    void userKeyPageCallback()
    {
        Fixture f;
        f.ports.userKey = SetupUserKeyErrorType::CannotDecrypt;
        f.select(f.desktop, personal());
        f.ports.userKeyDone();
        QVERIFY(f.ports.calls.contains("emergencyReset"));

        Fixture g;
        g.ports.userKey = SetupUserKeyErrorType::DecodingJSON;
        g.select(g.phone, personal());
        g.ports.userKey = SetupUserKeyErrorType::None;
        g.ports.userKeyDone();
        QTRY_COMPARE(g.page(), std::optional<ApplicationType>(ApplicationType::Personal));
    }

    // When the selected context cannot be written, the space is not opened (both layouts).
    void contextWriteFailureStops_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("kind"); // 0 Pelm, 1 Personal, 2 Business
        for (bool phone : {false, true})
            for (int kind : {0, 1, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1 kind %2").arg(phone ? "phone" : "desktop").arg(kind))) << phone << kind;
    }
    void contextWriteFailureStops()
    {
        QFETCH(bool, phone);
        QFETCH(int, kind);
        QTemporaryDir dir;
        // A file that is no database: every write of the selected context fails.
        QFile bad(dir.path() + QStringLiteral("/korvane.db"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("this is not a database");
        bad.close();
        AppDatabase database(dir.path());
        PreferenceService preferences(dir.path());
        const AppEnv env;
        AppService app(preferences, env);
        ApplicationNotifier notifier;
        ConnectivityService connectivity;
        OfflineNotifier offline(database, preferences, connectivity);
        FakeNavigator navigator;
        RecordingPorts ports;
        SpaceSelection selection(phone ? SpaceSelection::Layout::Phone : SpaceSelection::Layout::Desktop, database, preferences, app,
                                 notifier, offline, &navigator, ports);
        QList<bool> loading;
        SelectionHost host;
        host.setLoading = [&](bool v) { loading.append(v); };
        SpaceRecord space = kind == 0 ? SpaceRecord(pelm()) : kind == 1 ? SpaceRecord(personal()) : SpaceRecord(business());
        QCoro::waitFor(selection.onSelectItem(space, host, true));
        QVERIFY2(navigator.baseViews.isEmpty(), qPrintable(ports.calls.join(",")));
        QVERIFY(!ports.calls.contains("preLogin"));
        if (!loading.isEmpty())
            QCOMPARE(loading.last(), false);
    }

    // Cloud spaces: the pre-login's outcomes and the landing rule.
    void businessSpace_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("personalKind");
        QTest::addColumn<QVariant>("refusal");
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<QStringList>("vaults");
        QTest::addColumn<QVariant>("landing");
        QTest::addColumn<QStringList>("expected"); // calls that must appear
        QTest::addColumn<bool>("opens");
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("desktop online, landing vault found") << false << false << false << QVariant() << false << ab << QVariant("b")
                                                            << QStringList{"preLogin", "vault:b", "menu:vaults"} << true;
        QTest::newRow("desktop online, landing vault unknown: none") << false << false << false << QVariant() << false << ab << QVariant("zz")
                                                                    << QStringList{"vault:none", "menu:vaults"} << true;
        QTest::newRow("desktop offline, landing vault unknown: first") << false << true << false << QVariant() << false << ab << QVariant("zz")
                                                                      << QStringList{"vault:a", "menu:vaults"} << true;
        QTest::newRow("desktop online, no landing: first") << false << false << false << QVariant() << false << ab << QVariant()
                                                          << QStringList{"vault:a"} << true;
        QTest::newRow("desktop online, no vaults: own vault by user id") << false << false << false << QVariant() << false << QStringList{}
                                                                        << QVariant() << QStringList{"getOne:user-1", "menu:userVault"} << true;
        QTest::newRow("desktop, Personal kind: own vault, no selector vaults") << false << false << true << QVariant() << false << ab
                                                                              << QVariant() << QStringList{"barType:1", "getOne:user-1", "menu:userVault"} << true;
        QTest::newRow("desktop, refusal 0: forbidden view") << false << false << false << QVariant(0) << false << ab << QVariant()
                                                           << QStringList{"systemSettings", "forbidden:0"} << false;
        QTest::newRow("desktop, refusal 28: space locked") << false << false << false << QVariant(28) << false << ab << QVariant()
                                                          << QStringList{"spaceLocked"} << false;
        QTest::newRow("desktop, reconnect: log and form") << false << false << false << QVariant() << true << ab << QVariant()
                                                         << QStringList{"log:Brimvale server error. Tokens are invalid", "businessReconnect"} << false;
        QTest::newRow("phone, refusal 28: forbidden view") << true << false << false << QVariant(28) << false << ab << QVariant()
                                                          << QStringList{"forbidden:28"} << false;
        QTest::newRow("phone online: extension off deletes autofill files") << true << false << false << QVariant() << false << ab << QVariant()
                                                                           << QStringList{"deleteAutofill", "vault:a"} << true;
        QTest::newRow("phone online, no vaults: own vault by vault id") << true << false << false << QVariant() << false << QStringList{}
                                                                       << QVariant() << QStringList{"getOne:own-vault-id"} << true;
        QTest::newRow("phone offline, landing unknown: first") << true << true << false << QVariant() << false << ab << QVariant("zz")
                                                              << QStringList{"vault:a"} << true;
    }
    void businessSpace()
    {
        QFETCH(bool, phone);
        QFETCH(bool, offline);
        QFETCH(bool, personalKind);
        QFETCH(QVariant, refusal);
        QFETCH(bool, reconnect);
        QFETCH(QStringList, vaults);
        QFETCH(QVariant, landing);
        QFETCH(QStringList, expected);
        QFETCH(bool, opens);
        Fixture f;
        const records::BusinessApplication space = business(personalKind);
        QVERIFY(f.database.createBusinessApplication(space).value());
        if (offline)
            f.goOffline();
        if (refusal.isValid())
            f.ports.preLoginOutcome.refusalCode = refusal.toInt();
        f.ports.preLoginOutcome.reconnect = reconnect;
        for (const QString& id : vaults)
            f.ports.vaults.append(vault(id));
        SelectionUser user{QStringLiteral("user-1"), QStringLiteral("own-vault-id"), std::nullopt};
        if (landing.isValid())
            user.landingVaultId = landing.toString();
        f.ports.user = user;

        f.select(phone ? f.phone : f.desktop, space);
        for (const QString& call : expected)
            QVERIFY2(f.ports.calls.contains(call), qPrintable(call + QStringLiteral(" missing in ") + f.ports.calls.join(",")));
        QCOMPARE(f.page(), opens ? std::optional<ApplicationType>(ApplicationType::PasswordBrimvale) : std::nullopt);
        QCOMPARE(f.contextText(), QStringLiteral("biz-1|org.example|u-biz|2"));
        QCOMPARE(f.database.getBusinessApplication(QStringLiteral("biz-1")).value()->isCurrent, 1);
        QCOMPARE(f.app.isPersonalAccount, personalKind);
        QVERIFY(!f.isPersonalPreference());
        QCOMPARE(f.ports.calls.contains("preLogin"), !offline);
        QCOMPARE(f.loading.first(), true);
        QCOMPARE(f.loading.last(), false);
        if (f.ports.retry) {
            // The refusal page's retry runs the whole selection again.
            f.ports.calls.clear();
            f.ports.retry();
            QTRY_VERIFY(f.ports.calls.contains("preLogin"));
        }
    }

    // closeDrawer by index, both layouts.
    void closeDrawer_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("page");
        QTest::addColumn<QVariant>("isPersonal"); // invalid: not written
        QTest::addColumn<QString>("context");     // "none": not written
        QTest::newRow("desktop settings") << false << 5 << QVariant(5) << QVariant(false) << QStringLiteral("|||5");
        QTest::newRow("desktop start page") << false << 4 << QVariant(4) << QVariant(false) << QStringLiteral("|||4");
        QTest::newRow("desktop Personal") << false << 1 << QVariant(1) << QVariant(true) << QStringLiteral("none");
        QTest::newRow("desktop Business keeps the bar type") << false << 2 << QVariant(2) << QVariant(false) << QStringLiteral("none");
        QTest::newRow("phone settings: nothing") << true << 5 << QVariant() << QVariant() << QStringLiteral("none");
        QTest::newRow("phone start page: no preference") << true << 4 << QVariant(4) << QVariant() << QStringLiteral("none");
        QTest::newRow("phone Personal") << true << 1 << QVariant(1) << QVariant(true) << QStringLiteral("none");
    }
    void closeDrawer()
    {
        QFETCH(bool, phone);
        QFETCH(int, index);
        QFETCH(QVariant, page);
        QFETCH(QVariant, isPersonal);
        QFETCH(QString, context);
        Fixture f;
        QCoro::waitFor((phone ? f.phone : f.desktop).closeDrawer(index));
        QCOMPARE(f.page(), page.isValid() ? std::optional<ApplicationType>(ApplicationType(page.toInt())) : std::nullopt);
        const QJsonValue stored = f.preferences.plainValue(QStringLiteral("isPersonal"));
        QCOMPARE(stored.isBool(), isPersonal.isValid());
        if (isPersonal.isValid())
            QCOMPARE(stored.toBool(), isPersonal.toBool());
        QCOMPARE(f.contextText(), context);
        if (index == 1)
            QVERIFY(phone ? f.app.isPersonalAccount : f.app.isPersonalLegacy);
        if (!phone && index == 2)
            QVERIFY(!f.ports.calls.join(",").contains("barType"));
    }

    // Pelm with loadVaults on the phone reloads the shell.
    void phonePelmReload()
    {
        Fixture f;
        QCoro::waitFor(f.phone.closeDrawer(3, true));
        QVERIFY(f.navigator.baseViews.last().reload);
    }
};

KORVANE_TEST_MAIN(TestSpaceSelection)
#include "tst_spaceselection.moc"
