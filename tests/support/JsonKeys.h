#pragma once
// Reading what QJsonObject cannot show: the order of keys as a writer put them.
#include <QByteArray>
#include <QStringList>

namespace korvane::test {

/// The keys of the top-level object of `json`, in the order they are written (escapes left as
/// they are); nested objects' keys are skipped.
QStringList keysInOrder(const QByteArray& json);
/// The keys of every object `depth` levels deep (arrays count as a level), in the order written:
/// the events of a queue file are at depth 2, their parts at depth 3.
QStringList keysAtDepth(const QByteArray& json, int depth);

} // namespace korvane::test
