#pragma once
// Small named key-value boxes in the application support folder ("boxes/<name>.json"), each one
// JSON object read and written whole under the shared file lock, replaced atomically.
#include "core/Result.h"

#include <QJsonValue>
#include <QString>

namespace korvane {

class KeyValueBox {
public:
    /// The box `name` in `folder` (the application support folder when empty). A name that is
    /// no plain file name gives a box that refuses every call.
    explicit KeyValueBox(const QString& name, const QString& folder = {});

    QString path() const { return m_path; }
    /// The value under the key; Undefined when absent.
    Result<QJsonValue> get(const QString& key) const;
    Result<void> put(const QString& key, const QJsonValue& value) const;
    Result<void> remove(const QString& key) const;

private:
    QString m_path; // empty when the name was refused
    QString m_name;
};

} // namespace korvane
