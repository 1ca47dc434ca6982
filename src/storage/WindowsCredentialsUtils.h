#pragma once
// Values that older installations kept in the system credential store are read once and moved
// into the secure store. On Linux that credential store is the desktop keyring.
#include <QString>
#include <optional>

namespace korvane {

class WindowsCredentialsUtils {
public:
    /// The credential's secret, or nothing; a miss leaves one log record
    /// ("Error (0): 1168 Not found.").
    static std::optional<QString> read(const QString& name);
    /// True when the credential was deleted.
    static bool remove(const QString& name);

    static constexpr int kNotFound = 1168;
};

} // namespace korvane
