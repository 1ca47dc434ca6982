#pragma once
// The one text comparison of every search over entries and records: the record searches (which
// compare each property's text form) and the lists' filters agree because both come here.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

/// A set of ASCII characters, for telling cheaply that a text made only of them cannot contain a
/// query.
class AsciiSet {
public:
    constexpr AsciiSet() = default;
    constexpr explicit AsciiSet(std::string_view chars)
    {
        for (const char c : chars)
            add(c);
    }
    constexpr void add(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u < 64)
            m_low |= std::uint64_t(1) << u;
        else if (u < 128)
            m_high |= std::uint64_t(1) << (u - 64);
    }
    /// Every character of `other` is in this set.
    constexpr bool covers(const AsciiSet& other) const { return (other.m_low & ~m_low) == 0 && (other.m_high & ~m_high) == 0; }

private:
    std::uint64_t m_low = 0;
    std::uint64_t m_high = 0;
};

/// A search text prepared once for many comparisons. A value matches when its lower-cased form
/// contains the lower-cased query, or else when that lower-cased form with its diacritics folded
/// out contains it. The query is taken as typed: it is neither trimmed nor folded, so a query
/// with a diacritic matches only values that have it. The empty query matches every value.
class TextQuery {
public:
    explicit TextQuery(const QString& typed);

    bool isEmpty() const { return m_needle.isEmpty(); }
    /// The query lower-cased, as the comparison uses it.
    const QString& lowered() const { return m_needle; }

    bool matches(QStringView value) const;
    /// A value known to be plain ASCII (the text forms of numbers and dates).
    bool matchesAscii(std::string_view value) const;
    /// Whether a value made only of these (lower-case) characters can match: the empty query, or
    /// a query made of them alone. Lets a search skip printing numbers and dates for a word.
    bool canMatchWithin(const AsciiSet& chars) const { return m_needle.isEmpty() || (m_asciiQuery && chars.covers(m_chars)); }

private:
    QString m_needle;
    std::string m_asciiNeedle; // the lower-cased query when it is plain ASCII
    AsciiSet m_chars;          // its characters
    bool m_asciiQuery = true;
};

/// The comparison of one value with one query (see TextQuery).
inline bool textMatches(QStringView value, const QString& query) { return TextQuery(query).matches(value); }

/// Lower-cased, then decomposed with the combining marks dropped ("Élan" gives "elan").
QString foldDiacritics(QStringView text);

} // namespace korvane
