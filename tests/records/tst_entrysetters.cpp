// The remote-desktop editor's field setters: every row writes its own key and nothing else,
// clears it with no value, refuses a value of another kind or a code its enumeration does not
// have, and never keeps the caller's object; the records the mapping prepares.
#include "records/server/EntrySetters.h"
#include "support/RecordFixtures.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

Q_DECLARE_METATYPE(korvane::records::FieldValue)

namespace {

struct SetterRow {
    QString key;
    FieldValue value;
    QByteArray written;
};

ConnectionMetaInformation metaWithKeywords(const QString& keywords)
{
    ConnectionMetaInformation meta;
    meta.setKeywords(keywords);
    return meta;
}

template <typename R>
R withCid(const QString& cid)
{
    R record;
    record.cid = cid;
    return record;
}

ContactLinkItem contactLink(const QString& description)
{
    ContactLinkItem link;
    link.contactLinkCustom = QStringLiteral("Grace");
    link.description = description;
    return link;
}

// The entry's fields the editor writes, in the entry's field order, each with a value and how
// the entry writes it.
QList<SetterRow> entryRows()
{
    const auto text = [](const char* key) {
        return SetterRow{QString::fromLatin1(key), QString::fromLatin1(key).toLower() + "-1",
                         "\"" + QByteArray(key).toLower() + "-1\""};
    };
    const auto flag = [](const char* key, bool on) {
        return SetterRow{QString::fromLatin1(key), on, on ? QByteArray("true") : QByteArray("false")};
    };
    const auto code = [](const char* key, int c) {
        return SetterRow{QString::fromLatin1(key), EnumCode{c}, QByteArray::number(c)};
    };
    const ConnectionMetaInformation meta = metaWithKeywords(QStringLiteral("rack"));
    const auto rdp = withCid<RDPConnection>(QStringLiteral("rdp-1"));
    const auto recording = withCid<RecordingConnection>(QStringLiteral("rec-1"));
    return {
        flag("AlwaysAskForResources", true),
        code("AuthentificationLevel", 2),
        flag("AutoReconnection", false),
        flag("DesktopComposition", true),
        flag("DisableBitmapCache", false),
        flag("DisableFullWindowDrag", true),
        flag("DisableThemes", false),
        flag("DisableWallpaper", true),
        flag("DisplayConnectionBar", false),
        text("ShellWorkingDirectory"),
        code("SoundHook", 3),
        flag("Span", true),
        text("Url"),
        flag("UsesClipboard", true),
        flag("UsesDevices", false),
        flag("UsesHardDrives", true),
        flag("UsesPrinters", false),
        flag("UsesSerialPorts", true),
        flag("UsesSmartDevices", false),
        text("Parameter"),
        text("RemoteAppName"),
        flag("AutomaticallyClose", true),
        SetterRow{"AutomaticallyCloseInterval", 2.5, "2.5"},
        code("ConnectionType", 1),
        text("CustomPort"),
        code("DisplayMode", 1),
        code("DisplayMonitor", 3),
        code("DisplayVirtualDesktop", 2),
        code("DomainOverrideType", 3),
        flag("ExcludeFromNotifications", true),
        text("Group"),
        code("KeyboardHook", 2),
        text("Name"),
        flag("PromptCredentials", false),
        code("ReconnectMode", 2),
        SetterRow{"SortPriority", std::int64_t(-7), "-7"},
        code("UndockMaximized", 2),
        code("UserNameFormat", 3),
        SetterRow{"MetaInformation", Nested<ConnectionMetaInformation>(meta), meta.toJson()},
        SetterRow{"RDP", Nested<RDPConnection>(rdp), rdp.toJson()},
        SetterRow{"Recording", Nested<RecordingConnection>(recording), recording.toJson()},
    };
}

// The metadata's fields the editor writes, in the metadata's field order.
QList<SetterRow> metaRows()
{
    const auto text = [](const char* key) {
        return SetterRow{QString::fromLatin1(key), QString::fromLatin1(key).toLower() + "-2",
                         "\"" + QByteArray(key).toLower() + "-2\""};
    };
    const auto integer = [](const char* key, std::int64_t n) { return SetterRow{QString::fromLatin1(key), n, QByteArray::number(n)}; };
    const auto date = [](const char* key, DateTime d) { return SetterRow{QString::fromLatin1(key), d, "\"" + d.toIso() + "\""}; };
    const QList<Nested<ContactLinkItem>> links = {std::nullopt, contactLink(QStringLiteral("on call"))};
    RecoveryCodeItem code;
    code.id = QStringLiteral("rc-1");
    code.isValid = true;
    const QList<Nested<RecoveryCodeItem>> codes = {code};
    return {
        text("BirthdayDateTimeString"),
        text("Blade"),
        text("BladeDetails"),
        text("Cell"),
        text("Company"),
        text("ContactDomain"),
        integer("CPUCoreCount", 16),
        text("CustomerNumberLabel"),
        date("DisposedDate", *DateTime::fromFields(2024, 5, 1, 10, 0, 0, 0, true)),
        text("Domain"),
        text("Drives"),
        text("Email"),
        date("Expiration", *DateTime::fromFields(2027, 1, 2, 3, 4, 5, 600007, false)),
        text("Fax"),
        text("FirstName"),
        text("Hardware"),
        text("IP"),
        SetterRow{"IsVirtualMachine", true, "true"},
        text("Keywords"),
        text("LastName"),
        integer("LogicalCPUCount", 32),
        text("MAC"),
        text("Manufacturer"),
        text("Memory"),
        text("MiddleName"),
        text("ModelInformation"),
        text("Monitors"),
        SetterRow{"OtherContactLinkList", links,
                  R"([null,{"ContactLinkID":null,"ContactLinkCustom":"Grace","Description":"on call","Id":null}])"},
        SetterRow{"OTPRecoveryCodes", codes, R"([{"Code":null,"Id":"rc-1","IsValid":true,"SafeCode":null}])"},
        text("Prefix"),
        text("Site"),
        text("Skype"),
        integer("SocketCount", 2),
        text("SocketType"),
        text("TeamLinkCustom"),
        text("Title"),
        text("VirtualMachineName"),
        text("VirtualMachineType"),
        date("Warranty", *DateTime::fromFields(2026, 12, 31, 23, 59, 59, 999000, true)),
        text("Website"),
        text("WorkPhone"),
        text("ZipCode"),
    };
}

template <typename R>
QStringList keysOf(std::span<const FieldSetter<R>> setters)
{
    QStringList keys;
    for (const FieldSetter<R>& setter : setters)
        keys.append(QString::fromLatin1(setter.key.data(), qsizetype(setter.key.size())));
    return keys;
}

QStringList keysOf(const QList<SetterRow>& rows)
{
    QStringList keys;
    for (const SetterRow& row : rows)
        keys.append(row.key);
    return keys;
}

// A value of another kind than the row's.
FieldValue otherKind(const FieldValue& value)
{
    if (std::holds_alternative<bool>(value))
        return QStringLiteral("true");
    return true;
}

// Sets the row's value on an empty record: only its key holds a value, written as the row says;
// no value clears it again; a value of another kind leaves the record as it was.
template <typename R>
void checkSetter(const FieldSetter<R>* setter, const QString& key, const FieldValue& value, const QByteArray& written)
{
    QVERIFY(setter);
    R record;
    QVERIFY(setter->set(record, value));
    const QByteArray out = record.toJson();
    for (const auto& [member, text] : jsonMembers(out))
        QCOMPARE(text, member == key ? written : QByteArray("null"));

    const R before = record;
    QVERIFY(!setter->set(record, otherKind(value)));
    QCOMPARE(record, before);

    QVERIFY(setter->set(record, std::monostate()));
    QCOMPARE(record, R());
}

} // namespace

class TestEntrySetters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tables hold the editor's fields, in the records' field order, and no other.
    void tablesHoldTheEditorsFields()
    {
        QCOMPARE(keysOf(rdpEditorEntrySetters()), keysOf(entryRows()));
        QCOMPARE(keysOf(rdpEditorMetaInformationSetters()), keysOf(metaRows()));
        QVERIFY(!rdpEditorEntrySetter("Password"));
        QVERIFY(!rdpEditorEntrySetter("rdp"));
        QVERIFY(!rdpEditorMetaInformationSetter("Notes"));
        QVERIFY(!rdpEditorMetaInformationSetter("MetaInformation"));
    }

    void setters_data()
    {
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<FieldValue>("value");
        QTest::addColumn<QByteArray>("written");
        for (const SetterRow& row : entryRows())
            QTest::addRow("entry %s", qPrintable(row.key)) << true << row.key << row.value << row.written;
        for (const SetterRow& row : metaRows())
            QTest::addRow("metadata %s", qPrintable(row.key)) << false << row.key << row.value << row.written;
    }
    void setters()
    {
        QFETCH(bool, entry);
        QFETCH(QString, key);
        QFETCH(FieldValue, value);
        QFETCH(QByteArray, written);
        const std::string name = key.toStdString();
        if (entry)
            checkSetter<Connection>(rdpEditorEntrySetter(name), key, value, written);
        else
            checkSetter<ConnectionMetaInformation>(rdpEditorMetaInformationSetter(name), key, value, written);
    }

    // An option's code that its enumeration does not have, and a code given to a field that is no
    // enumeration, change nothing; a value replaces the one before.
    void codesAndReplacement()
    {
        Connection entry;
        QVERIFY(rdpEditorEntrySetter("AuthentificationLevel")->set(entry, EnumCode{3}));
        QVERIFY(!rdpEditorEntrySetter("AuthentificationLevel")->set(entry, EnumCode{4}));
        QVERIFY(!rdpEditorEntrySetter("SortPriority")->set(entry, EnumCode{1}));
        QVERIFY(!rdpEditorEntrySetter("AutomaticallyCloseInterval")->set(entry, std::int64_t(5)));
        QCOMPARE(entry.authentificationLevel(), std::optional(AuthentificationLevel::Default));
        QVERIFY(!entry.sortPriority());
        QVERIFY(rdpEditorEntrySetter("Name")->set(entry, QStringLiteral("first")));
        QVERIFY(rdpEditorEntrySetter("Name")->set(entry, QStringLiteral("second")));
        QCOMPARE(entry.name(), std::optional<QString>(QStringLiteral("second")));
    }

    // The record keeps its own copy: changing the caller's record, list or value afterwards
    // leaves the entry as it was set.
    void settersKeepNoCallersObject()
    {
        ConnectionMetaInformation meta = metaWithKeywords(QStringLiteral("before"));
        FieldValue value = Nested<ConnectionMetaInformation>(meta);
        Connection entry;
        QVERIFY(rdpEditorEntrySetter("MetaInformation")->set(entry, value));
        meta.setKeywords(QStringLiteral("after"));
        std::get<Nested<ConnectionMetaInformation>>(value)->setKeywords(QStringLiteral("after"));
        QCOMPARE(entry.metaInformation()->keywords(), std::optional<QString>(QStringLiteral("before")));

        QList<Nested<ContactLinkItem>> links = {contactLink(QStringLiteral("before"))};
        FieldValue list = links;
        ConnectionMetaInformation target;
        QVERIFY(rdpEditorMetaInformationSetter("OtherContactLinkList")->set(target, list));
        links.first()->description = QStringLiteral("after");
        std::get<QList<Nested<ContactLinkItem>>>(list).first()->description = QStringLiteral("after");
        QCOMPARE(target.otherContactLinkList()->first()->description, std::optional<QString>(QStringLiteral("before")));
    }

    // Before the fields are written, the entry gets empty RDP, metadata and recording records
    // where it has none; those it has keep what they hold.
    void prepareGivesMissingRecords()
    {
        Connection empty;
        prepareRdpEditorRecords(empty);
        QCOMPARE(*empty.rdp(), RDPConnection());
        QCOMPARE(*empty.metaInformation(), ConnectionMetaInformation());
        QCOMPARE(*empty.recording(), RecordingConnection());

        Connection filled;
        filled.setMetaInformation(metaWithKeywords(QStringLiteral("kept")));
        filled.setRdp(withCid<RDPConnection>(QStringLiteral("rdp-kept")));
        prepareRdpEditorRecords(filled);
        QCOMPARE(filled.metaInformation()->keywords(), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(filled.rdp()->cid, std::optional<QString>(QStringLiteral("rdp-kept")));
        QVERIFY(filled.recording());

        // The metadata's fields are then written into the entry's own record.
        QVERIFY(rdpEditorMetaInformationSetter("Keywords")->set(*filled.editMetaInformation(), QStringLiteral("new")));
        QCOMPARE(filled.metaInformation()->keywords(), std::optional<QString>(QStringLiteral("new")));
    }
};

KORVANE_TEST_MAIN(TestEntrySetters)
#include "tst_entrysetters.moc"
