#include "core/DateTime.h"

#include <QDate>
#include <QTime>

#include <limits>

namespace korvane {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

struct Fields {
    Civil date;
    int hour, minute, second, micro;
};

Fields split(std::int64_t wall)
{
    const std::int64_t days = floorDiv(wall, kMicrosPerDay);
    // The remainder itself: days * kMicrosPerDay overflows within a day of the lowest instant.
    std::int64_t rest = wall % kMicrosPerDay;
    if (rest < 0)
        rest += kMicrosPerDay;
    Fields f{civilFromDays(days), 0, 0, 0, 0};
    f.micro = int(rest % kMicrosPerSecond);
    rest /= kMicrosPerSecond;
    f.second = int(rest % 60);
    rest /= 60;
    f.minute = int(rest % 60);
    f.hour = int(rest / 60);
    return f;
}

constexpr std::int64_t join(std::int64_t year, int month, int day, int hour, int minute, int second, int micro)
{
    return daysFromCivil(year, month, day) * kMicrosPerDay
        + ((std::int64_t(hour) * 60 + minute) * 60 + second) * kMicrosPerSecond + micro;
}

// The first and the last microsecond of the years a DateTime may name, as wall readings.
constexpr std::int64_t kFirstWall = join(DateTime::kMinYear, 1, 1, 0, 0, 0, 0);
constexpr std::int64_t kLastWall = join(DateTime::kMaxYear, 12, 31, 23, 59, 59, 999999);
// A zone offset or the move to local time (under a day) never leaves the 64-bit count.
static_assert(kLastWall <= std::numeric_limits<std::int64_t>::max() - 2 * kMicrosPerDay);
static_assert(kFirstWall >= std::numeric_limits<std::int64_t>::min() + 2 * kMicrosPerDay);
// And the years just outside do not fit whole: the bounds are as wide as the type allows.
static_assert(daysFromCivil(std::int64_t(DateTime::kMaxYear) + 2, 1, 1)
              > std::numeric_limits<std::int64_t>::max() / kMicrosPerDay);
static_assert(daysFromCivil(std::int64_t(DateTime::kMinYear) - 1, 1, 1)
              < std::numeric_limits<std::int64_t>::min() / kMicrosPerDay);

// Our years count as ISO 8601 does (year 0 is 1 BC); QDate has no year 0 (-1 is 1 BC).
int toQtYear(std::int64_t year) { return int(year <= 0 ? year - 1 : year); }
std::int64_t fromQtYear(int year) { return year < 0 ? std::int64_t(year) + 1 : year; }

constexpr bool inRange(std::int64_t wall) { return wall >= kFirstWall && wall <= kLastWall; }

// Every field in its range; then join() cannot overflow.
bool validFields(std::int64_t year, int month, int day, int hour, int minute, int second, int micro)
{
    return year >= DateTime::kMinYear && year <= DateTime::kMaxYear && month >= 1 && month <= 12 && day >= 1
        && day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0
        && second <= 59 && micro >= 0 && micro <= 999999;
}

// A small cursor over the text for the ISO-8601 grammar.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    bool atEnd() const { return i >= s.size(); }
    char peek() const { return atEnd() ? '\0' : s[i]; }
    bool isDigit(std::size_t at) const { return at < s.size() && s[at] >= '0' && s[at] <= '9'; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++i;
        return true;
    }
    bool twoDigits(int& out)
    {
        if (!isDigit(i) || !isDigit(i + 1))
            return false;
        out = (s[i] - '0') * 10 + (s[i + 1] - '0');
        i += 2;
        return true;
    }
};

} // namespace

std::optional<DateTime> DateTime::fromFields(int year, int month, int day, int hour, int minute, int second,
                                             int microsecond, bool utc)
{
    if (!validFields(year, month, day, hour, minute, second, microsecond))
        return std::nullopt;
    return DateTime(join(year, month, day, hour, minute, second, microsecond), utc);
}

DateTime DateTime::localFromUtcMicros(std::int64_t micros)
{
    // Past the years a DateTime may name the zone's offset could carry the reading out of the
    // count: such an instant keeps its reading.
    if (micros < kFirstWall - kMicrosPerDay || micros > kLastWall + kMicrosPerDay)
        return DateTime(micros, false);
    const std::int64_t ms = floorDiv(micros, 1000);
    const int rest = int(micros - ms * 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    const QDate d = local.date();
    const QTime t = local.time();
    return DateTime(join(fromQtYear(d.year()), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                         t.msec() * 1000 + rest),
                    false);
}

std::int64_t DateTime::toUtcMicros() const
{
    if (m_utc)
        return m_wall;
    const Fields f = split(m_wall);
    const QDateTime local(QDate(toQtYear(f.date.year), f.date.month, f.date.day),
                          QTime(f.hour, f.minute, f.second, f.micro / 1000), Qt::LocalTime);
    return local.toMSecsSinceEpoch() * 1000 + f.micro % 1000;
}

int DateTime::year() const { return int(split(m_wall).date.year); }
int DateTime::month() const { return split(m_wall).date.month; }
int DateTime::day() const { return split(m_wall).date.day; }
int DateTime::hour() const { return split(m_wall).hour; }
int DateTime::minute() const { return split(m_wall).minute; }
int DateTime::second() const { return split(m_wall).second; }
int DateTime::microsecond() const { return split(m_wall).micro; }

std::optional<DateTime> DateTime::parseIso(std::string_view text)
{
    Cursor c{text};
    bool negative = false;
    const bool signedYear = c.peek() == '+' || c.peek() == '-';
    if (signedYear)
        negative = text[c.i++] == '-';
    std::size_t run = 0;
    while (c.isDigit(c.i + run))
        ++run;
    // "YYYY-MM-DD" or the compact "YYYYMMDD"; years of four to six digits.
    const bool compact = c.i + run >= text.size() || text[c.i + run] != '-';
    const std::size_t yearDigits = compact ? (run >= 8 ? run - 4 : 0) : run;
    if (yearDigits < 4 || yearDigits > 6)
        return std::nullopt;
    std::int64_t year = 0;
    for (std::size_t k = 0; k < yearDigits; ++k)
        year = year * 10 + (text[c.i + k] - '0');
    c.i += yearDigits;
    if (negative)
        year = -year;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0, micro = 0;
    c.take('-');
    if (!c.twoDigits(month))
        return std::nullopt;
    c.take('-');
    if (!c.twoDigits(day))
        return std::nullopt;
    bool utc = false;
    std::int64_t offsetMinutes = 0;
    if (!c.atEnd()) {
        if (c.peek() != 'T' && c.peek() != ' ')
            return std::nullopt;
        ++c.i;
        if (!c.twoDigits(hour))
            return std::nullopt;
        const auto minutesFollow = [&c] { return c.peek() == ':' ? c.isDigit(c.i + 1) : c.isDigit(c.i); };
        if (minutesFollow()) {
            c.take(':');
            if (!c.twoDigits(minute))
                return std::nullopt;
            if (minutesFollow()) {
                c.take(':');
                if (!c.twoDigits(second))
                    return std::nullopt;
                if ((c.peek() == '.' || c.peek() == ',') && c.isDigit(c.i + 1)) {
                    ++c.i;
                    int digits = 0;
                    while (c.isDigit(c.i)) {
                        if (digits < 6) {
                            micro = micro * 10 + (text[c.i] - '0');
                            ++digits;
                        }
                        ++c.i;
                    }
                    for (; digits < 6; ++digits)
                        micro *= 10;
                }
            }
        }
        if (!c.atEnd()) {
            c.take(' ');
            if (c.take('Z') || c.take('z')) {
                utc = true;
            } else if (c.peek() == '+' || c.peek() == '-') {
                const bool west = text[c.i++] == '-';
                int oh = 0, om = 0;
                if (!c.twoDigits(oh))
                    return std::nullopt;
                if (c.peek() == ':' ? c.isDigit(c.i + 1) : c.isDigit(c.i)) {
                    c.take(':');
                    if (!c.twoDigits(om))
                        return std::nullopt;
                }
                if (oh > 23 || om > 59)
                    return std::nullopt;
                utc = true;
                offsetMinutes = (west ? -1 : 1) * (oh * 60 + om);
            } else {
                return std::nullopt;
            }
            if (!c.atEnd())
                return std::nullopt;
        }
    }
    if (!validFields(year, month, day, hour, minute, second, micro))
        return std::nullopt;
    // The offset may carry the instant over the last (or first) year a DateTime may name.
    const std::int64_t wall = join(year, month, day, hour, minute, second, micro) - offsetMinutes * 60 * kMicrosPerSecond;
    if (!inRange(wall))
        return std::nullopt;
    return DateTime(wall, utc);
}

std::optional<DateTime> DateTime::parseIso(QStringView text)
{
    if (text.size() > 64)
        return std::nullopt;
    char buffer[64];
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t ch = text[k].unicode();
        if (ch > 0x7f)
            return std::nullopt;
        buffer[k] = char(ch);
    }
    return parseIso(std::string_view(buffer, std::size_t(text.size())));
}

std::optional<std::optional<DateTime>> DateTime::parseDotNet(QStringView text)
{
    if (text.isEmpty())
        return std::optional<DateTime>();
    QString cut = text.toString();
    const qsizetype dot = cut.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        qsizetype end = dot + 1;
        while (end < cut.size() && cut[end].isDigit() && cut[end].unicode() < 0x80)
            ++end;
        // Only the digits are cut: a zone that follows them stays, so the instant is kept.
        if (end - dot - 1 > 6)
            cut.remove(dot + 6, end - dot - 6);
    }
    const auto parsed = parseIso(QStringView(cut));
    if (!parsed)
        return std::nullopt;
    return std::optional<DateTime>(*parsed);
}

int DateTime::format(char* buffer, char separator) const
{
    const Fields f = split(m_wall);
    char* p = buffer;
    auto two = [&p](int v) {
        *p++ = char('0' + v / 10);
        *p++ = char('0' + v % 10);
    };
    auto digits = [&p](std::int64_t v, int count) {
        for (int k = count - 1; k >= 0; --k) {
            p[k] = char('0' + v % 10);
            v /= 10;
        }
        p += count;
    };
    const std::int64_t y = f.date.year;
    if (y >= 0 && y <= 9999) {
        digits(y, 4);
    } else {
        *p++ = y < 0 ? '-' : '+';
        digits(y < 0 ? -y : y, 6);
    }
    *p++ = '-';
    two(f.date.month);
    *p++ = '-';
    two(f.date.day);
    *p++ = separator;
    two(f.hour);
    *p++ = ':';
    two(f.minute);
    *p++ = ':';
    two(f.second);
    *p++ = '.';
    digits(f.micro / 1000, 3);
    if (f.micro % 1000 != 0)
        digits(f.micro % 1000, 3);
    if (m_utc)
        *p++ = 'Z';
    return int(p - buffer);
}

QByteArray DateTime::toIso() const
{
    char buffer[48];
    return QByteArray(buffer, format(buffer, 'T'));
}

void DateTime::appendIso(QByteArray& out) const
{
    char buffer[48];
    out.append(buffer, format(buffer, 'T'));
}

QByteArray DateTime::toSpaced() const
{
    char buffer[48];
    return QByteArray(buffer, format(buffer, ' '));
}

QDateTime DateTime::toQDateTime() const
{
    const std::int64_t ms = floorDiv(toUtcMicros(), 1000);
    return QDateTime::fromMSecsSinceEpoch(ms, m_utc ? Qt::UTC : Qt::LocalTime);
}

std::optional<DateTime> DateTime::fromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return std::nullopt;
    // QDateTime reaches millions of years: look at the milliseconds before making microseconds.
    const std::int64_t ms = value.toMSecsSinceEpoch();
    if (ms < kFirstWall / 1000 - 86400000 || ms > kLastWall / 1000 + 86400000)
        return std::nullopt;
    const std::int64_t micros = ms * 1000;
    const DateTime result = value.timeSpec() == Qt::LocalTime ? localFromUtcMicros(micros) : fromUtcMicros(micros);
    if (!inRange(result.m_wall))
        return std::nullopt;
    return result;
}

} // namespace korvane
