#include "state/ShowcaseUtils.h"

#include "core/JsonWriter.h"
#include "records/RecordIO.h"
#include "records/local/Options.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

namespace {

const QString kPreference = QStringLiteral("showcaseOptions");

// The keys in the order they are written, by tip.
constexpr std::array<std::string_view, 9> kKeys{
    "show_startup_menu",     "show_menu_addSpace",       "show_business",
    "show_authenticator",    "show_enlarge_password",    "show_vault_selector",
    "show_pelm_vault_selector", "show_personal",         "show_pelm",
};
static_assert(kKeys.size() == enumMembers<ShowcaseTip>().size());

} // namespace

ShowcaseFlags ShowcaseFlags::allDue()
{
    ShowcaseFlags flags;
    flags.flags.fill(true);
    return flags;
}

QString ShowcaseUtils::jsonKey(ShowcaseTip tip)
{
    const std::string_view key = kKeys[std::size_t(tip)];
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

std::optional<ShowcaseFlags> ShowcaseUtils::fromJson(QByteArrayView json)
{
    // The record's reader checks the kinds and keeps the unknown keys in their order; whether a
    // key is there at all is read from the object itself, since the record reads absence as true.
    auto record = records::ShowcaseOptions::fromJson(json);
    if (!record) {
        LogHelper::writeInLog(kPreference + QStringLiteral(": ") + record.error().message);
        return std::nullopt;
    }
    const QJsonObject object = QJsonDocument::fromJson(json.toByteArray()).object();
    ShowcaseFlags flags;
    flags.extras = std::move(record.value().extras);
    for (const auto& member : enumMembers<ShowcaseTip>()) {
        const QJsonValue value = object.value(jsonKey(member.value));
        if (value.isBool())
            flags.setFlag(member.value, value.toBool());
    }
    return flags;
}

QByteArray ShowcaseUtils::toJson(const ShowcaseFlags& flags)
{
    JsonWriter w;
    w.beginObject();
    for (const auto& member : enumMembers<ShowcaseTip>()) {
        w.plainKey(kKeys[std::size_t(member.value)]);
        if (const auto flag = flags.flag(member.value))
            w.value(*flag);
        else
            w.null();
    }
    records::io::writeExtras(w, flags.extras);
    w.endObject();
    return w.take();
}

ShowcaseFlags ShowcaseUtils::getShowcaseOptions(const PreferenceService& preferences)
{
    const QJsonValue stored = preferences.plainValue(kPreference);
    if (!stored.isString())
        return ShowcaseFlags::allDue();
    return fromJson(stored.toString().toUtf8()).value_or(ShowcaseFlags::allDue());
}

bool ShowcaseUtils::setShow(const PreferenceService& preferences, ShowcaseTip tip, bool show)
{
    ShowcaseFlags flags = getShowcaseOptions(preferences);
    flags.setFlag(tip, show);
    return preferences.setPlainValue(kPreference, QString::fromUtf8(toJson(flags)));
}

} // namespace korvane
