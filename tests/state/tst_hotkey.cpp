#include "state/HotKeyPreference.h"
#include "support/TestMain.h"

using namespace korvane;

class TestHotKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void description_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << QString() << false << QStringLiteral("(Ctrl+Shift+Space)");
        QTest::newRow("stored control shift space")
            << QStringLiteral(R"({"identifier":"x","key":{"usageCode":458796},"modifiers":["control","shift"],"scope":"system"})")
            << true << QStringLiteral("(Control+Shift+Space)");
        QTest::newRow("logical key id, names capitalised")
            << QStringLiteral(R"({"key":{"keyId":107},"modifiers":["alt","capsLock","meta"]})") << true
            << QStringLiteral("(Alt+Capslock+Meta+K)");
        QTest::newRow("older keyCode form") << QStringLiteral(R"({"keyCode":"f5","modifiers":["shift"]})") << true
                                            << QStringLiteral("(Shift+F5)");
    }
    void description()
    {
        QFETCH(QString, stored);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        QCOMPARE(HotKeyPreference::description(present ? std::optional<QString>(stored) : std::nullopt), expected);
    }

    void readsTheStoredForm()
    {
        const auto key = HotKeyPreference::fromStored(
            QStringLiteral(R"({"identifier":"id1","key":{"usageCode":458756},"modifiers":["control"],"scope":"inapp"})"));
        QVERIFY(key.ok());
        QCOMPARE(key->identifier, QStringLiteral("id1"));
        QCOMPARE(key->keysym, 0x61ul); // "a"
        QVERIFY(!key->systemScope);
        QCOMPARE(key->toSpec().modifiers, unsigned(GlobalHotKeySpec::Control));

        const auto fallback = HotKeyPreference::fromPreference(std::nullopt);
        QVERIFY(fallback.ok());
        QCOMPARE(*fallback, HotKeyPreference::defaultHotKey());
        QVERIFY(fallback->systemScope);
        QCOMPARE(fallback->toSpec().modifiers, unsigned(GlobalHotKeySpec::Control | GlobalHotKeySpec::Shift));
    }

    void unknownKeyIsAnError_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("unknown usage") << QStringLiteral(R"({"key":{"usageCode":1},"modifiers":[]})");
        QTest::newRow("unknown key id") << QStringLiteral(R"({"key":{"keyId":99999999999},"modifiers":[]})");
        QTest::newRow("unknown older name") << QStringLiteral(R"({"keyCode":"launchRocket","modifiers":[]})");
        QTest::newRow("no key at all") << QStringLiteral(R"({"modifiers":["shift"]})");
    }
    void unknownKeyIsAnError()
    {
        QFETCH(QString, stored);
        const auto key = HotKeyPreference::fromStored(stored);
        QVERIFY(!key.ok());
        QCOMPARE(key.error().code, kInvalidKeyboardKey);
        QCOMPARE(key.error().message, QStringLiteral("Invalid keyboard key"));
    }

    void malformedTextIsAnError()
    {
        QVERIFY(!HotKeyPreference::fromStored(QStringLiteral("not json")).ok());
        QVERIFY(!HotKeyPreference::fromStored(QStringLiteral(R"({"key":{"usageCode":458796},"modifiers":["hyper"]})")).ok());
    }
};

KORVANE_TEST_MAIN(TestHotKey)
#include "tst_hotkey.moc"
