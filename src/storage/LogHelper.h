#pragma once
// The program's one diagnostic log: a text file in the application support folder to which
// services append a record when they catch an error. No levels, no rotation; the settings
// pages show, open or delete it. Never pass a secret to it.
#include "core/Clock.h"

#include <QString>
#include <optional>

namespace korvane {

class LogHelper {
public:
    static QString getFileName(); // "logs__windows__.txt"
    static QString getLogFilePath();
    static bool logFileExist();

    /// Creates the file (and its folders) empty and owner-only when missing; narrows an existing
    /// file to its owner. Never fails.
    static bool createLogFile();

    /// Appends one record: " \n ----------------- \n <version>: <UTC time> | <message>".
    /// Records are appended, so overlapping writers (both windows) never lose one.
    static bool writeInLog(const QString& message);

    /// The file's whole text, or nothing when the file is missing (the caller shows
    /// "Cannot find the log file" under "lblError").
    static std::optional<QString> getContentOfLogFile();

    /// Deletes the file and creates it again empty; false when there was no file.
    static bool deleteLogFile();

    /// Opens the file with the desktop's default application; false when there is no file.
    static bool openLogFile();

    /// "2026-01-31 09:05:07.123456Z": milliseconds always, microseconds only when not zero.
    static QString formatTimestamp(std::int64_t microsSinceEpoch);

    /// Tests move the clock.
    static void setClock(Clock clock);
};

} // namespace korvane
