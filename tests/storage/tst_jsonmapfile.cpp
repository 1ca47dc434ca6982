// A JSON map file that keeps what it parsed: it parses again only when the file changed, still
// sees at once what another writer wrote, refuses an oversized file like a damaged one, and
// reports a write that failed without keeping the map it could not write.
#include "platform/AtomicFile.h"
#include "storage/JsonMapFile.h"
#include "storage/StorageTestUtil.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

namespace {
constexpr qint64 kLimit = 4096;

JsonMapFile keeping(const QString& path) { return JsonMapFile(path, JsonMapFile::plainCodec(), QStringLiteral("The map"), {true, kLimit}); }

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

Result<void> set(const JsonMapFile& file, const QString& key, const QJsonValue& value)
{
    return file.update([&](QJsonObject& map) {
        map.insert(key, value);
        return true;
    });
}

int failingSync(int)
{
    errno = ENOSPC;
    return -1;
}
} // namespace

class TestJsonMapFile : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("map.json"));
    }
    void cleanup()
    {
        AtomicFile::setSyncFunction(nullptr);
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
        m_dir.reset();
    }

    void unchangedFileIsParsedOnce()
    {
        const JsonMapFile reader = keeping(m_path);
        QVERIFY(put(m_path, R"({"a": 1})"));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(reader.load()->value(u"a"_qs).toInt(), 1);
        QCOMPARE(reader.parseCount(), 1);
        // Its own write leaves it with the map it wrote: nothing to parse again.
        QVERIFY(set(reader, u"b"_qs, 2));
        QCOMPARE(reader.load()->value(u"b"_qs).toInt(), 2);
        QCOMPARE(reader.parseCount(), 1);

        // A file that does not keep its map parses on every read, as the secure store needs.
        const JsonMapFile plain(m_path, JsonMapFile::plainCodec(), QStringLiteral("The map"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(plain.load());
        QCOMPARE(plain.parseCount(), 3);
    }

    // Same-sized values written in a tight loop by another instance: each is seen at once.
    void anotherWriterIsSeenAtOnce()
    {
        const JsonMapFile reader = keeping(m_path);
        const JsonMapFile writer = keeping(m_path);
        for (int i = 0; i < 100; ++i) {
            const QString value = QString::number(i % 10);
            QVERIFY(set(writer, u"k"_qs, value));
            QCOMPARE(reader.load()->value(u"k"_qs).toString(), value);
        }
        QVERIFY(reader.parseCount() <= 100);
        // An edit by hand (another size) and a removal are seen too.
        QVERIFY(put(m_path, R"({"k": "by hand"})"));
        QCOMPARE(reader.load()->value(u"k"_qs).toString(), u"by hand"_qs);
        QVERIFY(QFile::remove(m_path));
        QVERIFY(reader.load()->isEmpty());
    }

    void oversizedFileIsSetAside()
    {
        const JsonMapFile file = keeping(m_path);
        QByteArray big = "{\"pad\": \"" + QByteArray(kLimit, 'x') + "\"}";
        QVERIFY(put(m_path, big));
        const int linesBefore = countInLog(u"The map could not be read"_qs);
        const auto loaded = file.load();
        QVERIFY(!loaded);
        QCOMPARE(loaded.error().code, int(JsonMapFile::Corrupt));
        QCOMPARE(file.parseCount(), 0);
        QCOMPARE(countInLog(u"The map could not be read"_qs), linesBefore + 1);
        QVERIFY(!QFile::exists(m_path));
        const QStringList aside = QDir(m_dir->path()).entryList({u"map.json.corrupt-*"_qs});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileHash(m_dir->filePath(aside.first())), QCryptographicHash::hash(big, QCryptographicHash::Sha256));
        // Then it starts from an empty map, and a file at the limit is read.
        QVERIFY(file.load()->isEmpty());
        QVERIFY(set(file, u"a"_qs, true));
        QVERIFY(put(m_path, "{\"pad\": \"" + QByteArray(kLimit - 11, 'x') + "\"}"));
        QCOMPARE(QFileInfo(m_path).size(), kLimit);
        QVERIFY(file.load());
    }

    // A write that failed changes neither the file nor what readers get.
    void failedWriteKeepsTheOldMap_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<int>("code");
        QTest::newRow("full disk") << false << int(JsonMapFile::Io);
        QTest::newRow("read-only folder") << true << int(JsonMapFile::Io);
    }
    void failedWriteKeepsTheOldMap()
    {
        QFETCH(bool, readOnlyFolder);
        QFETCH(int, code);
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const JsonMapFile file = keeping(m_path);
        QVERIFY(set(file, u"a"_qs, u"old"_qs));
        QVERIFY(file.load());
        if (readOnlyFolder)
            QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0500), 0);
        else
            AtomicFile::setSyncFunction(&failingSync);
        const auto written = set(file, u"a"_qs, u"new"_qs);
        QVERIFY(!written);
        QCOMPARE(written.error().code, code);
        QVERIFY(!written.error().message.contains(u"new"_qs));
        QCOMPARE(file.load()->value(u"a"_qs).toString(), u"old"_qs);
        QCOMPARE(keeping(m_path).load()->value(u"a"_qs).toString(), u"old"_qs);
        QVERIFY(QDir(m_dir->path()).entryList({u"*.tmp-*"_qs}).isEmpty());
    }
};

KORVANE_TEST_MAIN(TestJsonMapFile)
#include "tst_jsonmapfile.moc"
