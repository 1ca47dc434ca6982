#pragma once
// The reading and writing rules that every record shares, as small typed helpers. The code that
// the record tables are turned into calls only these; nothing here knows a particular record.
// Included by generated sources only (it brings in the JSON parser).
#include "core/EnumTable.h"
#include "core/JsonWriter.h"
#include "core/TextSearch.h"
#include "records/RecordTypes.h"
#include "records/SparseFields.h"

#include <simdjson.h>

#include <QStringList>
#include <concepts>
#include <cstring>
#include <type_traits>

namespace korvane::records {

using JsonElement = simdjson::dom::element;

/// A parsed JSON value handed to a record's reader.
struct JsonIn {
    JsonElement e;
};

/// The state of one reading: the first failure, where it happened, the nesting depth, "now".
class ReadContext {
public:
    static constexpr int kMaxDepth = 200;

    explicit ReadContext(const ReadOptions& options) : m_options(options) {}

    DateTime now() const
    {
        return DateTime::fromUtcMicros(m_options.clock ? m_options.clock->nowMicros() : systemNowMicros());
    }

    /// A value of the wrong kind: the message names the place (added while unwinding).
    bool kindError(const char* expected, JsonElement found);
    /// A failure whose text is given exactly (the enumeration rule) and is reported as it is.
    bool exactError(QString message)
    {
        if (!m_failed) {
            m_failed = true;
            m_exact = true;
            m_code = RecordError::Argument;
            m_message = std::move(message);
        }
        return false;
    }
    /// A failure of the given kind (a RecordError code); the place is added while unwinding.
    bool error(int code, QString message)
    {
        if (!m_failed) {
            m_failed = true;
            m_code = code;
            m_message = std::move(message);
        }
        return false;
    }
    /// Adds one step of the place of a failure, innermost first; answers false.
    bool at(std::string_view key)
    {
        m_path.prepend(QString::fromUtf8(key.data(), qsizetype(key.size())));
        return false;
    }
    bool atIndex(qsizetype index)
    {
        m_path.prepend(QLatin1Char('[') + QString::number(index) + QLatin1Char(']'));
        return false;
    }
    bool enter() { return ++m_depth <= kMaxDepth || error(RecordError::Depth, QStringLiteral("JSON nested too deeply")); }
    void leave() { --m_depth; }

    /// The failure as reported: exact texts unchanged, others with their place.
    Error failure() const;

private:
    ReadOptions m_options;
    QStringList m_path;
    QString m_message;
    int m_code = 0;
    int m_depth = 0;
    bool m_failed = false;
    bool m_exact = false;
};

/// A whole JSON text parsed (strictly, depth-limited) by a parser of its own: readings may nest
/// (a stored map decodes its text while its owner is being read) without sharing a buffer.
class ParsedJson {
public:
    ParsedJson(ReadContext& ctx, QByteArrayView text);
    ~ParsedJson();
    ParsedJson(const ParsedJson&) = delete;
    ParsedJson& operator=(const ParsedJson&) = delete;

    /// The root value, or none (the context holds the failure).
    const std::optional<JsonElement>& root() const { return m_root; }

    struct Parser;

private:
    std::unique_ptr<Parser> m_parser;
    std::optional<JsonElement> m_root;
};

namespace io {

// The two forms a record has: its JSON form and the stored form of the per-space cache. They
// differ in dates (stored as microseconds of the instant), enumerations (stored by position) and
// the map companions.
struct JsonMode {};
struct StoreMode {};

using Type = simdjson::dom::element_type;

inline bool isNull(JsonElement e) { return e.type() == Type::NULL_VALUE; }

inline bool readText(ReadContext& ctx, JsonElement e, QString& out)
{
    if (e.type() != Type::STRING)
        return ctx.kindError("a text", e);
    const std::string_view s = e.get_string().value_unsafe();
    out = QString::fromUtf8(s.data(), qsizetype(s.size()));
    return true;
}

bool integerOutOfRange(ReadContext& ctx, JsonElement e);
/// A key the record cannot do without is absent: the error of a value of the wrong kind.
bool missingKey(ReadContext& ctx, const char* expected, std::string_view key);

// Integers are read from any JSON number, keeping the integer part (truncated toward zero).
inline bool readInteger(ReadContext& ctx, JsonElement e, std::int64_t& out)
{
    switch (e.type()) {
    case Type::INT64:
        out = e.get_int64().value_unsafe();
        return true;
    case Type::UINT64:
        return integerOutOfRange(ctx, e);
    case Type::DOUBLE: {
        const double d = e.get_double().value_unsafe();
        if (!(d > -9223372036854775808.0 - 1.0 && d < 9223372036854775808.0))
            return integerOutOfRange(ctx, e);
        out = std::int64_t(d);
        return true;
    }
    default:
        return ctx.kindError("a number", e);
    }
}

// Reals are read from any JSON number; an integer becomes the equal double.
inline bool readReal(ReadContext& ctx, JsonElement e, double& out)
{
    switch (e.type()) {
    case Type::INT64:
        out = double(e.get_int64().value_unsafe());
        return true;
    case Type::UINT64:
        out = double(e.get_uint64().value_unsafe());
        return true;
    case Type::DOUBLE:
        out = e.get_double().value_unsafe();
        return true;
    default:
        return ctx.kindError("a number", e);
    }
}

/// The text of a real: the shortest decimal that reads back as the same double, ".0" after an
/// integral value ("5.0"), exponent form from 1e21 up and below 1e-6 ("1e+21", "1.5e-7");
/// "NaN", "Infinity", "-Infinity" for the values JSON has no number for. At least 32 bytes of
/// buffer; answers the length.
int formatReal(double v, char* buffer);
/// A real as JSON: its text (above), or null for a value JSON cannot hold.
void writeReal(JsonWriter& w, double v);

inline bool readBool(ReadContext& ctx, JsonElement e, bool& out)
{
    if (e.type() != Type::BOOL)
        return ctx.kindError("a boolean", e);
    out = e.get_bool().value_unsafe();
    return true;
}

bool readDate(ReadContext& ctx, JsonElement e, DateTime& out);
// The servers' date converter: the empty text is no date, a long fraction is cut (see
// DateTime::parseDotNet); written back as the blank-separated text, the empty text for none.
bool readNetDate(ReadContext& ctx, JsonElement e, std::optional<DateTime>& out);
void writeNetDate(JsonWriter& w, const std::optional<DateTime>& v);
bool readRaw(ReadContext& ctx, JsonElement e, JsonRaw& out);
bool readIsarMap(ReadContext& ctx, JsonElement e, IsarMapEntity& out);
bool readStoredIsarMap(ReadContext& ctx, JsonElement e, IsarMapEntity& out);
void writeStoredIsarMap(JsonWriter& w, const IsarMapEntity& map);
/// Keeps a key the record does not know; settleExtras() once the record's keys are read.
void keepUnknown(std::string_view key, JsonElement e, JsonExtras& extras);
/// A key given twice: the later value holds, in the place of the first.
void settleExtras(JsonExtras& extras);

/// The keys one record's reading does not know, gathered while it runs and handed to the record's
/// extras at its end in one piece: the extras are then allocated once, at their size. The keys
/// wait in a buffer each thread shares among the readings it nests (a nested record's reading
/// hands over its own keys before its owner's reading goes on).
class UnknownKeys {
public:
    explicit UnknownKeys(JsonExtras& extras);
    ~UnknownKeys();
    UnknownKeys(const UnknownKeys&) = delete;
    UnknownKeys& operator=(const UnknownKeys&) = delete;

    void keep(std::string_view key, JsonElement e);
    /// Appends the keys to the extras; settles them (settleExtras()) when the reading succeeded.
    void finish(bool ok);

private:
    JsonExtras& m_extras;
    std::size_t m_start;
};
void writeExtras(JsonWriter& w, const JsonExtras& extras);
// In the stored form unknown keys travel under one reserved key, clear of the stored-only names.
inline constexpr std::string_view kStoredExtrasKey = "@unknown";
bool readStoredExtras(ReadContext& ctx, JsonElement e, JsonExtras& extras);
void writeStoredExtras(JsonWriter& w, const JsonExtras& extras);

/// The text of a refused enumeration value, as the enumeration rule prints it.
QString enumValueText(JsonElement e);

template <typename E>
bool readEnumCode(ReadContext& ctx, JsonElement e, E& out)
{
    // Compared by numeric equality: 1 and 1.0 name the same member.
    bool integral = false;
    std::int64_t code = 0;
    if (e.type() == Type::INT64) {
        code = e.get_int64().value_unsafe();
        integral = true;
    } else if (e.type() == Type::DOUBLE) {
        const double d = e.get_double().value_unsafe();
        integral = d >= -2147483648.0 && d <= 2147483647.0 && double(std::int64_t(d)) == d;
        code = integral ? std::int64_t(d) : 0;
    }
    if (integral) {
        for (const auto& m : enumMembers<E>())
            if (m.code == code) {
                out = m.value;
                return true;
            }
    }
    return ctx.exactError(QLatin1Char('`') + enumValueText(e) + QLatin1String("` is not one of the supported values: ")
                          + enumCodesText<E>());
}

// Stored enumerations: by position; a position outside the table reads as the first member.
template <typename E>
bool readEnumPosition(ReadContext& ctx, JsonElement e, E& out)
{
    std::int64_t position = 0;
    if (!readInteger(ctx, e, position))
        return false;
    const auto& members = enumMembers<E>();
    out = position >= 0 && std::size_t(position) < members.size() ? members[std::size_t(position)].value : members[0].value;
    return true;
}

// A position no member has reads as the field's own default.
template <typename E>
bool readEnumPosition(ReadContext& ctx, JsonElement e, E& out, E fallback)
{
    std::int64_t position = 0;
    if (!readInteger(ctx, e, position))
        return false;
    const auto& members = enumMembers<E>();
    out = position >= 0 && std::size_t(position) < members.size() ? members[std::size_t(position)].value : fallback;
    return true;
}

// By name (the stored form of some fields, the JSON form of a few requests): a text that names
// no member reads as no value.
template <typename E>
bool readEnumName(ReadContext& ctx, JsonElement e, std::optional<E>& out)
{
    if (isNull(e)) {
        out.reset();
        return true;
    }
    QString name;
    if (!readText(ctx, e, name))
        return false;
    out = enumFromName<E>(name);
    return true;
}

template <typename E>
    requires std::is_enum_v<E>
bool readEnumName(ReadContext& ctx, JsonElement e, E& out)
{
    QString name;
    if (!readText(ctx, e, name))
        return false;
    const std::optional<E> member = enumFromName<E>(name);
    if (!member)
        return ctx.exactError(QLatin1Char('`') + name + QLatin1String("` is not one of the supported values"));
    out = *member;
    return true;
}

template <typename E>
    requires std::is_enum_v<E>
void writeEnumName(JsonWriter& w, E v)
{
    w.value(QStringView(enumName(v)));
}

template <typename E>
void writeEnumName(JsonWriter& w, const std::optional<E>& v)
{
    if (v)
        w.value(QStringView(enumName(*v)));
    else
        w.null();
}

template <typename T>
concept ReadableRecord = requires(ReadContext& ctx, const JsonIn& in, T& r) { readRecord(ctx, in, r); };
template <typename T>
concept WritableRecord = requires(JsonWriter& w, const T& r) { writeRecord(w, r); };
template <typename T>
concept StoredReadableRecord = requires(ReadContext& ctx, const JsonIn& in, T& r) { readStoredRecord(ctx, in, r); };
template <typename T>
concept StoredWritableRecord = requires(JsonWriter& w, const T& r) { writeStoredRecord(w, r); };

template <typename T>
concept Enumeration = std::is_enum_v<T>;

// ---- reading, by the member's type --------------------------------------------------------

template <typename Mode>
inline bool read(Mode, ReadContext& ctx, JsonElement e, QString& out) { return readText(ctx, e, out); }
template <typename Mode>
inline bool read(Mode, ReadContext& ctx, JsonElement e, std::int64_t& out) { return readInteger(ctx, e, out); }
template <typename Mode>
inline bool read(Mode, ReadContext& ctx, JsonElement e, bool& out) { return readBool(ctx, e, out); }
template <typename Mode>
inline bool read(Mode, ReadContext& ctx, JsonElement e, double& out) { return readReal(ctx, e, out); }
template <typename Mode>
inline bool read(Mode, ReadContext& ctx, JsonElement e, JsonRaw& out) { return readRaw(ctx, e, out); }

inline bool read(JsonMode, ReadContext& ctx, JsonElement e, DateTime& out) { return readDate(ctx, e, out); }
inline bool read(StoreMode, ReadContext& ctx, JsonElement e, DateTime& out)
{
    // Stored dates are the instant in microseconds; read back in UTC so the instant is kept
    // when the record is written again.
    std::int64_t micros = 0;
    if (!readInteger(ctx, e, micros))
        return false;
    out = DateTime::fromUtcMicros(micros);
    return true;
}

inline bool read(JsonMode, ReadContext& ctx, JsonElement e, IsarMapEntity& out) { return readIsarMap(ctx, e, out); }
inline bool read(StoreMode, ReadContext& ctx, JsonElement e, IsarMapEntity& out) { return readStoredIsarMap(ctx, e, out); }

template <Enumeration E>
bool read(JsonMode, ReadContext& ctx, JsonElement e, E& out) { return readEnumCode(ctx, e, out); }
template <Enumeration E>
bool read(StoreMode, ReadContext& ctx, JsonElement e, E& out) { return readEnumPosition(ctx, e, out); }

template <ReadableRecord R>
bool read(JsonMode, ReadContext& ctx, JsonElement e, R& out) { return readRecord(ctx, JsonIn{e}, out); }
template <StoredReadableRecord R>
bool read(StoreMode, ReadContext& ctx, JsonElement e, R& out) { return readStoredRecord(ctx, JsonIn{e}, out); }

template <typename Mode, typename T>
bool read(Mode mode, ReadContext& ctx, JsonElement e, std::optional<T>& out)
{
    if (isNull(e)) {
        out.reset();
        return true;
    }
    out.emplace();
    return read(mode, ctx, e, *out);
}

template <typename Mode, typename T>
bool read(Mode mode, ReadContext& ctx, JsonElement e, Nested<T>& out)
{
    if (isNull(e)) {
        out.reset();
        return true;
    }
    return read(mode, ctx, e, out.emplace());
}

template <typename Mode, typename T>
bool read(Mode mode, ReadContext& ctx, JsonElement e, QList<T>& out)
{
    simdjson::dom::array array;
    if (e.get_array().get(array) != simdjson::SUCCESS)
        return ctx.kindError("an array", e);
    out.clear();
    out.reserve(qsizetype(array.size()));
    qsizetype index = 0;
    for (JsonElement item : array) {
        out.emplace_back();
        if constexpr (std::is_same_v<Mode, StoreMode>) {
            // A stored list's missing element reads as the element's default ("", a record as
            // built with nothing given).
            if (isNull(item)) {
                ++index;
                continue;
            }
        }
        if (!read(mode, ctx, item, out.back()))
            return ctx.atIndex(index);
        ++index;
    }
    return true;
}

template <typename Mode, typename T>
bool read(Mode mode, ReadContext& ctx, JsonElement e, OrderedMap<T>& out)
{
    simdjson::dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS)
        return ctx.kindError("an object", e);
    out.clear();
    for (auto field : object) {
        T value{};
        if (!read(mode, ctx, field.value, value))
            return ctx.at(field.key);
        out.insert(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), std::move(value));
    }
    return true;
}

// ---- writing, by the member's type --------------------------------------------------------

template <typename Mode>
inline void write(Mode, JsonWriter& w, const QString& v) { w.value(QStringView(v)); }
template <typename Mode>
inline void write(Mode, JsonWriter& w, std::int64_t v) { w.value(v); }
template <typename Mode>
inline void write(Mode, JsonWriter& w, bool v) { w.value(v); }
template <typename Mode>
inline void write(Mode, JsonWriter& w, double v) { writeReal(w, v); }
template <typename Mode>
inline void write(Mode, JsonWriter& w, const JsonRaw& v)
{
    w.raw(std::string_view(v.json.constData(), std::size_t(v.json.size())));
}
inline void write(JsonMode, JsonWriter& w, const DateTime& v) { w.value(v); }
inline void write(StoreMode, JsonWriter& w, const DateTime& v) { w.value(std::int64_t(v.toUtcMicros())); }
inline void write(JsonMode, JsonWriter& w, const IsarMapEntity& v) { v.write(w); }
inline void write(StoreMode, JsonWriter& w, const IsarMapEntity& v) { writeStoredIsarMap(w, v); }

template <Enumeration E>
void write(JsonMode, JsonWriter& w, E v) { w.value(std::int64_t(enumCode(v))); }
template <Enumeration E>
void write(StoreMode, JsonWriter& w, E v) { w.value(std::int64_t(enumIndex(v))); }

template <WritableRecord R>
void write(JsonMode, JsonWriter& w, const R& v) { writeRecord(w, v); }
template <StoredWritableRecord R>
void write(StoreMode, JsonWriter& w, const R& v) { writeStoredRecord(w, v); }

template <typename Mode, typename T>
void write(Mode mode, JsonWriter& w, const std::optional<T>& v)
{
    if (v)
        write(mode, w, *v);
    else
        w.null();
}

template <typename Mode, typename T>
void write(Mode mode, JsonWriter& w, const Nested<T>& v)
{
    if (v)
        write(mode, w, *v);
    else
        w.null();
}

template <typename Mode, typename T>
void write(Mode mode, JsonWriter& w, const QList<T>& v)
{
    w.beginArray();
    for (const auto& item : v)
        write(mode, w, item);
    w.endArray();
}

template <typename Mode, typename T>
void write(Mode mode, JsonWriter& w, const OrderedMap<T>& v)
{
    w.beginObject();
    for (const auto& [key, value] : v) {
        w.key(QStringView(key));
        write(mode, w, value);
    }
    w.endObject();
}

// ---- depth of writing ----------------------------------------------------------------------

// Records nested deeper than a reading follows (ReadContext::kMaxDepth) are written as null: the
// writer cannot fail, and it must not follow a record built in memory down until the stack ends.
inline thread_local int t_writeDepth = 0;

/// Held by each record's writer while it writes; `ok()` says whether the record is within depth.
class WriteDepth {
public:
    WriteDepth() : m_ok(++t_writeDepth <= ReadContext::kMaxDepth) {}
    ~WriteDepth() { --t_writeDepth; }
    WriteDepth(const WriteDepth&) = delete;
    WriteDepth& operator=(const WriteDepth&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

// ---- search ------------------------------------------------------------------------------
// A record's search compares the text forms of the properties its table lists with the query;
// nested records are searched by their own lists. Past ReadContext::kMaxDepth a record answers
// false (depth counts records, the searched one being 1).

template <typename T>
concept SearchableRecord = requires(const TextQuery& q, const T& r) { searchRecord(q, r, 1); };

inline bool searchProperty(const TextQuery& q, const QString& v) { return q.matches(v); }
bool searchProperty(const TextQuery& q, std::int64_t v);
bool searchProperty(const TextQuery& q, double v);
bool searchProperty(const TextQuery& q, const DateTime& v);
bool searchProperty(const TextQuery& q, const JsonRaw& v);
bool searchProperty(const TextQuery& q, const QList<QString>& v);
bool searchProperty(const TextQuery& q, const QList<std::optional<QString>>& v);
bool searchProperty(const TextQuery& q, bool) = delete; // booleans never take part

// An absent property is compared as the empty text: it matches the empty query only.
template <typename T>
bool searchProperty(const TextQuery& q, const std::optional<T>& v)
{
    return v ? searchProperty(q, *v) : q.isEmpty();
}

template <SearchableRecord R>
bool searchNested(const TextQuery& q, const R& r, int depth);
template <typename R>
bool searchNested(const TextQuery& q, const Nested<R>& r, int depth);
template <typename T>
bool searchNested(const TextQuery& q, const std::optional<T>& v, int depth);
template <typename T>
bool searchNested(const TextQuery& q, const QList<T>& list, int depth);

template <SearchableRecord R>
bool searchNested(const TextQuery& q, const R& r, int depth)
{
    return searchRecord(q, r, depth + 1);
}
template <typename R>
bool searchNested(const TextQuery& q, const Nested<R>& r, int depth)
{
    return r && searchRecord(q, *r, depth + 1);
}
template <typename T>
bool searchNested(const TextQuery& q, const std::optional<T>& v, int depth)
{
    return v && searchNested(q, *v, depth);
}
// Element by element; an absent element is skipped.
template <typename T>
bool searchNested(const TextQuery& q, const QList<T>& list, int depth)
{
    for (const T& item : list)
        if (searchNested(q, item, depth))
            return true;
    return false;
}

/// The sparse search walks the present fields, each through its entry of a table by field id.
using SparseSearch = bool (*)(const TextQuery& q, const void* value, int depth);
template <typename T>
bool searchSlotProperty(const TextQuery& q, const void* value, int)
{
    return searchProperty(q, *static_cast<const T*>(value));
}
template <typename T>
bool searchSlotNested(const TextQuery& q, const void* value, int depth)
{
    return searchNested(q, *static_cast<const T*>(value), depth);
}

/// The number of members of a JSON object that are not null: the slots a sparse record's reading
/// will fill, at most.
inline qsizetype countPresent(const JsonIn& in)
{
    simdjson::dom::object object;
    if (in.e.get_object().get(object) != simdjson::SUCCESS)
        return 0;
    qsizetype count = 0;
    for (auto member : object)
        count += member.value.type() != Type::NULL_VALUE;
    return count;
}

/// The value of field `id` of a sparse record whose slots a writer walks in field order: `slot`
/// moves on to the first slot at or after `id`; an absent field gives the empty value.
template <typename T>
const T& slotValue(const SparseSlot*& slot, const SparseSlot* end, std::uint16_t id)
{
    while (slot != end && slot->id < id)
        ++slot;
    return slot != end && slot->id == id ? slot->as<T>() : sparseEmptyValue<T>();
}

// ---- map companions ----------------------------------------------------------------------

/// The entity that holds a map's pairs, each value in its JSON form.
template <typename T>
IsarMapEntity companionOf(const OrderedMap<T>& map)
{
    IsarMapEntity entity;
    for (const auto& [key, value] : map) {
        JsonWriter w;
        write(JsonMode{}, w, value);
        entity.insert(key, JsonRaw{w.take()});
    }
    return entity;
}

/// The stored companion: the map's pairs when the map holds any, else the entity as it is.
template <typename T>
void writeCompanion(JsonWriter& w, const std::optional<OrderedMap<T>>& map, const std::optional<IsarMapEntity>& entity)
{
    if (map && !map->isEmpty())
        writeStoredIsarMap(w, companionOf(*map));
    else if (entity)
        writeStoredIsarMap(w, *entity);
    else
        w.null();
}

// ---- whole documents ---------------------------------------------------------------------

template <typename R>
Result<R> readDocument(QByteArrayView text, const ReadOptions& options)
{
    ReadContext ctx(options);
    const ParsedJson parsed(ctx, text);
    const auto& root = parsed.root();
    if (!root)
        return ctx.failure();
    R record;
    if (!read(JsonMode{}, ctx, *root, record))
        return ctx.failure();
    return record;
}

template <typename R>
Result<QList<R>> readDocumentList(QByteArrayView text, const ReadOptions& options)
{
    ReadContext ctx(options);
    const ParsedJson parsed(ctx, text);
    const auto& root = parsed.root();
    if (!root)
        return ctx.failure();
    QList<R> records;
    if (!read(JsonMode{}, ctx, *root, records))
        return ctx.failure();
    return records;
}

template <typename R>
Result<R> readStoredDocument(QByteArrayView text)
{
    ReadContext ctx(ReadOptions{});
    const ParsedJson parsed(ctx, text);
    const auto& root = parsed.root();
    if (!root)
        return ctx.failure();
    R record;
    if (!read(StoreMode{}, ctx, *root, record))
        return ctx.failure();
    return record;
}

template <typename R>
QByteArray writeDocument(const R& record)
{
    JsonWriter w(256);
    write(JsonMode{}, w, record);
    return w.take();
}

template <typename R>
QByteArray writeStoredDocument(const R& record)
{
    JsonWriter w(256);
    write(StoreMode{}, w, record);
    return w.take();
}

/// Iterates a record object's fields; `field(key, value)` answers false to stop with a failure.
template <typename F>
bool forEachField(ReadContext& ctx, const JsonIn& in, F&& field)
{
    simdjson::dom::object object;
    if (in.e.get_object().get(object) != simdjson::SUCCESS)
        return ctx.kindError("an object", in.e);
    if (!ctx.enter())
        return false;
    for (auto member : object)
        if (!field(member.key, member.value))
            return false;
    ctx.leave();
    return true;
}

} // namespace io
} // namespace korvane::records
