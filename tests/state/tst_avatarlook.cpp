// What the avatar views show, worked out without widgets: the initials of names of every shape,
// the cloud and server views by the kind of thing shown, their badges and tooltips, and pictures
// that are never asked for without the avatar service's host.
#include "state/AvatarLook.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <functional>

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kHost = QStringLiteral("avatars.example");

records::Vault vault(const QString& name, const QString& id = QStringLiteral("v-1"), bool offline = false)
{
    records::Vault v;
    v.id = id;
    v.name = name;
    v.offlineEntriesLoaded = offline;
    return v;
}

records::PelmVault serverVault(const QString& name, bool offline = false)
{
    records::PelmVault v;
    v.id = QStringLiteral("r-1");
    v.name = name;
    v.offlineEntriesLoaded = offline;
    return v;
}

records::Group group(const QString& id, bool organisationMember)
{
    records::Group g;
    g.id = id;
    g.name = QStringLiteral("Support desk");
    g.isOrganizationMember = organisationMember;
    return g;
}

records::User user(const QString& name, bool admin = false, const QString& picture = {}, std::int64_t type = 1)
{
    records::User u;
    u.id = QStringLiteral("u-") + name;
    u.name = name;
    u.isAdministrator = admin;
    if (!picture.isEmpty())
        u.gravatarUrl = picture;
    u.userType = type;
    return u;
}

records::UserEntity serverUser(std::optional<std::int64_t> offlineMode)
{
    records::UserEntity entity;
    entity.id = QStringLiteral("s-1");
    if (offlineMode) {
        records::CustomSecurity security;
        security.korvaneOfflineMode = offlineMode;
        entity.userSecurity.customSecurityEntity = security;
    }
    return entity;
}

QString digestAddress(const QString& email)
{
    return QStringLiteral("https://avatars.example/avatar/")
           + QString::fromLatin1(QCryptographicHash::hash(email.toUtf8(), QCryptographicHash::Md5).toHex())
           + QStringLiteral("?d=404");
}

// One row of the look tables: the arguments, the run and what must be shown.
struct LookCase {
    const char* name;
    bool serverView;
    AvatarArgs args;
    AvatarContext context;
    AvatarKind kind;
    QString initials;  // the name whose initials show (the error view's for a picture)
    char32_t icon = 0;
    QString address;   // the picture's address; empty: none
    QString tooltip;
};

AvatarArgs with(AvatarEntity entity, std::function<void(AvatarArgs&)> more = {})
{
    AvatarArgs args;
    args.avatarEntity = std::move(entity);
    if (more)
        more(args);
    return args;
}

AvatarContext run(QString host = kHost)
{
    AvatarContext context;
    context.avatarHost = std::move(host);
    return context;
}

const QList<LookCase>& lookCases()
{
    using K = AvatarKind;
    static const QList<LookCase> cases = {
        // The cloud view.
        {"cloud: nothing", false, with({}), run(), K::Blank, {}},
        {"cloud: a name", false, with(QStringLiteral("north star gate")), run(), K::Initials, "north star gate"},
        {"cloud: e-mail picture", false, with(QStringLiteral("Ann@Example.org"), [](AvatarArgs& a) { a.isGravatar = true; a.avatarCircleValue = QStringLiteral("Ann Lee"); }),
         run(), K::Picture, "Ann Lee", 0, digestAddress(QStringLiteral("Ann@Example.org"))},
        {"cloud: e-mail without host asks nothing", false, with(QStringLiteral("Ann@Example.org"), [](AvatarArgs& a) { a.isGravatar = true; a.avatarCircleValue = QStringLiteral("Ann Lee"); }),
         run(QString()), K::Initials, "Ann Lee"},
        {"cloud: own vault", false, with(vault(QStringLiteral("Mine")), [](AvatarArgs& a) { a.isUserVault = true; }), run(), K::Icon, {}, AvatarRules::kPrivateVaultIcon},
        {"cloud: system vault with tooltip", false, with(vault(QStringLiteral("System"), QStringLiteral("00000000-0000-0000-0000-000000910ba1")), [](AvatarArgs& a) { a.showTooltip = true; }),
         run(), K::Icon, {}, AvatarRules::kSystemVaultIcon, {}, "System vault"},
        {"cloud: system vault without tooltip", false, with(vault(QStringLiteral("System"), QStringLiteral("00000000-0000-0000-0000-000000910ba1"))),
         run(), K::Icon, {}, AvatarRules::kSystemVaultIcon},
        {"cloud: other vault", false, with(vault(QStringLiteral("Team vault"))), run(), K::Initials, "Team vault"},
        {"cloud: organisation group", false, with(group(QStringLiteral("g-1"), true)), run(), K::Icon, {}, AvatarRules::kOrganisationGroupIcon},
        {"cloud: all-zero group not a member", false, with(group(QStringLiteral("00000000-0000-0000-0000-000000000000"), false)), run(), K::Icon, {}, AvatarRules::kEveryoneGroupIcon},
        {"cloud: other group", false, with(group(QStringLiteral("g-2"), false)), run(), K::Icon, {}, AvatarRules::kGroupIcon},
        {"cloud: service user", false, with(user(QStringLiteral("Build bot"), false, {}, 2)), run(), K::ServiceUser, {}, AvatarRules::kServiceUserIcon},
        {"cloud: user with picture", false, with(user(QStringLiteral("Ann Lee"), true, QStringLiteral("https://pics.example/ann.png")), [](AvatarArgs& a) { a.showTooltip = true; }),
         run(), K::Picture, "Ann Lee", 0, "https://pics.example/ann.png", "Administrator - Ann Lee"},
        {"cloud: user with an unusable picture address", false, with(user(QStringLiteral("Ann Lee"), false, QStringLiteral("file:///etc/passwd"))),
         run(), K::Initials, "Ann Lee"},
        {"cloud: user without picture", false, with(user(QStringLiteral("Ann Lee"))), run(), K::Initials, "Ann Lee"},
        {"cloud: a server vault is anything else", false, with(serverVault(QStringLiteral("Repo"))), run(), K::Initials, ""},
        // The server view.
        {"server: nothing", true, with({}), run(), K::Blank, {}},
        {"server: a name with tooltip", true, with(QStringLiteral("Ann Lee"), [](AvatarArgs& a) { a.showTooltip = true; }), run(), K::Initials, "Ann Lee", 0, {}, "Ann Lee"},
        {"server: e-mail picture, its own text as placeholder", true, with(QStringLiteral("ann@example.org"), [](AvatarArgs& a) { a.isGravatar = true; }),
         run(), K::Picture, "ann@example.org", 0, digestAddress(QStringLiteral("ann@example.org"))},
        {"server: own vault", true, with(serverVault(QStringLiteral("Mine")), [](AvatarArgs& a) { a.isUserVault = true; a.showTooltip = true; }),
         run(), K::Icon, {}, AvatarRules::kPrivateVaultIcon, {}, "Private vault"},
        {"server: system vault", true, with(serverVault(QStringLiteral("System")), [](AvatarArgs& a) { a.isSystemVault = true; }), run(), K::Icon, {}, AvatarRules::kSystemVaultIcon},
        {"server: other vault", true, with(serverVault(QStringLiteral("Repository one"))), run(), K::Initials, "Repository one"},
        {"server: account with picture", true,
         with([] { records::PelmAccountInfoEntity e; e.displayName = QStringLiteral("Bo Ek"); e.gravatarUrl = QStringLiteral("https://srv.example/bo.png"); return e; }()),
         run(), K::Picture, "Bo Ek", 0, "https://srv.example/bo.png"},
        {"server: account without picture", true, with([] { records::PelmAccountInfoEntity e; e.displayName = QStringLiteral("Bo Ek"); return e; }()),
         run(), K::Initials, "Bo Ek"},
        {"server: list item prefers the e-mail", true,
         with([] { records::PelmUserListItem e; e.name = QStringLiteral("Cy Fu"); e.gravatarEmail = QStringLiteral("cy@example.org"); e.iconUrl = QStringLiteral("https://srv.example/cy.png"); return e; }()),
         run(), K::Picture, "Cy Fu", 0, digestAddress(QStringLiteral("cy@example.org"))},
        {"server: list item with an icon address", true,
         with([] { records::PelmUserListItem e; e.name = QStringLiteral("Cy Fu"); e.iconUrl = QStringLiteral("https://srv.example/cy.png"); return e; }()),
         run(), K::Picture, "Cy Fu", 0, "https://srv.example/cy.png"},
        {"server: list item without either", true, with([] { records::PelmUserListItem e; e.name = QStringLiteral("Cy Fu"); return e; }()),
         run(), K::Initials, "Cy Fu"},
        {"server: a cloud user is anything else", true, with(user(QStringLiteral("Ann Lee"))), run(), K::Initials, ""},
    };
    return cases;
}

} // namespace

class TestAvatarLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("one word") << "vault" << "V";
        QTest::newRow("two words") << "north star" << "NS";
        QTest::newRow("three words take two") << "north star gate" << "NS";
        QTest::newRow("e-mail address") << "ann.lee@example.org" << "A";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("leading blank") << " star gate" << "S";
        QTest::newRow("two blanks between") << "north  star" << "N";
        QTest::newRow("accented Latin") << QStringLiteral("élodie ørsted") << QStringLiteral("ÉØ");
        QTest::newRow("Cyrillic") << QStringLiteral("иван петров") << QStringLiteral("ИП");
        QTest::newRow("Greek") << QStringLiteral("ωμέγα άλφα") << QStringLiteral("ΩΆ");
        QTest::newRow("Han") << QStringLiteral("山田 太郎") << QStringLiteral("山太");
        QTest::newRow("outside the basic plane kept whole") << QStringLiteral("😀 smile") << QStringLiteral("😀S");
        QTest::newRow("digits") << "42 crew" << "4C";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(AvatarRules::initials(name), initials);
    }

    void looks_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < lookCases().size(); ++i)
            QTest::newRow(lookCases()[i].name) << i;
    }
    void looks()
    {
        QFETCH(int, row);
        const LookCase& c = lookCases()[row];
        const AvatarLook look = c.serverView ? AvatarRules::server(c.args, c.context) : AvatarRules::business(c.args, c.context);
        QCOMPARE(int(look.kind), int(c.kind));
        QCOMPARE(look.initials.name, c.initials);
        QCOMPARE(look.icon, c.icon);
        QCOMPARE(look.pictureAddress ? look.pictureAddress->toString() : QString(), c.address);
        QCOMPARE(look.tooltip, c.tooltip);
        QCOMPARE(look.circleRadius, c.args.radius - 4);
    }

    // The default arguments give a black circle of radius 16 in a 32 box.
    void defaults()
    {
        const AvatarLook look = AvatarRules::business(AvatarArgs{}, AvatarContext{});
        QCOMPARE(int(look.kind), int(AvatarKind::Blank));
        QCOMPARE(look.circleRadius, 16.0);
        QCOMPARE(look.size, 32.0);
        QVERIFY(!look.badge);
    }

    // Font sizes: the cloud view's own, half the size in the server view; the cloud picture's
    // error view at 12.
    void fontSizes()
    {
        AvatarArgs args = with(QStringLiteral("Ann Lee"), [](AvatarArgs& a) { a.fontSize = 15; a.size = 40; });
        QCOMPARE(AvatarRules::business(args, run()).initials.fontSize, 15.0);
        QCOMPARE(AvatarRules::server(args, run()).initials.fontSize, 20.0);
        args.avatarEntity = user(QStringLiteral("Ann Lee"), false, QStringLiteral("https://pics.example/a.png"));
        const AvatarLook picture = AvatarRules::business(args, run());
        QCOMPARE(picture.initials.fontSize, 12.0);
        QVERIFY(picture.progressPlaceholder);
        QCOMPARE(picture.pictureCorner, 32.0);
    }

    // Corner badges of vaults: asked for, offline allowed and loaded; the tooltip goes with the
    // slim navigation. A badge asked for without a reason is an empty box.
    void vaultBadges_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("showBadge");
        QTest::addColumn<bool>("allowed"); // cloud: the user's canAccessOffline; server: offline mode not 0
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("slim");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QString>("tooltip");
        const QString text = QStringLiteral("Vault data downloaded for offline use");
        for (const bool server : {false, true}) {
            const char* view = server ? "server " : "cloud ";
            QTest::addRow("%soffline vault", view) << server << true << true << true << false << true << true << text;
            QTest::addRow("%soffline vault, slim navigation", view) << server << true << true << true << true << true << true << "";
            QTest::addRow("%snot loaded", view) << server << true << true << false << false << true << false << "";
            QTest::addRow("%soffline not allowed", view) << server << true << false << true << false << true << false << "";
            QTest::addRow("%sbadge not asked for", view) << server << false << true << true << false << false << false << "";
        }
    }
    void vaultBadges()
    {
        QFETCH(bool, server);
        QFETCH(bool, showBadge);
        QFETCH(bool, allowed);
        QFETCH(bool, loaded);
        QFETCH(bool, slim);
        QFETCH(bool, badge);
        QFETCH(bool, icon);
        QFETCH(QString, tooltip);
        AvatarContext context = run();
        context.slimMenu = slim;
        context.cloudUserCanAccessOffline = allowed;
        context.serverUser = serverUser(allowed ? std::optional<std::int64_t>(3) : std::optional<std::int64_t>(0));
        AvatarArgs args;
        args.showBadge = showBadge;
        args.size = 30;
        if (server)
            args.avatarEntity = serverVault(QStringLiteral("Repo"), loaded);
        else
            args.avatarEntity = vault(QStringLiteral("Team"), QStringLiteral("v-9"), loaded);
        const AvatarLook look = server ? AvatarRules::server(args, context) : AvatarRules::business(args, context);
        QCOMPARE(look.badge.has_value(), badge);
        if (!badge)
            return;
        QCOMPARE(look.badge->place, AvatarBadge::Place::Corner);
        QCOMPARE(look.badge->icon.has_value(), icon);
        if (icon) {
            QCOMPARE(look.badge->icon->codePoint, AvatarRules::kOfflineIcon);
            QCOMPARE(look.badge->icon->font, IconFont::MaterialCommunityIcons);
            QCOMPARE(look.badge->icon->size, 18.0);
        }
        QCOMPARE(look.badge->tooltip, tooltip);
    }

    // A server vault's badge with no signed-in user, or one without custom security, is shown.
    void serverVaultWithoutUserRules()
    {
        AvatarArgs args = with(serverVault(QStringLiteral("Repo"), true), [](AvatarArgs& a) { a.showBadge = true; });
        AvatarContext context = run();
        QVERIFY(AvatarRules::server(args, context).badge->icon);
        context.serverUser = serverUser(std::nullopt);
        QVERIFY(AvatarRules::server(args, context).badge->icon);
    }

    // Roles of cloud users: the owner before the administrator; on a picture the black circle
    // marks any role and holds the icon only when badges are asked for.
    void roles_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("showBadge");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<int>("icon"); // 0: none
        QTest::addColumn<QString>("tooltip");
        const int admin = int(AvatarRules::kAdministratorIcon);
        const int owner = int(AvatarRules::kOwnerIcon);
        QTest::newRow("administrator") << true << false << false << true << true << admin << "Administrator";
        QTest::newRow("owner and administrator") << true << true << false << true << true << owner << "Owner";
        QTest::newRow("member") << false << false << false << true << true << 0 << "";
        QTest::newRow("administrator, badge not asked") << true << false << false << false << false << 0 << "";
        QTest::newRow("administrator with picture") << true << false << true << true << true << admin << "";
        QTest::newRow("administrator with picture, badge not asked") << true << false << true << false << true << 0 << "";
        QTest::newRow("member with picture") << false << false << true << true << false << 0 << "";
    }
    void roles()
    {
        QFETCH(bool, admin);
        QFETCH(bool, owner);
        QFETCH(bool, picture);
        QFETCH(bool, showBadge);
        QFETCH(bool, badge);
        QFETCH(int, icon);
        QFETCH(QString, tooltip);
        const records::User person = user(QStringLiteral("Ann Lee"), admin, picture ? QStringLiteral("https://pics.example/a.png") : QString());
        AvatarContext context = run();
        if (owner)
            context.organisationOwnerId = *person.id;
        const AvatarLook look = AvatarRules::business(with(person, [&](AvatarArgs& a) { a.showBadge = showBadge; }), context);
        QCOMPARE(look.badge.has_value(), badge);
        if (!badge)
            return;
        QCOMPARE(look.badge->place, picture ? AvatarBadge::Place::PictureTop : AvatarBadge::Place::Corner);
        QCOMPARE(look.badge->icon ? int(look.badge->icon->codePoint) : 0, icon);
        QCOMPARE(look.badge->tooltip, tooltip);
    }
};

KORVANE_TEST_MAIN(TestAvatarLook)
#include "tst_avatarlook.moc"
