#include "net/JsonText.h"

#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korvane {

records::JsonRaw rawJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        JsonWriter writer;
        writer.value(QStringView(value.toString()));
        return {writer.take()};
    }
    case QJsonValue::Bool:
        return {value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false")};
    case QJsonValue::Double:
    case QJsonValue::Array:
    case QJsonValue::Object: {
        // Numbers and nested values exactly as Qt writes them inside an array.
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return {text.mid(1, text.size() - 2)};
    }
    default:
        return {QByteArrayLiteral("null")};
    }
}

Result<QJsonObject> parseJsonObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Error{QStringLiteral("The answer is not JSON: ") + error.errorString()};
    if (!document.isObject())
        return Error{QStringLiteral("The answer is not a JSON object")};
    return document.object();
}

} // namespace korvane
