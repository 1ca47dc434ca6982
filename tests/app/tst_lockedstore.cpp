// The main window's start with a locked secure store: it goes on at once when the store is open;
// otherwise the prompt stays until a new read of the keyring opens the store, or the user quits.
#include "app/LockedStorePrompt.h"
#include "app/Startup.h"
#include "platform/AtomicFile.h"
#include "storage/KorvaneSecureStorage.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <qcoro/qcorotimer.h>

using namespace korvane;

namespace {

using Attempt = std::function<QCoro::Task<bool>()>;

// A keyring that gives the key at its `opensAt`-th read (never when 0).
struct FakeKeyring {
    int opensAt = 0;
    int reads = 0;
    bool open = false;
};

QCoro::Task<void> readLater(std::shared_ptr<FakeKeyring> keyring)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    ++keyring->reads;
    keyring->open = keyring->open || keyring->reads == keyring->opensAt;
}

// A user who clicks "Unlock" up to `unlocks` times and then quits.
QCoro::Task<bool> userClicking(Attempt attempt, int unlocks, std::shared_ptr<int> asked)
{
    ++*asked;
    for (int i = 0; i < unlocks; ++i) {
        auto trying = attempt();
        if (co_await std::move(trying))
            co_return true;
    }
    co_return false;
}

// Tries, puts the key file back, tries again; answers the attempts' outcomes.
QCoro::Task<bool> tryAroundTheKeyFile(Attempt attempt, std::shared_ptr<QList<bool>> outcomes, QByteArray key, QString path)
{
    auto first = attempt();
    outcomes->append(co_await std::move(first));
    (void)AtomicFile::write(path, key, AtomicFile::kPrivateMode);
    auto second = attempt();
    outcomes->append(co_await std::move(second));
    co_return outcomes->last();
}

QCoro::Task<bool> answerLater(bool opened)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return opened;
}

LockedStorePrompt* shownPrompt()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* prompt = qobject_cast<LockedStorePrompt*>(widget); prompt && prompt->isVisible())
            return prompt;
    return nullptr;
}

} // namespace

class TestLockedStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { KorvaneSecureStorage::forgetKeys(); }

    void startGoesOnOnlyOnceTheStoreOpens_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("opensAt");
        QTest::addColumn<int>("unlocks");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("asked");
        QTest::newRow("open store: no prompt") << false << 0 << 0 << true << 0 << 0;
        QTest::newRow("unlocked at the first try") << true << 1 << 3 << true << 1 << 1;
        QTest::newRow("a miss, then unlocked") << true << 2 << 3 << true << 2 << 1;
        QTest::newRow("quit at once") << true << 1 << 0 << false << 0 << 1;
        QTest::newRow("misses, then quit") << true << 0 << 2 << false << 2 << 1;
    }
    void startGoesOnOnlyOnceTheStoreOpens()
    {
        QFETCH(bool, locked);
        QFETCH(int, opensAt);
        QFETCH(int, unlocks);
        QFETCH(bool, goesOn);
        QFETCH(int, reads);
        QFETCH(int, asked);
        auto keyring = std::make_shared<FakeKeyring>();
        keyring->opensAt = opensAt;
        keyring->open = !locked;
        auto askedTimes = std::make_shared<int>(0);

        Startup::LockedStoreGate gate;
        gate.locked = [keyring] { return !keyring->open; };
        gate.readKeyring = [keyring] { return readLater(keyring); };
        gate.ask = [unlocks, askedTimes](Attempt attempt) { return userClicking(std::move(attempt), unlocks, askedTimes); };
        QCOMPARE(test::waitFor(Startup::passLockedStore(gate)), goesOn);
        QCOMPARE(keyring->reads, reads);
        QCOMPARE(*askedTimes, asked);
    }

    // The running program's gate over a real locked store (no keyring here: the key file went
    // missing): the attempt after the key file is back opens it.
    void realGateReadsTheKeyAgain()
    {
        test::IsolatedHome home;
        const KorvaneSecureStorage secure;
        QVERIFY(secure.write(QStringLiteral("token"), QStringLiteral("t")).ok());
        QFile keyFile(secure.keyFilePath());
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        const QByteArray key = keyFile.readAll();
        keyFile.close();
        QVERIFY(QFile::remove(secure.keyFilePath()));
        KorvaneSecureStorage::forgetKeys();

        test::waitFor(Startup::loadKeyring({}));
        QVERIFY(KorvaneSecureStorage::isLocked());
        Startup::LockedStoreGate gate = Startup::lockedStoreGate({});
        auto attempts = std::make_shared<QList<bool>>();
        gate.ask = [attempts, key, path = secure.keyFilePath()](Attempt attempt) {
            return tryAroundTheKeyFile(std::move(attempt), attempts, key, path);
        };
        QVERIFY(test::waitFor(Startup::passLockedStore(gate)));
        QCOMPARE(*attempts, (QList<bool>{false, true}));
        QCOMPARE(**secure.read(QStringLiteral("token")), QStringLiteral("t"));
    }

    // The prompt itself, clicked: its text, modal, Escape does nothing, a miss leaves it up with
    // "Unlock" usable again, a hit closes it with true.
    void promptStaysUntilUnlocked()
    {
        auto results = std::make_shared<QList<bool>>(QList<bool>{false, true});
        auto attempts = std::make_shared<int>(0);
        const Attempt attempt = [results, attempts] { return answerLater(results->at((*attempts)++)); };
        auto asking = LockedStorePrompt::ask(attempt);
        LockedStorePrompt* prompt = shownPrompt();
        QVERIFY(prompt);
        QVERIFY(prompt->isModal());
        QCOMPARE(prompt->windowModality(), Qt::ApplicationModal);
        QCOMPARE(prompt->findChild<QLabel*>(QStringLiteral("DialogMessage"))->text(),
                 QStringLiteral("The secure store is locked. Unlock the desktop keyring to go on, or quit."));
        QCOMPARE(prompt->unlockButton()->text(), QStringLiteral("Unlock"));
        QCOMPARE(prompt->quitButton()->text(), QStringLiteral("Quit"));

        QTest::keyClick(prompt, Qt::Key_Escape);
        QVERIFY(prompt->isVisible());

        QTest::mouseClick(prompt->unlockButton(), Qt::LeftButton);
        QVERIFY(prompt->attempting());
        QVERIFY(!prompt->unlockButton()->isEnabled());
        QTest::mouseClick(prompt->unlockButton(), Qt::LeftButton); // waits for the running attempt
        QTRY_VERIFY(!prompt->attempting());
        QCOMPARE(*attempts, 1);
        QVERIFY(prompt->isVisible());
        QVERIFY(prompt->unlockButton()->isEnabled());

        QTest::mouseClick(prompt->unlockButton(), Qt::LeftButton);
        QVERIFY(test::waitFor(asking));
        QCOMPARE(*attempts, 2);
        QVERIFY(!shownPrompt());
    }

    void quitClosesThePromptWithFalse()
    {
        auto attempts = std::make_shared<int>(0);
        auto asking = LockedStorePrompt::ask([attempts] {
            ++*attempts;
            return answerLater(true);
        });
        LockedStorePrompt* prompt = shownPrompt();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->quitButton(), Qt::LeftButton);
        QVERIFY(!test::waitFor(asking));
        QCOMPARE(*attempts, 0);
        QVERIFY(!shownPrompt());
    }
};

KORVANE_TEST_MAIN(TestLockedStore)
#include "tst_lockedstore.moc"
