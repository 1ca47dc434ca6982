#pragma once
// Small JSON helpers of this layer: ordered writing of Qt JSON values and reading a body that
// must be a JSON object.
#include "core/JsonWriter.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace korvane {

/// Writes any Qt JSON value (undefined as null).
void writeJsonValue(JsonWriter& writer, const QJsonValue& value);

/// The JSON object in `bytes`; an error when they are not one.
Result<QJsonObject> parseJsonObject(const QByteArray& bytes);

} // namespace korvane
