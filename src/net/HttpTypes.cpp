#include "net/HttpTypes.h"

namespace korvane {

void HttpHeaders::set(const QString& name, const QString& value)
{
    for (auto& pair : m_pairs) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({name, value});
}

std::optional<QString> HttpHeaders::value(const QString& name) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return std::nullopt;
}

bool HttpHeaders::remove(const QString& name)
{
    return m_pairs.removeIf([&](const Pair& pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; }) > 0;
}

std::optional<QByteArray> HttpAnswer::header(const QByteArray& name) const
{
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return std::nullopt;
}

QByteArray formEncodeComponent(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out.append(char(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0f]);
        }
    }
    return out;
}

QByteArray formEncode(const QList<QPair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out.append('&');
        out.append(formEncodeComponent(name));
        out.append('=');
        out.append(formEncodeComponent(value));
    }
    return out;
}

} // namespace korvane
