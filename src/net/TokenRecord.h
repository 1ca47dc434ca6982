#pragma once
// A space's token record: one JSON object text per space in the secure store, under the space's
// id ("accessToken", "refreshToken", "idToken"; a Business record adds "companyKey", a Personal one
// "masterKey", "personalKey" and its account keys). Values the program does not know are kept.
// An access token whose own expiry cannot be read (an opaque token) is kept with the instant its
// token answer's "expires_in" named, under "accessTokenExpiresAt" (milliseconds since the epoch).
#include "core/Result.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace korvane {

class TokenRecord {
public:
    static inline const QString kAccessTokenExpiresAt = QStringLiteral("accessTokenExpiresAt");

    TokenRecord() = default;
    explicit TokenRecord(QJsonObject object) : m_object(std::move(object)) {}

    /// The record in a stored text; an error when it is not a JSON object.
    static Result<TokenRecord> fromJsonText(const QString& text);
    /// The known keys first, in their documented order, then any others by name. A key set to
    /// none is written as null.
    QString toJsonText() const;

    /// A text value; none when absent, null or not a text.
    std::optional<QString> text(const QString& key) const;
    void set(const QString& key, const std::optional<QString>& value);

    /// Sets "accessToken". `expiresAtMillis` (from the token answer's "expires_in") is kept only
    /// for a token without a readable "exp" claim; otherwise an instant kept for an earlier token
    /// goes.
    void setAccessToken(const std::optional<QString>& token, std::optional<std::int64_t> expiresAtMillis);
    /// When the access token expires: its "exp" claim, else the kept instant; none without either.
    std::optional<std::int64_t> accessTokenExpiryMillis() const;

    bool contains(const QString& key) const { return m_object.contains(key); }
    const QJsonObject& object() const { return m_object; }
    bool operator==(const TokenRecord&) const = default;

private:
    QJsonObject m_object;
};

} // namespace korvane
