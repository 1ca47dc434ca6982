#pragma once
// An ordered JSON text writer: keys come out in the order they are written (QJsonObject sorts
// them, and several of our formats depend on the order). Writes UTF-8 straight into a buffer.
#include "core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korvane {

class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(qsizetype reserve) { grow(reserve); }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    /// A key made of plain ASCII without quotes, backslashes or control characters (the keys of
    /// the record tables): written as it is.
    void plainKey(std::string_view key);
    /// Any key: escaped.
    void key(QStringView key);

    void null();
    void value(bool v);
    void value(std::int64_t v);
    void value(QStringView v);
    void value(std::string_view utf8);
    void value(const DateTime& v);
    /// A JSON text that is already valid (a kept value), written unchanged.
    void raw(std::string_view json);

    QByteArray take()
    {
        m_out.truncate(m_length);
        m_buffer = nullptr;
        m_capacity = m_length = 0;
        return std::move(m_out);
    }

private:
    // The buffer is kept at its full capacity and filled through a pointer; its size is set once,
    // when the text is taken.
    char* reserve(qsizetype bytes)
    {
        if (m_capacity - m_length < bytes)
            grow(bytes);
        return m_buffer + m_length;
    }
    void grow(qsizetype bytes);
    void put(char c) { *reserve(1) = c, ++m_length; }
    void put(const char* text, qsizetype n)
    {
        std::memcpy(reserve(n), text, std::size_t(n));
        m_length += n;
    }
    void separate()
    {
        if (m_needComma)
            put(',');
    }
    void open(char c)
    {
        separate();
        put(c);
        m_needComma = false;
    }
    void close(char c)
    {
        put(c);
        m_needComma = true;
    }
    void appendEscaped(QStringView v);
    void appendEscapedUtf8(std::string_view v);

    QByteArray m_out;
    char* m_buffer = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_length = 0;
    bool m_needComma = false;
};

} // namespace korvane
