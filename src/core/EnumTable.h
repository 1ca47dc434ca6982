#pragma once
// Enumerations are described once, as an X-macro list of (member, code); the enum type,
// its member names, codes, indexes and text forms all come from that one list.
//
//   #define KORVANE_FRUIT(X) X(Apple, 0) X(Pear, 7)
//   KORVANE_ENUM(Fruit, KORVANE_FRUIT)
//
// gives `enum class Fruit { Apple = 0, Pear = 7 }` and EnumTraits<Fruit>; use the helpers below.
// Where a member's name is no C++ identifier (or differs from it), KORVANE_ENUM_NAMED takes
// (member, code, "name") triples; the name is then the text form and the key for lookups.
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

namespace korvane {

template <typename E>
struct EnumMember {
    E value;
    std::string_view name;
    int code;
};

namespace detail {
// A member spelt like a C++ keyword carries a trailing "_" (delete_); its name drops it.
constexpr std::string_view memberName(std::string_view identifier)
{
    return identifier.ends_with('_') ? identifier.substr(0, identifier.size() - 1) : identifier;
}
} // namespace detail

#define KORVANE_ENUM_VALUE_(member, code, ...) member = code,
#define KORVANE_ENUM_ENTRY_(member, code) \
    ::korvane::EnumMember<EnumType>{EnumType::member, ::korvane::detail::memberName(#member), code},

#define KORVANE_ENUM_NAMED_ENTRY_(member, code, name) \
    ::korvane::EnumMember<EnumType>{EnumType::member, std::string_view(name), code},

// The traits are found by argument-dependent lookup, so enumerations may live in any namespace.
#define KORVANE_ENUM(Name, LIST)                                                                   \
    enum class Name : int { LIST(KORVANE_ENUM_VALUE_) };                                           \
    struct Name##EnumTraits {                                                                      \
        using EnumType = Name;                                                                     \
        static constexpr std::string_view typeName = #Name;                                        \
        static constexpr auto members =                                                            \
            std::to_array<::korvane::EnumMember<Name>>({LIST(KORVANE_ENUM_ENTRY_)});               \
    };                                                                                             \
    constexpr Name##EnumTraits korvaneEnumTraits(Name) { return {}; }

#define KORVANE_ENUM_NAMED(Name, LIST)                                                             \
    enum class Name : int { LIST(KORVANE_ENUM_VALUE_) };                                           \
    struct Name##EnumTraits {                                                                      \
        using EnumType = Name;                                                                     \
        static constexpr std::string_view typeName = #Name;                                        \
        static constexpr auto members =                                                            \
            std::to_array<::korvane::EnumMember<Name>>({LIST(KORVANE_ENUM_NAMED_ENTRY_)});         \
    };                                                                                             \
    constexpr Name##EnumTraits korvaneEnumTraits(Name) { return {}; }

template <typename E>
using EnumTraits = decltype(korvaneEnumTraits(E{}));

template <typename E>
constexpr const auto& enumMembers() { return EnumTraits<E>::members; }

template <typename E>
constexpr int enumIndex(E value)
{
    const auto& m = EnumTraits<E>::members;
    for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i].value == value)
            return int(i);
    return -1;
}

template <typename E>
constexpr int enumCode(E value) { return static_cast<int>(value); }

template <typename E>
QString enumName(E value)
{
    const int i = enumIndex(value);
    if (i < 0)
        return {};
    const auto name = EnumTraits<E>::members[std::size_t(i)].name;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

/// "Type.Member", the text form under which some members are stored.
template <typename E>
QString enumTextForm(E value)
{
    const auto type = EnumTraits<E>::typeName;
    return QString::fromLatin1(type.data(), qsizetype(type.size())) + QLatin1Char('.') + enumName(value);
}

template <typename E>
std::optional<E> enumFromName(QStringView name)
{
    for (const auto& m : EnumTraits<E>::members)
        if (name == QLatin1String(m.name.data(), qsizetype(m.name.size())))
            return m.value;
    return std::nullopt;
}

template <typename E>
std::optional<E> enumFromTextForm(QStringView text)
{
    const auto type = EnumTraits<E>::typeName;
    const QLatin1String prefix(type.data(), qsizetype(type.size()));
    if (!text.startsWith(prefix) || text.size() <= prefix.size() || text[prefix.size()] != QLatin1Char('.'))
        return std::nullopt;
    return enumFromName<E>(text.mid(prefix.size() + 1));
}

template <typename E>
std::optional<E> enumFromCode(int code)
{
    for (const auto& m : EnumTraits<E>::members)
        if (m.code == code)
            return m.value;
    return std::nullopt;
}

/// The codes in table order joined by ", " (the list that a refused code is reported with).
template <typename E>
QString enumCodesText()
{
    QString text;
    for (const auto& m : EnumTraits<E>::members) {
        if (!text.isEmpty())
            text += QLatin1String(", ");
        text += QString::number(m.code);
    }
    return text;
}

template <typename E>
std::optional<E> enumFromIndex(int index)
{
    const auto& m = EnumTraits<E>::members;
    if (index < 0 || std::size_t(index) >= m.size())
        return std::nullopt;
    return m[std::size_t(index)].value;
}

} // namespace korvane
