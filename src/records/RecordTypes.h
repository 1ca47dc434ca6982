#pragma once
// The value types that records are made of, besides texts, integers, booleans and dates.
// Light on purpose: every generated record header includes it.
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace korvane {
class JsonWriter;
class TextQuery;
}

namespace korvane::records {

class ReadContext;
struct JsonIn;

/// The codes of a failed reading (`Error::code`), so that callers can tell the kinds apart
/// without reading the message.
namespace RecordError {
/// A value of the wrong JSON kind, or a number too large for an integer field.
inline constexpr int Type = 1;
/// An enumeration value that is no member's code (the message is the enumeration rule's text).
inline constexpr int Argument = 2;
/// A text that does not parse: a date, or the JSON text itself.
inline constexpr int Format = 3;
/// Records nested deeper than a reading follows.
inline constexpr int Depth = 4;
} // namespace RecordError

/// The key that asks the store to assign the next free key when a record is put.
inline constexpr std::int64_t kAutoIncrementKey = std::numeric_limits<std::int64_t>::min();

/// A nested record that may be absent, kept behind a pointer: records stay small whatever they
/// nest (most nested parts are absent in most records), and a record may nest itself. Copies are
/// deep; otherwise it behaves like std::optional.
template <typename T>
class Nested {
public:
    Nested() = default;
    Nested(std::nullopt_t) {}
    Nested(const T& value) : m_value(std::make_unique<T>(value)) {}
    Nested(T&& value) : m_value(std::make_unique<T>(std::move(value))) {}
    Nested(const Nested& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    Nested(Nested&&) noexcept = default;
    Nested& operator=(const Nested& other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    Nested& operator=(Nested&&) noexcept = default;
    Nested& operator=(std::nullopt_t)
    {
        m_value.reset();
        return *this;
    }
    Nested& operator=(const T& value)
    {
        m_value = std::make_unique<T>(value);
        return *this;
    }
    Nested& operator=(T&& value)
    {
        m_value = std::make_unique<T>(std::move(value));
        return *this;
    }

    template <typename... Args>
    T& emplace(Args&&... args)
    {
        m_value = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_value;
    }
    void reset() { m_value.reset(); }

    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return bool(m_value); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const Nested& a, const Nested& b)
    {
        if (!a.m_value || !b.m_value)
            return !a.m_value && !b.m_value;
        return *a.m_value == *b.m_value;
    }

private:
    std::unique_ptr<T> m_value;
};

/// Any JSON value kept exactly as received (as compact JSON text), written back unchanged.
struct JsonRaw {
    QByteArray json;
    bool operator==(const JsonRaw&) const = default;
};

/// A key a record does not know, with its value: kept and written back unchanged.
struct JsonExtra {
    QString key;
    QByteArray json;
    bool operator==(const JsonExtra&) const = default;
};
using JsonExtras = QList<JsonExtra>;

/// A JSON object's pairs in their order; a key appears once (a later duplicate replaces the value).
template <typename T>
class OrderedMap {
public:
    using Item = std::pair<QString, T>;

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool contains(const QString& key) const { return m_index.contains(key); }
    const T* find(const QString& key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_items[*it].second;
    }
    void insert(const QString& key, T value)
    {
        const auto it = m_index.constFind(key);
        if (it != m_index.cend()) {
            m_items[*it].second = std::move(value);
            return;
        }
        m_index.insert(key, m_items.size());
        m_items.append(Item(key, std::move(value)));
    }
    bool remove(const QString& key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend())
            return false;
        m_items.removeAt(*it);
        rebuildIndex();
        return true;
    }
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }
    const QList<Item>& items() const { return m_items; }

    bool operator==(const OrderedMap& other) const { return m_items == other.m_items; }

private:
    void rebuildIndex()
    {
        m_index.clear();
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_index.insert(m_items[i].first, i);
    }

    QList<Item> m_items;
    QHash<QString, qsizetype> m_index;
};

/// A text-keyed map of JSON values that the offline cache keeps as one JSON text (the
/// companions "isarUsers" and "isarGroups" of the permission records).
class IsarMapEntity {
public:
    IsarMapEntity() = default;

    const JsonRaw* value(const QString& key) const { return m_map.find(key); }
    void insert(const QString& key, JsonRaw value) { m_map.insert(key, std::move(value)); }
    bool remove(const QString& key) { return m_map.remove(key); }
    void clear() { m_map.clear(); }
    void addAll(const IsarMapEntity& other)
    {
        for (const auto& [k, v] : other.m_map)
            m_map.insert(k, v);
    }
    const OrderedMap<JsonRaw>& map() const { return m_map; }
    bool isEmpty() const { return m_map.isEmpty(); }

    /// The JSON text of the map.
    QByteArray json() const;
    /// Replaces the map by the decoded text; false (and the map unchanged) when the text is not a
    /// JSON object.
    bool setJson(const QByteArray& text);

    void write(JsonWriter& out) const;

    bool operator==(const IsarMapEntity&) const = default;

private:
    OrderedMap<JsonRaw> m_map;
};

/// Options of a reading: the clock gives "now" to fields that default to the current time.
struct ReadOptions {
    const Clock* clock = nullptr;
};

/// One indexed or queried field of a cached record, by the index's name.
struct StoredIndex {
    QString name;
    std::optional<QString> value;
    bool operator==(const StoredIndex&) const = default;
};

/// A cached record as the per-space store keeps it: the key, the stored form as JSON text and
/// the values of the fields that are indexed or queried.
struct StoredForm {
    std::int64_t isarId = kAutoIncrementKey;
    QByteArray json;
    QList<StoredIndex> indexes;

    std::optional<QString> index(const QString& name) const
    {
        for (const auto& i : indexes)
            if (i.name == name)
                return i.value;
        return std::nullopt;
    }
};

/// Reads one stored property by its number (the stored properties in their table order) from a
/// stored form's JSON text: its JSON value, "null" when absent, or the store's error for a number
/// the record kind does not have.
/// `absent` (when given) holds per property what an absent or null value reads as, and
/// `positions` the member count of a stored enumeration (0 for other kinds).
Result<QByteArray> readStoredProperty(const QByteArray& storedJson, const std::string_view* names,
                                      int count, int id, const std::string_view* absent = nullptr,
                                      const int* positions = nullptr);

} // namespace korvane::records
