#include "state/ModelHelper.h"

#include "core/TextSearch.h"
#include "storage/objectstore/ObjectStore.h"

namespace korvane::ModelHelper {

// The records' searches compare through the same TextQuery, so a list filter and an entry's
// property search agree on every text.
bool searchInProperty(const QString& value, const QString& query) { return TextQuery(query).matches(value); }

QString foldedName(const QString& name) { return foldForSearch(name); }

} // namespace korvane::ModelHelper
