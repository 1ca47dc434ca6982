#pragma once
// Joining a server space's address with a path relative to it.
#include <QString>
#include <QUrl>
#include <optional>

namespace korvane {

/// Appends "/" to `serverUrl` when it does not end with one and parses the two joined; nothing
/// when the text is not a URL.
std::optional<QUrl> getCleanUrl(const QString& serverUrl, const QString& relativePath);

} // namespace korvane
