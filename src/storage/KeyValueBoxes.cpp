#include "storage/KeyValueBoxes.h"

#include "core/AppPaths.h"
#include "storage/JsonMapFile.h"

namespace korvane {

namespace {
bool plainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

Error refused(const QString& name) { return Error{QStringLiteral("Not a box name: \"%1\"").arg(name), 6}; }
} // namespace

KeyValueBox::KeyValueBox(const QString& name, const QString& folder) : m_name(name)
{
    if (plainFileName(name))
        m_path = AppPaths::join(AppPaths::join(folder.isEmpty() ? AppPaths::applicationSupport() : folder,
                                               QStringLiteral("boxes")),
                                name + QStringLiteral(".json"));
}

Result<QJsonValue> KeyValueBox::get(const QString& key) const
{
    if (m_path.isEmpty())
        return refused(m_name);
    auto map = JsonMapFile(m_path, JsonMapFile::plainCodec(), QStringLiteral("The box ") + m_name).load();
    if (!map.ok())
        return map.error();
    return map->value(key);
}

Result<void> KeyValueBox::put(const QString& key, const QJsonValue& value) const
{
    if (m_path.isEmpty())
        return refused(m_name);
    return JsonMapFile(m_path, JsonMapFile::plainCodec(), QStringLiteral("The box ") + m_name).update([&](QJsonObject& map) {
        map.insert(key, value);
        return true;
    });
}

Result<void> KeyValueBox::remove(const QString& key) const
{
    if (m_path.isEmpty())
        return refused(m_name);
    return JsonMapFile(m_path, JsonMapFile::plainCodec(), QStringLiteral("The box ") + m_name).update([&](QJsonObject& map) {
        return map.remove(key), true;
    });
}

} // namespace korvane
