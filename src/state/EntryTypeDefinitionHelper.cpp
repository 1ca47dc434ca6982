#include "state/EntryTypeDefinitionHelper.h"

#include "core/AppLocalizations.h"
#include "records/server/ServerEnums.h"

namespace korvane {

using records::ConnectionType;
using records::CredentialResolverConnectionType;
using records::DataEntryConnectionType;

namespace {
QString dataEntryKey(DataEntryConnectionType type)
{
    switch (type) {
    case DataEntryConnectionType::Membership: return QStringLiteral("lblMembership");
    case DataEntryConnectionType::DriverLicense: return QStringLiteral("DataEntryWalletType_DriverLicense");
    case DataEntryConnectionType::SocialSecurityNumber: return QStringLiteral("lblSocialSecurityNumber");
    case DataEntryConnectionType::Web: return QStringLiteral("lblWebsite");
    default: break;
    }
    return QLatin1String("DataEntryConnectionType_") + enumName(type);
}

// "lbl" + member when the current language has it, else "ConnectionType_" + member when it has
// that, else the member's own name. The English table is not consulted: a language that lacks
// both keys shows the name rather than English in its midst.
QString lookedUpKey(ConnectionType type, const AppLocalizations& localizations)
{
    const QString name = enumName(type);
    const QString lbl = QLatin1String("lbl") + name;
    if (localizations.exists(lbl))
        return lbl;
    const QString typed = QLatin1String("ConnectionType_") + name;
    if (localizations.exists(typed))
        return typed;
    return name;
}

// The bare member name stands as it is, even where a language happens to have it as a key.
QString shown(ConnectionType type, const QString& key, const AppLocalizations& localizations)
{
    return key == enumName(type) ? key : localizations.translate(key);
}
} // namespace

QString EntryTypeDefinitionHelper::generalKey(ConnectionType type, const AppLocalizations& localizations,
                                              std::optional<DataEntryConnectionType> dataEntryType)
{
    if (dataEntryType)
        return dataEntryKey(*dataEntryType);
    switch (type) {
    case ConnectionType::Credential: return QStringLiteral("gbUserNamePassword");
    case ConnectionType::Group: return QStringLiteral("lblFolder");
    case ConnectionType::WebBrowser: return QStringLiteral("ConnectionType_WebBrowser");
    default: break;
    }
    return lookedUpKey(type, localizations);
}

QString EntryTypeDefinitionHelper::categoryKey(ConnectionType type, const AppLocalizations& localizations,
                                               std::optional<CredentialResolverConnectionType> credentialType,
                                               std::optional<DataEntryConnectionType> subType)
{
    if (subType)
        return dataEntryKey(*subType);
    switch (type) {
    case ConnectionType::Credential:
        if (!credentialType || *credentialType == CredentialResolverConnectionType::Default)
            return QStringLiteral("gbUserNamePassword");
        if (*credentialType == CredentialResolverConnectionType::ApiKey)
            return QStringLiteral("lblApiKey");
        if (*credentialType == CredentialResolverConnectionType::OTP)
            return QStringLiteral("lblOneTimePassword");
        return lookedUpKey(type, localizations);
    case ConnectionType::WebBrowser: return QStringLiteral("lblWebsite");
    default: break;
    }
    return generalKey(type, localizations);
}

QString EntryTypeDefinitionHelper::translateConnectionType(ConnectionType type, const AppLocalizations& localizations,
                                                           std::optional<DataEntryConnectionType> dataEntryType)
{
    return shown(type, generalKey(type, localizations, dataEntryType), localizations);
}

QString EntryTypeDefinitionHelper::translateConnectionType(ConnectionType type, const AppLocalizations& localizations,
                                                           std::optional<CredentialResolverConnectionType> credentialType,
                                                           std::optional<DataEntryConnectionType> subType)
{
    return shown(type, categoryKey(type, localizations, credentialType, subType), localizations);
}

} // namespace korvane
