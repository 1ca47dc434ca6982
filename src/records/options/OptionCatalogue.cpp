#include "records/options/OptionCatalogue.h"

#include "core/AppLocalizations.h"
#include "records/options/OptionHelpers.h"

namespace korvane::records {

const QList<OptionCatalogueEntry>& OptionCatalogue::all()
{
#define KORVANE_OPTION_LIST_(Helper, function) OptionCatalogueEntry{#Helper, #function, [] { return OptionList(Helper::function()); }},
    static const QList<OptionCatalogueEntry> entries = {
        KORVANE_OPTION_LIST_(AdvancedHelper, getMultipleConnectionDropdown)
        KORVANE_OPTION_LIST_(AdvancedHelper, getOverrideDomainTypeDropdown)
        KORVANE_OPTION_LIST_(AdvancedHelper, getDefaultActionDropdown)
        KORVANE_OPTION_LIST_(AdvancedHelper, getTemplateSearchPathDropdown)
        KORVANE_OPTION_LIST_(AdvancedHelper, getScopeDropdown)
        KORVANE_OPTION_LIST_(UserInterfaceHelper, getDisplayDropdown)
        KORVANE_OPTION_LIST_(UserInterfaceHelper, getMonitorDropdown)
        KORVANE_OPTION_LIST_(UserInterfaceHelper, getVirtualDesktopDropdown)
        KORVANE_OPTION_LIST_(WebBrowserApplicationHelper, getWebBrowserApplicationDropdown)
        KORVANE_OPTION_LIST_(WebBrowserApplicationHelper, getPelmWebBrowserApplicationDropdownExtended)
        KORVANE_OPTION_LIST_(WebBrowserApplicationHelper, getPelmWebBrowserApplicationDropdown)
        KORVANE_OPTION_LIST_(WebBrowserAuthenticationModeHelper, getWebBrowserAuthenticationModeDropdown)
        KORVANE_OPTION_LIST_(OTPHashAlgorithmHelper, getOTPHashAlgorithmDropdown)
        KORVANE_OPTION_LIST_(OTPCodeSizeHelper, getOTPCodeSizeDropdown)
        KORVANE_OPTION_LIST_(OTPUsageHelper, getOTPUsageDropdown)
        KORVANE_OPTION_LIST_(DocumentModeHelper, getDocumentModeDropdown)
        KORVANE_OPTION_LIST_(PrivateKeyTypeHelper, getPrivateKeyTypeDropdownWithFourOptions)
        KORVANE_OPTION_LIST_(PrivateKeyTypeHelper, getPrivateKeyTypeDropdownWithFourOptionsNames)
        KORVANE_OPTION_LIST_(SecureNoteTypeHelper, getSecureNoteTypeDropdown)
        KORVANE_OPTION_LIST_(RunAsCredentialSourceHelper, getRunAsCredentialSourceDropdownV3)
        KORVANE_OPTION_LIST_(CredentialSourceModeHelper, supportedCredentialSourceModes)
        KORVANE_OPTION_LIST_(gateway::CredentialSourceModeHelper, supportedCredentialSourceModes)
        KORVANE_OPTION_LIST_(HostSourceModeHelper, supportedHostSourceModes)
        KORVANE_OPTION_LIST_(TemporaryAccessDurationLengthHelper, getTemporaryAccessDurationLengthDropdown)
        KORVANE_OPTION_LIST_(RDPTypeHelper, getRdpTypeDropdown)
        KORVANE_OPTION_LIST_(RDPVersionHelper, getRdpVersionDropdown)
        KORVANE_OPTION_LIST_(RDPVersionHelper, getRdpVersionPelmDropdown)
        KORVANE_OPTION_LIST_(ReconnectModeHelper, getReconnectModeDropdown)
        KORVANE_OPTION_LIST_(RDPLogOffMethodHelper, getRdpLogOffMethodDropdown)
        KORVANE_OPTION_LIST_(DefaultBooleanHelper, getDefaultBooleanDropdown)
        KORVANE_OPTION_LIST_(RDPGatewayUsageMethodSelectionHelper, getRDPGatewayUsageMethodSelectionDropdown)
        KORVANE_OPTION_LIST_(RDPGatewayCredentialsSourceHelper, getRdpGatewayCredentialsSourceDropdown)
        KORVANE_OPTION_LIST_(AuthentificationLevelHelper, getAuthentificationLevelDropdown)
        KORVANE_OPTION_LIST_(RDPClientSpecHelper, getRdpClientSpecDropdown)
        KORVANE_OPTION_LIST_(RDPNetworkConnectionTypeHelper, getRdpNetworkConnectionTypeDropdown)
        KORVANE_OPTION_LIST_(SoundHookHelper, getSoundHookDropdown)
        KORVANE_OPTION_LIST_(ScreenColorHelper, getScreenColorDropdown)
        KORVANE_OPTION_LIST_(ScreenSizeHelper, getScreenSizeDropdown)
        KORVANE_OPTION_LIST_(RDPScreenSizingModeHelper, getRdpScreenSizingModeDropdown)
        KORVANE_OPTION_LIST_(AlternateHostModeHelper, getAlternateHostModeDropdownWithNone)
        KORVANE_OPTION_LIST_(AlternateHostModeHelper, getAlternateHostModeDropdown)
        KORVANE_OPTION_LIST_(ConnectionUserNameFormatHelper, getConnectionUserNameFormatDropdown)
        KORVANE_OPTION_LIST_(TeamViewerConnectionTypeHelper, getTeamViewerConnectionTypeDropdown)
        KORVANE_OPTION_LIST_(VNCEncodingHelper, getVNCEncodingDropdown)
        KORVANE_OPTION_LIST_(VNCCursorModeHelper, getVNCCursorModeDropdown)
        KORVANE_OPTION_LIST_(VNCColorDepthHelper, getVNCColorDepthDropdown)
        KORVANE_OPTION_LIST_(ProtocolsServerTypeHelper, getProtocolsServerTypeDropdown)
        KORVANE_OPTION_LIST_(AlgorithmSupportModeHelper, getAlgorithmSupportModeDropdown)
        KORVANE_OPTION_LIST_(ProxyTunnelTypeHelper, getProxyTunnelTypeDropdown)
        KORVANE_OPTION_LIST_(FtpProxyTypeHelper, getFtpProxyTypeDropdown)
        KORVANE_OPTION_LIST_(PortForwardModeHelper, getPortForwardModeDropdown)
        KORVANE_OPTION_LIST_(PortForwardModeHelper, getPortForwardModeDropdownWithNames)
        KORVANE_OPTION_LIST_(TerminalDisconnectActionHelper, getTerminalDisconnectActionDropdown)
        KORVANE_OPTION_LIST_(InternetProtocolHelper, getInternetProtocolDropdown)
        KORVANE_OPTION_LIST_(TelnetTerminalDnsLookupTypeHelper, getTelnetTerminalDnsLookupTypeDropdown)
        KORVANE_OPTION_LIST_(TelnetTerminalProxyTypeHelper, getTelnetTerminalProxyTypeDropdown)
        KORVANE_OPTION_LIST_(TelnetTerminalProxyTypeHelper, getTelnetTerminalProxyTypeSocksOnlyDropdown)
        KORVANE_OPTION_LIST_(ProxyModeHelper, getProxyModeDropdownWith2Options)
        KORVANE_OPTION_LIST_(LogPathTypeHelper, getLogPathTypeDropdown)
        KORVANE_OPTION_LIST_(SmartCardCertificateMethodHelper, getSmartCardCertificateMethodDropdown)
        KORVANE_OPTION_LIST_(X11AuthenticationProtocolHelper, getX11AuthenticationProtocolDropdownWithTwoOptions)
        KORVANE_OPTION_LIST_(TerminalMouseClickModeHelper, getTerminalMouseClickModeDropdown)
        KORVANE_OPTION_LIST_(TerminalLogOverwriteModeHelper, getTerminalLogOverwriteModeDropdown)
        KORVANE_OPTION_LIST_(TerminalLogModeHelper, getTerminalLogModeDropdown)
        KORVANE_OPTION_LIST_(TerminalFunctionKeysModeHelper, getTerminalFunctionKeysModeDropdown)
        KORVANE_OPTION_LIST_(TerminalHomeEndKeyModeHelper, getTerminalHomeEndKeyModeDropdown)
        KORVANE_OPTION_LIST_(TerminalBackspaceKeyModeHelper, getTerminalBackspaceKeyModeDropdown)
        KORVANE_OPTION_LIST_(TerminalCursorKeyModeHelper, getTerminalCursorKeyModeDropdown)
        KORVANE_OPTION_LIST_(TerminalBellModeHelper, getTerminalBellModeDropdown)
        KORVANE_OPTION_LIST_(TerminalCursorBlinkHelper, getTerminalCursorBlinkDropdown)
        KORVANE_OPTION_LIST_(TerminalCursorTypeHelper, getTerminalCursorTypeDropdown)
        KORVANE_OPTION_LIST_(TerminalKeypadModeHelper, getTerminalKeypadModeDropdown)
        KORVANE_OPTION_LIST_(TerminalLocalEchoHelper, getTerminalLocalEchoDropdown)
        KORVANE_OPTION_LIST_(TerminalAutoWrapHelper, getTerminalAutoWrapDropdown)
        KORVANE_OPTION_LIST_(TerminalEncodingHelper, getScreenSizeDropdown)
        KORVANE_OPTION_LIST_(AssetsHelper, getPrefixDropdown)
        KORVANE_OPTION_LIST_(AssetsHelper, getTypeDropdown)
        KORVANE_OPTION_LIST_(AssetsHelper, getOSDropdown)
        KORVANE_OPTION_LIST_(AssetsHelper, getServerRolesDropdown)
        KORVANE_OPTION_LIST_(SessionRecordingHelper, getModeDropdown)
        KORVANE_OPTION_LIST_(SessionRecordingHelper, getRecordingDropdown)
        KORVANE_OPTION_LIST_(SessionRecordingHelper, getDestinationDropdown)
        KORVANE_OPTION_LIST_(SessionRecordingHelper, getFilenameDropdown)
        KORVANE_OPTION_LIST_(VPNTunnelGatewayHelper, getTypeDropdown)
        KORVANE_OPTION_LIST_(VPNTunnelGatewayHelper, getConnectDropdown)
        KORVANE_OPTION_LIST_(VPNTunnelGatewayHelper, getCloseModeDropdown)
        // The usage-profile list with the default label the cloud organisation settings pass.
        OptionCatalogueEntry{"UsageProfileHelper", "getUsageProfileDropdown", [] {
                                 return UsageProfileHelper::getUsageProfileDropdown(tr_(QStringLiteral("UsageProfile_ITProfessional")));
                             }},
    };
#undef KORVANE_OPTION_LIST_
    return entries;
}

const OptionCatalogueEntry* OptionCatalogue::find(QStringView qualifiedName)
{
    for (const OptionCatalogueEntry& entry : all())
        if (qualifiedName == QString(QLatin1String(entry.helper) + QLatin1Char('.') + QLatin1String(entry.function)))
            return &entry;
    return nullptr;
}

} // namespace korvane::records
