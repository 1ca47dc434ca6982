#pragma once
#include <QString>
#include <QStringList>

namespace korvane::StringHelper {

/// Fills the numbered placeholders "{0}", "{1}", ... in order: every "{i}" becomes values[i].
/// Placeholders without a value stay as they are.
QString format(QString text, const QStringList& values);

} // namespace korvane::StringHelper
