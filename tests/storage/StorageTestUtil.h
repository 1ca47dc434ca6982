#pragma once
// Small helpers shared by the storage tests: fixture files, raw SQLite access, the log.
#include "core/AppPaths.h"
#include "storage/LogHelper.h"
#include "storage/db/SqlDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

namespace korvane::test {

/// The failure text of a result, empty when it succeeded (QVERIFY2 evaluates its message always).
template <typename T>
QByteArray why(const Result<T>& r)
{
    return r.ok() ? QByteArray() : r.error().message.toUtf8();
}

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(KORVANE_TEST_FIXTURES "/storage/") + name;
}

/// Copies a fixture to `target` (writable); false when it failed.
inline bool copyFixture(const QString& name, const QString& target)
{
    QFile::remove(target);
    if (!QFile::copy(fixturePath(name), target))
        return false;
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

inline QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

inline QString logText() { return LogHelper::getContentOfLogFile().value_or(QString()); }

inline int countInLog(const QString& text) { return int(logText().count(text)); }

/// A raw connection to any SQLite file, for preparing and inspecting files in tests.
inline std::shared_ptr<SqlDatabase> rawDb(const QString& path)
{
    auto db = SqlDatabase::open(path);
    if (!db.ok())
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db.error().message));
    return std::move(db).value();
}

inline QStringList columnsOf(const QString& path, const QString& table)
{
    return rawDb(path)->columnNames(table).valueOr({});
}

} // namespace korvane::test
