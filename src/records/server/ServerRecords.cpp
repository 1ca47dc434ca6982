// Small rules of the server records the local layers read.
#include "records/server/ActivityLog.h"
#include "records/server/ServerAnswer.h"
#include "records/server/ServerUser.h"

#include <QUuid>

namespace korvane::records {

namespace {

bool isExactlyTwoBlanks(const QString& text)
{
    return text == QLatin1String("  ");
}

/// A full name that can be shown: present, not empty and not the two blanks the server writes
/// for a user without one.
bool showable(const std::optional<QString>& fullName)
{
    return fullName && !fullName->isEmpty() && !isExactlyTwoBlanks(*fullName);
}

} // namespace

bool UserEntity::forbidsOffline() const
{
    return userSecurity.customSecurityEntity
           && userSecurity.customSecurityEntity->korvaneOfflineMode == std::optional<std::int64_t>(0);
}

QString UserProfileEntity::getNonNullName() const
{
    if (showable(fullName))
        return *fullName;
    return firstName.value_or(QString()) + QLatin1Char(' ') + lastName.value_or(QString());
}

QString PelmUserListItem::getNonNullName() const
{
    if (showable(fullName))
        return *fullName;
    return name.value_or(QString());
}

QList<QString> PelmUserListItem::getSearchableNames() const
{
    return {fullName.value_or(QString()).toLower(), name.value_or(QString()).toLower()};
}

bool isValidTheme(const std::optional<QString>& theme)
{
    return theme && (*theme == QLatin1String("default") || *theme == QLatin1String("light") || *theme == QLatin1String("dark"));
}

QString validThemeOrDefault(const std::optional<QString>& theme)
{
    return isValidTheme(theme) ? *theme : QStringLiteral("default");
}

UserWebSettingsModel UserWebSettingsModel::create()
{
    UserWebSettingsModel settings;
    settings.cacheID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    settings.skiffwayConnectionMode = 0;
    settings.defaultPageSize = 10;
    settings.customDateFormat = QString();
    settings.customTimeFormat = QString();
    settings.navigationPage = 0;
    settings.dateTimeFormatMode = 0;
    settings.showRepositoryImageInTreeView = false;
    settings.storedTheme = QStringLiteral("default");
    return settings;
}

bool PelmResponse::counts() const
{
    if (!result)
        return false;
    bool isNumber = false;
    const double value = result->json.toDouble(&isNumber);
    return isNumber && value == 1.0;
}

PelmUsageProfile getPelmUsageProfileFromInt(std::optional<std::int64_t> code)
{
    switch (code.value_or(0)) {
    case 1:
        return PelmUsageProfile::ITProfessional;
    case 2:
        return PelmUsageProfile::HelpDesk;
    case 3:
        return PelmUsageProfile::BusinessUser;
    default:
        return PelmUsageProfile::Default;
    }
}

ConnectionLogEntity ConnectionLogEntity::fromPrompt(std::optional<QString> prompt, std::optional<QString> ticketNumber)
{
    ConnectionLogEntity log;
    log.setPrompt(std::move(prompt));
    log.setTicketNumber(std::move(ticketNumber));
    return log;
}

} // namespace korvane::records
