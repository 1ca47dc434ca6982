#include "records/cloud/SharedSettings.h"

namespace korvane::records {

namespace {
const QString kDisplayVaultsSelection = QStringLiteral("DisplayVaultsSelection");
}

SharedSettings SharedSettings::read(const std::optional<QString>& encrypted, const DecryptText& decrypt)
{
    SharedSettings result;
    if (!encrypted || encrypted->isEmpty())
        return result;
    result.m_state = State::Unreadable;
    const std::optional<QString> plain = decrypt ? decrypt(*encrypted) : std::nullopt;
    if (!plain)
        return result;
    if (plain->isEmpty()) {
        result.m_state = State::Read;
        return result;
    }
    auto list = SharedSetting::listFromJson(plain->toUtf8());
    if (!list.ok())
        return result;
    result.m_settings = std::move(list).value();
    result.m_state = State::Read;
    return result;
}

std::optional<VaultsLayout> SharedSettings::displayVaultsSelection() const
{
    for (const auto& setting : m_settings) {
        if (setting.name != kDisplayVaultsSelection || !setting.value)
            continue;
        bool ok = false;
        const int index = setting.value->toInt(&ok);
        return ok ? enumFromIndex<VaultsLayout>(index) : std::nullopt;
    }
    return std::nullopt;
}

Result<QString> SharedSettings::encryptedWithDisplayVaultsSelection(VaultsLayout layout, const EncryptText& encrypt) const
{
    if (m_state == State::Unreadable)
        return Error{QStringLiteral("the stored shared settings cannot be read; they are kept as they are")};
    QList<SharedSetting> settings = m_settings;
    const QString value = QString::number(enumIndex(layout));
    bool updated = false;
    for (auto& setting : settings)
        if (setting.name == kDisplayVaultsSelection) {
            setting.value = value;
            updated = true;
            break;
        }
    if (!updated) {
        SharedSetting setting;
        setting.name = kDisplayVaultsSelection;
        setting.value = value;
        settings.append(setting);
    }
    const std::optional<QString> cipher = encrypt ? encrypt(QString::fromUtf8(SharedSetting::listToJson(settings))) : std::nullopt;
    if (!cipher || cipher->isEmpty())
        return Error{QStringLiteral("the shared settings could not be encrypted")};
    return *cipher;
}

} // namespace korvane::records
