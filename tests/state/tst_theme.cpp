#include "state/Theme.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QJsonValue>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

using namespace korvane;

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The desktop settings portal, as far as the colour scheme goes. It lives on its own thread
// and its own bus connection, so the theme's blocking read from the main thread gets an answer.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // 1 dark, 2 light, 0 no preference, as the portal answers.
    std::atomic<uint> scheme{0};

public Q_SLOTS:
    // Portals answer the value wrapped in one more variant.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        Q_UNUSED(group);
        Q_UNUSED(key);
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme.load())));
    }
    void announce(uint value)
    {
        scheme = value;
        Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                              QDBusVariant(value));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};
} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A private session bus with the fake portal on it, set before anything opens the session bus.
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(10000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QDBusConnection portalBus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-portal"));
        QVERIFY(portalBus.isConnected());
        // Registered first: the signal relay it attaches moves to the thread with the portal.
        m_portal = new FakePortal;
        QVERIFY(portalBus.registerObject(kPortalPath, m_portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(portalBus.registerService(kPortalService));
        m_portalThread.start();
        m_portal->moveToThread(&m_portalThread);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        if (m_portal) {
            // The portal goes on its own thread, as its bus relay wants.
            QMetaObject::invokeMethod(m_portal, [portal = m_portal] { delete portal; }, Qt::BlockingQueuedConnection);
            m_portal = nullptr;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        m_portalThread.quit();
        m_portalThread.wait();
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    // What the preferences ask for, against what the desktop prefers. An absent value follows
    // the desktop (a fresh profile on a dark desktop is dark); a stored light or dark wins over it.
    void storedModeAgainstTheDesktop_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<uint>("portal");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dark");
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("absent, dark desktop") << absent << 1u << int(ThemeMode::System) << true;
        QTest::newRow("absent, light desktop") << absent << 2u << int(ThemeMode::System) << false;
        QTest::newRow("light, dark desktop") << QJsonValue(0) << 1u << int(ThemeMode::Light) << false;
        QTest::newRow("dark, light desktop") << QJsonValue(1) << 2u << int(ThemeMode::Dark) << true;
        QTest::newRow("system, dark desktop") << QJsonValue(2) << 1u << int(ThemeMode::System) << true;
        QTest::newRow("out of range, dark desktop") << QJsonValue(7) << 1u << int(ThemeMode::System) << true;
    }
    void storedModeAgainstTheDesktop()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(uint, portal);
        QFETCH(int, mode);
        QFETCH(bool, dark);
        QTemporaryDir folder;
        PreferenceService preferences(folder.path());
        if (!stored.isUndefined())
            QVERIFY(preferences.setPlainValue(QStringLiteral("themeValue"), stored));
        m_portal->scheme = portal;

        Theme theme;
        theme.setMode(Theme::storedMode(preferences));
        QCOMPARE(int(theme.mode()), mode);
        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 (dark ? ThemeTokens::darkSet() : ThemeTokens::lightSet()).background);
    }

    // A fresh profile keeps following the desktop when its scheme changes while the program runs.
    void freshProfileFollowsLiveChanges()
    {
        QTemporaryDir folder;
        PreferenceService preferences(folder.path());
        m_portal->scheme = 2;
        Theme theme;
        theme.setMode(Theme::storedMode(preferences));
        QVERIFY(!theme.isDark());

        QMetaObject::invokeMethod(m_portal, "announce", Qt::QueuedConnection, Q_ARG(uint, 1u));
        QTRY_VERIFY(theme.isDark());
        QMetaObject::invokeMethod(m_portal, "announce", Qt::QueuedConnection, Q_ARG(uint, 2u));
        QTRY_VERIFY(!theme.isDark());
    }

private:
    QProcess m_bus;
    QThread m_portalThread;
    FakePortal* m_portal = nullptr; // lives on m_portalThread
};

KORVANE_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
