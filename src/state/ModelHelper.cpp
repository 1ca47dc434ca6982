#include "state/ModelHelper.h"

#include "storage/objectstore/ObjectStore.h"

namespace korvane::ModelHelper {

bool searchInProperty(const QString& value, const QString& query)
{
    const QString needle = query.toLower();
    return value.toLower().contains(needle) || foldForSearch(value).contains(needle);
}

QString foldedName(const QString& name) { return foldForSearch(name); }

} // namespace korvane::ModelHelper
