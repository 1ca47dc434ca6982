#pragma once
// An ordered JSON text writer: keys come out in the order they are written (QJsonObject sorts
// them, and several of our formats depend on the order). Writes UTF-8 straight into a buffer.
#include "core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>

namespace korvane {

class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(qsizetype reserve) { m_out.reserve(reserve); }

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

    const QByteArray& text() const { return m_out; }
    QByteArray take() { return std::move(m_out); }

private:
    void separate()
    {
        if (m_needComma)
            m_out.append(',');
    }
    void open(char c)
    {
        separate();
        m_out.append(c);
        m_needComma = false;
    }
    void close(char c)
    {
        m_out.append(c);
        m_needComma = true;
    }
    void appendEscaped(QStringView v);
    void appendEscapedUtf8(std::string_view v);

    QByteArray m_out;
    bool m_needComma = false;
};

} // namespace korvane
