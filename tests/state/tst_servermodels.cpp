// The server spaces' user models in the running program's registry, against the local peer: the
// signed-in account, the user record and the login access rights are fetched once and held per
// space, read from that space's cache offline, cached in that space online, and the offline
// cache's gate asks for the user of the space a write goes to. The usage profile follows the
// user's and the server's codes.
#include "net/TokenHelper.h"
#include "services/OfflineNotifier.h"
#include "services/server/PELMService.h"
#include "state/PelmLoginAccessModel.h"
#include "state/PelmUsageProfileModel.h"
#include "state/PelmUserModel.h"
#include "state/Services.h"
#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

Q_DECLARE_METATYPE(korvane::records::PelmUsageProfile)

namespace {

QByteArray envelope(const QByteArray& data)
{
    return R"({"result":1,"data":)" + data + "}";
}

QByteArray userAnswer(const QString& id, int offlineMode)
{
    return envelope(QStringLiteral(R"({"id":"%1","display":"User %1","userSecurity":{"customSecurityEntity":{"korvaneOfflineMode":%2}}})")
                        .arg(id)
                        .arg(offlineMode)
                        .toUtf8());
}

QByteArray accountAnswer(const QString& userId, int usageProfile)
{
    return envelope(QStringLiteral(R"({"id":"account-%1","userId":"%1","displayName":"User %1","usageProfile":%2})")
                        .arg(userId)
                        .arg(usageProfile)
                        .toUtf8());
}

PelmLoginAccessEntity rights(bool mayAdd)
{
    PelmLoginAccessEntity r;
    r.hasAccessToAdd = mayAdd;
    return r;
}

} // namespace

class TestServerModels : public PeerTest {
    Q_OBJECT

    std::unique_ptr<Services> m_services;
    QHash<QString, QString> m_tokens; // space id -> access token

    QString serverUrl(const QString& prefix) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_peer.port()).arg(prefix); }

    /// A server space at `prefix` of the peer, its token (for its user) stored and its cache open.
    PelmApplication addSpace(const QString& id, const QString& prefix, bool select)
    {
        const PelmApplication space = m_net->addServerSpace(id, serverUrl(prefix), select);
        const QString token = makeTestJwt({{QStringLiteral("typ"), QStringLiteral("access")},
                                           {QStringLiteral("sub"), *space.userID},
                                           {QStringLiteral("exp"), double(QDateTime::currentSecsSinceEpoch() + 3600)}});
        m_tokens.insert(id, token);
        m_net->storeRecord(id, {{QStringLiteral("accessToken"), token}, {QStringLiteral("refreshToken"), serverRefreshToken()}});
        QTEST_ASSERT(m_services->localDatabase().openBusinessInstance(id).ok());
        return space;
    }
    void setOffline(bool offline) { run(m_services->offlineNotifier().setIsOffline(offline)); }

    void answer(const QString& path, int status, const QByteArray& body, std::optional<int> times = {})
    {
        QVERIFY(m_peer.script({"GET", path, status, {}, body, times}).ok());
    }

    LocalDatabaseService cacheOf(const QString& spaceId) { return m_services->localDatabase().forSpace(spaceId); }
    PelmUserModel& users() { return m_services->pelmUserModel(); }
    PelmLoginAccessModel& access() { return m_services->pelmLoginAccessModel(); }

    PelmApplication m_a;
    PelmApplication m_b;

    void setUpTest() override
    {
        // The registry works over the fixture's stores: the spaces and tokens the fixture writes.
        m_services = std::make_unique<Services>(m_net->folder());
        m_services->net().transport.setSslConfiguration(m_peer.sslConfiguration());
        m_a = addSpace(QStringLiteral("space-a"), QStringLiteral("/srv-a"), true);
        m_b = addSpace(QStringLiteral("space-b"), QStringLiteral("/srv-b"), false);
    }
    void tearDownTest() override
    {
        m_services.reset();
        ObjectStores::closeAll();
    }

private Q_SLOTS:
    // The account is asked of the selected space's server with its token, held and cached in that
    // space; the next call answers it from memory. Its code gives the user's usage profile.
    void accountIsFetchedOnceThenHeld()
    {
        answer("/srv-a/api/account", 200, accountAnswer("server-user-space-a", 3));
        const auto first = run(users().getCurrentUser({}));
        QVERIFY(first.ok() && first->has_value());
        QCOMPARE((*first)->userId, std::optional<QString>("server-user-space-a"));
        const auto sent = m_net->requests("/srv-a/api/account");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(NetFixture::headersNamed(sent[0], {"content-type", "accept", "Authorization"}),
                 (QList<QPair<QString, QString>>{{"content-type", "application/json"},
                                                 {"accept", "application/json, text/plain, */*"},
                                                 {"Authorization", "Bearer " + m_tokens["space-a"]}}));
        QCOMPARE(*(*cacheOf("space-a").getPelmUserById(QString("server-user-space-a")))->id, QString("account-server-user-space-a"));
        QVERIFY(!*cacheOf("space-b").getPelmUserById(QString("server-user-space-a")));
        QCOMPARE(m_services->pelmUsageProfileModel().userProfile(), std::optional(PelmUsageProfile::BusinessUser));
        QCOMPARE(m_services->pelmUsageProfileModel().usageProfile(), std::optional(ActiveUsageProfile::businessUser()));

        setOffline(true);
        const auto again = run(users().getCurrentUser({}));
        QCOMPARE(again.value(), first.value());
        QCOMPARE(m_net->requests("/srv-a/api/account").size(), 1);
        QCOMPARE(users().currentUser(), first.value());
        QVERIFY(!users().currentUser(QString("space-b")));
    }

    // A forced fetch that fails drops the account held (the cached copy stays) and sets the
    // user's profile to Default; offline, a forced fetch answers the cached copy and writes nothing.
    void failedForcedFetchDropsTheHeldAccount()
    {
        answer("/srv-a/api/account", 200, accountAnswer("server-user-space-a", 3), 1);
        answer("/srv-a/api/account", 500, "down");
        QVERIFY(run(users().getCurrentUser({}))->has_value());
        const std::int64_t cachedKey = (*cacheOf("space-a").getPelmUserById(QString("server-user-space-a")))->isarId;

        const auto failed = run(users().getCurrentUser({.forceHttpCall = true}));
        QVERIFY(failed.ok());
        QVERIFY(!failed->has_value());
        QVERIFY(!users().currentUser());
        QCOMPARE(m_services->pelmUsageProfileModel().userProfile(), std::optional(PelmUsageProfile::Default));
        QCOMPARE(m_services->pelmUsageProfileModel().usageProfile(), std::optional(ActiveUsageProfile::itProfessional()));

        setOffline(true);
        const auto offline = run(users().getCurrentUser({.forceHttpCall = true}));
        QCOMPARE((*offline)->id, std::optional<QString>("account-server-user-space-a"));
        QCOMPARE(m_net->requests("/srv-a/api/account").size(), 2);
        QCOMPARE((*cacheOf("space-a").getPelmUserById(QString("server-user-space-a")))->isarId, cachedKey);
    }

    // An answer whose data does not read is the caller's error: the account held and the usage
    // profile stay as they were.
    void unreadableAccountChangesNothing()
    {
        answer("/srv-a/api/account", 200, accountAnswer("server-user-space-a", 3), 1);
        answer("/srv-a/api/account", 200, envelope(R"({"isAdmin":"yes"})"));
        const auto held = run(users().getCurrentUser({}));
        QSignalSpy profileChanges(&m_services->pelmUsageProfileModel(), &PelmUsageProfileModel::changed);
        const auto failed = run(users().getCurrentUser({.forceHttpCall = true}));
        QVERIFY(!failed.ok());
        QVERIFY(failed.error().message.contains("isAdmin"));
        QCOMPARE(users().currentUser(), held.value());
        QCOMPARE(profileChanges.count(), 0);
    }

    // A server and token given for a space being added: that server is asked with that token, and
    // the account is neither held nor cached for the selected space.
    void accountOfASpaceBeingAdded()
    {
        answer("/srv-new/api/account", 200, accountAnswer("newcomer", 0));
        const auto account = run(users().getCurrentUser({.url = serverUrl("/srv-new"), .accessToken = QString("new-token"), .forceHttpCall = true}));
        QCOMPARE((*account)->userId, std::optional<QString>("newcomer"));
        QCOMPARE(NetFixture::header(m_net->requests("/srv-new/api/account").value(0), "Authorization"),
                 std::optional<QString>("Bearer new-token"));
        QVERIFY(!users().currentUser());
        QVERIFY(!*cacheOf("space-a").getPelmUserById(QString("newcomer")));
    }

    // Each space's user record comes from its own server, with its own user's id, and is held
    // and cached for that space only.
    void userRecordsBelongToTheirSpace()
    {
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 0));
        answer("/srv-b/api/security/user/server-user-space-b", 200, userAnswer("server-user-space-b", 3));
        const auto b = run(users().getCurrentUserEntity(false, QString("space-b")));
        QCOMPARE((*b)->id, std::optional<QString>("server-user-space-b"));
        const auto a = run(users().getCurrentUserEntity());
        QCOMPARE((*a)->id, std::optional<QString>("server-user-space-a"));
        const auto sent = m_net->requests("/srv-b/api/security/user/server-user-space-b");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value("query").toString(), QString("csFromXml=true"));
        QCOMPARE(NetFixture::header(sent[0], "Authorization"), std::optional<QString>("Bearer " + m_tokens["space-b"]));
        QCOMPARE(users().currentUserEntity(QString("space-b"))->id, std::optional<QString>("server-user-space-b"));
        QCOMPARE(users().currentUserEntity()->id, std::optional<QString>("server-user-space-a"));
        QVERIFY(*cacheOf("space-a").getUserEntity(QString("server-user-space-a")));
        QVERIFY(!*cacheOf("space-a").getUserEntity(QString("server-user-space-b")));
        QVERIFY(*cacheOf("space-b").getUserEntity(QString("server-user-space-b")));
        // Held: asked again, neither server is.
        QVERIFY(run(users().getCurrentUserEntity(false, QString("space-b")))->has_value());
        QCOMPARE(m_net->requests("/srv-b/api/security/user/server-user-space-b").size(), 1);
    }

    // Offline, a space's cache answers only for the user asked: another user cached there is not
    // taken for them.
    void offlineUserComesFromTheCacheByItsId()
    {
        UserEntity stranger;
        stranger.id = "someone-else";
        QVERIFY(cacheOf("space-a").putUserEntity(stranger).ok());
        setOffline(true);
        const auto none = run(users().getCurrentUserEntity(true));
        QVERIFY(none.ok());
        QVERIFY(!none->has_value());
        UserEntity me;
        me.id = "server-user-space-a";
        QVERIFY(cacheOf("space-a").putUserEntity(me).ok());
        QCOMPARE((*run(users().getCurrentUserEntity(true)))->id, std::optional<QString>("server-user-space-a"));
        QVERIFY(m_net->requests().isEmpty());
    }

    // The cache's gate asks for the user of the space the write goes to: server A's offline
    // policy does not stop what server B's space keeps, nor the other way round.
    void cacheGateFollowsTheWritesSpace()
    {
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 0));
        answer("/srv-b/api/security/user/server-user-space-b", 200, userAnswer("server-user-space-b", 3));
        QVERIFY(run(cacheOf("space-b").putLoginAccessEntity(rights(true))).ok());
        QVERIFY(!run(m_services->localDatabase().putLoginAccessEntity(rights(true))).ok());
        QVERIFY(*cacheOf("space-b").getLoginAccessEntity());
        QVERIFY(!*cacheOf("space-a").getLoginAccessEntity());
    }

    // When a space's user may no longer keep offline copies, what that space cached goes; other
    // spaces keep theirs.
    void forbiddingUserClearsItsSpacesCache()
    {
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 3), 1);
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 0));
        answer("/srv-b/api/security/user/server-user-space-b", 200, userAnswer("server-user-space-b", 3));
        QVERIFY(run(cacheOf("space-a").putLoginAccessEntity(rights(true))).ok());
        QVERIFY(run(cacheOf("space-b").putLoginAccessEntity(rights(true))).ok());
        QVERIFY(*cacheOf("space-a").getLoginAccessEntity());

        const auto forbidding = run(users().getCurrentUserEntity(true));
        QVERIFY((*forbidding)->forbidsOffline());
        QVERIFY(!*cacheOf("space-a").getLoginAccessEntity());
        QVERIFY(*cacheOf("space-b").getLoginAccessEntity());
        QVERIFY(!run(cacheOf("space-a").putLoginAccessEntity(rights(true))).ok());
    }

    // Login access rights: fetched from the space's server, held, cached in that space; held
    // rights answer without a request, online or offline.
    void loginAccessIsFetchedOnceThenHeld()
    {
        answer("/srv-a/api/login/access", 200, envelope(R"({"hasAccessToAdd":true,"ownedVaults":["v1",null]})"));
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 3));
        const auto fetched = run(access().getCurrentLoginAccessEntity(std::nullopt));
        QCOMPARE((*fetched)->hasAccessToAdd, std::optional<bool>(true));
        QCOMPARE(NetFixture::header(m_net->requests("/srv-a/api/login/access").value(0), "Authorization"),
                 std::optional<QString>("Bearer " + m_tokens["space-a"]));
        QTRY_VERIFY(*cacheOf("space-a").getLoginAccessEntity());
        QCOMPARE((*cacheOf("space-a").getLoginAccessEntity())->ownedVaults, (*fetched)->ownedVaults);

        QVERIFY(run(access().getCurrentLoginAccessEntity(std::nullopt))->has_value());
        setOffline(true);
        QVERIFY(run(access().getCurrentLoginAccessEntity(std::nullopt))->has_value());
        QCOMPARE(m_net->requests("/srv-a/api/login/access").size(), 1);
        QCOMPARE(access().loginAccessEntity(), fetched.value());
    }

    // Offline and forced with nothing cached: the rights held are dropped. Online, a failed
    // request drops them too (and is logged with the answer), while the cached copy stays for a
    // later offline fetch.
    void failedLoginAccessFetches()
    {
        answer("/srv-a/api/login/access", 200, envelope(R"({"hasAccessToAdd":true})"), 1);
        answer("/srv-a/api/login/access", 503, "maintenance");
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 3));
        QVERIFY(run(access().getCurrentLoginAccessEntity(std::nullopt))->has_value());
        QTRY_VERIFY(*cacheOf("space-a").getLoginAccessEntity());

        const auto failed = run(access().getCurrentLoginAccessEntity(std::nullopt, true));
        QVERIFY(failed.ok() && !failed->has_value());
        QVERIFY(!access().loginAccessEntity());
        QVERIFY(NetFixture::logText().contains("Error getting user access, maintenance"));

        setOffline(true);
        QCOMPARE((*run(access().getCurrentLoginAccessEntity(std::nullopt, true)))->hasAccessToAdd, std::optional<bool>(true));
        QVERIFY(m_services->localDatabase().deleteForbiddenPelmUserData(QString("space-a")).ok());
        const auto empty = run(access().getCurrentLoginAccessEntity(std::nullopt, true));
        QVERIFY(empty.ok() && !empty->has_value());
        QVERIFY(!access().loginAccessEntity());
    }

    // The account given is the one asked, and its rights are held for it: the selected space's
    // stay apart.
    void loginAccessOfAGivenSpace()
    {
        answer("/srv-b/api/login/access", 200, envelope(R"({"hasAccessPam":true})"));
        answer("/srv-b/api/security/user/server-user-space-b", 200, userAnswer("server-user-space-b", 3));
        const auto b = run(access().getCurrentLoginAccessEntity(m_b));
        QCOMPARE((*b)->hasAccessPam, std::optional<bool>(true));
        QCOMPARE(NetFixture::header(m_net->requests("/srv-b/api/login/access").value(0), "Authorization"),
                 std::optional<QString>("Bearer " + m_tokens["space-b"]));
        QVERIFY(m_net->requests("/srv-a/api/login/access").isEmpty());
        QVERIFY(!access().loginAccessEntity());
        QCOMPARE(access().loginAccessEntity(QString("space-b")), b.value());
        QTRY_VERIFY(*cacheOf("space-b").getLoginAccessEntity());
        QVERIFY(!*cacheOf("space-a").getLoginAccessEntity());
    }

    void unreadableLoginAccessChangesNothing()
    {
        answer("/srv-a/api/login/access", 200, envelope(R"({"hasAccessToAdd":true})"), 1);
        answer("/srv-a/api/login/access", 200, envelope(R"({"hasAccessToAdd":"true"})"));
        answer("/srv-a/api/security/user/server-user-space-a", 200, userAnswer("server-user-space-a", 3));
        const auto held = run(access().getCurrentLoginAccessEntity(std::nullopt));
        QTRY_VERIFY(*cacheOf("space-a").getLoginAccessEntity());
        const auto failed = run(access().getCurrentLoginAccessEntity(std::nullopt, true));
        QVERIFY(!failed.ok());
        QCOMPARE(access().loginAccessEntity(), held.value());
    }

    // With nothing scripted the peer plays a server for the token's user.
    void peerServesTheTokensUser()
    {
        const auto account = run(users().getCurrentUser({}));
        QCOMPARE((*account)->userId, std::optional<QString>("server-user-space-a"));
        const auto user = run(users().getCurrentUserEntity());
        QCOMPARE((*user)->id, std::optional<QString>("server-user-space-a"));
        QVERIFY(!(*user)->forbidsOffline());
        const auto rights = run(access().getCurrentLoginAccessEntity(std::nullopt));
        QCOMPARE((*rights)->hasAccessToAdd, std::optional<bool>(true));
        QTRY_VERIFY(*cacheOf("space-a").getLoginAccessEntity());
    }

    // The effective profile: the user's unless Default, then the server's; HelpDesk is IT's.
    void usageProfile_data()
    {
        QTest::addColumn<QVariant>("user");
        QTest::addColumn<QVariant>("system");
        QTest::addColumn<bool>("business");
        auto p = [](PelmUsageProfile v) { return QVariant::fromValue(v); };
        QTest::newRow("none, none") << QVariant() << QVariant() << false;
        QTest::newRow("default, default") << p(PelmUsageProfile::Default) << p(PelmUsageProfile::Default) << false;
        QTest::newRow("default, IT") << p(PelmUsageProfile::Default) << p(PelmUsageProfile::ITProfessional) << false;
        QTest::newRow("default, help desk") << p(PelmUsageProfile::Default) << p(PelmUsageProfile::HelpDesk) << false;
        QTest::newRow("default, business") << p(PelmUsageProfile::Default) << p(PelmUsageProfile::BusinessUser) << true;
        QTest::newRow("none, business") << QVariant() << p(PelmUsageProfile::BusinessUser) << true;
        QTest::newRow("IT, business") << p(PelmUsageProfile::ITProfessional) << p(PelmUsageProfile::BusinessUser) << false;
        QTest::newRow("help desk, business") << p(PelmUsageProfile::HelpDesk) << p(PelmUsageProfile::BusinessUser) << false;
        QTest::newRow("business, IT") << p(PelmUsageProfile::BusinessUser) << p(PelmUsageProfile::ITProfessional) << true;
        QTest::newRow("business, none") << p(PelmUsageProfile::BusinessUser) << QVariant() << true;
    }
    void usageProfile()
    {
        QFETCH(QVariant, user);
        QFETCH(QVariant, system);
        QFETCH(bool, business);
        PelmUsageProfileModel model;
        QVERIFY(!model.usageProfile());
        QSignalSpy changes(&model, &PelmUsageProfileModel::changed);
        if (system.isValid())
            model.updateSystemProfile(system.value<PelmUsageProfile>());
        if (user.isValid())
            model.updateUserprofile(user.value<PelmUsageProfile>());
        QCOMPARE(changes.count(), int(user.isValid()) + int(system.isValid()));
        if (changes.count() == 0)
            return;
        QCOMPARE(*model.usageProfile(),
                 business ? ActiveUsageProfile::businessUser() : ActiveUsageProfile::itProfessional());
    }

    // Each update recomputes from both stored profiles and tells the listeners, also when the
    // outcome is the same.
    void usageProfileUpdates()
    {
        PelmUsageProfileModel model;
        QSignalSpy changes(&model, &PelmUsageProfileModel::changed);
        model.updateUserprofile(PelmUsageProfile::BusinessUser);
        model.updateSystemProfile(PelmUsageProfile::ITProfessional);
        QCOMPARE(*model.usageProfile(), ActiveUsageProfile::businessUser());
        model.updateUserprofile(PelmUsageProfile::Default);
        QCOMPARE(*model.usageProfile(), ActiveUsageProfile::itProfessional());
        model.updateSystemProfile(PelmUsageProfile::BusinessUser);
        QCOMPARE(*model.usageProfile(), ActiveUsageProfile::businessUser());
        model.updateSystemProfile(PelmUsageProfile::BusinessUser);
        QCOMPARE(changes.count(), 5);
    }
};

KORVANE_TEST_MAIN(TestServerModels)
#include "tst_servermodels.moc"
