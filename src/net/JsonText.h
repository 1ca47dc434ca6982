#pragma once
// Small JSON helpers of this layer: Qt JSON values as records keep them, and reading a body that
// must be a JSON object.
#include "core/Result.h"
#include "records/RecordTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace korvane {

/// Any Qt JSON value as a record's raw value, in the text Qt writes for it (undefined as null).
records::JsonRaw rawJson(const QJsonValue& value);

/// The JSON object in `bytes`; an error when they are not one.
Result<QJsonObject> parseJsonObject(const QByteArray& bytes);

} // namespace korvane
