#pragma once
// The password-analyser entries of a vault, from the current source.
#include "records/local/DecryptedEntry.h"
#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvane {

class DataSources;

class ReportsModel : public QObject {
    Q_OBJECT
public:
    /// `sources`: the current source answers the report.
    explicit ReportsModel(DataSources& sources, QObject* parent = nullptr) : QObject(parent), m_sources(sources) {}
    QCoro::Task<QList<records::DecryptedEntry>> getPasswordAnalyserEntries(QString vaultId);

private:
    DataSources& m_sources;
};

} // namespace korvane
