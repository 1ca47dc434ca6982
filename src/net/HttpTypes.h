#pragma once
// The values every request helper shares: an ordered header map, a request, and an answer (a real
// one, or a substitute the helper makes itself when nothing was sent or nothing came back).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

namespace korvane {

/// Request headers in the order they are sent. Names compare without regard to case; setting a
/// name that is there replaces its value in place.
class HttpHeaders {
public:
    using Pair = QPair<QString, QString>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Pair> pairs)
    {
        for (const auto& pair : pairs)
            set(pair.first, pair.second);
    }

    void set(const QString& name, const QString& value);
    std::optional<QString> value(const QString& name) const;
    bool contains(const QString& name) const { return value(name).has_value(); }
    /// True when a header of that name was there.
    bool remove(const QString& name);

    const QList<Pair>& pairs() const { return m_pairs; }
    qsizetype size() const { return m_pairs.size(); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    bool operator==(const HttpHeaders&) const = default;

private:
    QList<Pair> m_pairs;
};

struct HttpRequest {
    QByteArray method; ///< Upper case, sent as given.
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body; ///< None: no body at all (not even an empty one).
};

/// The request an answer belongs to: the last one sent when redirects were followed.
struct HttpRequestLine {
    QByteArray method;
    QUrl url;
};

struct HttpAnswer {
    int status = 0;
    std::optional<QString> reasonPhrase;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<HttpRequestLine> request; ///< None in a substitute.

    /// The body decoded as UTF-8.
    QString bodyText() const { return QString::fromUtf8(body); }
    std::optional<QByteArray> header(const QByteArray& name) const;

    /// An answer made by a helper: the status, an empty body, no request, no reason phrase.
    static HttpAnswer substitute(int status)
    {
        HttpAnswer answer;
        answer.status = status;
        return answer;
    }
    static constexpr int kOffline = 418;
    static constexpr int kSendFailed = 500;
    static constexpr int kTimedOut = 504;
};

/// How a send failed when no answer came back (the code of the Error a transport returns).
enum class TransportFailure {
    Deadline = 1,   ///< One of the helper's own limits ran out: its deadline, or its inactivity window.
    Connection = 2, ///< No connection, refused, reset, name resolution, the network stack's own time-out.
    Tls = 3,        ///< The TLS handshake failed (certificate not trusted, ...).
    Other = 4,      ///< An invalid URL, a malformed answer, too many redirects.
};

/// application/x-www-form-urlencoded: every byte of the UTF-8 text is percent-encoded except
/// letters, digits and "*-._", and a blank becomes "+" (so a "+" in a value is sent as "%2B").
QByteArray formEncode(const QList<QPair<QString, QString>>& fields);
QByteArray formEncodeComponent(const QString& text);

} // namespace korvane
