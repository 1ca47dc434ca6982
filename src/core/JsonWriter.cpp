#include "core/JsonWriter.h"

#include <charconv>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace korvane {

namespace {

constexpr char kHex[] = "0123456789abcdef";

inline char* escapeUnit(char* p, unsigned unit)
{
    *p++ = '\\';
    *p++ = 'u';
    *p++ = kHex[(unit >> 12) & 0xf];
    *p++ = kHex[(unit >> 8) & 0xf];
    *p++ = kHex[(unit >> 4) & 0xf];
    *p++ = kHex[unit & 0xf];
    return p;
}

inline char* escapeAscii(char* p, unsigned char c)
{
    switch (c) {
    case '"': *p++ = '\\'; *p++ = '"'; return p;
    case '\\': *p++ = '\\'; *p++ = '\\'; return p;
    case '\n': *p++ = '\\'; *p++ = 'n'; return p;
    case '\r': *p++ = '\\'; *p++ = 'r'; return p;
    case '\t': *p++ = '\\'; *p++ = 't'; return p;
    case '\b': *p++ = '\\'; *p++ = 'b'; return p;
    case '\f': *p++ = '\\'; *p++ = 'f'; return p;
    default:
        if (c < 0x20)
            return escapeUnit(p, c);
        *p++ = char(c);
        return p;
    }
}

} // namespace

void JsonWriter::grow(qsizetype bytes)
{
    qsizetype capacity = std::max<qsizetype>(m_capacity * 2, 256);
    while (capacity - m_length < bytes)
        capacity *= 2;
    m_out.resize(capacity);
    m_buffer = m_out.data();
    m_capacity = capacity;
#ifdef __linux__
    // A large text (a list of many records) is written in huge pages where the system offers
    // them: one page fault per 2 MB instead of one per 4 KB.
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    if (capacity >= qsizetype(4 * kHugePage)) {
        const auto begin = (reinterpret_cast<std::uintptr_t>(m_buffer) + kHugePage - 1) & ~(kHugePage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(m_buffer) + std::uintptr_t(capacity)) & ~(kHugePage - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
}

void JsonWriter::plainKey(std::string_view key)
{
    separate();
    char* p = reserve(qsizetype(key.size()) + 3);
    *p++ = '"';
    std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
    *p = ':';
    m_length += qsizetype(key.size()) + 3;
    m_needComma = false;
}

void JsonWriter::key(QStringView key)
{
    separate();
    appendEscaped(key);
    put(':');
    m_needComma = false;
}

void JsonWriter::null()
{
    separate();
    put("null", 4);
    m_needComma = true;
}

void JsonWriter::value(bool v)
{
    separate();
    if (v)
        put("true", 4);
    else
        put("false", 5);
    m_needComma = true;
}

void JsonWriter::value(std::int64_t v)
{
    separate();
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    put(buffer, end - buffer);
    m_needComma = true;
}

void JsonWriter::value(QStringView v)
{
    separate();
    appendEscaped(v);
    m_needComma = true;
}

void JsonWriter::value(std::string_view utf8)
{
    separate();
    appendEscapedUtf8(utf8);
    m_needComma = true;
}

void JsonWriter::value(const DateTime& v)
{
    separate();
    char* p = reserve(48);
    p[0] = '"';
    int n = 1 + v.format(p + 1, 'T');
    p[n++] = '"';
    m_length += n;
    m_needComma = true;
}

void JsonWriter::raw(std::string_view json)
{
    separate();
    put(json.data(), qsizetype(json.size()));
    m_needComma = true;
}

void JsonWriter::appendEscaped(QStringView v)
{
    // Worst case: every UTF-16 unit becomes a six-byte escape.
    char* const begin = reserve(2 + v.size() * 6);
    char* p = begin;
    *p++ = '"';
    const char16_t* s = v.utf16();
    const char16_t* const end = s + v.size();
    while (s < end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            if (c >= 0x20 && c != '"' && c != '\\')
                *p++ = char(c);
            else
                p = escapeAscii(p, (unsigned char)c);
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (c >= 0xd800 && c < 0xdc00 && s < end && *s >= 0xdc00 && *s < 0xe000) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xd800) << 10) + (char32_t(*s++) - 0xdc00);
            *p++ = char(0xf0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3f));
            *p++ = char(0x80 | ((cp >> 6) & 0x3f));
            *p++ = char(0x80 | (cp & 0x3f));
        } else if (c >= 0xd800 && c < 0xe000) {
            // A lone surrogate has no UTF-8 form; the escape keeps it instead of a "?".
            p = escapeUnit(p, c);
        } else {
            *p++ = char(0xe0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        }
    }
    *p++ = '"';
    m_length += p - begin;
}

void JsonWriter::appendEscapedUtf8(std::string_view v)
{
    char* const begin = reserve(2 + qsizetype(v.size()) * 6);
    char* p = begin;
    *p++ = '"';
    for (const char ch : v) {
        const auto c = (unsigned char)ch;
        if (c >= 0x20 && c != '"' && c != '\\')
            *p++ = ch;
        else
            p = escapeAscii(p, c);
    }
    *p++ = '"';
    m_length += p - begin;
}

} // namespace korvane
