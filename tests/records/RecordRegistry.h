#pragma once
// Every readable cloud record by name, so that data-driven tests can read and write any of them,
// and what the record tests share: the fixture tables and a cached record's trip through its
// stored form.
#include "records/cloud/AccessRequest.h"
#include "records/cloud/Attachment.h"
#include "records/cloud/Entry.h"
#include "records/cloud/Message.h"
#include "records/cloud/PasswordTemplate.h"
#include "records/cloud/SignIn.h"
#include "records/cloud/SystemSettings.h"
#include "records/cloud/Vault.h"
#include "records/server/Dashboard.h"
#include "support/RecordFixtures.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <QTest>
#include <functional>

namespace korvane::test {

/// Reads a JSON text as the record and writes it back (or the reading's failure).
using RoundTrip = std::function<Result<QByteArray>(const QByteArray&)>;

template <typename R>
Result<QByteArray> roundTrip(const QByteArray& json)
{
    auto read = R::fromJson(json);
    if (!read.ok())
        return read.error();
    return read.value().toJson();
}

/// Whether a record that holds nothing writes exactly `keys`, each null, in order, however it
/// came to be empty (built, read from {}, read from every key null): the empty text when it does,
/// else what it wrote instead.
template <typename R>
QString emptyWritesMismatch(const QStringList& keys)
{
    const QByteArray expected = nullObject(keys);
    const std::pair<const char*, Result<QByteArray>> writes[] = {
        {"built", Result<QByteArray>(R().toJson())}, {"read from {}", roundTrip<R>("{}")}, {"read from nulls", roundTrip<R>(expected)}};
    for (const auto& [how, written] : writes) {
        if (!written.ok())
            return QString::fromLatin1(how) + QStringLiteral(": ") + written.error().message;
        if (written.value() != expected)
            return QString::fromLatin1(how) + QStringLiteral(": ") + QString::fromUtf8(written.value());
    }
    return QString();
}

#define KORVANE_READABLE_RECORDS(X)                                                                \
    X(Audit) X(VaultPermission) X(VaultPermissionRole) X(VaultPermissions) X(VaultRole)            \
    X(ExpireBool) X(EntryTemporaryPermission) X(EntryPermission) X(EntryPermissionRole)            \
    X(EntryPermissions) X(EntryRole) X(SystemPermission) X(SystemPermissions) X(EntryMetaData)     \
    X(Entry) X(PersonalVaultEntry) X(AttachmentMetaData) X(Attachment) X(HandbookPage)             \
    X(DeletedEntry) X(PortableEntry) X(BrokenEntryMetadata) X(Message) X(LogIpAddress) X(Log)      \
    X(UserDashboardMetaData) X(UserDashboard) X(DashboardWidgetVaultLayout) X(SharedSetting)       \
    X(UserSettings) X(Group) X(User) X(AuthenticatedUser) X(UserInvitationResponse) X(Invitation)  \
    X(PAMVaultConfigurations) X(Vault) X(TemporaryAccessRequest) X(TemporaryAccessStatusHistory)   \
    X(ApprovalRequest) X(VaultAccessRequest) X(KorvaneSettings) X(OfflineSettings)                 \
    X(NetworkFilter) X(SystemSettings) X(PasswordTemplate) X(AuthenticationResult)                 \
    X(ServerConfigurations) X(BrimvaleAccess)

inline const QHash<QString, RoundTrip>& roundTrips()
{
#define KORVANE_ROUND_TRIP_ENTRY_(R) {QStringLiteral(#R), &roundTrip<records::R>},
    static const QHash<QString, RoundTrip> registry = {KORVANE_READABLE_RECORDS(KORVANE_ROUND_TRIP_ENTRY_)};
#undef KORVANE_ROUND_TRIP_ENTRY_
    return registry;
}

/// The rows of a fixture table under tests/fixtures/records: a record's name, a tab, its text
/// ("#" lines are comments).
inline QList<QPair<QString, QByteArray>> fixtureRows(const QString& file)
{
    QFile f(QStringLiteral(KORVANE_TEST_FIXTURES "/records/") + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file));
    QList<QPair<QString, QByteArray>> rows;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        rows.append({QString::fromUtf8(line.left(tab)), line.mid(tab + 1)});
    }
    return rows;
}

/// The text of `record`'s row in a fixture table.
inline QByteArray fixtureText(const QString& file, const QString& record)
{
    for (const auto& [name, text] : fixtureRows(file))
        if (name == record)
            return text;
    qFatal("no fixture for %s in %s", qPrintable(record), qPrintable(file));
}

/// The rows of a round-trip test, columns "record" and "json", one per line of the fixture table;
/// a record of `registry` without one fails the test.
inline void addRoundTripRows(const QString& file, const QHash<QString, RoundTrip>& registry)
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QSet<QString> covered;
    for (const auto& [record, json] : fixtureRows(file)) {
        QTest::newRow(qPrintable(record)) << record << json;
        covered.insert(record);
    }
    for (auto it = registry.cbegin(); it != registry.cend(); ++it)
        QVERIFY2(covered.contains(it.key()), qPrintable(it.key() + QLatin1String(" has no round-trip fixture")));
}

/// The record's JSON after reading `json` with `registry`'s reader for `record`, or "FAILED: "
/// and the reading's message.
inline QByteArray rewriteWith(const QHash<QString, RoundTrip>& registry, const QString& record, const QByteArray& json)
{
    const auto result = registry.value(record)(json);
    return result.ok() ? result.value() : QByteArray("FAILED: ") + result.error().message.toUtf8();
}

/// `json` read as R; a failed reading stops the run with its message.
template <typename R>
R readOrStop(const QByteArray& json)
{
    auto r = R::fromJson(json);
    if (!r.ok())
        qFatal("%s", qPrintable(r.error().message));
    return std::move(r).value();
}

/// A cached record written to its stored form and read back.
template <typename R>
R throughStore(const R& record)
{
    auto back = R::fromStored(record.toStored());
    if (!back.ok())
        qFatal("%s", qPrintable(back.error().message));
    return std::move(back).value();
}

} // namespace korvane::test
