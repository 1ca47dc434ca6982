#include "storage/db/RowCodec.h"

#include "core/JsonWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace korvane {

QByteArray rowToJson(const SqlRow& row, const QSet<QString>& textColumns)
{
    JsonWriter w(256);
    w.beginObject();
    for (const auto& [column, value] : row) {
        w.key(column);
        if (value.isNull()) {
            w.null();
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            if (textColumns.contains(column))
                w.value(QStringView(QString::number(value.toLongLong())));
            else
                w.value(std::int64_t(value.toLongLong()));
            break;
        case QMetaType::Double: {
            const double d = value.toDouble();
            if (textColumns.contains(column))
                w.value(QStringView(QString::number(d, 'g', 17)));
            else if (std::isfinite(d))
                w.raw(QByteArray::number(d, 'g', 17).toStdString());
            else
                w.null();
            break;
        }
        case QMetaType::QByteArray:
            w.value(QStringView(QString::fromLatin1(value.toByteArray().toHex().toUpper())));
            break;
        default:
            w.value(QStringView(value.toString()));
            break;
        }
    }
    w.endObject();
    return w.take();
}

Result<SqlRow> jsonToRow(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return Error{QStringLiteral("column map is not a JSON object")};
    SqlRow row;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        QVariant value;
        switch (v.type()) {
        case QJsonValue::String: {
            // An empty text stays a text: a null QString would be bound as NULL.
            const QString text = v.toString();
            value = text.isNull() ? QStringLiteral("") : text;
            break;
        }
        case QJsonValue::Double: {
            const double d = v.toDouble();
            if (std::trunc(d) == d && std::abs(d) < 9.0e15)
                value = qlonglong(d);
            else
                value = d;
            break;
        }
        case QJsonValue::Bool:
            value = qlonglong(v.toBool() ? 1 : 0);
            break;
        case QJsonValue::Array:
            value = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
            break;
        case QJsonValue::Object:
            value = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
            break;
        default:
            break; // null: SQL NULL
        }
        row.set(it.key(), value);
    }
    return row;
}

} // namespace korvane
