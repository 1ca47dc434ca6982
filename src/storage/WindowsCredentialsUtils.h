#pragma once
// Values that older installations kept in the system credential store are read once and moved
// into the secure store. On Linux that credential store is the desktop keyring. The keyring is
// read once at start (load, awaited by start-up); read() and remove() answer from what it gave
// and never wait for the keyring.
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class WindowsCredentialsUtils {
public:
    /// Reads the credentials of these names from the keyring and keeps those it holds for the
    /// run. A keyring that does not answer is asked no further.
    static QCoro::Task<void> load(QStringList names);

    /// The credential's secret, or nothing; a miss leaves one log record
    /// ("Error (0): 1168 Not found.").
    static std::optional<QString> read(const QString& name);
    /// True when the credential was there and its deletion from the keyring has started.
    static bool remove(const QString& name);

    /// Forgets what load() found (tests).
    static void forget();

    static constexpr int kNotFound = 1168;
};

} // namespace korvane
