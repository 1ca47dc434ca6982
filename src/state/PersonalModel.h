#pragma once
// The Personal entries' refresh signal.
#include <QObject>

namespace korvane {

class PersonalModel : public QObject {
    Q_OBJECT
public:
    explicit PersonalModel(QObject* parent = nullptr) : QObject(parent) {}
    void refreshEntries() { Q_EMIT entriesRefresh(true); }
Q_SIGNALS:
    void entriesRefresh(bool value);
};

} // namespace korvane
