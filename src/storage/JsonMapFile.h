#pragma once
// A JSON object kept in one file that several processes (main window, tray window) share.
// Every change is a read-modify-write under an inter-process lock, and the file is replaced
// atomically, so no write is lost and no reader sees half a file. A file that cannot be decoded
// or parsed is moved aside (never deleted), the call that met it fails, and the next call starts
// from an empty map.
#include "core/Result.h"

#include <QJsonObject>
#include <QString>
#include <functional>

namespace korvane {

class JsonMapFile {
public:
    /// Error codes of the calls.
    enum ErrorCode { Corrupt = 1, Unavailable = 2, Io = 3, Busy = 4 };

    /// Turns file bytes into JSON text and back (encryption, for the secure store).
    /// A decode error with code Corrupt marks the file unreadable; any other code leaves it alone.
    struct Codec {
        std::function<Result<QByteArray>(const QByteArray&)> decode;
        std::function<Result<QByteArray>(const QByteArray&)> encode;
    };
    static Codec plainCodec();

    JsonMapFile(QString path, Codec codec, QString label);

    const QString& path() const { return m_path; }
    const Codec& codec() const { return m_codec; }
    bool exists() const;

    /// The map; an absent file is an empty map.
    Result<QJsonObject> load() const;

    /// Runs `change` on the current map under the lock; writes the map back when it returns true.
    Result<void> update(const std::function<bool(QJsonObject&)>& change) const;

private:
    Result<QJsonObject> loadUnlocked() const;
    Error setAside(const Error& why) const;

    QString m_path;
    Codec m_codec;
    QString m_label;
};

} // namespace korvane
