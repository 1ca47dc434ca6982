#pragma once
// A JSON object kept in one file that several processes (main window, tray window) share.
// Every change is a read-modify-write under an inter-process lock, and the file is replaced
// atomically, so no write is lost and no reader sees half a file. A file that cannot be decoded
// or parsed is moved aside (never deleted), the call that met it fails, and the next call starts
// from an empty map. A file that keeps its map (Options::keepParsed) reads the disk again only
// when the file's stamp changed: every writer of ours replaces the file with a newer stamp, so
// a value another process wrote is still seen at once.
#include "core/Result.h"
#include "platform/AtomicFile.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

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

    struct Options {
        /// Keep the parsed map and parse again only when the file changed on disk.
        bool keepParsed = false;
        /// A larger file is set aside like a damaged one, unread (negative: no limit).
        qint64 maxBytes = -1;
    };

    JsonMapFile(QString path, Codec codec, QString label, Options options);
    JsonMapFile(QString path, Codec codec, QString label) : JsonMapFile(std::move(path), std::move(codec), std::move(label), Options{}) {}

    const QString& path() const { return m_path; }
    const Codec& codec() const { return m_codec; }
    bool exists() const;

    /// The map; an absent file is an empty map.
    Result<QJsonObject> load() const;

    /// Runs `change` on the current map under the lock; writes the map back when it returns true.
    /// A failure says why (the folder is read-only, the disk is full, the lock is held); the
    /// caller reports it.
    Result<void> update(const std::function<bool(QJsonObject&)>& change) const;

    /// How many times this instance (and its copies) parsed the file: tests see the kept map at work.
    int parseCount() const { return m_kept->parses; }

private:
    struct Kept {
        std::optional<AtomicFile::Stamp> stamp; // of the file the map was read from or written to
        QJsonObject map;
        int parses = 0;
    };

    Result<QJsonObject> loadUnlocked() const;
    void keep(const QJsonObject& map) const;
    Error setAside(const Error& why) const;

    QString m_path;
    Codec m_codec;
    QString m_label;
    Options m_options;
    std::shared_ptr<Kept> m_kept = std::make_shared<Kept>();
};

} // namespace korvane
