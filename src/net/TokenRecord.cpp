#include "net/TokenRecord.h"

#include "net/JsonText.h"
#include "net/Jwt.h"
#include "records/local/StoredTokens.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

using StoredField = std::optional<records::JsonRaw> records::StoredTokens::*;

// The stored record's fields by key; the order of writing is the record's own.
const QList<std::pair<QString, StoredField>>& knownFields()
{
    using records::StoredTokens;
    static const QList<std::pair<QString, StoredField>> fields = {
        {QStringLiteral("accessToken"), &StoredTokens::accessToken},
        {QStringLiteral("refreshToken"), &StoredTokens::refreshToken},
        {QStringLiteral("idToken"), &StoredTokens::idToken},
        {QStringLiteral("companyKey"), &StoredTokens::companyKey},
        {QStringLiteral("masterKey"), &StoredTokens::masterKey},
        {QStringLiteral("personalKey"), &StoredTokens::personalKey},
        {QStringLiteral("privateKeyDk"), &StoredTokens::privateKeyDk},
        {QStringLiteral("emergencyDk"), &StoredTokens::emergencyDk},
        {QStringLiteral("pubKey"), &StoredTokens::pubKey},
        {QStringLiteral("privateKey"), &StoredTokens::privateKey},
        {TokenRecord::kAccessTokenExpiresAt, &StoredTokens::accessTokenExpiresAt}};
    return fields;
}

} // namespace

Result<TokenRecord> TokenRecord::fromJsonText(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Error{QStringLiteral("The stored token record is not a JSON object")};
    return TokenRecord(document.object());
}

QString TokenRecord::toJsonText() const
{
    records::StoredTokens stored;
    // Unknown keys follow in the object's own (by name) order.
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        records::JsonRaw value = rawJson(it.value());
        const auto& fields = knownFields();
        const auto known = std::find_if(fields.cbegin(), fields.cend(), [&it](const auto& field) { return field.first == it.key(); });
        if (known != fields.cend())
            stored.*(known->second) = std::move(value);
        else
            stored.extras.append({it.key(), std::move(value.json)});
    }
    return QString::fromUtf8(stored.toJson());
}

std::optional<QString> TokenRecord::text(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void TokenRecord::set(const QString& key, const std::optional<QString>& value)
{
    m_object.insert(key, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
}

void TokenRecord::setAccessToken(const std::optional<QString>& token, std::optional<std::int64_t> expiresAtMillis)
{
    set(QStringLiteral("accessToken"), token);
    if (token && expiresAtMillis && !Jwt::expiryMillis(*token))
        m_object.insert(kAccessTokenExpiresAt, double(*expiresAtMillis));
    else
        m_object.remove(kAccessTokenExpiresAt);
}

std::optional<std::int64_t> TokenRecord::accessTokenExpiryMillis() const
{
    const auto token = text(QStringLiteral("accessToken"));
    if (!token)
        return std::nullopt;
    if (const auto own = Jwt::expiryMillis(*token))
        return own;
    const QJsonValue kept = m_object.value(kAccessTokenExpiresAt);
    if (!kept.isDouble() || !std::isfinite(kept.toDouble()))
        return std::nullopt;
    return std::int64_t(kept.toDouble());
}

} // namespace korvane
