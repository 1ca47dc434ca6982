// The avatar views drawn: the circle in the name's avatar colour (faded when disabled), a picture
// from the peer's avatar service shown once fetched and read from the disk cache by the next view,
// a missing picture falling back to the initials, and the entry point picking the view by the
// kind of space without asking anything while the host setting is empty.
#include "services/AppService.h"
#include "services/AvatarPictures.h"
#include "state/Services.h"
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "storage/AppEnv.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"
#include "ui/kit/AvatarCircle.h"
#include "ui/kit/AvatarService.h"
#include "ui/kit/AvatarView.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>

using namespace korvane;
using namespace korvane::test;

namespace {

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A point inside the circle, away from the initials.
QPoint nearTop(const AvatarLook& look) { return QPoint(int(look.size / 2), int(look.size / 2 - look.circleRadius + 3)); }

AvatarArgs emailArgs(const QString& email, const QString& shown)
{
    AvatarArgs args;
    args.avatarEntity = email;
    args.isGravatar = true;
    args.avatarCircleValue = shown;
    args.size = 40;
    args.radius = 24;
    return args;
}

} // namespace

class TestAvatars : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<AvatarPictures> m_pictures;
    QString cacheFolder() const { return m_net->folder() + QStringLiteral("/cache/avatars"); }
    AvatarContext runContext() const
    {
        AvatarContext context;
        context.avatarHost = m_net->peerHost();
        return context;
    }
    void setUpTest() override
    {
        m_theme = std::make_unique<Theme>();
        m_pictures = std::make_unique<AvatarPictures>(context().transport, m_net->env(), cacheFolder());
    }
    void tearDownTest() override
    {
        m_pictures.reset();
        m_theme.reset();
    }

private Q_SLOTS:
    // The initials circle takes the name's avatar colour, at 0.4 opacity when disabled; the
    // empty circle is black.
    void circleColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << "Ann Lee" << true;
        QTest::newRow("disabled") << "Ann Lee" << false;
        QTest::newRow("another name") << "Team vault" << true;
        QTest::newRow("non-Latin name") << QStringLiteral("山田 太郎") << true;
    }
    void circleColours()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        AvatarArgs args;
        args.avatarEntity = name;
        args.enabled = enabled;
        BusinessAvatar view(*m_theme, args, {}, m_pictures.get());
        const QColor pixel = rendered(view).pixelColor(nearTop(view.look()));
        const QColor expected = ThemeHelper::getAvatarRandomColor(name);
        QCOMPARE(pixel.alpha(), enabled ? 255 : 102);
        // A faded pixel loses a little to rounding.
        for (const auto& [got, want] : {std::pair{pixel.red(), expected.red()}, {pixel.green(), expected.green()}, {pixel.blue(), expected.blue()}})
            QVERIFY2(qAbs(got - want) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(pixel.name(), expected.name())));

        BusinessAvatar blank(*m_theme, AvatarArgs{}, {}, m_pictures.get());
        QCOMPARE(rendered(blank).pixelColor(nearTop(blank.look())), QColor(Qt::black));
    }

    // The simple circle: initials on the name's colour, an empty name on the page's background.
    void simpleCircle()
    {
        AvatarCircle named(*m_theme, {QStringLiteral("Ann Lee"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        QCOMPARE(named.size(), QSize(30, 30));
        QCOMPARE(rendered(named).pixelColor(15, 3).rgb(), ThemeHelper::getAvatarRandomColor(QStringLiteral("Ann Lee")).rgb());
        AvatarCircle empty(*m_theme, {QString(), 44.0, 44.0, std::nullopt, std::nullopt, std::nullopt});
        QCOMPARE(empty.size(), QSize(44, 44));
        QCOMPARE(rendered(empty).pixelColor(22, 3).rgb(), ThemeHelper::getPlatformBackgroundColor(*m_theme).rgb());
        // Long initials shrink, never below 8.
        QFont font;
        QCOMPARE(AvatarCircle::fittingFontSize(font, QStringLiteral("WW"), QSizeF(4, 4), 20), AvatarCircle::kMinimumFontSize);
        QVERIFY(AvatarCircle::fittingFontSize(font, QStringLiteral("A"), QSizeF(40, 40), 20) == 20);
    }

    // Fetched once and shown; the next view, of another run, reads it from the disk cache.
    void pictureShownThenFromDisk()
    {
        const AvatarArgs args = emailArgs(QStringLiteral("picture@korvane.test"), QStringLiteral("Pia Test"));
        BusinessAvatar view(*m_theme, args, runContext(), m_pictures.get());
        QCOMPARE(view.pictureState(), AvatarView::PictureState::Loading);
        QTRY_COMPARE(view.pictureState(), AvatarView::PictureState::Shown);
        QCOMPARE(rendered(view).pixelColor(20, 20).rgb(), qRgb(255, 200, 40));

        AvatarPictures nextRun(context().transport, m_net->env(), cacheFolder());
        PelmAvatar again(*m_theme, args, runContext(), &nextRun);
        QCOMPARE(again.pictureState(), AvatarView::PictureState::Shown);
        QCOMPARE(m_net->requests().size(), 1);
    }

    // While a picture loads: a server-given picture shows a progress ring, an e-mail picture the
    // initials of its stand-in name; both show the picture once it arrives.
    void placeholdersWhileLoading_data()
    {
        QTest::addColumn<bool>("serverGiven");
        QTest::newRow("server-given picture: ring") << true;
        QTest::newRow("e-mail picture: initials") << false;
    }
    void placeholdersWhileLoading()
    {
        QFETCH(bool, serverGiven);
        const QString path = QStringLiteral("/avatar/") + QString::fromLatin1(QCryptographicHash::hash("picture@korvane.test", QCryptographicHash::Md5).toHex());
        // The answer cannot arrive before the event loop runs: the view is drawn while loading.
        AvatarArgs args = emailArgs(QStringLiteral("picture@korvane.test"), QStringLiteral("Pia Test"));
        if (serverGiven) {
            records::User person;
            person.name = QStringLiteral("Pia Test");
            person.gravatarUrl = QStringLiteral("https://%1%2?d=404").arg(m_net->peerHost(), path);
            args.avatarEntity = person;
        }
        BusinessAvatar view(*m_theme, args, runContext(), m_pictures.get());
        QCOMPARE(view.pictureState(), AvatarView::PictureState::Loading);
        const QImage loading = rendered(view);
        if (serverGiven) {
            // The ring's stroke crosses the top of the box, in the brand colour; the middle is empty.
            QCOMPARE(loading.pixelColor(20, 4).rgb(), ThemeHelper::getPlatformPrimaryColor().rgb());
            QCOMPARE(loading.pixelColor(20, 20).alpha(), 0);
        } else {
            QCOMPARE(loading.pixelColor(nearTop(view.look())).rgb(), ThemeHelper::getAvatarRandomColor(QStringLiteral("Pia Test")).rgb());
        }
        QTRY_COMPARE(view.pictureState(), AvatarView::PictureState::Shown);
    }

    // The service's "not found" shows the initials of the stand-in name; so does a dead host.
    void missingPictureShowsInitials_data()
    {
        QTest::addColumn<bool>("deadHost");
        QTest::newRow("not found") << false;
        QTest::newRow("no answer") << true;
    }
    void missingPictureShowsInitials()
    {
        QFETCH(bool, deadHost);
        AvatarContext context = runContext();
        if (deadHost)
            context.avatarHost = QStringLiteral("127.0.0.1:9");
        BusinessAvatar view(*m_theme, emailArgs(QStringLiteral("nobody@korvane.test"), QStringLiteral("No Body")), context, m_pictures.get());
        QTRY_COMPARE(view.pictureState(), AvatarView::PictureState::Failed);
        QCOMPARE(rendered(view).pixelColor(nearTop(view.look())).rgb(), ThemeHelper::getAvatarRandomColor(QStringLiteral("No Body")).rgb());
    }

    // The entry point: the server view while a server space is current, the cloud view
    // otherwise; with the host setting empty an e-mail shows initials and nothing is asked.
    void entryPoint_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("host");
        QTest::newRow("cloud, no host") << false << false;
        QTest::newRow("server, no host") << true << false;
        QTest::newRow("cloud with host") << false << true;
    }
    void entryPoint()
    {
        QFETCH(bool, server);
        QFETCH(bool, host);
        QTemporaryDir dir;
        Services services(dir.path());
        services.env().set(QString::fromLatin1(AvatarPictures::kHostSetting), host ? m_net->peerHost() : QString());
        services.net().transport.setSslConfiguration(context().transport.sslConfiguration());
        services.appService().isPelm = server;
        std::unique_ptr<AvatarView> view(AvatarService::getAvatarCircle(services, emailArgs(QStringLiteral("picture@korvane.test"), QStringLiteral("Pia Test"))));
        QCOMPARE(dynamic_cast<PelmAvatar*>(view.get()) != nullptr, server);
        QCOMPARE(dynamic_cast<BusinessAvatar*>(view.get()) != nullptr, !server);
        if (!host) {
            QCOMPARE(int(view->look().kind), int(AvatarKind::Initials));
            QCOMPARE(view->pictureState(), AvatarView::PictureState::None);
            QTest::qWait(50);
            QVERIFY(m_net->requests().isEmpty());
            return;
        }
        QTRY_COMPARE(view->pictureState(), AvatarView::PictureState::Shown);
        QVERIFY(QFileInfo::exists(services.avatarPictures().cacheFile(*view->look().pictureAddress)));
    }
};

KORVANE_TEST_MAIN(TestAvatars)
#include "tst_avatars.moc"
