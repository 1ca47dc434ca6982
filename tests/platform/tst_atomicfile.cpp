// Atomic replacement of a file: a failed write leaves the old file, no open descriptor and no
// temporary behind; temporaries carry their writer's process id, and only those of writers that
// died are swept away.
#include "platform/AtomicFile.h"
#include "support/TestMain.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvane;

namespace {
int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()); }

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A process id that no process has: a child that ended and was reaped.
pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QString lastTemporary;
int failingSync(int)
{
    errno = EIO;
    return -1;
}
int recordingSync(int fd)
{
    lastTemporary = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    return ::fsync(fd);
}
} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        AtomicFile::setSyncFunction(nullptr);
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
        m_dir.reset();
    }

    void failedFlushClosesAndRemovesTheTemporary()
    {
        const QString target = path(QStringLiteral("prefs.json"));
        QVERIFY(AtomicFile::write(target, "old"));
        const int before = openDescriptors();
        AtomicFile::setSyncFunction(&failingSync);
        const auto written = AtomicFile::write(target, "new");
        QVERIFY(!written);
        QCOMPARE(written.error().code, EIO);
        QCOMPARE(openDescriptors(), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("prefs.json")});
        QCOMPARE(contentOf(target), QByteArray("old"));
    }

    void readOnlyFolderFailsCleanly()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString target = path(QStringLiteral("prefs.json"));
        QVERIFY(AtomicFile::write(target, "old"));
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0500), 0);
        const int before = openDescriptors();
        const auto written = AtomicFile::write(target, "new");
        QVERIFY(!written);
        QCOMPARE(written.error().code, EACCES);
        QCOMPARE(openDescriptors(), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("prefs.json")});
        QCOMPARE(contentOf(target), QByteArray("old"));
    }

    void temporaryCarriesTheProcessId()
    {
        const QString target = path(QStringLiteral("prefs.json"));
        AtomicFile::setSyncFunction(&recordingSync);
        QVERIFY(AtomicFile::write(target, "x"));
        const QRegularExpression naming(QRegularExpression::escape(target) + QStringLiteral(R"(\.tmp-)")
                                        + QString::number(::getpid()) + QStringLiteral(R"(-[0-9a-f]{16})"));
        QVERIFY2(naming.match(lastTemporary).hasMatch(), qPrintable(lastTemporary));
        QVERIFY(!QFile::exists(lastTemporary));
    }

    // Every replacement has a stamp of its own, however fast and same-sized the writes are: a
    // reader that keeps what it parsed relies on it.
    void everyReplacementHasANewStamp()
    {
        const QString target = path(QStringLiteral("prefs.json"));
        QVERIFY(AtomicFile::write(target, "aaaa"));
        auto previous = AtomicFile::stamp(target);
        QVERIFY(previous);
        for (int i = 0; i < 50; ++i) {
            QVERIFY(AtomicFile::write(target, i % 2 ? "aaaa" : "bbbb"));
            const auto now = AtomicFile::stamp(target);
            QVERIFY(now);
            QVERIFY(!(*now == *previous));
            QVERIFY(now->modifiedNs > previous->modifiedNs);
            previous = now;
        }
        const auto read = AtomicFile::readStamped(target);
        QVERIFY(read);
        QCOMPARE(read->stamp, *previous);
    }

    void readLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("code"); // 0: read
        QTest::newRow("no limit") << qint64(-1) << 0;
        QTest::newRow("exactly the size") << qint64(10) << 0;
        QTest::newRow("a byte short") << qint64(9) << int(EFBIG);
        QTest::newRow("absent file") << qint64(10) << int(ENOENT);
    }
    void readLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(int, code);
        const QString target = path(QStringLiteral("f"));
        if (code != ENOENT)
            QVERIFY(put(target, "0123456789"));
        const int before = openDescriptors();
        const auto read = AtomicFile::readStamped(target, limit);
        QCOMPARE(openDescriptors(), before);
        QCOMPARE(read.ok(), code == 0);
        if (code == 0)
            QCOMPARE(read->bytes, QByteArray("0123456789"));
        else
            QCOMPARE(read.error().code, code);
    }

    void onlyDeadWritersTemporariesAreRemoved()
    {
        const QString dead = QString::number(deadPid());
        const QString live = QString::number(::getpid());
        const QString hex = QStringLiteral("0123456789abcdef");
        QDir dir(m_dir->path());
        const QString stale = QStringLiteral("prefs.json.tmp-") + dead + u'-' + hex;
        const QStringList kept{
            QStringLiteral("prefs.json.tmp-") + live + u'-' + hex,        // a writer still at work
            QStringLiteral("prefs.json.tmp-1-") + hex,                     // process 1 is always there
            QStringLiteral("prefs.json.tmp-") + dead + QStringLiteral("-0123"), // another naming
            QStringLiteral("prefs.json.tmp-") + dead + u'-' + hex.toUpper(),
            QStringLiteral("prefs.json.tmp-") + dead + u'-' + hex + QStringLiteral(".bak"),
            QStringLiteral("notes.txt"),
            QStringLiteral("prefs.json"),
        };
        QVERIFY(put(dir.filePath(stale), "stale"));
        for (const QString& name : kept)
            QVERIFY(put(dir.filePath(name), "kept"));
        // Not a plain file, or not in this folder: left alone.
        const QString asFolder = QStringLiteral("box.json.tmp-") + dead + u'-' + hex;
        QVERIFY(dir.mkdir(asFolder));
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        const QString inSub = QStringLiteral("sub/a.json.tmp-") + dead + u'-' + hex;
        QVERIFY(put(dir.filePath(inSub), "kept"));
        const QString outside = path(QStringLiteral("sub/target"));
        QVERIFY(put(outside, "kept"));
        const QString link = QStringLiteral("link.json.tmp-") + dead + u'-' + hex;
        QVERIFY(QFile::link(outside, dir.filePath(link)));

        QCOMPARE(AtomicFile::removeStaleTemporaries(m_dir->path()), 1);
        QVERIFY(!QFile::exists(dir.filePath(stale)));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(QFileInfo(dir.filePath(asFolder)).isDir());
        QVERIFY(QFile::exists(dir.filePath(inSub)));
        QVERIFY(QFileInfo(dir.filePath(link)).isSymLink());
        QCOMPARE(contentOf(outside), QByteArray("kept"));
        // A folder that is not there has nothing to sweep.
        QCOMPARE(AtomicFile::removeStaleTemporaries(path(QStringLiteral("missing"))), 0);
    }
};

KORVANE_TEST_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
