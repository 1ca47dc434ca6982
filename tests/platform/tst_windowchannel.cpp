#include "platform/WindowChannel.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <qcoro/qcorotask.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;

namespace {
QByteArray frame(const QByteArray& json)
{
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(json.size()), f.data());
    return f + json;
}
} // namespace

class TestWindowChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the run's secret, either side calls the other and gets the answer.
    void callsBothWays()
    {
        QTemporaryDir dir;
        WindowChannelServer server(dir.path() + QStringLiteral("/run"));
        QVERIFY(server.listen());
        QSignalSpy peers(&server, &WindowChannelServer::peerConnected);

        WindowChannel* tray = WindowChannel::connectTo(server.socketPath(), QByteArray::fromBase64(server.secretForChild()), this);
        QSignalSpy trayUp(tray, &WindowChannel::connected);
        QTRY_COMPARE(peers.count(), 1);
        QTRY_COMPARE(trayUp.count(), 1);
        WindowChannel* main = server.peer();
        QVERIFY(main);

        main->setHandler([](const QString& method, const QJsonValue& args, WindowChannel::Reply reply) {
            if (method == QStringLiteral("isAppLocked"))
                reply(QJsonValue(true));
            else
                reply(Error{QStringLiteral("Unknown call ") + method});
        });
        tray->setHandler([](const QString& method, const QJsonValue& args, WindowChannel::Reply reply) {
            reply(QJsonValue(method + QStringLiteral(":") + QString::number(args.toInt())));
        });

        std::optional<Result<QJsonValue>> locked, unknown, shown;
        tray->call(QStringLiteral("isAppLocked"), {}, [&](Result<QJsonValue> r) { locked = r; });
        tray->call(QStringLiteral("nope"), {}, [&](Result<QJsonValue> r) { unknown = r; });
        main->call(QStringLiteral("showView"), 2, [&](Result<QJsonValue> r) { shown = r; });
        QTRY_VERIFY(locked && unknown && shown);
        QVERIFY(locked->ok());
        QCOMPARE(locked->value().toBool(), true);
        QVERIFY(!unknown->ok());
        QCOMPARE(unknown->error().message, QStringLiteral("Unknown call nope"));
        QCOMPARE(shown->value().toString(), QStringLiteral("showView:2"));

        // The coroutine form gives the same answer.
        auto task = [&]() -> QCoro::Task<Result<QJsonValue>> { co_return co_await tray->call(QStringLiteral("isAppLocked")); }();
        const Result<QJsonValue> awaited = korvane::test::waitFor(task);
        QVERIFY(awaited.ok());
        QCOMPARE(awaited.value().toBool(), true);
    }

    // A process without the secret (or with a wrong one) is dropped and never reaches the
    // handler; calls on an unconnected channel fail instead of hanging.
    void peerWithoutTheSecretIsDropped_data()
    {
        QTest::addColumn<QByteArray>("firstFrame");
        QTest::newRow("wrong secret") << frame(R"({"hello":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="})");
        QTest::newRow("call before hello") << frame(R"({"id":1,"method":"getMasterPassword","args":null})");
        QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x05hello", 9);
        QTest::newRow("oversized frame") << QByteArray("\x7f\xff\xff\xff", 4);
    }
    void peerWithoutTheSecretIsDropped()
    {
        QFETCH(QByteArray, firstFrame);
        QTemporaryDir dir;
        WindowChannelServer server(dir.path() + QStringLiteral("/run"));
        QVERIFY(server.listen());
        QSignalSpy peers(&server, &WindowChannelServer::peerConnected);

        QLocalSocket intruder;
        intruder.connectToServer(server.socketPath());
        QVERIFY(intruder.waitForConnected(2000));
        intruder.write(firstFrame);
        intruder.flush();
        QTRY_COMPARE(intruder.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(peers.count(), 0);
        QVERIFY(!server.peer());
    }

    void socketIsPrivateAndSecretIsFresh()
    {
        QTemporaryDir dir;
        WindowChannelServer a(dir.path() + QStringLiteral("/run"));
        QVERIFY(a.listen());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(a.socketPath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(QByteArray::fromBase64(a.secretForChild()).size(), 32);
        WindowChannelServer b(dir.path() + QStringLiteral("/run2"));
        QVERIFY(b.listen());
        QVERIFY(a.secretForChild() != b.secretForChild());
    }

    // The tray process reads the run's secret from an inherited pipe, to the newline or the
    // pipe's end, within a bound; a request to quit ends the wait; a failure says why and never
    // repeats what was written.
    void secretIsReadWithinItsBound_data()
    {
        const QByteArray secret = QByteArray(32, '\x5a').toBase64();
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("error"); // empty: the secret is read
        QTest::newRow("line") << secret + "\n" << false << false << QString();
        QTest::newRow("then the pipe closes") << secret << true << false << QString();
        QTest::newRow("never writes") << QByteArray() << false << false << QStringLiteral("did not arrive");
        QTest::newRow("closes at once") << QByteArray() << true << false << QStringLiteral("ended before");
        QTest::newRow("only a newline") << QByteArray("\n") << false << false << QStringLiteral("ended before");
        QTest::newRow("half a line, silent") << secret.left(10) << false << false << QStringLiteral("did not arrive");
        QTest::newRow("asked to quit") << QByteArray() << false << true << QStringLiteral("Asked to quit");
        QTest::newRow("endless line") << QByteArray(4096, 'A') << false << false << QStringLiteral("longer than expected");
        QTest::newRow("not Base64") << QByteArray(44, '!') + "\n" << false << false << QStringLiteral("not valid");
        QTest::newRow("too short") << QByteArray(16, '\x5a').toBase64() + "\n" << false << false << QStringLiteral("not valid");
    }
    void secretIsReadWithinItsBound()
    {
        QFETCH(QByteArray, written);
        QFETCH(bool, closes);
        QFETCH(bool, quit);
        QFETCH(QString, error);
        int pipeFds[2];
        int quitFds[2];
        QCOMPARE(::pipe2(pipeFds, O_CLOEXEC), 0);
        QCOMPARE(::pipe2(quitFds, O_CLOEXEC), 0);
        const auto closeAll = qScopeGuard([&] {
            for (int fd : {pipeFds[0], pipeFds[1], quitFds[0], quitFds[1]})
                if (fd >= 0)
                    ::close(fd);
        });
        QCOMPARE(::write(pipeFds[1], written.constData(), size_t(written.size())), ssize_t(written.size()));
        if (closes) {
            ::close(pipeFds[1]);
            pipeFds[1] = -1;
        }
        if (quit)
            QCOMPARE(::write(quitFds[1], "\x0f", 1), ssize_t(1));

        const Result<QByteArray> read = WindowChannel::readSecret(pipeFds[0], std::chrono::milliseconds(300), quitFds[0]);
        if (error.isEmpty()) {
            QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error().message));
            QCOMPARE(read.value(), QByteArray(32, '\x5a'));
            return;
        }
        QVERIFY(!read.ok());
        QVERIFY2(read.error().message.contains(error), qPrintable(read.error().message));
        if (written.trimmed().size() > 4)
            QVERIFY(!read.error().message.toUtf8().contains(written.trimmed().left(8)));
    }

    // Pending calls fail when the other side goes away.
    void pendingCallFailsOnDisconnect()
    {
        QTemporaryDir dir;
        WindowChannelServer server(dir.path() + QStringLiteral("/run"));
        QVERIFY(server.listen());
        WindowChannel* tray = WindowChannel::connectTo(server.socketPath(), QByteArray::fromBase64(server.secretForChild()), this);
        QSignalSpy up(tray, &WindowChannel::connected);
        QTRY_COMPARE(up.count(), 1);
        QTRY_VERIFY(server.peer());
        server.peer()->setHandler([](const QString&, const QJsonValue&, WindowChannel::Reply) { /* never answers */ });
        std::optional<Result<QJsonValue>> answer;
        tray->call(QStringLiteral("getMasterPassword"), {}, [&](Result<QJsonValue> r) { answer = r; });
        server.peer()->close();
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->ok());

        std::optional<Result<QJsonValue>> offline;
        tray->call(QStringLiteral("isAppLocked"), {}, [&](Result<QJsonValue> r) { offline = r; });
        QVERIFY(offline && !offline->ok());
    }
};

KORVANE_TEST_MAIN(TestWindowChannel)
#include "tst_windowchannel.moc"
