#include "storage/AppEnv.h"

#include <QFile>
#include <QProcessEnvironment>

namespace korvane {

namespace {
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

AppEnv AppEnv::fromSources()
{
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
    return AppEnv(std::move(merged));
}

bool AppEnv::hideFeature(const QString& featureNumber) const
{
    const QStringList parts = value(QStringLiteral("FEATURE_FLAGS")).split(QLatin1Char(','));
    return !parts.contains(featureNumber);
}

} // namespace korvane
