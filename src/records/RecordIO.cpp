#include "records/RecordIO.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace korvane::records {

namespace {

// JSON nested deeper than this is refused by the parser itself (it never recurses).
constexpr std::size_t kMaxJsonDepth = 256;

// Parsers hold on to their buffers up to this many bytes of JSON; a bigger text's memory is given
// back after its reading.
constexpr std::size_t kKeptCapacity = std::size_t(64) << 20;

} // namespace

// A parser and the padded copy of the text it reads (the parser reads past the end of its input).
struct ParsedJson::Parser {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> text;
    std::size_t textCapacity = 0;
};

namespace {

// Each thread keeps a few parsers; readings may nest, so each takes its own.
thread_local std::vector<std::unique_ptr<ParsedJson::Parser>> t_parsers;

std::unique_ptr<ParsedJson::Parser> acquireParser()
{
    if (!t_parsers.empty()) {
        auto parser = std::move(t_parsers.back());
        t_parsers.pop_back();
        return parser;
    }
    auto parser = std::make_unique<ParsedJson::Parser>();
    // Failing to reserve is not fatal: parse() allocates what it needs.
    [[maybe_unused]] const auto reserved = parser->parser.allocate(1 << 16, kMaxJsonDepth);
    return parser;
}

const char* kindName(JsonElement e)
{
    using T = simdjson::dom::element_type;
    switch (e.type()) {
    case T::ARRAY: return "an array";
    case T::OBJECT: return "an object";
    case T::INT64:
    case T::UINT64:
    case T::DOUBLE: return "a number";
    case T::STRING: return "a text";
    case T::BOOL: return "a boolean";
    case T::NULL_VALUE: return "null";
    }
    return "a value";
}

// A value as compact JSON text. The values kept unread are mostly switches, numbers and texts:
// those are written straight into their buffer; reals, lists and maps go through the parser's own
// printer, so that they come back exactly as they always have.
QByteArray minified(JsonElement e)
{
    using T = simdjson::dom::element_type;
    switch (e.type()) {
    case T::BOOL:
        return e.get_bool().value_unsafe() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case T::NULL_VALUE:
        return QByteArrayLiteral("null");
    case T::INT64: {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, e.get_int64().value_unsafe()).ptr;
        return QByteArray(buffer, end - buffer);
    }
    case T::UINT64: {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, e.get_uint64().value_unsafe()).ptr;
        return QByteArray(buffer, end - buffer);
    }
    case T::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        if (std::none_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x20 || c == '"' || c == '\\'; })) {
            QByteArray text(qsizetype(s.size()) + 2, Qt::Uninitialized);
            char* p = text.data();
            *p = '"';
            std::memcpy(p + 1, s.data(), s.size());
            p[s.size() + 1] = '"';
            return text;
        }
        [[fallthrough]];
    }
    default: {
        const std::string text = simdjson::minify(e);
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    }
}

} // namespace

bool ReadContext::kindError(const char* expected, JsonElement found)
{
    return error(RecordError::Type, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), QLatin1String(kindName(found))));
}

Error ReadContext::failure() const
{
    if (m_exact || m_path.isEmpty())
        return Error{m_message, m_code};
    QString place;
    for (const QString& step : m_path) {
        if (!place.isEmpty() && !step.startsWith(QLatin1Char('[')))
            place += QLatin1Char('.');
        place += step;
    }
    return Error{QStringLiteral("%1 at \"%2\"").arg(m_message, place), m_code};
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_COPY_EVERY_TEXT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KORVANE_COPY_EVERY_TEXT 1
#endif
#endif

/// Whether the parser may read the text where it lies: its padding (bytes read past the end,
/// whatever they hold) falls on the page of its last byte, which is readable. Large texts then
/// cost no copy of themselves. Under the sanitizers every text is copied.
bool readableInPlace(QByteArrayView text)
{
#ifdef KORVANE_COPY_EVERY_TEXT
    Q_UNUSED(text);
    return false;
#else
    constexpr std::uintptr_t kPage = 4096; // the smallest page of the platforms we build for
    if (text.isEmpty())
        return false;
    const auto last = reinterpret_cast<std::uintptr_t>(text.data() + text.size() - 1);
    return last % kPage + simdjson::SIMDJSON_PADDING < kPage;
#endif
}

} // namespace

ParsedJson::ParsedJson(ReadContext& ctx, QByteArrayView text) : m_parser(acquireParser())
{
    const std::size_t size = std::size_t(text.size());
    const char* where = text.data();
    if (!readableInPlace(text)) {
        if (m_parser->textCapacity < size + simdjson::SIMDJSON_PADDING) {
            m_parser->textCapacity = size + simdjson::SIMDJSON_PADDING;
            m_parser->text = std::make_unique_for_overwrite<char[]>(m_parser->textCapacity);
        }
        if (size > 0)
            std::memcpy(m_parser->text.get(), text.data(), size);
        std::memset(m_parser->text.get() + size, 0, simdjson::SIMDJSON_PADDING);
        where = m_parser->text.get();
    }
    JsonElement root;
    const auto error = m_parser->parser.parse(where, size, false).get(root);
    if (error != simdjson::SUCCESS)
        ctx.error(error == simdjson::DEPTH_ERROR ? RecordError::Depth : RecordError::Format,
                  QStringLiteral("malformed JSON: %1").arg(QLatin1String(simdjson::error_message(error))));
    else
        m_root = root;
}

ParsedJson::~ParsedJson()
{
    // A parser that grew for one huge text gives its memory back instead of keeping it.
    if (m_parser->parser.capacity() <= kKeptCapacity && m_parser->textCapacity <= kKeptCapacity + simdjson::SIMDJSON_PADDING
        && t_parsers.size() < 4)
        t_parsers.push_back(std::move(m_parser));
}

namespace io {

bool missingKey(ReadContext& ctx, const char* expected, std::string_view key)
{
    ctx.error(RecordError::Type, QStringLiteral("expected %1, found nothing").arg(QLatin1String(expected)));
    return ctx.at(key);
}

bool integerOutOfRange(ReadContext& ctx, JsonElement e)
{
    return ctx.error(RecordError::Type, QStringLiteral("number out of range: %1").arg(QString::fromLatin1(minified(e))));
}

bool readDate(ReadContext& ctx, JsonElement e, DateTime& out)
{
    if (e.type() != Type::STRING)
        return ctx.kindError("a date text", e);
    const std::string_view s = e.get_string().value_unsafe();
    const auto parsed = DateTime::parseIso(s);
    if (!parsed)
        return ctx.error(RecordError::Format, QStringLiteral("not an ISO-8601 date: \"%1\"").arg(QString::fromUtf8(s.data(), qsizetype(s.size()))));
    out = *parsed;
    return true;
}

bool readNetDate(ReadContext& ctx, JsonElement e, std::optional<DateTime>& out)
{
    if (isNull(e)) {
        out.reset();
        return true;
    }
    QString text;
    if (!readText(ctx, e, text))
        return false;
    const auto parsed = DateTime::parseDotNet(text);
    if (!parsed)
        return ctx.error(RecordError::Format, QStringLiteral("not a date: \"%1\"").arg(text));
    out = *parsed;
    return true;
}

void writeNetDate(JsonWriter& w, const std::optional<DateTime>& v)
{
    if (!v) {
        w.value(std::string_view());
        return;
    }
    const QByteArray text = v->toSpaced();
    w.value(std::string_view(text.constData(), std::size_t(text.size())));
}

bool readRaw(ReadContext&, JsonElement e, JsonRaw& out)
{
    out.json = minified(e);
    return true;
}

bool readIsarMap(ReadContext& ctx, JsonElement e, IsarMapEntity& out)
{
    simdjson::dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS)
        return ctx.kindError("an object", e);
    out.clear();
    for (auto field : object)
        out.insert(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), JsonRaw{minified(field.value)});
    return true;
}

bool readStoredIsarMap(ReadContext& ctx, JsonElement e, IsarMapEntity& out)
{
    simdjson::dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS)
        return ctx.kindError("an object", e);
    out.clear();
    JsonElement json;
    if (object.at_key("json").get(json) != simdjson::SUCCESS || isNull(json))
        return true;
    QString text;
    if (!readText(ctx, json, text))
        return ctx.at("json");
    if (!out.setJson(text.toUtf8())) {
        ctx.error(RecordError::Type, QStringLiteral("the stored map is not a JSON object"));
        return ctx.at("json");
    }
    return true;
}

void writeStoredIsarMap(JsonWriter& w, const IsarMapEntity& map)
{
    w.beginObject();
    w.plainKey("json");
    const QByteArray json = map.json();
    w.value(std::string_view(json.constData(), std::size_t(json.size())));
    w.endObject();
}

namespace {

// Unknown keys repeat from record to record (a vault's entries carry the same settings): each
// thread keeps the texts of the short ASCII keys it met last, and records share them instead of
// each allocating its own copy. Keys are names, never values, so nothing secret is kept.
// A cheap hash of a key's code units: equal keys, equal hashes (as long as the keys compared
// are all given in the same form, UTF-8 or UTF-16).
template <typename Units>
std::uint32_t keyHash(const Units& key)
{
    std::uint32_t hash = 2166136261u;
    for (const auto c : key)
        hash = (hash ^ std::uint32_t(std::make_unsigned_t<decltype(c)>(c))) * 16777619u;
    return hash ^ (hash >> 15);
}

class KeyTexts {
public:
    /// The key's text; `hash` is its keyHash().
    QString text(std::string_view key, std::uint32_t hash)
    {
        if (key.size() > kMaxLength || std::any_of(key.begin(), key.end(), [](char c) { return (unsigned char)c >= 0x80; }))
            return QString::fromUtf8(key.data(), qsizetype(key.size()));
        // A few slots from the hash's own, so that keys of like hashes do not push each other out
        // record after record; with all of them taken, the key takes the first one.
        for (std::uint32_t probe = 0; probe < kProbes; ++probe) {
            QString& kept = m_texts[(hash + probe) & (kSlots - 1)];
            if (kept.isNull()) {
                kept = QString::fromLatin1(key.data(), qsizetype(key.size()));
                return kept;
            }
            if (sameAscii(kept, key))
                return kept;
        }
        QString& first = m_texts[hash & (kSlots - 1)];
        first = QString::fromLatin1(key.data(), qsizetype(key.size()));
        return first;
    }

private:
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::uint32_t kProbes = 4;
    static constexpr std::size_t kMaxLength = 64;

    static bool sameAscii(const QString& text, std::string_view key)
    {
        if (text.size() != qsizetype(key.size()))
            return false;
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
        for (std::size_t i = 0; i < key.size(); ++i)
            if (chars[i] != char16_t((unsigned char)key[i]))
                return false;
        return true;
    }

    QString m_texts[kSlots];
};

thread_local KeyTexts t_keyTexts;

// The unknown keys of the readings under way on this thread, innermost last, with their hashes.
struct PendingExtra {
    JsonExtra extra;
    std::uint32_t hash;
};
thread_local std::vector<PendingExtra> t_unknown;

// The buffer gives back memory past this many keys once no reading holds any.
constexpr std::size_t kKeptUnknown = 4096;

// The keys in a table of their hashes (`hashOf(i)`, `keyOf(i)` for i below n): whether any
// key is given twice. Most records have none, and are told so without sorting.
template <typename HashOf, typename KeyOf>
bool hasRepeatedKey(qsizetype n, HashOf hashOf, KeyOf keyOf)
{
    std::size_t slots = 16;
    while (slots < std::size_t(n) * 2)
        slots *= 2;
    struct Entry {
        std::uint32_t hash;
        std::uint32_t index; // 0: empty; else the extra's index + 1
    };
    Entry onStack[256];
    std::vector<Entry> onHeap;
    Entry* table = onStack;
    if (slots > std::size(onStack)) {
        onHeap.resize(slots);
        table = onHeap.data();
    }
    std::fill(table, table + slots, Entry{0, 0});
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint32_t hash = hashOf(i);
        for (std::size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
            if (table[at].index == 0) {
                table[at] = Entry{hash, std::uint32_t(i + 1)};
                break;
            }
            if (table[at].hash == hash && keyOf(qsizetype(table[at].index - 1)) == keyOf(i))
                return true;
        }
    }
    return false;
}

} // namespace

void keepUnknown(std::string_view key, JsonElement e, JsonExtras& extras)
{
    extras.append(JsonExtra{t_keyTexts.text(key, keyHash(key)), minified(e)});
}

UnknownKeys::UnknownKeys(JsonExtras& extras) : m_extras(extras), m_start(t_unknown.size()) {}

UnknownKeys::~UnknownKeys()
{
    if (t_unknown.size() > m_start)
        t_unknown.resize(m_start);
    if (m_start == 0 && t_unknown.capacity() > kKeptUnknown)
        std::vector<PendingExtra>().swap(t_unknown);
}

void UnknownKeys::keep(std::string_view key, JsonElement e)
{
    const std::uint32_t hash = keyHash(key);
    t_unknown.push_back(PendingExtra{JsonExtra{t_keyTexts.text(key, hash), minified(e)}, hash});
}

void UnknownKeys::finish(bool ok)
{
    const std::size_t end = t_unknown.size();
    const bool hadExtras = !m_extras.isEmpty();
    bool repeated = false;
    if (end > m_start) {
        // The hashes taken while the keys were read tell the common case, no key given twice.
        const PendingExtra* pending = t_unknown.data() + m_start;
        repeated = ok && hasRepeatedKey(
                             qsizetype(end - m_start), [pending](qsizetype i) { return pending[i].hash; },
                             [pending](qsizetype i) -> const QString& { return pending[i].extra.key; });
        m_extras.reserve(m_extras.size() + qsizetype(end - m_start));
        for (std::size_t i = m_start; i < end; ++i)
            m_extras.append(std::move(t_unknown[i].extra));
        t_unknown.resize(m_start);
    }
    if (ok && (repeated || hadExtras))
        settleExtras(m_extras);
}

void settleExtras(JsonExtras& extras)
{
    const qsizetype n = extras.size();
    if (n < 2
        || !hasRepeatedKey(
            n,
            [&extras](qsizetype i) {
                const QString& key = extras[i].key;
                return keyHash(std::u16string_view(reinterpret_cast<const char16_t*>(key.utf16()), std::size_t(key.size())));
            },
            [&extras](qsizetype i) -> const QString& { return extras[i].key; }))
        return;
    // Sorted by the keys' hashes, a key given twice sits beside its twin: one pass finds them
    // without comparing every pair (a nested record read whole can hold hundreds of keys).
    std::vector<std::pair<std::size_t, qsizetype>> hashes;
    hashes.reserve(std::size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        hashes.emplace_back(qHash(extras[i].key), i);
    std::sort(hashes.begin(), hashes.end());
    QList<qsizetype> later;
    for (std::size_t i = 0; i < hashes.size();) {
        std::size_t end = i + 1;
        while (end < hashes.size() && hashes[end].first == hashes[i].first)
            ++end;
        for (std::size_t a = i; a < end; ++a)
            for (std::size_t b = a + 1; b < end; ++b)
                if (!later.contains(hashes[b].second) && extras[hashes[a].second].key == extras[hashes[b].second].key) {
                    // The later value holds, in the place of the first.
                    extras[hashes[a].second].json = extras[hashes[b].second].json;
                    later.append(hashes[b].second);
                }
        i = end;
    }
    if (later.isEmpty())
        return;
    std::sort(later.begin(), later.end(), std::greater<>());
    for (const qsizetype i : later)
        extras.removeAt(i);
}

void writeExtras(JsonWriter& w, const JsonExtras& extras)
{
    for (const auto& extra : extras) {
        w.key(QStringView(extra.key));
        w.raw(std::string_view(extra.json.constData(), std::size_t(extra.json.size())));
    }
}

bool readStoredExtras(ReadContext& ctx, JsonElement e, JsonExtras& extras)
{
    simdjson::dom::object object;
    if (e.get_object().get(object) != simdjson::SUCCESS)
        return ctx.kindError("an object", e);
    for (auto field : object)
        keepUnknown(field.key, field.value, extras);
    settleExtras(extras);
    return true;
}

void writeStoredExtras(JsonWriter& w, const JsonExtras& extras)
{
    if (extras.isEmpty())
        return;
    w.plainKey(kStoredExtrasKey);
    w.beginObject();
    writeExtras(w, extras);
    w.endObject();
}

int formatReal(double v, char* buffer)
{
    char* p = buffer;
    if (std::isnan(v)) {
        std::memcpy(p, "NaN", 3);
        return 3;
    }
    if (std::signbit(v))
        *p++ = '-';
    const double a = std::fabs(v);
    if (std::isinf(a)) {
        std::memcpy(p, "Infinity", 8);
        return int(p - buffer) + 8;
    }
    if (a == 0) {
        std::memcpy(p, "0.0", 3);
        return int(p - buffer) + 3;
    }
    // The shortest digits that read back as the value, and their decimal exponent: a is
    // 0.d1d2...dk times ten to the power n.
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, a, std::chars_format::scientific).ptr;
    char digits[24];
    int k = 0;
    const char* c = scientific;
    for (; c != end && *c != 'e'; ++c)
        if (*c != '.')
            digits[k++] = *c;
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+'), end, exponent);
    const int n = exponent + 1;
    if (k <= n && n <= 21) {
        // An integral value: its digits, the zeros up to the point, then ".0".
        std::memcpy(p, digits, std::size_t(k));
        p += k;
        std::memset(p, '0', std::size_t(n - k));
        p += n - k;
        std::memcpy(p, ".0", 2);
        p += 2;
    } else if (0 < n && n <= 21) {
        std::memcpy(p, digits, std::size_t(n));
        p += n;
        *p++ = '.';
        std::memcpy(p, digits + n, std::size_t(k - n));
        p += k - n;
    } else if (-6 < n && n <= 0) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', std::size_t(-n));
        p += -n;
        std::memcpy(p, digits, std::size_t(k));
        p += k;
    } else {
        *p++ = digits[0];
        if (k > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, std::size_t(k - 1));
            p += k - 1;
        }
        *p++ = 'e';
        *p++ = n - 1 < 0 ? '-' : '+';
        p = std::to_chars(p, p + 8, n - 1 < 0 ? 1 - n : n - 1).ptr;
    }
    return int(p - buffer);
}

void writeReal(JsonWriter& w, double v)
{
    if (!std::isfinite(v)) {
        w.null();
        return;
    }
    char buffer[40];
    const int n = formatReal(v, buffer);
    w.raw(std::string_view(buffer, std::size_t(n)));
}

namespace {

// The characters the text forms of numbers and dates are made of, lower-cased.
constexpr AsciiSet kIntegerChars("0123456789-");
constexpr AsciiSet kRealChars("0123456789-+.enaifty"); // also "nan", "infinity"
constexpr AsciiSet kDateChars("0123456789-+: .z");

} // namespace

bool searchProperty(const TextQuery& q, std::int64_t v)
{
    if (!q.canMatchWithin(kIntegerChars))
        return false;
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return q.matchesAscii(std::string_view(buffer, std::size_t(end - buffer)));
}

bool searchProperty(const TextQuery& q, double v)
{
    if (!q.canMatchWithin(kRealChars))
        return false;
    char buffer[40];
    return q.matchesAscii(std::string_view(buffer, std::size_t(formatReal(v, buffer))));
}

bool searchProperty(const TextQuery& q, const DateTime& v)
{
    if (!q.canMatchWithin(kDateChars))
        return false;
    char buffer[48];
    return q.matchesAscii(std::string_view(buffer, std::size_t(v.format(buffer, ' '))));
}

namespace {

// The text form of a JSON value as a search compares it: texts unchanged, numbers as the record
// fields print them, lists "[a, b]", maps "{k: v}".
void appendSearchText(QString& out, JsonElement e)
{
    switch (e.type()) {
    case Type::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        out += QString::fromUtf8(s.data(), qsizetype(s.size()));
        break;
    }
    case Type::INT64: {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, e.get_int64().value_unsafe()).ptr;
        out += QLatin1String(buffer, end - buffer);
        break;
    }
    case Type::UINT64:
    case Type::DOUBLE: {
        const double d = e.type() == Type::UINT64 ? double(e.get_uint64().value_unsafe()) : e.get_double().value_unsafe();
        char buffer[40];
        out += QLatin1String(buffer, formatReal(d, buffer));
        break;
    }
    case Type::BOOL:
        out += e.get_bool().value_unsafe() ? QLatin1String("true") : QLatin1String("false");
        break;
    case Type::NULL_VALUE:
        out += QLatin1String("null");
        break;
    case Type::ARRAY: {
        out += QLatin1Char('[');
        bool first = true;
        for (JsonElement item : simdjson::dom::array(e)) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            appendSearchText(out, item);
        }
        out += QLatin1Char(']');
        break;
    }
    case Type::OBJECT: {
        out += QLatin1Char('{');
        bool first = true;
        for (auto field : simdjson::dom::object(e)) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            out += QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
            out += QLatin1String(": ");
            appendSearchText(out, field.value);
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

} // namespace

bool searchProperty(const TextQuery& q, const JsonRaw& v)
{
    if (q.isEmpty())
        return true;
    ReadContext ctx(ReadOptions{});
    const ParsedJson parsed(ctx, v.json);
    if (!parsed.root())
        return false;
    QString text;
    appendSearchText(text, *parsed.root());
    return q.matches(text);
}

bool searchProperty(const TextQuery& q, const QList<QString>& v)
{
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += v[i];
    }
    text += QLatin1Char(']');
    return q.matches(text);
}

bool searchProperty(const TextQuery& q, const QList<std::optional<QString>>& v)
{
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += v[i] ? *v[i] : QStringLiteral("null");
    }
    text += QLatin1Char(']');
    return q.matches(text);
}

QString enumValueText(JsonElement e)
{
    switch (e.type()) {
    case Type::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case Type::DOUBLE: {
        // Integral fractions print with ".0", as the service's own messages do.
        const double d = e.get_double().value_unsafe();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(std::int64_t(d)) + QLatin1String(".0");
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
        return QString::fromLatin1(buffer, end - buffer);
    }
    default:
        return QString::fromUtf8(minified(e));
    }
}

} // namespace io

QByteArray IsarMapEntity::json() const
{
    JsonWriter w;
    write(w);
    return w.take();
}

bool IsarMapEntity::setJson(const QByteArray& text)
{
    ReadContext ctx(ReadOptions{});
    const ParsedJson parsed(ctx, text);
    const auto& root = parsed.root();
    if (!root)
        return false;
    IsarMapEntity decoded;
    if (!io::readIsarMap(ctx, *root, decoded))
        return false;
    *this = std::move(decoded);
    return true;
}

void IsarMapEntity::write(JsonWriter& w) const
{
    w.beginObject();
    for (const auto& [key, value] : m_map) {
        w.key(QStringView(key));
        w.raw(std::string_view(value.json.constData(), std::size_t(value.json.size())));
    }
    w.endObject();
}

Result<QByteArray> readStoredProperty(const QByteArray& storedJson, const std::string_view* names, int count, int id,
                                      const std::string_view* absent, const int* positions)
{
    if (id < 0 || id >= count)
        return Error{QStringLiteral("Unknown property with id %1").arg(id)};
    ReadContext ctx(ReadOptions{});
    const ParsedJson parsed(ctx, storedJson);
    const auto& root = parsed.root();
    if (!root)
        return ctx.failure();
    simdjson::dom::object object;
    if (root->get_object().get(object) != simdjson::SUCCESS)
        return Error{QStringLiteral("the stored form is not a JSON object")};
    const QByteArray fallback = absent ? QByteArray(absent[id].data(), qsizetype(absent[id].size())) : QByteArray("null");
    JsonElement value;
    if (object.at_key(names[id]).get(value) != simdjson::SUCCESS || io::isNull(value))
        return fallback;
    if (positions && positions[id] > 0) {
        // A stored enumeration: a position no member has reads as the default, as a whole read does.
        std::int64_t position = -1;
        if (value.type() != io::Type::INT64 || (position = value.get_int64().value_unsafe()) < 0 || position >= positions[id])
            return fallback;
    }
    return minified(value);
}

} // namespace korvane::records
