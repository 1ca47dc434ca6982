// The avatars' pictures against the peer's avatar service over TLS: the address made from an
// e-mail text, nothing asked without a host setting, a picture fetched once and read from the disk
// cache afterwards (also by the next run), a missing picture asked once per run, and failures that
// keep nothing.
#include "services/AvatarPictures.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace korvane;
using namespace korvane::test;

namespace {
const QString kWithPicture = QStringLiteral("picture@korvane.test");
const QString kWithout = QStringLiteral("nobody@korvane.test");

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
} // namespace

class TestAvatarPictures : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<AvatarPictures> m_pictures;
    QString cacheFolder() const { return m_net->folder() + QStringLiteral("/cache/avatars"); }
    std::unique_ptr<AvatarPictures> newRun()
    {
        return std::make_unique<AvatarPictures>(context().transport, m_net->env(), cacheFolder());
    }
    void setUpTest() override
    {
        m_net->env().set(QString::fromLatin1(AvatarPictures::kHostSetting), m_net->peerHost());
        m_pictures = newRun();
    }
    void tearDownTest() override { m_pictures.reset(); }
    QUrl address(const QString& email) const { return *m_pictures->addressFor(email); }
    qsizetype asked(const QString& email) { return m_net->requests(QStringLiteral("/avatar/") + md5(email)).size(); }

private Q_SLOTS:
    void addressOfAnEmail_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("address"); // empty: none
        const QString digest = md5(QStringLiteral("Ann@Example.org"));
        QTest::newRow("host") << "avatars.example" << "Ann@Example.org"
                              << "https://avatars.example/avatar/" + digest + "?d=404";
        QTest::newRow("host and port") << "127.0.0.1:8443" << "Ann@Example.org"
                                       << "https://127.0.0.1:8443/avatar/" + digest + "?d=404";
        QTest::newRow("capitals and a blank kept") << "avatars.example" << " Ann@Example.org"
                                                   << "https://avatars.example/avatar/" + md5(QStringLiteral(" Ann@Example.org")) + "?d=404";
        QTest::newRow("non-Latin text hashed as UTF-8") << "avatars.example" << QStringLiteral("jörg@bü.example")
                                                        << "https://avatars.example/avatar/" + md5(QStringLiteral("jörg@bü.example")) + "?d=404";
        QTest::newRow("empty host") << "" << "Ann@Example.org" << "";
        QTest::newRow("blank host") << "   " << "Ann@Example.org" << "";
        QTest::newRow("host with a path") << "avatars.example/x" << "Ann@Example.org" << "";
        QTest::newRow("host with a user") << "me@avatars.example" << "Ann@Example.org" << "";
    }
    void addressOfAnEmail()
    {
        QFETCH(QString, host);
        QFETCH(QString, email);
        QFETCH(QString, address);
        const std::optional<QUrl> url = AvatarPictures::addressFor(host, email);
        QCOMPARE(url ? url->toString() : QString(), address);
    }

    void serverAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << "https://srv.example/pic/1.png" << true;
        QTest::newRow("http") << "http://srv.example/pic/1.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("e-mail") << "ann@example.org" << false;
        QTest::newRow("empty") << "" << false;
    }
    void serverAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, usable);
        QCOMPARE(AvatarPictures::serverAddress(text).has_value(), usable);
    }

    // Without the host setting there is no address, so nothing can be asked.
    void nothingAskedWithoutHost()
    {
        m_net->env().set(QString::fromLatin1(AvatarPictures::kHostSetting), QString());
        QVERIFY(!m_pictures->addressFor(kWithPicture));
        QVERIFY(m_net->requests().isEmpty());
    }

    // Fetched once, then from the disk: the same run and the next one ask nothing more. The file
    // is private and named by a digest inside the cache folder.
    void fetchedOnceThenFromDisk()
    {
        const QUrl url = address(kWithPicture);
        const std::optional<QByteArray> first = run(m_pictures->picture(url));
        QVERIFY(first);
        QVERIFY(!QImage::fromData(*first).isNull());
        QCOMPARE(asked(kWithPicture), 1);

        const QFileInfo file(m_pictures->cacheFile(url));
        QVERIFY(file.exists());
        QCOMPARE(file.absolutePath(), QDir(cacheFolder()).absolutePath());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.img$")).match(file.fileName()).hasMatch());
        QCOMPARE(int(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)), 0);

        QCOMPARE(run(m_pictures->picture(url)), first);
        auto nextRun = newRun();
        QCOMPARE(nextRun->cached(url), first);
        QCOMPARE(run(nextRun->picture(url)), first);
        QCOMPARE(asked(kWithPicture), 1);
    }

    // Two views asking at once share one request.
    void concurrentAsksShareOneRequest()
    {
        const QUrl url = address(kWithPicture);
        QSignalSpy ready(m_pictures.get(), &AvatarPictures::pictureReady);
        m_pictures->request(url);
        m_pictures->request(url);
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready.at(0).at(1).toBool(), true);
        QCOMPARE(asked(kWithPicture), 1);
    }

    // "Not found" is not kept on the disk but is not asked again in the run; other failures are
    // asked again, and an answer that is no picture is not kept.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("not found") << 404 << QByteArray("Not Found") << false;
        QTest::newRow("server error") << 500 << QByteArray() << true;
        QTest::newRow("200 without a picture") << 200 << QByteArray("<html>hello</html>") << true;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, askedAgain);
        const QString path = QStringLiteral("/avatar/") + md5(kWithout);
        if (status != 404)
            QVERIFY(m_peer.script({"GET", path, status, {}, body, std::nullopt}).ok());
        const QUrl url = address(kWithout);
        QCOMPARE(run(m_pictures->picture(url)), std::optional<QByteArray>());
        QCOMPARE(m_pictures->isMissing(url), !askedAgain);
        QVERIFY(!QFileInfo::exists(m_pictures->cacheFile(url)));
        QCOMPARE(run(m_pictures->picture(url)), std::optional<QByteArray>());
        QCOMPARE(asked(kWithout), askedAgain ? 2 : 1);
    }

    // The service may go while a picture is on its way (the run ending): the late answer
    // touches nothing.
    void goneWhileFetching()
    {
        const QString path = QStringLiteral("/avatar/") + md5(kWithout);
        QVERIFY(m_net->script(QJsonObject{{QStringLiteral("method"), QStringLiteral("GET")}, {QStringLiteral("path"), path},
                                          {QStringLiteral("status"), 404}, {QStringLiteral("delayMs"), 200}})
                    .ok());
        m_pictures->request(address(kWithout));
        m_pictures.reset();
        QTRY_COMPARE(asked(kWithout), 1);
        QTest::qWait(400);
    }

    // A damaged cache file is not a picture: it is fetched again and replaced.
    void damagedCacheFileIsFetchedAgain()
    {
        const QUrl url = address(kWithPicture);
        QDir().mkpath(cacheFolder());
        QFile damaged(m_pictures->cacheFile(url));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture");
        damaged.close();
        QVERIFY(!m_pictures->cached(url));
        QVERIFY(run(m_pictures->picture(url)));
        QCOMPARE(asked(kWithPicture), 1);
        QVERIFY(newRun()->cached(url));
    }
};

KORVANE_TEST_MAIN(TestAvatarPictures)
#include "tst_avatarpictures.moc"
