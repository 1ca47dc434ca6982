#include "net/FormParams.h"

#include "net/HttpTypes.h"

#include <algorithm>

namespace korvane {

FormParams::FormParams(std::initializer_list<Pair> pairs)
{
    for (const auto& [key, value] : pairs)
        set(key, value);
}

void FormParams::set(const QString& key, const QString& value)
{
    if (key.isEmpty())
        return;
    const auto existing = std::find_if(m_pairs.begin(), m_pairs.end(), [&](const Pair& pair) { return pair.first == key; });
    if (existing != m_pairs.end())
        existing->second = value;
    else
        m_pairs.append({key, value});
}

void FormParams::merge(const FormParams& other)
{
    for (const auto& [key, value] : other.m_pairs)
        set(key, value);
}

std::optional<QString> FormParams::value(const QString& key) const
{
    const auto found = std::find_if(m_pairs.cbegin(), m_pairs.cend(), [&](const Pair& pair) { return pair.first == key; });
    if (found == m_pairs.cend())
        return std::nullopt;
    return found->second;
}

QByteArray FormParams::encoded() const
{
    return formEncode(m_pairs);
}

} // namespace korvane
