// Converters and the small rules of the application database's records.
#include "core/JsonWriter.h"
#include "records/local/AppRecords.h"
#include "records/local/Converters.h"
#include "records/local/Options.h"
#include "records/local/Spaces.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QStringDecoder>

namespace korvane::records {

namespace Uint8ListConverter {

QString toJson(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

Result<std::optional<QByteArray>> fromJson(const JsonRaw& value)
{
    if (value.json.isEmpty())
        return std::optional<QByteArray>();
    // Wrapped in an array so that a bare text or null parses as well.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + value.json + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return Error{QStringLiteral("binary value: not JSON")};
    const QJsonValue v = doc.array().first();
    if (v.isNull())
        return std::optional<QByteArray>();
    if (v.isString()) {
        const QString text = v.toString();
        if (text.size() % 2 != 0)
            return Error{QStringLiteral("binary value: odd number of hexadecimal digits")};
        for (const QChar c : text)
            if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                  (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
                return Error{QStringLiteral("binary value: not a hexadecimal text")};
        return std::optional<QByteArray>(QByteArray::fromHex(text.toLatin1()));
    }
    if (v.isArray()) {
        QByteArray bytes;
        for (const QJsonValue item : v.toArray()) {
            if (!item.isDouble())
                return Error{QStringLiteral("binary value: a list item is not a number")};
            bytes.append(char(std::int64_t(item.toDouble()) & 0xff));
        }
        return std::optional<QByteArray>(bytes);
    }
    return Error{QStringLiteral("binary value: neither a text nor a list")};
}

JsonRaw toRaw(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return JsonRaw{"null"};
    return JsonRaw{"\"" + bytes->toHex().toUpper() + "\""};
}

} // namespace Uint8ListConverter

namespace CustomDateTimeConverter {

QString toJson(const std::optional<DateTime>& value)
{
    return value ? QString::fromLatin1(value->toSpaced()) : QString();
}

Result<std::optional<DateTime>> fromJson(const QString& text)
{
    const auto parsed = DateTime::parseDotNet(text);
    if (!parsed)
        return Error{QStringLiteral("not a date: \"%1\"").arg(text)};
    return *parsed;
}

} // namespace CustomDateTimeConverter

// ---- spaces ---------------------------------------------------------------------------------

Result<BusinessSettings> BusinessApplication::settingsValue() const
{
    // A row older than its settings column has none: no landing vault.
    if (!settings)
        return BusinessSettings{};
    auto value = BusinessSettings::fromJson(settings->toUtf8());
    if (!value.ok())
        return Error{QStringLiteral("settings: ") + value.error().message};
    return value;
}

void BusinessApplication::setSettingsValue(const BusinessSettings& value)
{
    settings = QString::fromUtf8(value.toJson());
}

// ---- application database rows --------------------------------------------------------------

bool BrimvaleSetting::isBiometricType(const QString& text)
{
    static const QStringList kinds = {"face", "fingerprint", "iris", "strong", "weak"};
    return kinds.contains(text);
}

QString LocalUser::fullName() const
{
    return givenName.value_or(QString()) + QLatin1Char(' ') + familyName.value_or(QString());
}

namespace {
// A name that reached us as UTF-8 bytes read one per character: its characters are the bytes.
// A name that is not such a text (a character above 255, or no valid UTF-8) is kept as it is.
QString repairedName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() > 0xff)
            return name;
        bytes.append(char(c.unicode()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? name : decoded;
}
} // namespace

QString PersonalServiceUser::fullName() const
{
    return repairedName(givenName.value_or(QString())) + QLatin1Char(' ') +
           repairedName(familyName.value_or(QString()));
}

QByteArray PersonalEntry::toUploadJson() const
{
    JsonWriter w;
    w.beginObject();
    w.plainKey("EntryId");
    if (entryId)
        w.value(*entryId);
    else
        w.null();
    w.plainKey("Data");
    if (data)
        w.value(QStringView(*data));
    else
        w.null();
    w.endObject();
    return w.take();
}

Result<void> AuthenticatorEntry::validate() const
{
    static const QStringList types = {"totp", "hotp", "sso"};
    static const QStringList imageTypes = {"Default", "Web", "Custom"};
    if (type && !types.contains(*type))
        return Error{QStringLiteral("type: \"%1\" is not one of totp, hotp, sso").arg(*type)};
    if (imageType && !imageTypes.contains(*imageType))
        return Error{QStringLiteral("imageType: \"%1\" is not one of Default, Web, Custom").arg(*imageType)};
    auto image = imageBytes();
    if (!image.ok())
        return Error{QStringLiteral("imageCustom: ") + image.error().message};
    return Result<void>::success();
}

Result<std::optional<QByteArray>> AuthenticatorEntry::imageBytes() const
{
    if (!imageCustom)
        return std::optional<QByteArray>();
    return Uint8ListConverter::fromJson(*imageCustom);
}

void AuthenticatorEntry::setImageBytes(const std::optional<QByteArray>& bytes)
{
    if (bytes)
        imageCustom = Uint8ListConverter::toRaw(bytes);
    else
        imageCustom.reset();
}

int AuthenticatorEntry::compareTo(const AuthenticatorEntry& other) const
{
    // QString::compare orders by UTF-16 code units, a prefix first.
    const int byName = QString::compare(name.toLower(), other.name.toLower(), Qt::CaseSensitive);
    if (byName != 0)
        return byName < 0 ? -1 : 1;
    const int byAccount =
        QString::compare(account.value_or(QString()).toLower(), other.account.value_or(QString()).toLower(), Qt::CaseSensitive);
    return byAccount < 0 ? -1 : (byAccount > 0 ? 1 : 0);
}

} // namespace korvane::records

namespace korvane::records {

// ---- option records ---------------------------------------------------------------------------

Result<AutofillOptions> AutofillOptions::readStored(QByteArrayView json)
{
    auto options = fromJson(json);
    if (!options.ok())
        return options;
    // The reader of these options has no defaults for three of its keys.
    if (!options->autofillEnabled)
        return Error{QStringLiteral("autofillOptions: \"autofillEnabled\" is missing")};
    if (!options->autofillSyncing)
        return Error{QStringLiteral("autofillOptions: \"autofillSyncing\" is missing")};
    if (!options->disabledVaultsId)
        return Error{QStringLiteral("autofillOptions: \"disabledVaultsId\" is missing")};
    for (const JsonRaw& element : *options->disabledVaultsId) {
        const QJsonDocument doc = QJsonDocument::fromJson(element.json);
        if (!doc.isObject())
            return Error{QStringLiteral("autofillOptions: an element of \"disabledVaultsId\" is not an object")};
        const QJsonObject object = doc.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isArray())
                return Error{QStringLiteral("autofillOptions: \"disabledVaultsId\" holds a value that is not a list")};
            for (const QJsonValue id : it.value().toArray())
                if (!id.isString())
                    return Error{QStringLiteral("autofillOptions: \"disabledVaultsId\" holds an id that is not a text")};
        }
    }
    return options;
}

AutofillOptions AutofillOptions::empty()
{
    AutofillOptions options;
    options.autofillEnabled = OrderedMap<bool>();
    options.autofillSyncing = OrderedMap<bool>();
    options.vaultSyncing = QList<QString>();
    options.disabledVaultsId = QList<JsonRaw>();
    return options;
}

QStringList AutofillOptions::disabledVaults(const QString& spaceId) const
{
    QStringList ids;
    if (!disabledVaultsId)
        return ids;
    for (const JsonRaw& element : *disabledVaultsId)
        for (const QJsonValue id : QJsonDocument::fromJson(element.json).object().value(spaceId).toArray())
            ids.append(id.toString());
    return ids;
}

void AutofillOptions::removeSpace(const QString& spaceId)
{
    if (autofillEnabled)
        autofillEnabled->remove(spaceId);
    if (autofillSyncing)
        autofillSyncing->remove(spaceId);
    if (disabledVaultsId)
        disabledVaultsId->removeIf(
            [&](const JsonRaw& element) { return QJsonDocument::fromJson(element.json).object().contains(spaceId); });
}

} // namespace korvane::records
