#include "platform/TrayIcon.h"
#include "support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

using namespace korvane;

class TestTrayIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The menu holds the items in the given order, separators included, and a click names the
    // item's key.
    void menuFollowsTheItems()
    {
        TrayIcon tray;
        const QList<TrayMenuItem> items{{QStringLiteral("show_window"), QStringLiteral("Open")},
                                        {},
                                        {QStringLiteral("exit_app"), QStringLiteral("Exit")}};
        tray.setMenu(items);
        const QList<QAction*> actions = tray.menu()->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("Open"));
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->data().toString(), QStringLiteral("exit_app"));

        QSignalSpy clicked(&tray, &TrayIcon::itemClicked);
        actions[2]->trigger();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("exit_app"));

        // Replacing the menu drops the old items.
        tray.setMenu({{QStringLiteral("lock_app"), QStringLiteral("Lock")}});
        QCOMPARE(tray.menu()->actions().size(), 1);
    }

    // Without a tray host the icon reports it is not shown, and the menu still works.
    void noTrayHostIsReported()
    {
        if (TrayIcon::trayHostAvailable())
            QSKIP("This session has a tray host");
        TrayIcon tray;
        QVERIFY(!tray.setIcon(QIcon(), QStringLiteral("Korvane")));
        QVERIFY(!tray.isShown());
    }
};

KORVANE_TEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
