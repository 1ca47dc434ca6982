#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace korvane;

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList setAsideFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("secure_storage.dat.corrupt-*")}, QDir::Files);
}

int modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 0777);
}
} // namespace

class TestSecureStorage : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedHome> m_home;

private Q_SLOTS:
    void init() { m_home = std::make_unique<test::IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    void emptyStoreAnswersWithoutCreatingAFile()
    {
        const KorvaneSecureStorage store;
        QCOMPARE(store.read(QStringLiteral("a"))->has_value(), false);
        QCOMPARE(*store.containsKey(QStringLiteral("a")), false);
        QCOMPARE(*store.remove(QStringLiteral("a")), true);
        QVERIFY(store.write(QStringLiteral("a"), std::nullopt).ok());
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void roundTripIsEncryptedAndPrivate()
    {
        const KorvaneSecureStorage store;
        const QString secret = QStringLiteral("tök-en-€-🔑");
        QVERIFY(store.write(QStringLiteral("accessToken"), secret).ok());
        QVERIFY(store.write(QStringLiteral("other"), QStringLiteral("x")).ok());
        QCOMPARE(**store.read(QStringLiteral("accessToken")), secret);
        // A second instance sees the value at once: nothing is cached.
        QCOMPARE(**KorvaneSecureStorage().read(QStringLiteral("accessToken")), secret);

        const QByteArray onDisk = fileBytes(store.filePath());
        QVERIFY(!onDisk.contains(secret.toUtf8()));
        QVERIFY(!onDisk.contains("accessToken"));
        QCOMPARE(modeOf(store.filePath()), 0600);
        QCOMPARE(modeOf(store.keyFilePath()), 0600);

        // A null write keeps the old value.
        QVERIFY(store.write(QStringLiteral("accessToken"), std::nullopt).ok());
        QCOMPARE(**store.read(QStringLiteral("accessToken")), secret);
        QVERIFY(*store.remove(QStringLiteral("accessToken")));
        QVERIFY(!store.read(QStringLiteral("accessToken"))->has_value());
        QCOMPARE(**store.read(QStringLiteral("other")), QStringLiteral("x"));
    }

    void removingAnAbsentKeyDoesNotRewrite()
    {
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("a"), QStringLiteral("1")).ok());
        const QByteArray before = fileBytes(store.filePath()); // a rewrite would draw a fresh nonce
        QVERIFY(*store.remove(QStringLiteral("missing")));
        QCOMPARE(fileBytes(store.filePath()), before);
    }

    void nonTextMembersAreInvisibleAndDropped()
    {
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("seed"), QStringLiteral("s")).ok());
        const auto blob = store.file().codec().encode(R"({"n": 5, "t": "text"})");
        QVERIFY(AtomicFile::write(store.filePath(), *blob).ok());
        QVERIFY(!store.read(QStringLiteral("n"))->has_value());
        QCOMPARE(*store.containsKey(QStringLiteral("n")), false);
        QVERIFY(store.write(QStringLiteral("u"), QStringLiteral("v")).ok());
        QCOMPARE(*store.keys(), (QStringList{"t", "u"}));
        QVERIFY(!QString::fromUtf8(*store.file().codec().decode(fileBytes(store.filePath()))).contains(QLatin1String("\"n\"")));
    }

    void unreadableFileIsSetAsideNotDeleted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("tampered byte") << "tampered";
        QTest::newRow("foreign key") << "foreign";
        QTest::newRow("json array") << "array";
        QTest::newRow("invalid json") << "invalid";
        QTest::newRow("not utf-8") << "latin1";
    }
    void unreadableFileIsSetAsideNotDeleted()
    {
        QFETCH(QString, kind);
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("seed"), QStringLiteral("s")).ok());
        const auto encrypt = [&](const QByteArray& plain) { return *store.file().codec().encode(plain); };

        QByteArray bad;
        if (kind == QLatin1String("garbage"))
            bad = "definitely not a store";
        else if (kind == QLatin1String("truncated"))
            bad = fileBytes(store.filePath()).left(20);
        else if (kind == QLatin1String("tampered")) {
            bad = fileBytes(store.filePath());
            bad[bad.size() - 3] = char(bad[bad.size() - 3] ^ 0x01);
        } else if (kind == QLatin1String("foreign")) {
            QTemporaryDir other;
            const KorvaneSecureStorage foreign(KorvaneSecureStorage::defaultFileName(), other.path());
            QVERIFY(foreign.write(QStringLiteral("x"), QStringLiteral("y")).ok());
            bad = fileBytes(foreign.filePath());
        } else if (kind == QLatin1String("array"))
            bad = encrypt("[1, 2]");
        else if (kind == QLatin1String("invalid"))
            bad = encrypt("{\"a\": ");
        else
            bad = encrypt("{\"a\": \"caf\xe9\"}");
        QVERIFY(AtomicFile::write(store.filePath(), bad).ok());

        const auto failed = store.read(QStringLiteral("seed"));
        QVERIFY(!failed.ok());
        if (kind == QLatin1String("array"))
            QCOMPARE(failed.error().message, QStringLiteral("JSON is not an object."));

        const QString folder = QFileInfo(store.filePath()).absolutePath();
        const QStringList aside = setAsideFiles(folder);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.first()), bad);
        QVERIFY(LogHelper::getContentOfLogFile()->contains(QLatin1String("moved aside to")));

        // The next operation starts from an empty store and works.
        QVERIFY(!store.read(QStringLiteral("seed"))->has_value());
        QVERIFY(store.write(QStringLiteral("fresh"), QStringLiteral("1")).ok());
        QCOMPARE(**store.read(QStringLiteral("fresh")), QStringLiteral("1"));
    }

    void damagedKeyFileIsReplaced()
    {
        const KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), m_home->path() + QStringLiteral("/k"));
        QVERIFY(AtomicFile::write(store.keyFilePath(), "short").ok());
        QVERIFY(store.write(QStringLiteral("a"), QStringLiteral("b")).ok());
        QCOMPARE(fileBytes(store.keyFilePath()).size(), 32);
        QCOMPARE(**store.read(QStringLiteral("a")), QStringLiteral("b"));
    }

    void twoProcessesWritingLoseNothing()
    {
        const QString folder = AppPaths::applicationSupport();
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("start"), QStringLiteral("1")).ok()); // key exists before the race
        const QString tool = QStringLiteral(KORVANE_TEST_HELPERS_DIR "/korvane-test-store_writer");
        QProcess a, b;
        a.start(tool, {QStringLiteral("secure"), folder, QStringLiteral("a"), QStringLiteral("40")});
        b.start(tool, {QStringLiteral("secure"), folder, QStringLiteral("b"), QStringLiteral("40")});
        for (int i = 0; i < 40; ++i)
            QVERIFY(store.write(QStringLiteral("c") + QString::number(i), QString(QStringLiteral("value-c") + QString::number(i))).ok());
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QStringList keys = *store.keys();
        QCOMPARE(keys.size(), 121);
        for (const char* prefix : {"a", "b", "c"})
            for (int i = 0; i < 40; ++i) {
                const QString key = QLatin1String(prefix) + QString::number(i);
                QCOMPARE(**store.read(key), QStringLiteral("value-") + key);
            }
    }
};

KORVANE_TEST_MAIN(TestSecureStorage)
#include "tst_securestorage.moc"
