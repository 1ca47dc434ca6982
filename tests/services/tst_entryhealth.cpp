#include "records/local/DecryptedEntry.h"
#include "core/JsonPath.h"
#include "services/diagnostics/TroubleShootService.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;

namespace {

const DateTime kNow = DateTime::fromUtcMicros(1700000000000000); // 2023-11-14T22:13:20Z
constexpr std::int64_t kHour = std::int64_t(3600) * 1000000;
constexpr std::int64_t kDay = 24 * kHour;

QString at(std::int64_t offsetMicros) { return DateTime::fromUtcMicros(kNow.toUtcMicros() + offsetMicros).toIsoString(); }

DecryptedEntry entryOf(ConnectionType kind, std::optional<std::int64_t> metaType = 0)
{
    DecryptedEntry e;
    e.id = "e";
    Connection c;
    c.setConnectionType(kind);
    e.connection = c;
    EntryMetaData meta;
    meta.type = metaType;
    meta.connectionType = enumCode(kind);
    meta.vaultVersion = 2;
    e.metadata = meta;
    return e;
}

Vault vaultOfVersion(std::int64_t version)
{
    Vault v;
    v.id = "v";
    v.version = version;
    return v;
}

Audit auditBy(std::optional<QString> created, std::optional<QString> modified)
{
    Audit a;
    a.createdBy = created;
    a.modifiedBy = modified;
    return a;
}

} // namespace

class TestEntryHealth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- derived rules ----

    void expiry()
    {
        DecryptedEntry software = entryOf(ConnectionType::DataEntry);
        DataEntryConnection data;
        data.softwareExpiration = at(-kDay);
        software.connection->setDataEntry(data);
        QVERIFY(software.isExpired(kNow));

        DecryptedEntry passport = entryOf(ConnectionType::DataEntry);
        DataEntryConnection later;
        later.passportExpiration = at(kDay);
        passport.connection->setDataEntry(later);
        QVERIFY(!passport.isExpired(kNow));

        DecryptedEntry status = entryOf(ConnectionType::Credential);
        status.connection->setStatus("{7B926104-9C7E-4c91-BDAC-DFCCC36B8D70}");
        QVERIFY(status.isExpired(kNow));
        QVERIFY(!DecryptedEntry().isExpired(kNow));
    }

    void expiring_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("expiring");
        QTest::addColumn<int>("days");
        QTest::newRow("twelve hours ago") << qint64(-12 * kHour) << true << true << 0;
        QTest::newRow("30 days 23 hours ahead") << qint64(30 * kDay + 23 * kHour) << false << true << 30;
        QTest::newRow("31 days ahead") << qint64(31 * kDay) << false << false << 31;
        QTest::newRow("5 days 12 hours ahead") << qint64(5 * kDay + 12 * kHour) << false << true << 6;
    }
    void expiring()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, expired);
        QFETCH(bool, expiring);
        QFETCH(int, days);
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        ConnectionMetaInformation meta;
        meta.setExpiration(DateTime::fromUtcMicros(kNow.toUtcMicros() + offset));
        e.connection->setMetaInformation(meta);
        QCOMPARE(e.isExpired(kNow), expired);
        QCOMPARE(e.isExpiring(kNow), expiring);
        QCOMPARE(e.expiringInDays(kNow), days);
    }

    void banner()
    {
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        e.connection->setStatus("{B299F468-BC24-43cb-9417-4FEDFC813E7C}");
        QVERIFY(!e.shouldShowBanner(kNow));
        e.connection->setStatus("");
        QVERIFY(!e.shouldShowBanner(kNow));
        e.connection->setStatus("{custom-status}");
        QVERIFY(e.shouldShowBanner(kNow));
        e.connection->setStatus(std::nullopt);
        EntryState broken;
        broken.isBroken = true;
        e.resolvedState = broken;
        QVERIFY(e.shouldShowBanner(kNow));
    }

    void pelmSupport_data()
    {
        QTest::addColumn<int>("credential");
        QTest::addColumn<bool>("newServer");
        QTest::addColumn<bool>("supported");
        QTest::newRow("access code, 2023.2.9.0") << int(enumCode(CredentialResolverConnectionType::AccessCode)) << true << true;
        QTest::newRow("access code, 2023.2.8.99") << int(enumCode(CredentialResolverConnectionType::AccessCode)) << false << false;
        QTest::newRow("api key") << int(enumCode(CredentialResolverConnectionType::ApiKey)) << true << false;
    }
    void pelmSupport()
    {
        QFETCH(int, credential);
        QFETCH(bool, newServer);
        QFETCH(bool, supported);
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        CredentialsConnection c;
        c.credentialType = credential;
        e.connection->setCredentials(c);
        QCOMPARE(e.isSupportedPelm(newServer), supported);
        QVERIFY(!entryOf(ConnectionType::Host).isSupportedPelm(true));
        QVERIFY(entryOf(ConnectionType::Host).isSession());
        QVERIFY(!entryOf(ConnectionType::Credential).isSession());
    }

    void checkoutAndLockOwnership()
    {
        EntryState state;
        state.isCheckedOut = true;
        QVERIFY(!state.isValidCheckout(kNow)); // no end date
        state.expirationDate = DateTime::fromUtcMicros(kNow.toUtcMicros() + kHour);
        QVERIFY(state.isValidCheckout(kNow));
        state.checkoutAudit = auditBy(QString("me"), std::nullopt);
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        e.resolvedState = state;
        QVERIFY(e.isCheckedOutByMe(QString("me")));
        state.checkoutAudit = auditBy(QString("me"), QString("other"));
        e.resolvedState = state;
        QVERIFY(!e.isCheckedOutByMe(QString("me")));
        QVERIFY(!e.isLockedByMe(QString("other")));
        QVERIFY(state.isLastUserCheckoutModifiedBy(QString("other")));
        QVERIFY(!state.isLastUserLockedModifiedBy(QString("other")));
        // Every key is written, absent ones as null.
        QCOMPARE(QJsonDocument::fromJson(EntryState().toJson()).object().size(), 13);
        QVERIFY(!EntryState::fromJson(R"({"expirationDate": "soon"})").ok());
    }

    void restrictedAndClone()
    {
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        QVERIFY(!e.isRestrictedEntry());
        EntryPermission p;
        e.aggregatedUserPermissions = p;
        QVERIFY(!e.isRestrictedEntry()); // absent viewEntries does not restrict
        p.viewEntries = false;
        e.aggregatedUserPermissions = p;
        QVERIFY(e.isRestrictedEntry());
        e.sensitiveKey = "s";
        e.connection->setName("original");
        DecryptedEntry copy = e.clone();
        copy.connection->setName("changed");
        QCOMPARE(*e.connection->name(), QString("original"));
        QVERIFY(!copy.sensitiveKey);
        QCOMPARE(DecryptedEntry::labelKeyOf(26), QString("ConnectionType.Credential"));
    }

    // ---- troubleshooting ----

    void basicChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("metaType");
        QTest::addColumn<int>("vaultVersion");
        QTest::addColumn<qint64>("flags");
        QTest::newRow("shortcut is not checked") << int(ConnectionType::Shortcut) << 2 << 2 << qint64(0);
        QTest::newRow("group of type 0") << int(ConnectionType::Group) << 0 << 2 << qint64(0x8);
        QTest::newRow("credential of type 1") << int(ConnectionType::Credential) << 1 << 2 << qint64(0x8);
        QTest::newRow("credential of type 0") << int(ConnectionType::Credential) << 0 << 2 << qint64(0);
        QTest::newRow("group of type 1") << int(ConnectionType::Group) << 1 << 2 << qint64(0);
    }
    void basicChecks()
    {
        QFETCH(int, kind);
        QFETCH(int, metaType);
        QFETCH(int, vaultVersion);
        QFETCH(qint64, flags);
        DecryptedEntry e = entryOf(ConnectionType(kind), metaType);
        TroubleShootService::basicTroubleShoot(e, nullptr, vaultOfVersion(vaultVersion));
        QCOMPARE(e.unhealthyFlags.value_or(0), flags);
    }

    void versionAndKindBits()
    {
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        e.metadata->vaultVersion.reset(); // counts as 1
        e.metadata->connectionType = 999;
        TroubleShootService::basicTroubleShoot(e, nullptr, vaultOfVersion(2));
        QCOMPARE(*e.unhealthyFlags, 0x2 | 0x4);
        DecryptedEntry old = entryOf(ConnectionType::Credential);
        old.metadata->vaultVersion = 1;
        TroubleShootService::basicTroubleShoot(old, nullptr, vaultOfVersion(1));
        QCOMPARE(old.unhealthyFlags.value_or(0), 0);
    }

    void undecryptableEntryGetsNoMoreBits()
    {
        DecryptedEntry e = entryOf(ConnectionType::Credential, 5);
        e.unhealthyFlags = 1;
        TroubleShootService::basicTroubleShoot(e, nullptr, vaultOfVersion(2));
        QCOMPARE(*e.unhealthyFlags, 1);
        DecryptedEntry noPayload;
        TroubleShootService::basicTroubleShoot(noPayload, nullptr, vaultOfVersion(2));
        QCOMPARE(*noPayload.unhealthyFlags, 1);
    }

    void vaultRootClearsItsBits()
    {
        DecryptedEntry root = entryOf(ConnectionType::Root, 4);
        root.metadata->vaultVersion = 1;
        root.unhealthyFlags = 0x4;
        TroubleShootService::basicTroubleShoot(root, nullptr, vaultOfVersion(2));
        QCOMPARE(*root.unhealthyFlags, 0);
        root.metadata->parentId = "missing";
        const QList<DecryptedEntry> others = {entryOf(ConnectionType::Group, 1)};
        TroubleShootService::basicTroubleShoot(root, &others, vaultOfVersion(2));
        QCOMPARE(*root.unhealthyFlags, 0x10);
    }

    void findingsInPriorityOrder()
    {
        DecryptedEntry e;
        e.unhealthyFlags = 0x40 | 0x10 | 0x4;
        QCOMPARE(TroubleShootService::getEntryTroubleshootAnalysisCount(e), 3);
        const auto messages = TroubleShootService::getEntryTroubleshootAnalysisMessages(e);
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].messageKey, QString("TheEntryPasswordKeyOrSensitiveKeyIsInvalid"));
        QCOMPARE(messages[1].messageKey, QString("TheParentEntryIsNotFound"));
        QCOMPARE(messages[2].messageKey, QString("TheEntryConnectionTypeIsNotSet"));
        QCOMPARE(TroubleShootService::priorityColor(messages[0].priority), QRgb(0xFFF44336));
        QVERIFY(TroubleShootService::getEntryTroubleshootAnalysisMessages(DecryptedEntry()).isEmpty());
    }

    void advancedChecks_data()
    {
        QTest::addColumn<bool>("passwordThrows");
        QTest::addColumn<bool>("sensitiveThrows");
        QTest::addColumn<bool>("sensitiveOpens");
        QTest::addColumn<qint64>("flags");
        QTest::newRow("all open") << false << false << true << qint64(0);
        QTest::newRow("password resolution throws") << true << false << true << qint64(0);
        QTest::newRow("sensitive resolution throws") << false << true << true << qint64(0x40);
        QTest::newRow("sensitive does not open") << false << false << false << qint64(0x40);
    }
    void advancedChecks()
    {
        QFETCH(bool, passwordThrows);
        QFETCH(bool, sensitiveThrows);
        QFETCH(bool, sensitiveOpens);
        QFETCH(qint64, flags);
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        e.metadata->passwordKey = "pk";
        e.metadata->sensitiveKey = "sk";
        e.connection = *Connection::fromJson(
            R"({"ConnectionType": 26, "Credentials": {"SafePassword": "pw-secret", "PasswordList": [{"SafePassword": ""}]},
                "MetaInformation": {"SafeCustomField1ValueSensitive": "sensitive-secret"}})");
        QStringList asked;
        TroubleShootService::AdvancedHooks hooks;
        hooks.passwordPaths = {"$.Credentials.SafePassword", "$.Credentials.PasswordList[*].SafePassword"};
        hooks.sensitivePaths = {"MetaInformation.SafeCustomField1ValueSensitive"};
        hooks.resolvePassword = [&](QString, DecryptedEntry, QString value) -> QCoro::Task<Result<std::optional<QString>>> {
            asked.append(value);
            const bool sensitive = value.startsWith("sensitive");
            if ((sensitive && sensitiveThrows) || (!sensitive && passwordThrows))
                co_return Error{QStringLiteral("resolution failed")};
            if (sensitive && !sensitiveOpens)
                co_return std::optional<QString>();
            co_return std::optional<QString>(QStringLiteral("opened"));
        };
        QCoro::waitFor(TroubleShootService::advanceTroubleshoot(e, vaultOfVersion(2), hooks, false));
        QCOMPARE(e.unhealthyFlags.value_or(0), flags);
        // Empty values are cleaned away before the paths are read.
        QCOMPARE(asked, QStringList({"pw-secret", "sensitive-secret"}));
    }

    void missingKeyStopsTheAdvancedCheck()
    {
        DecryptedEntry e = entryOf(ConnectionType::Credential);
        e.metadata->passwordKey = "pk";
        int requested = 0;
        int resolved = 0;
        TroubleShootService::AdvancedHooks hooks;
        hooks.requestMissingKeys = [&](DecryptedEntry&, const QString&) { ++requested; };
        hooks.resolvePassword = [&](QString, DecryptedEntry, QString) -> QCoro::Task<Result<std::optional<QString>>> {
            ++resolved;
            co_return std::optional<QString>();
        };
        hooks.passwordPaths = {"$.ID"};
        QCoro::waitFor(TroubleShootService::advanceTroubleshoot(e, vaultOfVersion(2), hooks));
        QCOMPARE(*e.unhealthyFlags, 0x20);
        QCOMPARE(requested, 1);
        QCOMPARE(resolved, 0);
        DecryptedEntry shortcut = entryOf(ConnectionType::Shortcut, 2);
        QCoro::waitFor(TroubleShootService::advanceTroubleshoot(shortcut, vaultOfVersion(2), hooks));
        QVERIFY(!shortcut.unhealthyFlags);
    }

    void jsonPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("member") << "$.a.b" << QStringList({"1"});
        QTest::newRow("wildcard") << "$.list[*].v" << QStringList({"x", "y"});
        QTest::newRow("nested wildcards") << "$.list[*].codes[*]" << QStringList({"c1", "c2"});
        QTest::newRow("bracket name and index") << "$['a']['b']" << QStringList({"1"});
        QTest::newRow("index") << "$.list[1].v" << QStringList({"y"});
        QTest::newRow("missing") << "$.nothing.here" << QStringList();
    }
    void jsonPaths()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, found);
        const QJsonValue doc = QJsonDocument::fromJson(
            R"({"a": {"b": "1"}, "list": [{"v": "x", "codes": ["c1"]}, {"v": "y", "codes": ["c2"]}]})").object();
        auto compiled = JsonPath::compile(path);
        QVERIFY(compiled.ok());
        QStringList values;
        for (const QJsonValue& v : compiled->evaluate(doc))
            values.append(v.toString());
        QCOMPARE(values, found);
        QVERIFY(!JsonPath::compile("a.b").ok());
        QVERIFY(!JsonPath::compile("$.a[?(@.x)]").ok());
    }
};

KORVANE_TEST_MAIN(TestEntryHealth)
#include "tst_entryhealth.moc"
