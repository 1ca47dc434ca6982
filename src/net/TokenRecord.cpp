#include "net/TokenRecord.h"

#include "net/JsonText.h"
#include "net/Jwt.h"

#include <QJsonDocument>
#include <cmath>

namespace korvane {

namespace {

const QStringList& knownKeys()
{
    static const QStringList keys = {
        QStringLiteral("accessToken"), QStringLiteral("refreshToken"), QStringLiteral("idToken"),
        QStringLiteral("companyKey"),  QStringLiteral("masterKey"),    QStringLiteral("personalKey"),
        QStringLiteral("privateKeyDk"), QStringLiteral("emergencyDk"), QStringLiteral("pubKey"),
        QStringLiteral("privateKey"),  TokenRecord::kAccessTokenExpiresAt};
    return keys;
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
    JsonWriter writer;
    writer.beginObject();
    for (const QString& key : knownKeys()) {
        if (m_object.contains(key)) {
            writer.key(key);
            writeJsonValue(writer, m_object.value(key));
        }
    }
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        if (knownKeys().contains(it.key()))
            continue;
        writer.key(it.key());
        writeJsonValue(writer, it.value());
    }
    writer.endObject();
    return QString::fromUtf8(writer.take());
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
