#pragma once
// Reading what QJsonObject cannot show: the order of keys as a writer put them.
#include <QByteArray>
#include <QStringList>

namespace korvane::test {

/// The keys of the top-level object of `json`, in the order they are written (escapes left as
/// they are); nested objects' keys are skipped.
QStringList keysInOrder(const QByteArray& json);

} // namespace korvane::test
