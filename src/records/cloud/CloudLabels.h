#pragma once
// Label keys of the cloud enumerations (keys of the language tables).
#include "records/cloud/CloudEnums.h"

#include <QString>

namespace korvane::records {

/// "DateFilter_" followed by the member's name.
inline QString dateFilterLabelKey(DateFilter filter) { return QLatin1String("DateFilter_") + enumName(filter); }

/// The codes the report drop-downs offer ("0" to "7"); CurrentMonth and Custom are not offered.
inline QStringList reportDateFilterCodes()
{
    QStringList codes;
    for (int code = 0; code <= enumCode(DateFilter::Last90Days); ++code)
        codes << QString::number(code);
    return codes;
}

/// The member a report drop-down code selects, by position.
inline std::optional<DateFilter> dateFilterFromCode(const QString& code)
{
    bool ok = false;
    const int index = code.toInt(&ok);
    return ok ? enumFromIndex<DateFilter>(index) : std::nullopt;
}

inline QString genderLabelKey(Gender gender) { return QLatin1String("Gender_") + enumName(gender); }

/// No label for Default.
inline QString keyboardHookLabelKey(KeyboardHook hook)
{
    return hook == KeyboardHook::Default ? QString() : QLatin1String("KeyboardHook_") + enumName(hook);
}

/// Labels exist for the first five members only.
inline QString wifiSecurityLabelKey(WifiSecurity security)
{
    return enumCode(security) <= enumCode(WifiSecurity::WPA2Enterprise) ? QLatin1String("WifiSecurity_") + enumName(security)
                                                                         : QString();
}

/// "PasswordQualityEstimator_" and the member's name with its first letter raised; none has none.
inline QString passwordQualityLabelKey(PasswordQualityEstimator grade)
{
    if (grade == PasswordQualityEstimator::none)
        return QString();
    QString name = enumName(grade);
    name[0] = name[0].toUpper();
    return QLatin1String("PasswordQualityEstimator_") + name;
}

/// The preference key text of a typed key: its name.
inline QString preferenceKeyText(PreferencesServiceValues key) { return enumName(key); }

} // namespace korvane::records
