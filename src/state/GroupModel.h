#pragma once
// The user groups, filtered by name.
#include "records/cloud/User.h"
#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvane {

class DataSource;

class GroupModel : public QObject {
    Q_OBJECT
public:
    explicit GroupModel(DataSource& source, QObject* parent = nullptr) : QObject(parent), m_source(source) {}
    QCoro::Task<QList<records::Group>> getAll();
    const QList<records::Group>& groups() const { return m_groups; }
    bool isLoading() const { return m_loading; }
    QString filterText;
    QString filterMode = QStringLiteral("Contains");

Q_SIGNALS:
    void changed();

private:
    DataSource& m_source;
    QList<records::Group> m_groups;
    bool m_loading = false;
};

} // namespace korvane
