// Favourites: a folder's entry ids, kept as one text joined by ";", and an entry's summary.
#include "records/server/Favourites.h"

#include <QStringList>

namespace korvane::records {

QStringList FavoriteFolder::entryIds() const
{
    if (!idList || idList->isEmpty())
        return {};
    return idList->split(QLatin1Char(';'));
}

void FavoriteFolder::setEntryIds(const QStringList& ids)
{
    idList = ids.join(QLatin1Char(';'));
}

Result<FavoriteItemPayload> FavoriteItemPayload::fromEntryJson(QByteArrayView entryJson)
{
    auto read = fromJson(entryJson);
    if (!read.ok())
        return read.error();
    FavoriteItemPayload summary = std::move(read).value();
    summary.extras = {};
    return summary;
}

} // namespace korvane::records
