#include "platform/DisplayPlatform.h"
#include "support/TestMain.h"

using namespace korvane;

class TestDisplayPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A Wayland session with XWayland runs on xcb (the hot key and the tray window need X11);
    // a choice the user made, or a session without an X server, is left alone.
    void choice_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("platformArgument");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("wayland session with xwayland") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                                       << QByteArray(":0") << false << QByteArray("xcb");
        QTest::newRow("wayland display alone, with xwayland")
            << QByteArray() << QByteArray() << QByteArray("wayland-1") << QByteArray(":1") << false << QByteArray("xcb");
        QTest::newRow("wayland without an x server")
            << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray() << false << QByteArray();
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0")
                                            << QByteArray(":0") << false << QByteArray();
        QTest::newRow("user passed -platform") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                               << QByteArray(":0") << true << QByteArray();
        QTest::newRow("x11 session") << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray(":0") << false
                                     << QByteArray();
    }
    void choice()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, display);
        QFETCH(bool, platformArgument);
        QFETCH(QByteArray, expected);
        const DisplayPlatform::Session session{qpaPlatform, sessionType, waylandDisplay, display, platformArgument};
        QCOMPARE(DisplayPlatform::preferred(session), expected);
    }

    // The command line is read for Qt's -platform option, with one dash or two.
    void platformArgumentIsSeen_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("seen");
        QTest::newRow("none") << QByteArrayList{"korvane", "--phone"} << false;
        QTest::newRow("one dash") << QByteArrayList{"korvane", "-platform", "wayland"} << true;
        QTest::newRow("two dashes") << QByteArrayList{"korvane", "--platform", "wayland"} << true;
        QTest::newRow("program name alone") << QByteArrayList{"-platform"} << false;
    }
    void platformArgumentIsSeen()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, seen);
        std::vector<char*> argv;
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        QCOMPARE(DisplayPlatform::current(int(argv.size()), argv.data()).platformArgument, seen);
    }
};

KORVANE_TEST_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
