#include "storage/AppEnv.h"

#include <QFile>
#include <QProcessEnvironment>
#include <optional>

namespace korvane {

namespace {
std::optional<QHash<QString, QString>>& values()
{
    static std::optional<QHash<QString, QString>> loaded;
    return loaded;
}

QHash<QString, QString> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return AppEnv::parse(file.readAll());
}
} // namespace

QHash<QString, QString> AppEnv::parse(const QByteArray& text)
{
    QHash<QString, QString> result;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        QByteArray value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        result.insert(key, QString::fromUtf8(value));
    }
    return result;
}

void AppEnv::load()
{
    if (values())
        return;
    QHash<QString, QString> merged = readFile(QStringLiteral(":/resources/.env"));
    const QString extra = qEnvironmentVariable("KORVANE_ENV_FILE");
    if (!extra.isEmpty()) {
        const auto overrides = readFile(extra);
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            merged.insert(it.key(), it.value());
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("KORVANE_")) && name != QLatin1String("KORVANE_ENV_FILE"))
            merged.insert(name.mid(8), environment.value(name));
    }
    values() = std::move(merged);
}

QString AppEnv::value(const QString& key)
{
    load();
    return values()->value(key);
}

bool AppEnv::hideFeature(const QString& featureNumber)
{
    const QStringList parts = value(QStringLiteral("FEATURE_FLAGS")).split(QLatin1Char(','));
    return !parts.contains(featureNumber);
}

void AppEnv::setValuesForTesting(const QHash<QString, QString>& newValues) { values() = newValues; }

} // namespace korvane
