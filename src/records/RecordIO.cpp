#include "records/RecordIO.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

QByteArray minified(JsonElement e)
{
    const std::string text = simdjson::minify(e);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

bool ReadContext::kindError(const char* expected, JsonElement found)
{
    return error(QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), QLatin1String(kindName(found))));
}

Error ReadContext::failure() const
{
    if (m_exact || m_path.isEmpty())
        return Error{m_message};
    QString place;
    for (const QString& step : m_path) {
        if (!place.isEmpty() && !step.startsWith(QLatin1Char('[')))
            place += QLatin1Char('.');
        place += step;
    }
    return Error{QStringLiteral("%1 at \"%2\"").arg(m_message, place)};
}

ParsedJson::ParsedJson(ReadContext& ctx, QByteArrayView text) : m_parser(acquireParser())
{
    const std::size_t size = std::size_t(text.size());
    if (m_parser->textCapacity < size + simdjson::SIMDJSON_PADDING) {
        m_parser->textCapacity = size + simdjson::SIMDJSON_PADDING;
        m_parser->text = std::make_unique_for_overwrite<char[]>(m_parser->textCapacity);
    }
    if (size > 0)
        std::memcpy(m_parser->text.get(), text.data(), size);
    std::memset(m_parser->text.get() + size, 0, simdjson::SIMDJSON_PADDING);
    JsonElement root;
    const auto error = m_parser->parser.parse(m_parser->text.get(), size, false).get(root);
    if (error != simdjson::SUCCESS)
        ctx.error(QStringLiteral("malformed JSON: %1").arg(QLatin1String(simdjson::error_message(error))));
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

bool integerOutOfRange(ReadContext& ctx, JsonElement e)
{
    return ctx.error(QStringLiteral("number out of range: %1").arg(QString::fromLatin1(minified(e))));
}

bool readDate(ReadContext& ctx, JsonElement e, DateTime& out)
{
    if (e.type() != Type::STRING)
        return ctx.kindError("a date text", e);
    const std::string_view s = e.get_string().value_unsafe();
    const auto parsed = DateTime::parseIso(s);
    if (!parsed)
        return ctx.error(QStringLiteral("not an ISO-8601 date: \"%1\"").arg(QString::fromUtf8(s.data(), qsizetype(s.size()))));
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
        return ctx.error(QStringLiteral("not a date: \"%1\"").arg(text));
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
        ctx.error(QStringLiteral("the stored map is not a JSON object"));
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

void keepUnknown(std::string_view key, JsonElement e, JsonExtras& extras)
{
    const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    for (auto& extra : extras)
        if (extra.key == name) {
            extra.json = minified(e);
            return;
        }
    extras.append(JsonExtra{name, minified(e)});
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

Result<QByteArray> readStoredProperty(const QByteArray& storedJson, const std::string_view* names, int count, int id)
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
    JsonElement value;
    if (object.at_key(names[id]).get(value) != simdjson::SUCCESS)
        return QByteArray("null");
    return minified(value);
}

} // namespace korvane::records
