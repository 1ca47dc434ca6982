// Pages pushed for an answer, the server-space reconnect over a page the caller makes, the
// transition screen of a language change, and the packaged image assets.
#include "records/local/Spaces.h"
#include "state/Services.h"
#include "state/Theme.h"
#include "support/OverlayWindow.h"
#include "support/TestMain.h"
#include "ui/desktop/TransitionView.h"
#include "ui/kit/AssetManager.h"
#include "ui/kit/Navigator.h"
#include "ui/kit/SpaceHelper.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace korvane;
using namespace korvane::test;

namespace {

struct Stack {
    QWidget window;
    Navigator* navigator = new Navigator(&window);
    QWidget* base = new QLabel(QStringLiteral("base"));

    Stack()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        window.resize(800, 600);
        navigator->push(base);
        window.show();
    }
};

} // namespace

class TestRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme().setMode(ThemeMode::Light); }

    // A page pushed for an answer gives the value it was popped or removed with; a plain pop,
    // a replacement or its deletion answers none. Pages above it do not answer for it.
    void pageAnswers_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        QTest::newRow("popped with a value") << "popWith" << "true";
        QTest::newRow("popped") << "pop" << "none";
        QTest::newRow("removed with a value under another page") << "removeWith" << "done";
        QTest::newRow("replaced") << "replace" << "none";
        QTest::newRow("deleted") << "delete" << "none";
        QTest::newRow("the navigator goes") << "navigator" << "none";
    }
    void pageAnswers()
    {
        QFETCH(QString, way);
        QFETCH(QString, expected);
        Stack s;
        auto* page = new QLabel(QStringLiteral("page"));
        Watched<std::optional<QVariant>> answer(s.navigator->pushForResult(page));
        QCOMPARE(s.navigator->top(), page);
        if (way == QLatin1String("popWith")) {
            QVERIFY(s.navigator->popWith(true));
        } else if (way == QLatin1String("pop")) {
            QVERIFY(s.navigator->pop());
        } else if (way == QLatin1String("removeWith")) {
            auto* above = new QLabel(QStringLiteral("above"));
            s.navigator->push(above);
            QVERIFY(s.navigator->popWith(QStringLiteral("not mine")));
            QVERIFY(!answer.done());
            s.navigator->push(new QLabel(QStringLiteral("above again")));
            QVERIFY(s.navigator->removeWith(page, QStringLiteral("done")));
        } else if (way == QLatin1String("replace")) {
            s.navigator->replace(new QLabel(QStringLiteral("instead")));
        } else if (way == QLatin1String("delete")) {
            delete page;
            QCOMPARE(s.navigator->pages(), QList<QWidget*>{s.base});
        } else if (way == QLatin1String("navigator")) {
            delete s.navigator;
            QTRY_VERIFY(answer.done());
            QCOMPARE(answerText(answer.answer()), expected);
            return;
        }
        QTRY_VERIFY(answer.done());
        QCOMPARE(answerText(answer.answer()), expected);
        // The bottom page never answers and never leaves.
        while (s.navigator->depth() > 1)
            s.navigator->pop();
        QVERIFY(!s.navigator->popWith(true));
    }

    // The navigator holding a widget, and the main window's navigator through the registry.
    void navigatorOf()
    {
        Stack s;
        auto* page = new QWidget;
        auto* inner = new QLabel(QStringLiteral("inner"), page);
        s.navigator->push(page, Navigator::Transition::Fade);
        QCOMPARE(Navigator::of(inner), s.navigator);
        QCOMPARE(Navigator::of(&s.window), nullptr);
        QTemporaryDir dir;
        Services services(dir.path());
        QCOMPARE(Navigator::ofMain(services), nullptr);
        QTRY_VERIFY(!s.navigator->isAnimating());
    }

    // The reconnect page for the space's server: only a true answer runs the callback (and is
    // waited for); going back or a false answer ends it.
    void reconnectPelm_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reconnected");
        QTest::newRow("signed in again") << "true" << true;
        QTest::newRow("not signed in") << "false" << false;
        QTest::newRow("back without an answer") << "back" << false;
    }
    void reconnectPelm()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reconnected);
        Stack s;
        records::PelmApplication space;
        space.serverUrl = QStringLiteral("https://pelm.example.org");
        QString askedFor;
        QWidget* page = nullptr;
        auto factory = [&](const QString& url) {
            askedFor = url;
            page = new QLabel(QStringLiteral("reconnect"));
            return page;
        };
        auto callbackRan = std::make_shared<int>(0);
        auto callback = [callbackRan]() -> QCoro::Task<void> {
            ++*callbackRan;
            co_return;
        };
        Watched<bool> result(SpaceHelper::reconnectPelm(*s.navigator, factory, space, callback));
        QCOMPARE(askedFor, QStringLiteral("https://pelm.example.org"));
        QCOMPARE(s.navigator->top(), page);
        if (answer == QLatin1String("back"))
            s.navigator->pop();
        else
            s.navigator->popWith(answer == QLatin1String("true"));
        QTRY_VERIFY(result.done());
        QCOMPARE(result.answer(), reconnected);
        QCOMPARE(*callbackRan, reconnected ? 1 : 0);
    }

    // The transition screen: pushed with the fade, the change runs behind it half a second
    // later, and a second after it is shown it takes itself away; a page pushed above it in
    // the meantime stays.
    void transitionScreen()
    {
        Stack s;
        Theme theme;
        bool changed = false;
        QElapsedTimer clock;
        clock.start();
        Watched<bool> run(TransitionView::runBehind(*s.navigator, theme, [&] { changed = true; }));
        auto* view = qobject_cast<TransitionView*>(s.navigator->top());
        QVERIFY(view);
        QVERIFY(s.navigator->isAnimating());
        QVERIFY(!changed);
        QTRY_VERIFY(run.done());
        QVERIFY(changed);
        QVERIFY(clock.elapsed() >= TransitionView::kChangeAfterMs);
        QVERIFY(run.answer());
        auto* above = new QLabel(QStringLiteral("a dialog page"));
        s.navigator->push(above);
        QTRY_COMPARE(s.navigator->pages(), (QList<QWidget*>{s.base, above}));
        QVERIFY(clock.elapsed() >= TransitionView::kShownMs);

        // Its picture: the title bar with the mark and the name over the product's picture.
        TransitionView still(theme);
        still.resize(1000, 700);
        QVERIFY(!still.findChild<QLabel*>(QStringLiteral("TitleLogo"))->pixmap().isNull());
        QCOMPARE(still.findChild<QLabel*>(QStringLiteral("TransitionPicture"))->pixmap().width(), 200);
        still.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/overlays/transition.light.png"));
    }

    // SVG assets keep their proportions when only one side is given; a side not above 0 is
    // left unset.
    void svgSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("size");
        QTest::newRow("height only") << "svg/korvane_logo.svg" << 20 << 0 << QSize(20, 20);
        QTest::newRow("width only") << "svg/korvane_logo.svg" << 0 << 15 << QSize(15, 15);
        QTest::newRow("both") << "svg/korvane_logo.svg" << 20 << 40 << QSize(40, 20);
        QTest::newRow("neither: its own size") << "svg/korvane_logo.svg" << 0 << 0 << QSize(64, 64);
        QTest::newRow("negative width ignored") << "svg/korvane_logo.svg" << 32 << -5 << QSize(32, 32);
        QTest::newRow("no such asset") << "svg/none.svg" << 20 << 20 << QSize();
    }
    void svgSizes()
    {
        QFETCH(QString, name);
        QFETCH(int, height);
        QFETCH(int, width);
        QFETCH(QSize, size);
        const QPixmap picture = AssetManager::svg(name, height, width);
        QCOMPARE(picture.isNull() ? QSize() : picture.size(), size);
    }

    void images()
    {
        QVERIFY(!AssetManager::image(QStringLiteral("korvane_icon_shadow.png")).isNull());
        QVERIFY(AssetManager::image(QStringLiteral("missing.png")).isNull());
        QCOMPARE(AssetManager::path(QStringLiteral("svg/korvane_logo.svg")), QStringLiteral(":/images/svg/korvane_logo.svg"));
    }
};

KORVANE_TEST_MAIN(TestRoutes)
#include "tst_routes.moc"
