#include "records/server/Definitions.h"

namespace korvane::records {

namespace {
// The password fields: rows 1 to 225 run through the sub-records alphabetically (case ignored),
// one run each; the private-key, public-key and token fields follow as a second run. A row whose
// key begins another row's key stands before it, so the first match of a key is its own row.
constexpr const char* kPasswordPaths[] = {
    "ActiveDirectoryConsole.SafePassword", "Aws.SafeQuickConnectPassword", "Aws.SafeQuickConnectPrivateKeyPassPhrase",
    "Aws.SafeSecretAccessKey", "AzureStorage.SafeAccountSharedKey",
    "BeyondTrustPasswordSafeConsole.CustomAutoFillHtmlItems[*].SecureValue",
    "BeyondTrustPasswordSafeConsole.SafeOTPKey", "BeyondTrustPasswordSafeConsole.SafePassword",
    "BeyondTrustPasswordSafeConsole.SafeProxyPassword", "BoxNet.SafePassword", "ChromeRemoteDesktop.SafePassword",
    "ChromeRemoteDesktop.SafePIN", "Citrix.SafePassword", "Citrix.CustomAutoFillHtmlItems[*].SecureValue",
    "Citrix.SafeOTPKey", "Citrix.SafeProxyPassword", "CloudBerryRemoteAssistant.SafeLink", "Cmd.SafePassword",
    "ControlUp.CustomAutoFillHtmlItems[*].SecureValue", "ControlUp.SafeOTPKey", "ControlUp.SafePassword",
    "ControlUp.SafeProxyPassword", "Credentials.SafeAPIKey", "Credentials.SafeAuthAnvilPasswordServerPassword",
    "Credentials.SafeAuthAnvilPasswordServerPrivateVaultKey", "Credentials.SafeAzureKeyVaultClientSecret",
    "Credentials.SafeBitwardenPassword", "Credentials.CentrifySafePassword", "Credentials.SafeClientSecret",
    "Credentials.SafeConnectionString", "Credentials.CyberArkSafePassword", "Credentials.SafeDashlanePassword",
    "Credentials.OrskSafePassword", "Credentials.SafeHashiCorpVaultPassword", "Credentials.ITGlueApiKey",
    "Credentials.SafeKasperskyMasterPassword", "Credentials.SafeKasperskyPassword", "Credentials.SafeKeePassPassword",
    "Credentials.SafeKeeperPassword", "Credentials.LastPassSafePassword",
    "Credentials.SafeMatesoPasswordSafePassword", "Credentials.OnePasswordDatabaseSafePassword",
    "Credentials.OnePasswordSecretKey", "Credentials.SafeOTPKey", "Credentials.SafePassPortalOrganizationPassphrase",
    "Credentials.SafePassPortalPassword", "Credentials.SafePassword", "Credentials.PasswordBoxSafePassword",
    "Credentials.PasswordList[*].SafePassword", "Credentials.PasswordList[*].SafeOTPKey",
    "Credentials.PasswordList[*].OTPRecoveryCodes[*].SafeCode", "Credentials.PasswordSafePassPhrase",
    "Credentials.SafePasswordstateAPIKey", "Credentials.SafePasswordstatePassword",
    "Credentials.SafePleasantPasswordServerPassword", "Credentials.SafePrivateKeyOverridePassword",
    "Credentials.SafePrivateKeyPassPhrase", "Credentials.SafeRoboFormPassword", "Credentials.SafeRSASecurIDPin",
    "Credentials.SafeSecretServerPrivateKeyModePassword", "Credentials.SafeStickyPasswordPassword",
    "Credentials.TopicusApplicationID", "Credentials.SafeTrueKeyPassword", "Credentials.SafeZohoVaultPassphrase",
    "Credentials.SafeZohoVaultPassword", "CyberArkPSM.SafePassword", "Dameware.SafePassword",
    "DataEntry.Alarms[*].SafeAlarmCode", "DataEntry.DoorCodes[*].SafeCode", "DataEntry.DoorCodes[*].DoorCode",
    "DataEntry.SafeBankPin", "DataEntry.SafeCreditCardPassword", "DataEntry.SafeCreditCardPin",
    "DataEntry.CustomAutoFillHtmlItems[*].SecureValue", "DataEntry.CryptocurrencyStorage.SafePrivateKey",
    "DataEntry.EmailIMAPEncryptedPassword", "DataEntry.EmailPOP3EncryptedPassword",
    "DataEntry.EmailSMTPEncryptedPassword", "DataEntry.SafePassword", "DataEntry.SafeSafeDepositPasscode",
    "DataEntry.SafeWebOTPKey", "DataEntry.SafeWebPassword", "DataEntry.SafeWifiAttachedStoragePassword",
    "DataEntry.SafeWifiBaseStationPassword", "DataEntry.SafeWifiWirelessNetworkPassword",
    "DataReport.SafeConnectionString", "DataReport.SafePassword", "DeskRoll.CustomAutoFillHtmlItems[*].SecureValue",
    "DeskRoll.SafeOTPKey", "DeskRoll.SafePassword", "DeskRoll.SafeProxyPassword", "Document.SafePassword",
    "DropBox.SafeUserSecret", "DropBox.SafeUserToken", "Events.AfterConnectionTypingMacroSafePassword",
    "Events.BeforeConnectionPassCode", "FileExplorer.SafePassword", "Ftp.SafeFtpSshPassword", "Ftp.SafePassword",
    "Ftp.SafePrivateKeyOverridePassword", "Ftp.SafePrivateKeyPassPhrase", "Ftp.SafeProxyPassword",
    "Ftp.SSHGateways[*].SafePassword", "Ftp.SSHGateways[*].SafePrivateKeyPassPhrase", "GoogleCloud.SafePassword",
    "GoogleCloud.SafeProxyPassword", "GoogleCloud.SafeRefreshToken", "GoogleCloud.SafeRefreshTokenAndroid",
    "GoogleDrive.SafeProxyPassword", "GoogleDrive.SafeRefreshToken", "GoogleDrive.SafeRefreshTokenAndroid",
    "GotoAssist.SafePassword", "GroupDetails.SafeConnectionString", "GroupDetails.SafePassword",
    "HostDetails.SafePassword", "HpRGS.Password", "HyperV.SafePassword",
    "IDrac.CustomAutoFillHtmlItems[*].SecureValue", "IDrac.SafeOTPKey", "IDrac.SafePassword",
    "IDrac.SafeProxyPassword", "ILO.CustomAutoFillHtmlItems[*].SecureValue", "ILO.SafeOTPKey", "ILO.SafePassword",
    "ILO.SafeProxyPassword", "Intel.SafePassword", "InventoryReport.SafePassword", "ITerm.SafePassword",
    "ITerm.SafePrivateKeyPassPhrase", "JumpDesktop.SafePassword", "LogMeIn.DashboardPassword",
    "LogMeIn.CustomAutoFillHtmlItems[*].SecureValue", "LogMeIn.SafeOTPKey", "LogMeIn.SafePassword",
    "LogMeIn.SafeProxyPassword", "MetaInformation.SafeContactPassword",
    "MetaInformation.OTPRecoveryCodes[*].SafeCode", "PowerShell.SafePassword", "PowerShell.SafeRunAsPassword",
    "Putty.SafePrivateKeyPassPhrase", "Putty.SafeProxyPassword", "Putty.SafeSessionPassword",
    "Putty.SafeSSHGatewayPassword", "Putty.SafeSSHGatewayPrivateKeyPassPhrase", "Radmin.SafePassword",
    "RDP.GatewaySafePassword", "RDP.SafePassword", "Root.SafePassword", "RunAsConnection.SafePassword",
    "S3.SafeSecretAccessKeyID", "Scp.SafePassword", "Scp.SafePrivateKeyOverridePassword",
    "Scp.SafePrivateKeyPassPhrase", "Scp.SafeProxyPassword", "Scp.SSHGateways[*].SafePassword",
    "Scp.SSHGateways[*].SafePrivateKeyPassPhrase", "ScreenConnect.SafePassword", "Shortcut.SafePassword",
    "SNMPReport.SafeAuthenticationPassphrase", "SNMPReport.SafePrivacyPassphrase",
    "Spiceworks.CustomAutoFillHtmlItems[*].SecureValue", "Spiceworks.SafeOTPKey", "Spiceworks.SafePassword",
    "Spiceworks.SafeProxyPassword", "Splunk.CustomAutoFillHtmlItems[*].SecureValue", "Splunk.SafeOTPKey",
    "Splunk.SafePassword", "Splunk.SafeProxyPassword", "Sync.SafePassword", "TeamViewer.SafePassword",
    "TeamViewerConsole.SafeTeamViewerPassword", "TeamViewerConsole.CustomAutoFillHtmlItems[*].SecureValue",
    "TeamViewerConsole.SafeOTPKey", "TeamViewerConsole.SafePassword", "TeamViewerConsole.SafeProxyPassword",
    "Terminal.SafePassword", "Terminal.SafePrivateKeyPassPhrase", "Terminal.SafeProxyPassword",
    "Terminal.SafeSmartcardPin", "Terminal.SafeSSHGatewayPassword", "Terminal.SafeSSHGatewayPrivateKeyPassPhrase",
    "Terminal.SSHGateways[*].SafePassword", "Terminal.SSHGateways[*].SafePrivateKeyPassPhrase",
    "TerminalConsole.SafePassword", "TerminalMac.SafePassword", "TerminalMac.SafePrivateKeyPassPhrase",
    "TerminalMac.SafeProxyPassword", "TerminalMac.SafeSmartcardPin", "TerminalMac.SafeSSHGatewayPassword",
    "TerminalMac.SafeSSHGatewayPrivateKeyPassPhrase", "TerminalMac.SSHGateways[*].SafePassword",
    "TerminalMac.SSHGateways[*].SafePrivateKeyPassPhrase", "Tools.IntelAMTKVMSafePassword",
    "Tools.IntelAMTSafePassword", "Tools.SafePassword", "Tools.PreparedPassword", "VMWare.SafePassword",
    "VNC.MsSafePassword", "VNC.SafePassword", "VPN.CiscoPassword", "VPN.CiscoSafePassword", "VPN.Passphrase",
    "VPN.VPNSafePassword", "VPN.SafeSecret", "VPN.SafeSonicPassword", "VPNMac.CiscoPassword",
    "VPNMac.CiscoSafePassword", "VPNMac.Passphrase", "VPNMac.VPNSafePassword", "VPNMac.SafeSecret",
    "VPNMac.SafeSonicPassword", "Web.CustomAutoFillHtmlItems[*].SecureSafeValue", "Web.SafeOTPKey",
    "Web.SafePassword", "Web.SafeProxyPassword", "WebDav.SafePassword", "WebDav.SafePrivateKeyOverridePassword",
    "WebDav.SafePrivateKeyPassPhrase", "WebDav.SafeProxyPassword", "WebDav.SafeSshPassword",
    "WindowsAdminCenter.CustomAutoFillHtmlItems[*].SecureValue", "WindowsAdminCenter.SafeOTPKey",
    "WindowsAdminCenter.SafePassword", "WindowsAdminCenter.SafeProxyPassword", "XenServer.SafePassword",
    "Cmd.SafeRunAsPassword", "Credentials.SafeHashiCorpVaultToken", "Credentials.SafePrivateKeyData",
    "Dameware.SafeSharedSecret", "Ftp.SafePrivateKeyData", "Putty.SafePrivateKeyData",
    "Putty.SafeSSHGatewayPrivateKeyData", "Scp.SafePrivateKeyData", "Ftp.SSHGateways[*].SafePrivateKeyData",
    "Scp.SSHGateways[*].SafePrivateKeyData", "Terminal.SafeSSHGatewayPrivateKeyData",
    "Terminal.SafeSSHGatewayPublicKeyValue", "Terminal.SSHGateways[*].SafePrivateKeyData",
    "TerminalMac.SafeSSHGatewayPrivateKeyData", "TerminalMac.SafeSSHGatewayPublicKeyValue",
    "TerminalMac.SSHGateways[*].SafePrivateKeyData", "Terminal.SafePrivateKeyData", "Terminal.SafePublicKeyValue",
    "TerminalMac.SafePrivateKeyData", "TerminalMac.SafePublicKeyValue", "WebDav.SafePrivateKeyData",
};

constexpr const char* kSensitivePaths[] = {
    "Aws.SafeQuickConnectPrivateKeyData", "Cmd.Parameter1DefaultValue", "Cmd.Parameter2DefaultValue",
    "Cmd.Parameter3DefaultValue", "Cmd.Parameter4DefaultValue", "Cmd.Parameter5DefaultValue",
    "Credentials.CyberArkAimApplicationId", "Credentials.SafeDashlaneUKI", "DataEntry.Others[*].SafeValue",
    "DataEntry.SafeCreditCard", "DataEntry.SafeCreditCardSecureCode", "DataEntry.SafeCreditCardSC",
    "DataEntry.SafeCreditCardVerifiedBy", "DataEntry.CryptocurrencyStorage", "DataEntry.SafePassportNumber",
    "DataEntry.SafeSafeDepositBoxNumber", "DataEntry.EncryptedSecureNote", "DataEntry.SafeSecurityAnswer1",
    "DataEntry.SafeSecurityAnswer2", "DataEntry.SafeSecurityAnswer3", "DataEntry.SafeSecurityAnswer4",
    "DataEntry.SafeSecurityAnswer5", "DataEntry.SafeSoftwareSerials", "DataEntry.RedaRerediDriverLicense",
    "DataEntry.RedaRerediSocialSecurityNumber", "Events.BeforeConnectionPromptVariable", "LogMeIn.SafeRssUrl",
    "SNMPReport.SafeCommunity", "MetaInformation.SafeCustomField1ValueSensitive",
    "MetaInformation.SafeCustomField2ValueSensitive", "MetaInformation.SafeCustomField3ValueSensitive",
    "MetaInformation.CustomFieldEntities[*].SafeCustomFieldValueSensitive",
};
} // namespace

const QList<JsonPath>& Definitions::safePasswordPropertyPaths()
{
    static const QList<JsonPath> paths = [] {
        QList<JsonPath> list;
        list.reserve(qsizetype(std::size(kPasswordPaths)));
        for (const char* row : kPasswordPaths) {
            // The rows are constants of this file; a row that failed to compile would be a typo
            // caught by the tests, so it is skipped rather than stopping the program.
            auto compiled = JsonPath::compile(QLatin1String("$.") + QLatin1String(row));
            if (compiled)
                list.append(std::move(compiled).value());
        }
        return list;
    }();
    return paths;
}

const QStringList& Definitions::safeSensitivePropertyPaths()
{
    static const QStringList paths = [] {
        QStringList list;
        list.reserve(qsizetype(std::size(kSensitivePaths)));
        for (const char* row : kSensitivePaths)
            list.append(QString::fromLatin1(row));
        return list;
    }();
    return paths;
}

namespace {
// A row names the property when it is the property's key or continues it into a member or the
// elements of a list: "Credentials.SafePassword" is not part of "Credentials.SafePasswordstateAPIKey".
bool rowNames(QStringView row, QStringView key)
{
    if (key.isEmpty() || !row.startsWith(key))
        return false;
    if (row.size() == key.size())
        return true;
    const QChar next = row[key.size()];
    return next == QLatin1Char('.') || next == QLatin1Char('[');
}

QStringView dotted(const JsonPath& path) { return QStringView(path.expression()).mid(2); }
} // namespace

bool Definitions::isPasswordProperty(const QString& dottedKey)
{
    for (const JsonPath& path : safePasswordPropertyPaths())
        if (rowNames(dotted(path), dottedKey))
            return true;
    return false;
}

bool Definitions::isSensitiveProperty(const QString& dottedKey)
{
    for (const QString& row : safeSensitivePropertyPaths())
        if (rowNames(row, dottedKey))
            return true;
    return false;
}

std::optional<QString> Definitions::propertyPath(const QString& dottedKey)
{
    for (const QString& row : safeSensitivePropertyPaths())
        if (rowNames(row, dottedKey))
            return QLatin1String("$.") + row;
    for (const JsonPath& path : safePasswordPropertyPaths())
        if (rowNames(dotted(path), dottedKey))
            return path.expression();
    return std::nullopt;
}

std::optional<JsonPath> Definitions::compileSensitivePath(const QString& row)
{
    auto compiled = JsonPath::compile(QLatin1String("$.") + row);
    return compiled ? std::optional<JsonPath>(std::move(compiled).value()) : std::nullopt;
}

} // namespace korvane::records
