#include "core/TextSearch.h"

#include <QVarLengthArray>
#include <array>

namespace korvane {

namespace {

inline char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c; }
inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; }

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Whether the lower-cased ASCII haystack contains the needle (already lower-cased).
template <typename Char>
bool asciiContains(const Char* hay, qsizetype n, std::string_view needle)
{
    const qsizetype m = qsizetype(needle.size());
    if (m > n)
        return false;
    const char first = needle[0];
    for (qsizetype i = 0; i <= n - m; ++i) {
        if (char(asciiLower(hay[i])) != first)
            continue;
        qsizetype j = 1;
        while (j < m && char(asciiLower(hay[i + j])) == needle[std::size_t(j)])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

// Whether folding can change the lower-cased text: a character with a canonical decomposition,
// a combining mark, or anything outside the basic plane (checked the slow way).
bool foldingMayChange(QStringView lower)
{
    for (const QChar c : lower) {
        if (c.isSurrogate() || c.decompositionTag() == QChar::Canonical || c.combiningClass() != 0
            || c.category() == QChar::Mark_NonSpacing || (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3))
            return true;
    }
    return false;
}

QString dropMarks(const QString& decomposed)
{
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    return bare;
}

// The folded form of each lower-case character below U+2000 where folding it alone gives one
// character (its base letter, or itself); 0 where it does not (combining marks, decompositions
// into more than a letter), which the general rule then handles. Built once.
constexpr char16_t kTableEnd = 0x2000;

const std::array<char16_t, kTableEnd>& foldTable()
{
    static const std::array<char16_t, kTableEnd> table = [] {
        std::array<char16_t, kTableEnd> t{};
        for (char16_t u = 0; u < kTableEnd; ++u) {
            const QChar c(u);
            if (c.isSurrogate() || c.combiningClass() != 0 || c.category() == QChar::Mark_NonSpacing
                || c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Mark_Enclosing)
                continue;
            if (c.decompositionTag() != QChar::Canonical) {
                t[u] = u;
                continue;
            }
            const QString folded = dropMarks(QString(c).normalized(QString::NormalizationForm_D));
            if (folded.size() == 1)
                t[u] = folded[0].unicode();
        }
        return t;
    }();
    return table;
}

// Lower-cases and folds the value one character at a time into `lower` and `folded`, as the
// general rule (lower-case the text, decompose it, drop the combining marks) would, for values
// where the two agree: characters of the basic plane whose lower case is one character and folds
// alone. False (and the buffers unusable) for any other value.
bool lowerAndFold(QStringView value, QVarLengthArray<char16_t, 128>& lower, QVarLengthArray<char16_t, 128>& folded)
{
    const auto& table = foldTable();
    lower.resize(value.size());
    folded.resize(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == 0x0130 || QChar::isSurrogate(c)) // U+0130 lower-cases into two characters
            return false;
        const char16_t l = char16_t(QChar::toLower(char32_t(c)));
        char16_t f = 0;
        if (l < kTableEnd) {
            f = table[l];
        } else {
            const QChar q(l);
            const bool plain = q.decompositionTag() != QChar::Canonical && q.combiningClass() == 0
                && q.category() != QChar::Mark_NonSpacing && !(l >= 0xAC00 && l <= 0xD7A3);
            f = plain ? l : 0;
        }
        if (f == 0)
            return false;
        lower[i] = l;
        folded[i] = f;
    }
    return true;
}

} // namespace

TextQuery::TextQuery(const QString& typed) : m_needle(typed.toLower())
{
    m_asciiQuery = isAscii(m_needle);
    if (m_asciiQuery) {
        m_asciiNeedle = m_needle.toStdString();
        for (const char c : m_asciiNeedle)
            m_chars.add(c);
    }
}

bool TextQuery::matches(QStringView value) const
{
    if (m_needle.isEmpty())
        return true;
    // Plain ASCII, the common case: lower-casing stays ASCII and there is nothing to fold, so one
    // pass without a copy decides (and a query outside ASCII cannot occur in it).
    if (isAscii(value))
        return m_asciiQuery && asciiContains(value.utf16(), value.size(), m_asciiNeedle);
    // Most other values (accented Latin, Greek, Cyrillic, punctuation, CJK) lower-case and fold
    // one character at a time, without copies.
    QVarLengthArray<char16_t, 128> lowered, folded;
    if (lowerAndFold(value, lowered, folded)) {
        const QStringView lower(lowered.constData(), lowered.size());
        const QStringView bare(folded.constData(), folded.size());
        return lower.contains(m_needle) || (bare != lower && bare.contains(m_needle));
    }
    const QString lower = value.toString().toLower();
    if (lower.contains(m_needle))
        return true;
    if (!foldingMayChange(lower))
        return false;
    return dropMarks(lower.normalized(QString::NormalizationForm_D)).contains(m_needle);
}

bool TextQuery::matchesAscii(std::string_view value) const
{
    if (m_needle.isEmpty())
        return true;
    return m_asciiQuery && asciiContains(value.data(), qsizetype(value.size()), m_asciiNeedle);
}

QString foldDiacritics(QStringView text)
{
    return dropMarks(text.toString().toLower().normalized(QString::NormalizationForm_D));
}

} // namespace korvane
