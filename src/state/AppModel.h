#pragma once
// The number-matching value of a push sign-in.
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppModel : public QObject {
    Q_OBJECT
public:
    explicit AppModel(QObject* parent = nullptr) : QObject(parent) {}
    const QString& numberMatchingValue() const { return m_value; }
    bool showResolvingLoader() const { return m_showResolvingLoader; }
    /// Stores the value; with the loader flag, stores it one second later and notifies; then notifies.
    QCoro::Task<void> setNumberMatchingValue(QString value, std::optional<bool> showResolvingLoader = {});

Q_SIGNALS:
    void changed();

private:
    QString m_value;
    bool m_showResolvingLoader = false;
};

} // namespace korvane
