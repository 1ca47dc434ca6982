#include "platform/TrayIcon.h"
#include "support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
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

    // The icon is shown whether or not a tray host answers at start (one may start later); the
    // answer only says whether a host holds it now.
    void iconIsShownWithOrWithoutTrayHost()
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkBlue);
        TrayIcon tray;
        QCOMPARE(tray.setIcon(QIcon(pixmap), QStringLiteral("Korvane")), TrayIcon::trayHostAvailable());
        QVERIFY(tray.isShown());
        // Setting it again (a new icon or tooltip) keeps it shown.
        tray.setIcon(QIcon(pixmap), QStringLiteral("Korvane (locked)"));
        QVERIFY(tray.isShown());
    }
};

KORVANE_TEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
