#pragma once
// The text match of every record search, and the name orders the lists share.
#include <QString>

namespace korvane::ModelHelper {

/// True when the lower-cased value contains the lower-cased query, also after the value's
/// diacritics are removed (the query itself is not folded): core/TextSearch.h, which the record
/// searches use too.
bool searchInProperty(const QString& value, const QString& query);

/// Lower-cased, diacritics removed.
QString foldedName(const QString& name);
/// A strict order of texts by UTF-16 code units, a prefix first.
inline bool textLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

} // namespace korvane::ModelHelper
