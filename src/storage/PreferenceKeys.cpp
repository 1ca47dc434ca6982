#include "storage/PreferenceKeys.h"

#include <QHash>
#include <QSet>

namespace korvane {

namespace {
using K = PreferenceKind;

QList<PreferenceKeyInfo> buildTable()
{
    const QJsonValue none(QJsonValue::Undefined);
    QList<PreferenceKeyInfo> t = {
        // Values that go through PreferenceService.
        {QStringLiteral("isPersonal"), K::Boolean, false},
        {QStringLiteral("authUserId"), K::Text, none},
        {QStringLiteral("needsRefresh"), K::Boolean, false},
        {QStringLiteral("screenshotsDisabled"), K::Boolean, false},
        {QStringLiteral("skipAutofillWarning"), K::Boolean, false},
        // Window and start-up.
        {QStringLiteral("windowWidth"), K::Real, 1200.0},
        {QStringLiteral("windowHeight"), K::Real, 850.0},
        {QStringLiteral("windowMaximized"), K::Boolean, false},
        {QStringLiteral("windowFullScreen"), K::Boolean, false},
        {QStringLiteral("treeviewSize"), K::Integer, 0},
        {QStringLiteral("landOnStartup"), K::Boolean, true},
        {QStringLiteral("firstOpened"), K::Boolean, false},
        {QStringLiteral("themeValue"), K::Integer, 2}, // 0 light, 1 dark, else (absent too): follow the system
        {QStringLiteral("languageCode"), K::Text, QStringLiteral("en")},
        {QStringLiteral("countryCode"), K::Text, QStringLiteral("US")},
        // Behaviour.
        {QStringLiteral("autoSearch"), K::Boolean, false},
        {QStringLiteral("searchDelayTime"), K::Text, QStringLiteral("FourHundredMs")},
        {QStringLiteral("minimizeOnClose"), K::Boolean, false},
        {QStringLiteral("quickAccess"), K::Boolean, true},
        {QStringLiteral("hotKey"), K::JsonText, none}, // absent: Ctrl+Shift+Space
        {QStringLiteral("shareAnonymousData"), K::Boolean, true},
        {QStringLiteral("authenticatorAutofillEnabled"), K::Boolean, true},
        {QStringLiteral("isBannerVisible"), K::Boolean, true},
        {QStringLiteral("launchDirectly"), K::Boolean, false},
        {QStringLiteral("tapToRevealCode"), K::Boolean, false},
        {QStringLiteral("useBiometricForPushNotifications"), K::Boolean, false},
        {QStringLiteral("isUserLockedBusiness"), K::Boolean, false},
        {QStringLiteral("useBackup"), K::Boolean, false},
        {QStringLiteral("usePersonal"), K::Boolean, false},
        {QStringLiteral("useDev"), K::Boolean, false},
        {QStringLiteral("devActivated"), K::Boolean, false},
        {QStringLiteral("useTobrelMode"), K::Boolean, false},
        {QStringLiteral("highlightSpecialCharacters"), K::Integer, 0}, // only 1 means on
        {QStringLiteral("useRichIcons"), K::Integer, 0},               // only 1 means on
        {QStringLiteral("clipboardTimer"), K::Integer, 6},             // 6: never cleared
        // Option records kept as JSON texts.
        {QStringLiteral("lockingOptions"), K::JsonText, none},
        {QStringLiteral("offlineOptions"), K::JsonText, none},
        {QStringLiteral("autofillOptions"), K::JsonText, none},
        {QStringLiteral("showcaseOptions"), K::JsonText, none},
        {QStringLiteral("pelmSearchOptions"), K::JsonText, none},
        // Member names of their enumerations.
        {QStringLiteral("spacesLayout"), K::Text, none},
        {QStringLiteral("vaultsLayout"), K::Text, none},
        {QStringLiteral("revealDuration"), K::Text, none},
        {QStringLiteral("launchDirectlySoftware"), K::Text, none},
        {QStringLiteral("desktopSplitViewValue"), K::Text, none}, // "a,b" or "null,null"
        // Milliseconds.
        {QStringLiteral("lastBiometricPrompt"), K::Integer, none},
        {QStringLiteral("logoutTimer"), K::Integer, none},
        {QStringLiteral("accessTokenTimestamp"), K::Integer, none},
        // Flags.
        {QStringLiteral("didShowAutofillHelpDialog"), K::Boolean, false},
        {QStringLiteral("androidNotificationsConfigured"), K::Boolean, false},
        {QStringLiteral("isCloudBackupBannerVisible"), K::Boolean, false},
        {QStringLiteral("isPairingSso"), K::Boolean, false},
        {QStringLiteral("update"), K::Boolean, false},
        {QStringLiteral("useBiometric"), K::Boolean, false},
        {QStringLiteral("usePIN"), K::Boolean, false},
        // Texts.
        {QStringLiteral("deviceToken"), K::Text, none},
        {QStringLiteral("pendingRequest"), K::Text, none},
        {QStringLiteral("oidcUrl"), K::Text, none},
        {QStringLiteral("oidcClientId"), K::Text, none},
        {QStringLiteral("currentBrimvaleUrl"), K::Text, none},
        {QStringLiteral("currentBrimvaleId"), K::Text, none},
        {QStringLiteral("devOidcUrl"), K::Text, none},
    };
    return t;
}
} // namespace

const QList<PreferenceKeyInfo>& preferenceKeyTable()
{
    static const QList<PreferenceKeyInfo> table = buildTable();
    return table;
}

std::optional<PreferenceKeyInfo> preferenceKeyInfo(QStringView key)
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const auto& t = preferenceKeyTable();
        for (qsizetype i = 0; i < t.size(); ++i)
            h.insert(t[i].key, i);
        return h;
    }();
    const auto it = index.constFind(key.toString());
    if (it == index.cend())
        return std::nullopt;
    return preferenceKeyTable()[*it];
}

const QStringList& secretPreferenceKeys()
{
    static const QStringList keys = {
        QStringLiteral("accessToken"), QStringLiteral("refreshToken"), QStringLiteral("tokenIdOstrel"),
        QStringLiteral("companyKey"), QStringLiteral("davDataKey"), QStringLiteral("masterKeyLessKey"),
        QStringLiteral("importExportKey"), QStringLiteral("pelmKey"), QStringLiteral("deviceKey"),
        QStringLiteral("masterPassword")};
    return keys;
}

bool isSecretPreferenceKey(QStringView key)
{
    static const QSet<QString> secret(secretPreferenceKeys().cbegin(), secretPreferenceKeys().cend());
    return secret.contains(key.toString()) || key.startsWith(PreferenceKey::companyKeyPrefix);
}

} // namespace korvane
