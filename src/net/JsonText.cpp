#include "net/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korvane {

void writeJsonValue(JsonWriter& writer, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        writer.value(QStringView(value.toString()));
        break;
    case QJsonValue::Bool:
        writer.value(value.toBool());
        break;
    case QJsonValue::Double:
    case QJsonValue::Array:
    case QJsonValue::Object: {
        // Numbers and nested values exactly as Qt writes them inside an array.
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        writer.raw(std::string_view(text.constData() + 1, size_t(text.size() - 2)));
        break;
    }
    default:
        writer.null();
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
