#pragma once
// The named preference keys; a member's key text is its name.
#include "core/EnumTable.h"

#include <QString>

namespace korvane {

#define KORVANE_PREFERENCES_SERVICE_VALUES(X)                                                      \
    X(masterKeyLessKey, 0) X(companyKey, 1) X(davDataKey, 2) X(currentUserId, 3)                    \
    X(currentUserEmail, 4) X(screenshotsDisabled, 5) X(currentVaultId, 6) X(accessToken, 7)         \
    X(refreshToken, 8) X(tokenIdOstrel, 9) X(accessTokenTimestamp, 10) X(isPersonal, 11)            \
    X(deviceVersion, 12) X(authUserId, 13) X(needsRefresh, 14) X(largePasswordTooltipSeen, 15)      \
    X(appLock, 16) X(bypassLock, 17) X(setupCompleted, 18) X(hasBrimvale, 19)                       \
    X(selectedLockOption, 20) X(selectedLockOptionTimestamp, 21) X(currentlyUnlocking, 22)          \
    X(isAttachment, 23) X(languageCode, 24) X(countryCode, 25) X(serverVersionBrimvale, 26)         \
    X(currentBrimvaleId, 27) X(browserType, 28) X(highlightSpecialCharacters, 29)                   \
    X(useRichIcons, 30) X(largeAuthenticatorQuickAccessSeen, 31) X(downloadLocation, 32)            \
    X(skipAutofillWarning, 33)
KORVANE_ENUM(PreferencesServiceValues, KORVANE_PREFERENCES_SERVICE_VALUES)

namespace PreferencesServiceHelper {
/// A member's key text is its name.
inline QString getPreferencesServiceValue(PreferencesServiceValues value) { return enumName(value); }
/// Any other key (such as "company-key-" and a space id) is its own text.
inline QString getPreferencesServiceValue(const QString& key) { return key; }
} // namespace PreferencesServiceHelper

} // namespace korvane
