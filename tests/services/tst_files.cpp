#include "core/AppPaths.h"
#include "records/local/AppFiles.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "services/files/AutofillFiles.h"
#include "services/files/BackgroundUtils.h"
#include "services/files/FileHelper.h"
#include "services/files/FileServiceBrimvale.h"
#include "services/files/SafeFileName.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

class TestFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<PreferenceService> m_prefs;
    std::unique_ptr<AppDatabase> m_db;
    QStringList m_events;
    bool m_replace = false;
    std::optional<std::pair<QString, QString>> m_personal;
    QString m_watched;

    FileHooks hooks()
    {
        FileHooks h;
        h.showNotice = [this](DownloadNotice n) {
            // A success is only announced for a file that is there with its bytes.
            const QString state = m_watched.isEmpty() ? QString() : " " + QString::fromUtf8(contents(m_watched));
            m_events.append((n == DownloadNotice::Started ? "started" : n == DownloadNotice::Success ? "success" : "error") + state);
        };
        h.confirmOverwrite = [this]() -> QCoro::Task<bool> {
            m_events.append("asked");
            co_return m_replace;
        };
        h.showMessage = [this](const QString& key, const QString& value, int ms) {
            m_events.append(key + ":" + value + ":" + QString::number(ms));
        };
        h.personalFolderParts = [this] { return m_personal; };
        h.fetchAttachment = [](QString, QString, QString id) -> QCoro::Task<std::optional<QByteArray>> {
            if (id == "broken")
                co_return std::nullopt;
            co_return QByteArray("attachment bytes");
        };
        return h;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_prefs = std::make_unique<PreferenceService>();
        m_db = std::make_unique<AppDatabase>();
        m_events.clear();
        m_replace = false;
        m_personal.reset();
        m_watched.clear();
        QDir().mkpath(AppPaths::downloads());
        QDir().mkpath(AppPaths::documents());
    }
    void cleanup()
    {
        m_db.reset();
        m_prefs.reset();
        m_home.reset();
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain") << "report.pdf" << "report.pdf";
        QTest::newRow("path") << "../../etc/passwd" << ".._.._etc_passwd";
        QTest::newRow("windows path") << "C:\\Users\\x\\a.txt" << "C:_Users_x_a.txt";
        QTest::newRow("control characters") << QString("a\u0001b\nc") << "abc";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << " .. " << "";
    }
    void safeNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, plain);
        QCOMPARE(SafeFileName::reduce(given).value_or(QString()), plain);
        const auto path = SafeFileName::inFolder("/base/folder", given);
        QCOMPARE(path.has_value(), !plain.isEmpty());
        if (path)
            QCOMPARE(QFileInfo(*path).absolutePath(), QString("/base/folder"));
    }

    void onlyTheProgramsTempFolderIsDeleted()
    {
        const QString temp = AppPaths::join(AppPaths::downloads(), "Temp");
        // A "Temp" of the user's own stays, with everything in it.
        QVERIFY(QDir().mkpath(temp + "/photos"));
        QVERIFY(writeFile(temp + "/photos/holiday.jpg", "jpeg"));
        QVERIFY(FileServiceBrimvale::deleteDirectory());
        QCOMPARE(contents(temp + "/photos/holiday.jpg"), QByteArray("jpeg"));
        QCOMPARE(FileServiceBrimvale::temporaryFilesFolder().value(), temp);
        QVERIFY(!QFileInfo::exists(temp + "/" + FileServiceBrimvale::kTempMarker));
        QVERIFY(FileServiceBrimvale::deleteDirectory());
        QVERIFY(QFileInfo::exists(temp + "/photos/holiday.jpg"));

        // One the program made goes, contents and all.
        QVERIFY(QDir(temp).removeRecursively());
        QCOMPARE(FileServiceBrimvale::temporaryFilesFolder().value(), temp);
        QVERIFY(writeFile(temp + "/export.csv", "a,b"));
        QVERIFY(FileServiceBrimvale::deleteDirectory());
        QVERIFY(!QFileInfo::exists(temp));
    }

    void downloadWritesThenAnnounces()
    {
        BackgroundUtils utils(*m_prefs, *m_db, hooks());
        m_watched = AppPaths::join(AppPaths::downloads(), "Korvane/report.txt");
        auto saved = wait(utils.downloadFile("report.txt", "first"));
        QCOMPARE(saved->value_or(QString()), m_watched);
        QCOMPARE(m_events, QStringList({"started ", "success first"}));
        // Cancel keeps the old file and says nothing more.
        m_events.clear();
        auto kept = wait(utils.downloadFile("report.txt", "second", true));
        QVERIFY(kept.ok() && !kept->has_value());
        QCOMPARE(m_events, QStringList({"started first", "asked"}));
        QCOMPARE(contents(m_watched), QByteArray("first"));
        m_replace = true;
        m_events.clear();
        QVERIFY(wait(utils.downloadFile("report.txt", "second")).ok());
        QCOMPARE(m_events, QStringList({"started first", "asked", "success second"}));
    }

    void personalDownloadMayOverrideWithoutAsking()
    {
        QVERIFY(m_prefs->setValue(QString("isPersonal"), true));
        BackgroundUtils utils(*m_prefs, *m_db, hooks());
        QVERIFY(wait(utils.downloadFile("a.txt", "1")).ok());
        QVERIFY(wait(utils.downloadFile("a.txt", "2", true)).ok());
        QVERIFY(!m_events.contains("asked"));
        QCOMPARE(contents(AppPaths::join(AppPaths::downloads(), "Korvane/Downloads/a.txt")), QByteArray("2"));
    }

    void serverNamesStayInTheDownloadFolder()
    {
        BackgroundUtils utils(*m_prefs, *m_db, hooks());
        auto saved = wait(utils.downloadFile("../../outside.txt", "x"));
        QVERIFY(saved->value_or(QString()).startsWith(AppPaths::join(AppPaths::downloads(), "Korvane/")));
        QVERIFY(!QFile::exists(AppPaths::join(AppPaths::downloads(), "../outside.txt")));
        QVERIFY(!wait(utils.downloadFile("..", "x")).ok());
        QCOMPARE(m_events.last(), QString("error"));
        auto attachment = wait(utils.downloadAttachment("v", "e", "a", "folder/../../evil.bin"));
        QCOMPARE(attachment->value_or(QString()), AppPaths::join(AppPaths::downloads(), "Korvane/evil.bin"));
        QVERIFY(!wait(utils.downloadAttachment("v", "e", "broken", "x.bin")).ok());
        QCOMPARE(m_events.last(), QString("error"));
    }

    void csvQuotesAndNeutralisesFormulas()
    {
        QCOMPARE(FileServiceBrimvale::csvText({}, {"Name", "Url"}), QByteArray("\"Name\",\"Url\"\n"));
        const QByteArray text = FileServiceBrimvale::csvText(
            {{"say \"hi\"", "=HYPERLINK(\"x\")"}, {"+1", "-2"}, {"@SUM(A1)", "plain, with comma"}}, {"A", "B"});
        QCOMPARE(text, QByteArray("\"A\",\"B\"\n"
                                  "\"say \"\"hi\"\"\",\"'=HYPERLINK(\"\"x\"\")\"\n"
                                  "\"'+1\",\"'-2\"\n"
                                  "\"'@SUM(A1)\",\"plain, with comma\"\n"));
    }

    void csvNeedsNoPersonalSpace()
    {
        FileServiceBrimvale files(*m_prefs, *m_db, hooks());
        auto path = files.downloadCsv("export", {{"a"}}, {"h"});
        QVERIFY2(path.ok(), why(path).constData());
        QVERIFY(path->startsWith(AppPaths::join(AppPaths::temporary(), "Korvane/Downloads")));
        QCOMPARE(m_events.last(), QString("FileDownloadedSuccessfullyX:export.csv:3000"));
        m_personal = std::make_pair(QString("personal.example"), QString("user-1"));
        auto personal = files.downloadCsv("export", {}, {"h"});
        QVERIFY(personal->contains("personal.example.user-1/Downloads/export.csv"));
    }

    void downloadListAndRename()
    {
        BusinessApplication space;
        space.id = "b";
        space.url = "org.example";
        space.userId = "user-7";
        QVERIFY(*m_db->createBusinessApplication(space));
        QVERIFY(*m_db->setSelectedApplicationContext(QString("b"), QString("org.example"), QString("user-7"), 2));
        FileServiceBrimvale files(*m_prefs, *m_db, hooks());
        const QString folder = *files.downloadListFolder();
        QCOMPARE(folder, AppPaths::join(AppPaths::downloads(), "user-7"));
        QDir().mkpath(folder);
        for (const char* name : {"doc.pdf", "x-autofill", "notes.txt"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList names;
        for (const auto& item : files.getDownloadFiles())
            names.append(item.fileName());
        QCOMPARE(names, QStringList({"doc.pdf", "notes.txt"}));
        QVERIFY(files.renameDownloadDirectoryFile(folder + "/doc.pdf", "renamed"));
        QVERIFY(QFile::exists(folder + "/renamed.pdf"));
        QVERIFY(files.renameDownloadDirectoryFile(folder + "/renamed.pdf", "other.docx"));
        QVERIFY(QFile::exists(folder + "/other.docx"));
        // Another file is never replaced, and names stay in the folder.
        QVERIFY(!files.renameDownloadDirectoryFile(folder + "/other.docx", "notes.txt"));
        QVERIFY(files.renameDownloadDirectoryFile(folder + "/other.docx", "../up.docx"));
        QVERIFY(QFile::exists(folder + "/.._up.docx"));
        QVERIFY(!FileServiceBrimvale::deleteDownloadDirectoryFile(AppPaths::temporary()));
        QVERIFY(FileServiceBrimvale::deleteDownloadDirectoryFile(folder + "/notes.txt"));
    }

    void autofillFilesAreTheUsersAlone()
    {
        auto personal = AutofillFiles::writePersonal("space-1", "{}");
        QVERIFY2(personal.ok(), why(personal).constData());
        QCOMPARE(modeOf(*personal), 0600);
        QCOMPARE(modeOf(QFileInfo(*personal).absolutePath()), 0700);
        auto vault = AutofillFiles::writeVault(false, "space-2", "vault-1", "[]");
        QVERIFY(vault.ok());
        QCOMPARE(modeOf(*vault), 0600);
        QCOMPARE(modeOf(QFileInfo(*vault).absolutePath()), 0700);
        QCOMPARE(modeOf(AppPaths::join(AppPaths::documents(), "business-autofill")), 0700);
        QVERIFY(!AutofillFiles::writeVault(true, "..", "v", "[]").ok());
        QVERIFY(!FileHelper::deleteAutofillFiles("space-2", false));
        QVERIFY(!QFile::exists(*vault));
        FileHelper::deleteAutofillFiles("space-1", true);
        QVERIFY(!QFile::exists(*personal));
    }

    void documentKinds()
    {
        QVERIFY(FileHelper::isImage("photo.png"));
        QVERIFY(!FileHelper::isImage("movie.mp4"));
        QVERIFY(FileHelper::isVideo("movie.mp4"));
        QVERIFY(!FileHelper::isVideo("noextension"));
        QCOMPARE(FileHelper::fileTypes().value(DocumentConnectionType::Word), QStringList({"doc", "docx"}));
        QVERIFY(FileHelper::fileTypes().value(DocumentConnectionType::Default).isEmpty());
    }

    void uploadDescribesTheFile()
    {
        QVERIFY(*m_db->setSelectedApplicationContext(QString("b"), QString("h"), QString("user-9"), 2));
        const QString path = AppPaths::join(AppPaths::documents(), QString::fromUtf8("Résumé.pdf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("12345");
        f.close();
        FileHelper helper(*m_db, hooks(), Clock{[] { return std::int64_t(42); }});
        std::optional<AttachmentUpload> sent;
        auto create = [&](AttachmentUpload u) -> QCoro::Task<bool> {
            sent = u;
            co_return true;
        };
        QVERIFY(wait(helper.fileUpload(path, "v", "e", true, std::nullopt, create)));
        QCOMPARE(sent->name, QString("Resume.pdf"));
        QCOMPARE(sent->mimeType, QString("application/pdf"));
        QCOMPARE(sent->fileSize, 5);
        QCOMPARE(sent->itemId, QString("e"));
        QVERIFY(!sent->isHandbook);
        QCOMPARE(*sent->userId, QString("user-9"));
        QVERIFY(wait(helper.fileUpload(path, "v", "e", false, QString("page"), create)));
        QVERIFY(sent->isHandbook);
        QCOMPARE(sent->itemId, QString("page"));
        QVERIFY(!wait(helper.fileUpload(std::nullopt, "v", "e", false, std::nullopt, create)));
    }

    void appRecords()
    {
        QCOMPARE(*AutofillEntry::fromJson(R"({"type": 3.0})")->type, 3);
        const QrCodeConnection qr = *QrCodeConnection::fromJson(R"({"accessToken": "t", "businessApplication": {"id": "b"}})");
        QVERIFY(!qr.pelmApplication);
        QVERIFY(qr.toJson().endsWith(R"("pelmApplication":null})"));
        VarnholtSendLogs link;
        link.shareMethod = 2;
        QCOMPARE(QJsonDocument::fromJson(link.toJson()).object().value("shareMethod").toInt(), 2);
        QCOMPARE(enumTextForm(SettingIdentifier::SecurityGoOffline), QString("SettingIdentifier.SecurityGoOffline"));
        QCOMPARE(enumTextForm(SettingSection::StorageAndCache), QString("SettingSection.StorageAndCache"));
    }
};

KORVANE_TEST_MAIN(TestFiles)
#include "tst_files.moc"
