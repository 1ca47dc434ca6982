// The condensed entries of a server vault: their JSON forms, the three sets of defaults (built,
// read from JSON, read back from the store), the stored form's rules (numbers, what never reaches
// the disk, none kept apart from ""), the rights' merge and the check-out test.
#include "records/RecordRegistry.h"
#include "records/server/PartialConnection.h"
#include "support/JsonKeys.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {

using test::roundTrip;
using test::RoundTrip;
using test::throughStore;

const QHash<QString, RoundTrip>& readers()
{
    static const QHash<QString, RoundTrip> all = {
        {QStringLiteral("PartialConnectionModel"), &roundTrip<PartialConnectionModel>},
        {QStringLiteral("PartialConnectionModelCollection"), &roundTrip<PartialConnectionModelCollection>},
        {QStringLiteral("PartialConnectionPermissions"), &roundTrip<PartialConnectionPermissions>},
        {QStringLiteral("ConnectionStateInformationDetail"), &roundTrip<ConnectionStateInformationDetail>},
    };
    return all;
}

QByteArray rewrite(const QString& record, const QByteArray& json) { return test::rewriteWith(readers(), record, json); }

/// Long documents: the stretch around the first byte where two texts differ.
QByteArray whereTheyPart(const QByteArray& a, const QByteArray& b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return a.mid(from, 160) + " <> " + b.mid(from, 160);
}

QByteArray fullSummary()
{
    return test::fixtureText(QStringLiteral("summaries.tsv"), QStringLiteral("PartialConnectionModel"));
}

PartialConnectionModelCollection storedFrom(const QByteArray& storedJson)
{
    StoredForm form;
    form.isarId = 7;
    form.json = storedJson;
    auto back = PartialConnectionModelCollection::fromStored(form);
    if (!back.ok())
        qFatal("%s", qPrintable(back.error().message));
    return std::move(back).value();
}

/// What a node keeps through the store: the fields held only in memory go, and so do the
/// secrets; the children likewise.
void dropUnstored(PartialConnectionModel& n)
{
    n.defaultDataSourcePermissions.reset();
    n.groupDetails.reset();
    n.root.reset();
    n.security.reset();
    n.statusDescriptor.reset();
    n.statusMessages.reset();
    n.timeBasedUsageSettings.reset();
    n.resolvedTimeBasedUsageSettings.reset();
    n.connectionStateInformationDetail.reset();
    n.logs.reset();
    n.permissions.reset();
    n.userTemporaryAccessPermissions.reset();
    n.sessionRecordingSettings.reset();
    n.events.reset();
    n.resolvedEventsLogsOptions.reset();
    n.template_.reset();
    n.accessRequestResolvedAuthorizers.reset();
    n.accessRequestAction.reset();
    n.metaInformationData.reset();
    n.customFieldEntities.reset();
    n.password.reset();
    n.customField1ValueSensitive.reset();
    n.customField2ValueSensitive.reset();
    n.customField3ValueSensitive.reset();
    n.customField4ValueSensitive.reset();
    n.customField5ValueSensitive.reset();
    if (n.partialConnections)
        for (PartialConnectionModel& child : *n.partialConnections)
            dropUnstored(child);
}

ConnectionStateInformationDetail state(ConnectionStateType type, std::optional<QString> connectionId, std::optional<QString> userId)
{
    ConnectionStateInformationDetail d;
    d.state = type;
    d.connectionID = std::move(connectionId);
    d.userID = std::move(userId);
    return d;
}

} // namespace

Q_DECLARE_METATYPE(QList<korvane::records::ConnectionStateInformationDetail>)

class TestSummaries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every record read from its full JSON and written again gives the same text.
    void roundTrip_data() { test::addRoundTripRows(QStringLiteral("summaries.tsv"), readers()); }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        const QByteArray out = rewrite(record, json);
        QVERIFY2(out == json, whereTheyPart(out, json).constData());
    }

    // The node writes its 116 keys in one order, whatever it holds, and never a computed or store
    // key.
    void writesEveryKeyInOrder()
    {
        const QStringList full = test::keysInOrder(PartialConnectionModel().toJson());
        QCOMPARE(full.size(), 116);
        QCOMPARE(full.first(), QStringLiteral("repositoryId"));
        QCOMPARE(full.last(), QStringLiteral("vpnApplication"));
        const qsizetype setting = full.indexOf(QStringLiteral("accessRequestResolvedAuthorizerSetting"));
        QCOMPARE(full.at(setting - 1), QStringLiteral("accessRequestResolvedAuthorizers"));
        QCOMPARE(full.at(setting + 1), QStringLiteral("temporaryAccessMode"));
        QCOMPARE(test::keysInOrder(test::readOrStop<PartialConnectionModel>("{}").toJson()), full);
        PartialConnectionModelCollection tree;
        tree.isarId = 12;
        QCOMPARE(test::keysInOrder(tree.toJson()), full);
        QVERIFY(!full.contains(QStringLiteral("isFolder")) && !full.contains(QStringLiteral("isarId")));
    }

    // Three sets of defaults, kept apart: the constructor's, the JSON reader's and a stored
    // read's (which applies none). Each row lists fragments of what the record then writes.
    void defaultSets_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("fragments");
        const QStringList enums = {R"("templateSearchPathMode":1,)", R"("displayMode":1,)", R"("displayMonitor":4,)",
                                   R"("displayVirtualDesktop":0,)", R"("resolvedCheckOutCommentMode":1,)",
                                   R"("resolvedTemporaryAccessMode":3,)", R"("checkOutCommentMode":0,)",
                                   R"("temporaryAccessMode":0,)", R"("vpnApplication":0})"};
        QTest::newRow("built") << PartialConnectionModel().toJson()
                               << enums + QStringList{R"({"repositoryId":"","attachmentCount":0,)", R"("automaticallyClose":false,)",
                                                      R"("data":null,"defaultDataSourcePermissions":null,)",
                                                      R"("name":"","password":null,"partialConnections":null,)",
                                                      R"("statusDescriptor":null,)", R"("statusMessages":null,)",
                                                      R"("minimumLengthCount":null,)", R"("templateGroup":null,)",
                                                      R"("isSensitiveDataLoaded":null,)", R"("customFieldEntities":null,)",
                                                      R"("supportSessionRecording":null,)", R"("customField5ValueSensitive":"",)"};
        QTest::newRow("read from {}") << test::readOrStop<PartialConnectionModel>("{}").toJson()
                                      << enums + QStringList{R"({"repositoryId":"","attachmentCount":0,)",
                                                             R"("data":null,"defaultDataSourcePermissions":[],)",
                                                             R"("name":"","password":"","partialConnections":[],)",
                                                             R"("statusDescriptor":[],)", R"("statusMessages":[],)",
                                                             R"("minimumLengthCount":0,)", R"("templateGroup":[],)",
                                                             R"("isSensitiveDataLoaded":false,)", R"("logs":null,)",
                                                             R"("connectionStateInformationDetail":[],)",
                                                             R"("accessRequestResolvedAuthorizers":[],)",
                                                             R"("customFieldEntities":[],)", R"("supportSessionRecording":null,)",
                                                             R"("accessRequestApprovedExpirationDate":"",)"};
        QTest::newRow("read from nulls") << test::readOrStop<PartialConnectionModel>(R"({"name":null,"partialConnections":null,"displayMode":null})").toJson()
                                         << QStringList{R"("name":"",)", R"("partialConnections":[],)", R"("displayMode":1,)"};
        QTest::newRow("stored tree built") << PartialConnectionModelCollection().toJson()
                                           << enums + QStringList{R"({"repositoryId":null,"attachmentCount":null,)",
                                                                  R"("automaticallyClose":null,)", R"("name":null,)",
                                                                  R"("customField1Value":null,)"};
        QTest::newRow("stored tree read from {}") << test::readOrStop<PartialConnectionModelCollection>("{}").toJson()
                                                  << QStringList{R"({"repositoryId":"","attachmentCount":0,)",
                                                                 R"("partialConnections":[],)", R"("password":"",)"};
        QTest::newRow("read back from an empty stored form")
            << storedFrom("{}").toJson()
            << enums + QStringList{R"({"repositoryId":null,"attachmentCount":null,)", R"("name":null,)",
                                   R"("partialConnections":null,)", R"("templateGroup":null,)",
                                   R"("isSensitiveDataLoaded":null,)", R"("customField1Value":null,)"};
    }
    void defaultSets()
    {
        QFETCH(QByteArray, written);
        QFETCH(QStringList, fragments);
        for (const QString& fragment : fragments)
            QVERIFY2(written.contains(fragment.toUtf8()), qPrintable(fragment + QLatin1String(" not in ") + QString::fromUtf8(written)));
    }

    // An enumeration absent from JSON, absent from the stored form, or stored at a position no
    // member has, reads as the field's own default (not its first member).
    void enumerationDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("search path mode") << "templateSearchPathMode" << 1;
        QTest::newRow("display mode") << "displayMode" << 1;
        QTest::newRow("display monitor") << "displayMonitor" << 4;
        QTest::newRow("resolved comment mode") << "resolvedCheckOutCommentMode" << 1;
        QTest::newRow("comment mode") << "checkOutCommentMode" << 0;
        QTest::newRow("resolved access mode") << "resolvedTemporaryAccessMode" << 3;
        QTest::newRow("access mode") << "temporaryAccessMode" << 0;
        QTest::newRow("kind") << "connectionType" << 0;
    }
    void enumerationDefaults()
    {
        QFETCH(QString, key);
        QFETCH(int, code);
        const QByteArray fragment = "\"" + key.toUtf8() + "\":" + QByteArray::number(code) + ",";
        QVERIFY(test::readOrStop<PartialConnectionModel>("{}").toJson().contains(fragment));
        QVERIFY(storedFrom("{}").toJson().contains(fragment));
        QVERIFY(storedFrom("{\"" + key.toUtf8() + "\":9999}").toJson().contains(fragment));
        QVERIFY(storedFrom("{\"" + key.toUtf8() + "\":-1}").toJson().contains(fragment));
        // One property read alone gives what the whole read gives.
        const int id = int(std::find(PartialConnectionModelCollection::storedProperties.begin(),
                                     PartialConnectionModelCollection::storedProperties.end(), key.toStdString()) -
                           PartialConnectionModelCollection::storedProperties.begin());
        const QByteArray position = QByteArray::number(int(code)); // codes run as positions here
        QCOMPARE(PartialConnectionModelCollection::storedProperty("{}", id).value(), position);
        QCOMPARE(PartialConnectionModelCollection::storedProperty("{\"" + key.toUtf8() + "\":9999}", id).value(), position);
    }

    // Values the reader turns into others, and what it refuses.
    void readValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // a fragment of the written JSON, or the failure
        QTest::newRow("status cut toward zero") << QByteArray(R"({"status":2.9,"sortPriority":-2.9})") << R"("sortPriority":-2,)";
        QTest::newRow("code 1.0 is 1") << QByteArray(R"({"displayMode":1.0})") << R"("displayMode":1,)";
        QTest::newRow("unknown code") << QByteArray(R"({"domainOverrideType":7})")
                                      << "FAILED: `7` is not one of the supported values: 0, 1, 2, 3";
        QTest::newRow("number for a text") << QByteArray(R"({"id":5})") << "FAILED: expected a text, found a number at \"id\"";
        QTest::newRow("null child") << QByteArray(R"({"partialConnections":[null]})")
                                    << R"(FAILED: expected an object, found null at "partialConnections[0]")";
        QTest::newRow("number in the template group") << QByteArray(R"({"templateGroup":["a",1]})")
                                                      << R"(FAILED: expected a text, found a number at "templateGroup[1]")";
        QTest::newRow("grandchild's wrong value fails the root")
            << QByteArray(R"({"partialConnections":[{"partialConnections":[{"isFavorite":"yes"}]}]})")
            << R"(FAILED: expected a boolean, found a text at "partialConnections[0].partialConnections[0].isFavorite")";
        QTest::newRow("kept JSON values") << QByteArray(R"({"template":[1,{"a":null}],"logs":[null,"x"]})")
                                          << R"("logs":[null,"x"],)";
    }
    void readValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const QByteArray out = rewrite(QStringLiteral("PartialConnectionModel"), json);
        if (expected.startsWith(QLatin1String("FAILED")))
            QCOMPARE(QString::fromUtf8(out).left(expected.size()), expected);
        else
            QVERIFY2(out.contains(expected.toUtf8()), out.constData());
    }

    void treeAndFolders()
    {
        const auto tree = test::readOrStop<PartialConnectionModel>(
            R"({"connectionType":25,"partialConnections":[{"name":"a"},{"name":"b","connectionType":52,"partialConnections":[{"name":"c"}]}]})");
        QVERIFY(tree.isFolder());
        QCOMPARE(tree.partialConnections->size(), 2);
        QVERIFY(!tree.partialConnections->at(1).isFolder()); // a template group is no folder
        QCOMPARE(*tree.partialConnections->at(1).partialConnections->at(0).name, QStringLiteral("c"));
        QCOMPARE(tree.partialConnections->at(0).partialConnections->size(), 0);
        QCOMPARE(tree.partialConnections->at(0).resolvedTemporaryAccessMode, TemporaryAccessMode::Denied);
        // A "data" object is kept as it came.
        const auto withData = test::readOrStop<PartialConnectionModel>(R"({"data":{"k":1,"o":{"x":[true]}}})");
        QCOMPARE(withData.data->value(QStringLiteral("k"))->json, QByteArray("1"));
        QVERIFY(withData.toJson().contains(R"("data":{"k":1,"o":{"x":[true]}},)"));
    }

    // The stored schema: 97 properties numbered by their names in code-unit order, the computed
    // folder mark at 45; the 20 fields held only in memory are not in it.
    void storedSchema()
    {
        const auto& names = PartialConnectionModelCollection::storedProperties;
        QCOMPARE(int(names.size()), 97);
        QVERIFY(std::is_sorted(names.begin(), names.end()));
        QCOMPARE(names[0], std::string_view("accessRequestApprovedExpirationDate"));
        QCOMPARE(names[45], std::string_view("isFolder"));
        QCOMPARE(names[66], std::string_view("password"));
        QCOMPARE(names[96], std::string_view("vpnApplication"));
        QCOMPARE(PartialConnectionModel::storedProperties, names);
        for (const char* memoryOnly : {"groupDetails", "root", "security", "permissions", "events", "logs", "template",
                                       "customFieldEntities", "connectionStateInformationDetail", "statusMessages"})
            QVERIFY2(std::find(names.begin(), names.end(), std::string_view(memoryOnly)) == names.end(), memoryOnly);
        QCOMPARE(PartialConnectionModelCollection::storedProperty("{}", 97).error().message,
                 QStringLiteral("Unknown property with id 97"));
        QCOMPARE(PartialConnectionModelCollection::storedProperty("{}", -1).error().message,
                 QStringLiteral("Unknown property with id -1"));
    }

    // The folder mark is written from the kind, for the root and every child, and never read.
    void folderMark_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("folder") << 25 << QByteArray("true");
        QTest::newRow("template group") << 52 << QByteArray("false");
        QTest::newRow("undefined") << 0 << QByteArray("false");
    }
    void folderMark()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, mark);
        const QByteArray json = "{\"connectionType\":" + QByteArray::number(kind) + ",\"partialConnections\":[{\"connectionType\":" +
                                QByteArray::number(kind) + "}]}";
        const QByteArray stored = test::readOrStop<PartialConnectionModelCollection>(json).toStored().json;
        QCOMPARE(PartialConnectionModelCollection::storedProperty(stored, 45).value(), mark);
        QCOMPARE(stored.count(QByteArray(QByteArray("\"isFolder\":") + mark)), 2);
        // A stored mark that disagrees with the kind changes nothing: the kind decides.
        QCOMPARE(storedFrom("{\"isFolder\":true}").isFolder(), false);
        QCOMPARE(PartialConnectionModelCollection::storedProperty("{}", 45).value(), QByteArray("false"));
    }

    // What the store keeps: every stored field of the root and its descendants, none apart from "";
    // the fields held only in memory and the secrets come back none.
    void storedReadBack()
    {
        const auto received = test::readOrStop<PartialConnectionModelCollection>(fullSummary());
        QVERIFY(received.password && received.customField3ValueSensitive && received.groupDetails && received.permissions);
        PartialConnectionModelCollection expected = received;
        dropUnstored(expected);
        const PartialConnectionModelCollection back = throughStore(received);
        QVERIFY2(back.toJson() == expected.toJson(), whereTheyPart(back.toJson(), expected.toJson()).constData());
        QVERIFY(back == expected);

        PartialConnectionModelCollection blanks;
        blanks.name = QString();
        blanks.description = std::nullopt;
        blanks.templateGroup = QList<QString>{};
        const auto blanksBack = throughStore(blanks);
        QCOMPARE(blanksBack.name, std::optional<QString>(QString()));
        QCOMPARE(blanksBack.description, std::optional<QString>());
        QCOMPARE(blanksBack.templateGroup, std::optional<QList<QString>>(QList<QString>{}));
        QCOMPARE(blanksBack.partialConnections, std::optional<QList<PartialConnectionModel>>());
    }

    // The password and the sensitive custom values never reach the stored form, at any depth.
    void secretsStayOffTheDisk()
    {
        PartialConnectionModelCollection tree;
        PartialConnectionModel child;
        child.password = QStringLiteral("child-secret");
        child.customField2ValueSensitive = QStringLiteral("child-sensitive");
        PartialConnectionModel grandchild;
        grandchild.customField5ValueSensitive = QStringLiteral("deep-sensitive");
        child.partialConnections = QList<PartialConnectionModel>{grandchild};
        tree.partialConnections = QList<PartialConnectionModel>{child};
        tree.password = QStringLiteral("root-secret");
        tree.customField1ValueSensitive = QStringLiteral("root-sensitive");
        tree.customField1Value = QStringLiteral("plain");
        const QByteArray stored = tree.toStored().json;
        for (const char* secret : {"child-secret", "child-sensitive", "deep-sensitive", "root-secret", "root-sensitive"})
            QVERIFY2(!stored.contains(secret), secret);
        QVERIFY(stored.contains("plain"));
        // A value found there anyway (an older cache) is not read back.
        const auto back = storedFrom(R"({"password":"old","customField4ValueSensitive":"old","partialConnections":[{"password":"old"}]})");
        QVERIFY(!back.password && !back.customField4ValueSensitive && !back.partialConnections->at(0).password);
    }

    // A stored list's missing element reads as "" or as a node built with nothing given.
    void storedListGaps()
    {
        const auto back = storedFrom(R"({"templateGroup":["a",null],"partialConnections":[null,{"name":"x"}]})");
        QCOMPARE(*back.templateGroup, (QList<QString>{QStringLiteral("a"), QString()}));
        QCOMPARE(back.partialConnections->size(), 2);
        QVERIFY(back.partialConnections->at(0) == PartialConnectionModel());
        QCOMPARE(*back.partialConnections->at(1).name, QStringLiteral("x"));
        QVERIFY(!back.partialConnections->at(1).description); // no default applies to a stored child
        QCOMPARE(back.isarId, std::int64_t(7));
        QCOMPARE(PartialConnectionModelCollection().isarId, kAutoIncrementKey);
    }

    void mergeRights_data()
    {
        QTest::addColumn<QByteArray>("first"); // "-": no set
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canExport");
        QTest::newRow("no sets") << QByteArray("-") << QByteArray("-") << false << false;
        QTest::newRow("second grants") << QByteArray(R"({"canEdit":false})") << QByteArray(R"({"canEdit":true})") << true << false;
        QTest::newRow("first grants") << QByteArray(R"({"canEdit":true})") << QByteArray(R"({"canEdit":false})") << true << false;
        QTest::newRow("only a first set") << QByteArray(R"({"canExport":true})") << QByteArray("-") << false << true;
        QTest::newRow("only a second set") << QByteArray("-") << QByteArray(R"({"canExport":true})") << false << true;
    }
    void mergeRights()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, canEdit);
        QFETCH(bool, canExport);
        const auto a = first == "-" ? std::optional<PartialConnectionPermissions>() : test::readOrStop<PartialConnectionPermissions>(first);
        const auto b = second == "-" ? std::optional<PartialConnectionPermissions>() : test::readOrStop<PartialConnectionPermissions>(second);
        const auto merged = PartialConnectionPermissions::merge(a ? &*a : nullptr, b ? &*b : nullptr);
        QCOMPARE(merged.canEdit, canEdit);
        QCOMPARE(merged.canExport, canExport);
        QCOMPARE(merged.canView, false);
        QCOMPARE(merged.canViewSensitiveInformation, false);
    }

    void rightsAndStates_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("rights: {} all false") << "PartialConnectionPermissions" << QByteArray("{}")
                                              << test::fixtureText(QStringLiteral("summaries_empty.tsv"), QStringLiteral("PartialConnectionPermissions"));
        QTest::newRow("rights: null is false") << "PartialConnectionPermissions" << QByteArray(R"({"canView":null})")
                                               << test::fixtureText(QStringLiteral("summaries_empty.tsv"), QStringLiteral("PartialConnectionPermissions"));
        QTest::newRow("rights: 1 is no boolean") << "PartialConnectionPermissions" << QByteArray(R"({"canView":1})")
                                                 << QByteArray(R"(FAILED: expected a boolean, found a number at "canView")");
        QTest::newRow("state: {}") << "ConnectionStateInformationDetail" << QByteArray("{}")
                                   << QByteArray(R"({"connectionID":null,"expirationDate":null,"machineName":"","state":0,)"
                                                 R"("unknownProperties":null,"userID":null,"comment":"","creationDate":null,)"
                                                 R"("creationLoggedUserName":"","creationUsername":"","repositoryID":null})");
        QTest::newRow("state: running") << "ConnectionStateInformationDetail" << QByteArray(R"({"state":2})")
                                        << QByteArray(R"({"connectionID":null,"expirationDate":null,"machineName":"","state":2,)"
                                                      R"("unknownProperties":null,"userID":null,"comment":"","creationDate":null,)"
                                                      R"("creationLoggedUserName":"","creationUsername":"","repositoryID":null})");
        QTest::newRow("state: unknown code") << "ConnectionStateInformationDetail" << QByteArray(R"({"state":3})")
                                             << QByteArray("FAILED: `3` is not one of the supported values: 0, 1, 2");
        // Of two wrong values the one read first is reported: "comment" before "connectionID".
        QTest::newRow("state: read order") << "ConnectionStateInformationDetail" << QByteArray(R"({"connectionID":1,"comment":2})")
                                           << QByteArray(R"(FAILED: expected a text, found a number at "comment")");
    }
    void rightsAndStates()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expected);
        QCOMPARE(rewrite(record, json), expected);
    }

    // Checked out by the user only when one and the same state is the user's check-out.
    void checkedOutByUser_data()
    {
        using D = QList<ConnectionStateInformationDetail>;
        const auto CheckOut = ConnectionStateType::CheckOut;
        const auto LockEdit = ConnectionStateType::LockEdit;
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<D>("details");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no list") << false << D{} << "u1" << false;
        QTest::newRow("empty list") << true << D{} << "u1" << false;
        QTest::newRow("own check-out") << true << D{state(CheckOut, "e", "u1")} << "u1" << true;
        QTest::newRow("other letter case") << true << D{state(CheckOut, "e", "U1")} << "u1" << false;
        QTest::newRow("no entry id") << true << D{state(CheckOut, std::nullopt, "u1")} << "u1" << false;
        QTest::newRow("own edit lock") << true << D{state(LockEdit, "e", "u1")} << "u1" << false;
        QTest::newRow("another's check-out and own edit lock")
            << true << D{state(CheckOut, "e", "u2"), state(LockEdit, "e", "u1")} << "u1" << false;
        QTest::newRow("own check-out among others")
            << true << D{state(LockEdit, "e", "u2"), state(CheckOut, "e", "u1")} << "u1" << true;
        QTest::newRow("no user against an absent one") << true << D{state(CheckOut, "e", std::nullopt)} << "" << false;
    }
    void checkedOutByUser()
    {
        QFETCH(bool, hasList);
        QFETCH(QList<ConnectionStateInformationDetail>, details);
        QFETCH(QString, user);
        QFETCH(bool, expected);
        PartialConnectionModel summary;
        if (hasList)
            summary.connectionStateInformationDetail = details;
        QCOMPARE(summary.isCheckedOutByCurrentUser(user), expected);
    }
};

KORVANE_TEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
