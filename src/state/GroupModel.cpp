#include "state/GroupModel.h"

#include "services/DataSource.h"
#include "state/ModelHelper.h"
#include "state/NameFilter.h"
#include <QPointer>
#include <algorithm>

namespace korvane {

using namespace records;

QCoro::Task<QList<Group>> GroupModel::getAll()
{
    QPointer<GroupModel> self(this);
    m_loading = true;
    QList<Group> fetched;
    fetched = co_await m_source.getGroups();
    if (!self)
        co_return fetched;
    QList<Group> groups;
    for (const Group& g : fetched)
        if (passesNameFilter(g.name, filterText, filterMode))
            groups.append(g);
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return ModelHelper::textLess(ModelHelper::foldedName(a.name.value_or(QString())),
                                     ModelHelper::foldedName(b.name.value_or(QString())));
    });
    m_groups = groups;
    m_loading = false;
    Q_EMIT changed();
    co_return groups;
}

} // namespace korvane
