#pragma once
// The record fixtures of tests/fixtures/records: whole files, and the golden key orders.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvane::test {

/// The file `name` of tests/fixtures/records, without surrounding white space; a missing file
/// stops the run.
QByteArray recordFixture(const QString& name);

/// The keys of `<stem>_keys.txt`: one JSON key per line in the order a writer puts them; lines
/// starting with '#' are comments.
QStringList goldenKeys(const QString& stem);

/// The text of an object holding `keys` in order, every one null: what a writer gives for a
/// record with nothing set.
QByteArray allNullObject(const QStringList& keys);

/// Moves the process into a zone away from UTC and off the whole hour, so that a local date
/// written back as UTC (or the reverse) shows.
void useZoneAwayFromUtc();

} // namespace korvane::test
