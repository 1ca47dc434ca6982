#pragma once
// The one text comparison of every search over entries and records: the record searches (which
// compare each property's text form) and the lists' filters agree because both come here.
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace korvane {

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

private:
    QString m_needle;
    std::string m_asciiNeedle; // the lower-cased query when it is plain ASCII
    bool m_asciiQuery = true;
};

/// The comparison of one value with one query (see TextQuery).
inline bool textMatches(QStringView value, const QString& query) { return TextQuery(query).matches(value); }

/// Lower-cased, then decomposed with the combining marks dropped ("Élan" gives "elan").
QString foldDiacritics(QStringView text);

} // namespace korvane
