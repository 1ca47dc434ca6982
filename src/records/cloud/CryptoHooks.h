#pragma once
// The least the records need of the crypto bridge: two functions the caller supplies (bound to
// the space's key). Each answers nothing when it fails.
#include <QString>
#include <functional>
#include <optional>

namespace korvane::records {

using DecryptText = std::function<std::optional<QString>(const QString& cipherText)>;
using EncryptText = std::function<std::optional<QString>(const QString& plainText)>;

} // namespace korvane::records
