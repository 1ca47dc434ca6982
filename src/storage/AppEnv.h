#pragma once
// The packaged environment file (resources/.env): deployment settings and feature flags.
// Later sources win: the packaged file, then a file named in KORVANE_ENV_FILE, then environment
// variables named KORVANE_<KEY>.
#include <QHash>
#include <QString>

namespace korvane {

class AppEnv {
public:
    /// Loads the sources once; later calls do nothing.
    static void load();
    /// The value of a key, empty when absent.
    static QString value(const QString& key);
    /// False when `featureNumber` is listed in FEATURE_FLAGS ("," separated, exact parts);
    /// callers show a feature when this is true.
    static bool hideFeature(const QString& featureNumber);

    /// Parses "KEY=value" lines; "#" starts a comment line; values may be quoted.
    static QHash<QString, QString> parse(const QByteArray& text);
    /// Tests replace the whole environment.
    static void setValuesForTesting(const QHash<QString, QString>& values);
};

} // namespace korvane
