// The documentation page, the attachment item and the shared setting: every key written in its
// order, null included; full payloads through reading and writing; the read failures with their
// codes; "AttachmentData" kept whatever it holds; copies that share nothing.
#include "records/RecordIO.h"
#include "records/cloud/Message.h"
#include "records/server/Attachments.h"
#include "support/JsonKeys.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

#include <functional>

using namespace korvane;
using namespace korvane::records;

namespace {

// One record's reading and writing, reached by its name.
struct RecordForms {
    std::function<Result<QByteArray>(const QByteArray&)> rewrite; // read, then write again
    std::function<QString(const QStringList&)> emptyDifference;  // test::emptyRecordDifference
};

template <typename R>
RecordForms formsOf()
{
    return {[](const QByteArray& json) -> Result<QByteArray> {
                auto read = R::fromJson(json);
                if (!read.ok())
                    return read.error();
                return read.value().toJson();
            },
            &test::emptyRecordDifference<R>};
}

RecordForms forms(const QString& record)
{
    if (record == QLatin1String("ConnectionHandbookPage"))
        return formsOf<ConnectionHandbookPage>();
    if (record == QLatin1String("AttachmentItem"))
        return formsOf<AttachmentItem>();
    return formsOf<SharedSetting>();
}

} // namespace

class TestAttachments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useZoneAwayFromUtc(); }

    // Built empty or read from {}: every key, null, in the writer's order; a record read from
    // every key null is the empty record.
    void emptyRecordWritesEveryKey_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("documentation page") << "ConnectionHandbookPage"
                                            << test::recordFixtureKeys(QStringLiteral("connectionhandbookpage_keys.txt"));
        QTest::newRow("attachment item") << "AttachmentItem" << test::recordFixtureKeys(QStringLiteral("attachmentitem_keys.txt"));
        QTest::newRow("shared setting") << "SharedSetting" << QStringList({"Name", "Value"});
    }
    void emptyRecordWritesEveryKey()
    {
        QFETCH(QString, record);
        QFETCH(QStringList, keys);
        const QString difference = forms(record).emptyDifference(keys);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Every key set: read and written again, the same text (keys, order, values, dates to the
    // microsecond, local or UTC as read), unknown keys after the known ones in their order.
    void fullPayloadRoundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("keys");
        QTest::newRow("documentation page") << "ConnectionHandbookPage" << "connectionhandbookpage_full.json"
                                            << "connectionhandbookpage_keys.txt";
        QTest::newRow("attachment item") << "AttachmentItem" << "attachmentitem_full.json" << "attachmentitem_keys.txt";
    }
    void fullPayloadRoundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QString, payload);
        QFETCH(QString, keys);
        const QByteArray in = test::recordFixture(payload);
        QCOMPARE(test::keysInOrder(in), test::recordFixtureKeys(keys) + QStringList({"ZetaUnknown", "AlphaUnknown"}));
        const auto out = forms(record).rewrite(in);
        QVERIFY2(out.ok(), qPrintable(out.ok() ? QString() : out.error().message));
        QCOMPARE(out.value(), in);
    }

    // What the full payloads hold once read: the values by their kinds.
    void fullPayloadValues()
    {
        const auto page = ConnectionHandbookPage::fromJson(test::recordFixture(QStringLiteral("connectionhandbookpage_full.json")));
        QVERIFY(page.ok());
        QCOMPARE(page.value().documentationType, std::optional(DocumentationType::Markdown));
        QCOMPARE(page.value().default_, std::optional(true));
        QCOMPARE(page.value().changed, std::optional(false));
        QCOMPARE(page.value().sortPriority, std::optional<std::int64_t>(-3));
        QCOMPARE(page.value().creationDate, DateTime::fromFields(2024, 3, 5, 14, 7, 9, 250123, true));
        QCOMPARE(page.value().modifiedDate, DateTime::fromFields(2023, 11, 2, 8, 9, 10, 1000, false));

        const auto item = AttachmentItem::fromJson(test::recordFixture(QStringLiteral("attachmentitem_full.json")));
        QVERIFY(item.ok());
        const AttachmentItem& a = item.value();
        QCOMPARE(a.displayMode, std::optional(ConnectionDisplayMode::Undocked));
        QCOMPARE(a.isPrivate, std::optional(true));
        QCOMPARE(a.title, std::optional<QString>(QStringLiteral("Manual")));
        QCOMPARE(a.safePassword, std::optional<QString>(QStringLiteral("c2FmZQ==")));
        QCOMPARE(a.size, std::optional<std::int64_t>(1024));
        QCOMPARE(a.document->cid, std::optional<QString>(QStringLiteral("doc-1")));
        QCOMPARE(a.localModifiedDate, DateTime::fromFields(2023, 11, 2, 8, 9, 10, 999999, false));
        QCOMPARE(a.creationDateTime, DateTime::fromFields(2024, 3, 5, 14, 7, 9, 1, true));
        QCOMPARE(a.attachmentData->json, QByteArray(R"({"chunks":[1,2.5,"x",null],"inline":true})"));
    }

    // Values read and written back as the rules give: integers truncated toward zero, any JSON
    // kept in "AttachmentData", an absent document written as null, dates in their written form.
    void readAndWrittenBack_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("member"); // what the written text holds
        QTest::newRow("sort priority as a real") << "ConnectionHandbookPage" << QByteArray(R"({"SortPriority":2.0})")
                                                 << QByteArray(R"("SortPriority":2)");
        QTest::newRow("negative sort priority as a real") << "ConnectionHandbookPage" << QByteArray(R"({"SortPriority":-2.9})")
                                                          << QByteArray(R"("SortPriority":-2)");
        QTest::newRow("size as a real") << "AttachmentItem" << QByteArray(R"({"Size":1024.7})") << QByteArray(R"("Size":1024,)");
        QTest::newRow("data as a list of numbers") << "AttachmentItem" << QByteArray(R"({"AttachmentData":[1,2,3]})")
                                                   << QByteArray(R"({"AttachmentData":[1,2,3],"ConnectionID":null)");
        QTest::newRow("data as a text") << "AttachmentItem" << QByteArray(R"({"AttachmentData":"aGk="})")
                                        << QByteArray(R"("AttachmentData":"aGk=")");
        QTest::newRow("data as false") << "AttachmentItem" << QByteArray(R"({"AttachmentData":false})")
                                       << QByteArray(R"("AttachmentData":false)");
        QTest::newRow("data as a nested object") << "AttachmentItem" << QByteArray(R"({"AttachmentData":{"a":{"b":[{}]}}})")
                                                 << QByteArray(R"("AttachmentData":{"a":{"b":[{}]}})");
        QTest::newRow("document null") << "AttachmentItem" << QByteArray(R"({"Document":null})") << QByteArray(R"("Document":null)");
        QTest::newRow("empty document") << "AttachmentItem" << QByteArray(R"({"Document":{}})")
                                        << QByteArray(R"("Document":{"Cid":null})");
        QTest::newRow("display mode as a real") << "AttachmentItem" << QByteArray(R"({"DisplayMode":3.0})")
                                                << QByteArray(R"("DisplayMode":3,)");
        QTest::newRow("date with seven digits") << "AttachmentItem" << QByteArray(R"({"ModifiedDate":"2024-03-05T14:07:09.1234567Z"})")
                                                << QByteArray(R"("ModifiedDate":"2024-03-05T14:07:09.123456Z")");
        QTest::newRow("date with an offset") << "ConnectionHandbookPage"
                                             << QByteArray(R"({"CreationDate":"2024-03-05T14:07:09.5+02:00"})")
                                             << QByteArray(R"("CreationDate":"2024-03-05T12:07:09.500Z")");
        QTest::newRow("date without a zone") << "ConnectionHandbookPage" << QByteArray(R"({"ModifiedDate":"2024-03-05T14:07:09"})")
                                             << QByteArray(R"("ModifiedDate":"2024-03-05T14:07:09.000",)");
        QTest::newRow("name only") << "SharedSetting" << QByteArray(R"({"Name":"theme"})")
                                   << QByteArray(R"({"Name":"theme","Value":null})");
    }
    void readAndWrittenBack()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, member);
        const auto out = forms(record).rewrite(json);
        QVERIFY2(out.ok(), qPrintable(out.ok() ? QString() : out.error().message));
        QVERIFY2(out.value().contains(member), out.value().constData());
        // Written again, the text stays.
        QCOMPARE(forms(record).rewrite(out.value()).value(), out.value());
    }

    // A value of the wrong kind fails the record with a type error at its key, an enumeration
    // value that is no member's code with the argument error, a date that does not parse with a
    // format error; "AttachmentData" never fails.
    void readFailures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const int type = RecordError::Type, argument = RecordError::Argument, format = RecordError::Format;
        QTest::newRow("page kind 4") << "ConnectionHandbookPage" << QByteArray(R"({"DocumentationType":4})") << argument
                                     << "`4` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("page kind as text") << "ConnectionHandbookPage" << QByteArray(R"({"DocumentationType":"1"})") << argument
                                           << "`1` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("page flag") << "ConnectionHandbookPage" << QByteArray(R"({"Default":"true"})") << type
                                   << R"(expected a boolean, found a text at "Default")";
        QTest::newRow("page text") << "ConnectionHandbookPage" << QByteArray(R"({"Data":{}})") << type
                                   << R"(expected a text, found an object at "Data")";
        QTest::newRow("page priority") << "ConnectionHandbookPage" << QByteArray(R"({"SortPriority":"2"})") << type
                                       << R"(expected a number, found a text at "SortPriority")";
        QTest::newRow("page date") << "ConnectionHandbookPage" << QByteArray(R"({"CreationDate":"yesterday"})") << format
                                   << R"(not an ISO-8601 date: "yesterday" at "CreationDate")";
        QTest::newRow("display mode 5") << "AttachmentItem" << QByteArray(R"({"DisplayMode":5})") << argument
                                        << "`5` is not one of the supported values: 0, 1, 2, 3, 4";
        QTest::newRow("display mode as flag") << "AttachmentItem" << QByteArray(R"({"DisplayMode":true})") << argument
                                              << "`true` is not one of the supported values: 0, 1, 2, 3, 4";
        QTest::newRow("document as text") << "AttachmentItem" << QByteArray(R"({"Document":"doc"})") << type
                                          << R"(expected an object, found a text at "Document")";
        QTest::newRow("inside the document") << "AttachmentItem" << QByteArray(R"({"Document":{"Cid":7}})") << type
                                             << R"(expected a text, found a number at "Document.Cid")";
        QTest::newRow("privacy") << "AttachmentItem" << QByteArray(R"({"IsPrivate":1})") << type
                                 << R"(expected a boolean, found a number at "IsPrivate")";
        QTest::newRow("protected password") << "AttachmentItem" << QByteArray(R"({"SafePassword":12})") << type
                                            << R"(expected a text, found a number at "SafePassword")";
        QTest::newRow("size") << "AttachmentItem" << QByteArray(R"({"Size":"1 KB"})") << type
                              << R"(expected a number, found a text at "Size")";
        QTest::newRow("empty date") << "AttachmentItem" << QByteArray(R"({"LocalCreationDate":""})") << format
                                    << R"(not an ISO-8601 date: "" at "LocalCreationDate")";
        QTest::newRow("setting value") << "SharedSetting" << QByteArray(R"({"Name":"n","Value":3})") << type
                                       << R"(expected a text, found a number at "Value")";
        QTest::newRow("not an object") << "SharedSetting" << QByteArray("[]") << type << "expected an object, found an array";
    }
    void readFailures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QFETCH(QString, message);
        const auto read = forms(record).rewrite(json);
        QVERIFY(!read.ok());
        QCOMPARE(read.error().code, code);
        QCOMPARE(read.error().message, message);
    }

    // An item built with a few fields writes all 26 keys, null where unset; a copy shares nothing
    // with its original, its document included.
    void builtItems()
    {
        AttachmentItem item;
        item.connectionID = QStringLiteral("entry-1");
        item.filename = QStringLiteral("a.txt");
        item.title = QStringLiteral("A");
        item.isPrivate = false;
        item.safePassword = QStringLiteral("protected");
        item.size = 3;
        item.document.emplace().cid = QStringLiteral("doc");
        const QByteArray json = item.toJson();
        QCOMPARE(test::keysInOrder(json), test::recordFixtureKeys(QStringLiteral("attachmentitem_keys.txt")));
        QVERIFY(json.contains(R"("IsPrivate":false,)"));
        QVERIFY(json.contains(R"("CreatedBy":null,)"));
        QCOMPARE(AttachmentItem::fromJson(json).value(), item);

        AttachmentItem copy = item;
        copy.document->cid = QStringLiteral("changed");
        copy.safePassword = std::nullopt;
        QCOMPARE(item.document->cid, std::optional<QString>(QStringLiteral("doc")));
        QCOMPARE(item.safePassword, std::optional<QString>(QStringLiteral("protected")));
        QCOMPARE(item.toJson(), json);
    }
};

KORVANE_TEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
