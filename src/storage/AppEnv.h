#pragma once
// Deployment settings and feature flags of one run. Later sources win: the packaged file
// (resources/.env), then a file named in KORVANE_ENV_FILE, then environment variables named
// KORVANE_<KEY>. The registry holds the run's one; whatever reads a setting is handed it.
#include <QHash>
#include <QString>

namespace korvane {

class AppEnv {
public:
    /// No settings at all (every value empty).
    AppEnv() = default;
    explicit AppEnv(QHash<QString, QString> values) : m_values(std::move(values)) {}

    /// Reads the three sources in their order.
    static AppEnv fromSources();

    /// The value of a key, empty when absent.
    QString value(const QString& key) const { return m_values.value(key); }
    /// False when `featureNumber` is listed in FEATURE_FLAGS ("," separated, exact parts);
    /// callers show a feature when this is true.
    bool hideFeature(const QString& featureNumber) const;
    /// Replaces one value (tests point the services at their own hosts).
    void set(const QString& key, const QString& value) { m_values.insert(key, value); }

    /// Parses "KEY=value" lines; "#" starts a comment line; values may be quoted.
    static QHash<QString, QString> parse(const QByteArray& text);

private:
    QHash<QString, QString> m_values;
};

} // namespace korvane
