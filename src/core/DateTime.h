#pragma once
// A point in time to the microsecond that remembers whether it is UTC or local time.
// QDateTime keeps milliseconds only, and the services send microseconds that must come back
// unchanged. A UTC value holds its instant; a local value holds its wall-clock reading, so
// reading and writing a local text is exact arithmetic and never depends on the time zone.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

class DateTime {
public:
    /// The years a DateTime may name: every instant of them, moved by a zone offset or to local
    /// time, fits the 64-bit count of microseconds. Readers refuse dates outside them.
    static constexpr int kMinYear = -290307;
    static constexpr int kMaxYear = 294246;

    /// 1970-01-01T00:00:00Z.
    DateTime() = default;

    static DateTime fromUtcMicros(std::int64_t micros) { return DateTime(micros, true); }
    /// A local time given by its wall-clock reading (microseconds counted as if it were UTC).
    static DateTime fromLocalWallMicros(std::int64_t wallMicros) { return DateTime(wallMicros, false); }
    /// The given instant, expressed in local time.
    static DateTime localFromUtcMicros(std::int64_t micros);
    /// Nothing when a field is out of its range (month 13, 30 February, second 60, a year
    /// outside kMinYear..kMaxYear).
    static std::optional<DateTime> fromFields(int year, int month, int day, int hour, int minute, int second,
                                              int microsecond, bool utc);

    /// ISO-8601: a date, or a date and a time separated by "T" or a blank; seconds and a fraction
    /// optional; "Z" or a numeric offset optional. With a zone the result is UTC at that instant,
    /// without one it is local time. Digits of the fraction past the sixth are dropped. A date
    /// whose year (after the offset) is outside kMinYear..kMaxYear is refused.
    static std::optional<DateTime> parseIso(std::string_view text);
    static std::optional<DateTime> parseIso(QStringView text);

    /// The servers' .NET dates carry seven digits of fraction: a fraction longer than six digits
    /// is cut to its first five before the text is parsed. The empty text gives no date (nullopt
    /// inside a valid result); a text that is no date gives an empty outer optional.
    static std::optional<std::optional<DateTime>> parseDotNet(QStringView text);

    bool isUtc() const { return m_utc; }
    /// The instant, in microseconds since the epoch (UTC). Local values go through the time zone.
    std::int64_t toUtcMicros() const;
    /// For a UTC value its instant; for a local value its wall-clock reading.
    std::int64_t wallMicros() const { return m_wall; }
    DateTime toUtc() const { return fromUtcMicros(toUtcMicros()); }
    DateTime toLocal() const { return m_utc ? localFromUtcMicros(m_wall) : *this; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int microsecond() const;

    /// "2024-01-02T03:04:05.006", then three more digits when the microseconds are not zero,
    /// then "Z" for a UTC value. Years outside 0..9999 carry a sign and six digits.
    QByteArray toIso() const;
    void appendIso(QByteArray& out) const;
    /// Same as toIso() with a blank in place of the "T".
    QByteArray toSpaced() const;
    QString toIsoString() const { return QString::fromLatin1(toIso()); }

    /// To the millisecond, for Qt APIs.
    QDateTime toQDateTime() const;
    /// Nothing for an invalid value or one outside kMinYear..kMaxYear.
    static std::optional<DateTime> fromQDateTime(const QDateTime& value);

    /// Equal when both are UTC or both local and they name the same reading.
    bool operator==(const DateTime& other) const = default;
    bool isBefore(const DateTime& other) const { return toUtcMicros() < other.toUtcMicros(); }

    /// Writes the text form into buffer (at least 40 bytes); answers the length.
    int format(char* buffer, char separator) const;

private:
    DateTime(std::int64_t wall, bool utc) : m_wall(wall), m_utc(utc) {}

    std::int64_t m_wall = 0;
    bool m_utc = true;
};

} // namespace korvane
