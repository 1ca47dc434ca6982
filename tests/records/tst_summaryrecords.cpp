// The records beside the condensed entries: partial entry data, quick-add items, access requests
// and their decision, secure-message entry attachments and the multi-vault searches.
#include "records/RecordRegistry.h"
#include "records/server/PelmVault.h"
#include "records/server/SummaryRecords.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

using test::roundTrip;
using test::RoundTrip;

const QHash<QString, RoundTrip>& readers()
{
    static const QHash<QString, RoundTrip> all = {
        {QStringLiteral("SensitiveItem"), &roundTrip<SensitiveItem>},
        {QStringLiteral("PartialConnectionData"), &roundTrip<PartialConnectionData>},
        {QStringLiteral("AccessRequestEntity"), &roundTrip<AccessRequestEntity>},
        {QStringLiteral("AccessRequestLinkedConnection"), &roundTrip<AccessRequestLinkedConnection>},
        {QStringLiteral("ConnectionInfoEntity"), &roundTrip<ConnectionInfoEntity>},
        {QStringLiteral("ConnectionAttachmentContent"), &roundTrip<ConnectionAttachmentContent>},
        {QStringLiteral("EquivalentUrlItem"), &roundTrip<EquivalentUrlItem>},
        {QStringLiteral("SearchResultConnection"), &roundTrip<SearchResultConnection>},
        {QStringLiteral("QuickAddEntry"), &roundTrip<QuickAddEntry>},
    };
    return all;
}

QByteArray rewrite(const QString& record, const QByteArray& json) { return test::rewriteWith(readers(), record, json); }

const char* kCondition12 = R"({"beginDate":null,"boolValue":false,"caseSensitive":false,"customField":0,"customFieldTitle":"",)"
                           R"("dateFilter":0,"endDate":null,"expirationOptions":null,"expressionLogicalOperator":0,)"
                           R"("expressionOption":0,"freeSearch":false,"includeInherited":false,"includePamVaults":false,)"
                           R"("searchItemType":12,"value":"mail"})";

} // namespace

class TestSummaryRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data() { test::addRoundTripRows(QStringLiteral("summaryrecords.tsv"), readers()); }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QCOMPARE(rewrite(record, json), json);
    }

    // What {} and other values read as (written back), and what fails the reading.
    void readValues_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected"); // the written JSON, a fragment of it, or the failure
        QTest::newRow("partial data: {}") << "PartialConnectionData" << QByteArray("{}")
                                          << QByteArray(R"({"passwords":null,"passwordItem":null,"userName":"","username":""})");
        QTest::newRow("partial data: the two user names apart")
            << "PartialConnectionData" << QByteArray(R"({"username":"low"})")
            << QByteArray(R"({"passwords":null,"passwordItem":null,"userName":"","username":"low"})");
        QTest::newRow("partial data: a null password row stays")
            << "PartialConnectionData" << QByteArray(R"({"passwords":[],"passwordItem":{}})")
            << QByteArray(R"({"passwords":[],"passwordItem":{"hasSensitiveData":false,"sensitiveData":""},"userName":"","username":""})");
        QTest::newRow("partial data: number for a user name")
            << "PartialConnectionData" << QByteArray(R"({"userName":1})") << QByteArray("FAILED: expected a text");
        QTest::newRow("quick add: {}") << "QuickAddEntry" << QByteArray("{}")
                                       << QByteArray(R"({"id":"","connectionType":0,"name":"","subConnectionType":null,"unknownProperties":null})");
        QTest::newRow("quick add: numbers cut") << "QuickAddEntry" << QByteArray(R"({"connectionType":26.8,"subConnectionType":-1.5})")
                                                << QByteArray(R"("connectionType":26,"name":"","subConnectionType":-1,)");
        QTest::newRow("request: {}") << "AccessRequestEntity" << QByteArray("{}")
                                     << QByteArray(R"({"authorizationDate":null,"authorizationExpirationDate":null,"authorizationMessage":"",)");
        QTest::newRow("request: defaults of codes") << "AccessRequestEntity" << QByteArray("{}")
                                                    << QByteArray(R"("connectionType":0,"creationDate":null,"brimvaleEntryPermission":null,)");
        QTest::newRow("request: duration cut") << "AccessRequestEntity" << QByteArray(R"({"requestedDuration":90.7})")
                                               << QByteArray(R"("requestedDuration":90,)");
        QTest::newRow("request: empty date kept") << "AccessRequestEntity" << QByteArray(R"({"creationDate":""})")
                                                  << QByteArray(R"("creationDate":"",)");
        QTest::newRow("request: status 6") << "AccessRequestEntity" << QByteArray(R"({"status":6})")
                                           << QByteArray("FAILED: `6` is not one of the supported values: 0, 1, 2, 3, 4, 5");
        QTest::newRow("linked: {}") << "AccessRequestLinkedConnection" << QByteArray("{}")
                                    << QByteArray(R"({"id":null,"name":null,"customImageBytes":null,"customImageId":null,)"
                                                  R"("imageName":null,"connectionType":null,"connectionSubType":null,"isParentConnection":false})");
        QTest::newRow("linked: bytes cut") << "AccessRequestLinkedConnection" << QByteArray(R"({"customImageBytes":[255,0,1.5]})")
                                           << QByteArray(R"("customImageBytes":[255,0,1],)");
        QTest::newRow("linked: null byte") << "AccessRequestLinkedConnection" << QByteArray(R"({"customImageBytes":[1,null]})")
                                           << QByteArray("FAILED: expected a number");
        QTest::newRow("content: {}") << "ConnectionAttachmentContent" << QByteArray("{}")
                                     << QByteArray(R"({"baseConnectionsInfos":null,"connectionIds":null,"connectionObjects":null,"message":null,"repositoryId":null})");
        QTest::newRow("content: null entry kept") << "ConnectionAttachmentContent" << QByteArray(R"({"connectionObjects":[null,{}]})")
                                                  << QByteArray(R"("connectionObjects":[null,{"splittedGroupMain":[],)");
        QTest::newRow("content: null id") << "ConnectionAttachmentContent" << QByteArray(R"({"connectionIds":["e1",null]})")
                                          << QByteArray("FAILED: expected a text");
        QTest::newRow("info: {}") << "ConnectionInfoEntity" << QByteArray("{}")
                                  << QByteArray(R"({"splittedGroupMain":[],"attachmentCount":0,"attachmentPrivateCount":0,"connectionType":0,)"
                                                R"("connexionTypeIcon":"","connexionTypeString":"","data":"","group":"","groupMain":"",)"
                                                R"("handbookCount":0,"id":null,"intelligentCacheAction":0,"inventoryReportCount":0,)"
                                                R"("isPrivate":false,"name":"","parentID":"","repositoryID":"","todoOpenCount":0,"version":""})");
        QTest::newRow("info: cache action 2") << "ConnectionInfoEntity" << QByteArray(R"({"intelligentCacheAction":2})")
                                              << QByteArray("FAILED: `2` is not one of the supported values: 0, 1");
        QTest::newRow("info: count cut") << "ConnectionInfoEntity" << QByteArray(R"({"todoOpenCount":4.5})")
                                         << QByteArray(R"("todoOpenCount":4,)");
        QTest::newRow("result: {}") << "SearchResultConnection" << QByteArray("{}")
                                    << QByteArray(R"({"id":null,"repositoryId":null,"parentFolderId":null,"group":"","name":"",)");
        QTest::newRow("result: numeric id kept") << "SearchResultConnection" << QByteArray(R"({"id":42,"sortPriority":3.9})")
                                                 << QByteArray(R"("sortPriority":3,)");
        QTest::newRow("result: null tag") << "SearchResultConnection" << QByteArray(R"({"tags":["x",null]})")
                                          << QByteArray("FAILED: expected a text");
        QTest::newRow("result: empty tags") << "SearchResultConnection" << QByteArray(R"({"tags":[]})") << QByteArray(R"("tags":[],)");
        QTest::newRow("result: extension mode 3") << "SearchResultConnection" << QByteArray(R"({"webBrowserExtensionMode":3})")
                                                  << QByteArray("FAILED: `3` is not one of the supported values: 0, 1, 2");
    }
    void readValues()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        const QByteArray out = rewrite(record, json);
        if (expected.startsWith("FAILED"))
            QVERIFY2(out.startsWith(expected), out.constData());
        else
            QVERIFY2(out.contains(expected), out.constData());
    }

    // A quick-add item stored with nothing keeps nothing: no JSON default comes back from the disk.
    void quickAddStoredNone()
    {
        RepositorySettings settings;
        settings.quickAddEntries = QList<Nested<QuickAddEntry>>{Nested<QuickAddEntry>(QuickAddEntry()), Nested<QuickAddEntry>()};
        PelmVault vault;
        vault.id = QStringLiteral("v");
        vault.repositorySettings = settings;
        const PelmVault back = test::throughStore(vault);
        const auto& items = *back.repositorySettings->quickAddEntries;
        QCOMPARE(items.size(), 2);
        QVERIFY(!items.at(0)->id && !items.at(0)->name && !items.at(0)->connectionType && !items.at(0)->subConnectionType);
        QVERIFY(!items.at(1));
        const auto read = QuickAddEntry::fromJson(R"({"unknownProperties":{"a":1},"id":"q","connectionType":3})").value();
        auto stored = PelmVault(vault);
        stored.repositorySettings->quickAddEntries = QList<Nested<QuickAddEntry>>{Nested<QuickAddEntry>(read)};
        const auto kept = *test::throughStore(stored).repositorySettings->quickAddEntries->at(0);
        QCOMPARE(*kept.id, QStringLiteral("q"));
        QCOMPARE(*kept.connectionType, std::int64_t(3));
        QCOMPARE(*kept.name, QString());
        QVERIFY(!kept.unknownProperties);
    }

    // Deciding a request: the status, the account as the authorizer, UTC dates and the duration;
    // what the server sent, unknown keys included, goes back as it came.
    void decideRequest_data()
    {
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QByteArray>("fragment");
        QTest::newRow("approved") << true << QByteArray(R"("status":2,)");
        QTest::newRow("denied") << false << QByteArray(R"("status":3,)");
    }
    void decideRequest()
    {
        QFETCH(bool, approved);
        QFETCH(QByteArray, fragment);
        auto request = test::readOrStop<AccessRequestEntity>(R"({"requestedDuration":90,"requestMessage":"please","serverOnly":{"k":[1]}})");
        PelmAccountInfoEntity account;
        account.id = QStringLiteral("acc-1");
        account.userName = QStringLiteral("DOM\\ann");
        request.decide(approved, account, DateTime::fromUtcMicros(1'700'000'000'000'000));
        const QByteArray out = request.toJson();
        QVERIFY2(out.contains(fragment), out.constData());
        QVERIFY(out.contains(R"("authorizationDate":"2023-11-14T22:13:20.000Z","authorizationExpirationDate":"2023-11-14T23:43:20.000Z",)"));
        QVERIFY(out.contains(R"("authorizedDuration":"90",)"));
        QVERIFY(out.contains(R"("authorizedLoggedUserName":"DOM\\ann","authorizedUserID":"acc-1",)"));
        QVERIFY(out.contains(R"("requestMessage":"please",)"));
        QVERIFY(out.endsWith(R"("serverOnly":{"k":[1]}})"));
    }

    // The rows of an entry attachment run to the shorter list and skip missing descriptions.
    void attachmentRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("same lengths") << QByteArray(R"({"baseConnectionsInfos":[{"ID":"a"},{"ID":"b"}],"connectionObjects":[{"name":"A"},{"name":"B"}]})")
                                      << QStringList{"A", "B"};
        QTest::newRow("fewer objects") << QByteArray(R"({"baseConnectionsInfos":[{"ID":"a"},{"ID":"b"}],"connectionObjects":[{"name":"A"}]})")
                                       << QStringList{"A"};
        QTest::newRow("fewer infos") << QByteArray(R"({"baseConnectionsInfos":[{"ID":"a"}],"connectionObjects":[{"name":"A"},{"name":"B"}]})")
                                     << QStringList{"A"};
        QTest::newRow("a missing object") << QByteArray(R"({"baseConnectionsInfos":[{"ID":"a"},{"ID":"b"}],"connectionObjects":[null,{"name":"B"}]})")
                                          << QStringList{"B"};
        QTest::newRow("no objects") << QByteArray(R"({"baseConnectionsInfos":[{"ID":"a"}]})") << QStringList{};
    }
    void attachmentRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, names);
        QStringList shown;
        for (const auto& [info, object] : test::readOrStop<ConnectionAttachmentContent>(json).rows())
            shown.append(object.name);
        QCOMPARE(shown, names);
    }

    void newAttachment()
    {
        const QByteArray out = ConnectionAttachment::ofEntries({"e1", "e2"}, QStringLiteral("u-9")).toJson();
        QCOMPARE(out, QByteArray(R"({"id":null,"type":1,"recipientUserId":null,"senderUserId":"u-9","title":"",)"
                                 R"("content":{"baseConnectionsInfos":[],"connectionIds":["e1","e2"],"connectionObjects":null,)"
                                 R"("message":"","repositoryId":""}})"));
    }

    // The two searches' requests, as the server receives them.
    void searchRequests()
    {
        const auto conditions = MultiVaultSearchItemData::forEntrySearch(QStringLiteral("mail"), true, false, true);
        QCOMPARE(conditions.size(), 3);
        QCOMPARE(conditions.at(0).toJson(), QByteArray(kCondition12));
        QCOMPARE(conditions.at(1).searchItemType, std::int64_t(19));
        QCOMPARE(conditions.at(1).expressionLogicalOperator, std::int64_t(1));
        QCOMPARE(conditions.at(2).searchItemType, std::int64_t(5));
        const QByteArray body = MultiVaultSearchItemData::entrySearchBody({"v1", "v2"}, conditions.mid(0, 1));
        QCOMPARE(body, QByteArray(R"({"repositoryIds":["v1","v2"],"searchParameters":{"includePrivateVault":true,"data":[)") +
                           kCondition12 + "]}}");

        const QByteArray autofill = SearchEngineParameters::forAutofill({"a", "b"}).toJson();
        QVERIFY(autofill.startsWith(R"({"data":{"logicalOperator":1,"simpleCondition":null,"subConditions":[{"logicalOperator":1,"simpleCondition":{"beginDate":null,)"));
        QVERIFY(autofill.endsWith(R"(]},"description":null,"exportType":null,"hideDuplicates":null,"includePamVaults":null,)"
                                  R"("includePrivateVault":true,"includeSystemVault":null,"name":null,"repositoryIDs":["a","b"],"subConnectionMode":null})"));
        QCOMPARE(autofill.count(R"("expressionLogicalOperator":1,)"), 3);
        for (const char* value : {R"("searchItemType":1,"value":"WebBrowser"})", R"("searchItemType":1,"value":"Credential"})",
                                  R"("searchItemType":25,"value":"credit"})"})
            QVERIFY2(autofill.contains(value), value);

        SearchEngineParameters named;
        named.exportType = ConnectionExportType::Xlsx;
        named.subConnectionMode = SearchItemSubConnectionMode::ExactMatch;
        const QByteArray namedOut = named.toJson();
        QVERIFY(namedOut.contains(R"("exportType":"Xlsx",)"));
        QVERIFY(namedOut.endsWith(R"("subConnectionMode":"ExactMatch"})"));
        QVERIFY(!PelmSearchedEntry().isLoading);
    }
};

KORVANE_TEST_MAIN(TestSummaryRecords)
#include "tst_summaryrecords.moc"
