#include "state/ReportsModel.h"

#include "services/DataSource.h"

namespace korvane {

using namespace records;

QCoro::Task<QList<DecryptedEntry>> ReportsModel::getPasswordAnalyserEntries(QString vaultId)
{
    co_return co_await m_sources.current().passwordAnalyserEntries(vaultId);
}

} // namespace korvane
