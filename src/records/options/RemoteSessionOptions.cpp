// The option lists of the remote-desktop, display, terminal, proxy and file-transfer settings.
// Most offer every member in declared order; the rules name what a list leaves out or relabels.
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"

namespace korvane::records {

// ---- Remote desktop and display ----

OptionList RDPTypeHelper::getRdpTypeDropdown() { return OptionList::of<RDPType>(); }

OptionList RDPVersionHelper::getRdpVersionDropdown()
{
    using E = RDPVersion;
    return OptionList::of<E>({.omit = {E::MSRDC, E::RDP10, E::RDP11, E::Calder}, .labels = {{E::Unknown, "lblUnknown"}}});
}

OptionList RDPVersionHelper::getRdpVersionPelmDropdown()
{
    using E = RDPVersion;
    return OptionList::of<E>({.omit = {E::Unknown, E::Calder}});
}

OptionList ReconnectModeHelper::getReconnectModeDropdown() { return OptionList::of<ReconnectMode>(); }
OptionList RDPLogOffMethodHelper::getRdpLogOffMethodDropdown() { return OptionList::of<RDPLogOffMethod>(); }
OptionList DefaultBooleanHelper::getDefaultBooleanDropdown() { return OptionList::of<DefaultBoolean>(); }
OptionList RDPGatewayUsageMethodSelectionHelper::getRDPGatewayUsageMethodSelectionDropdown()
{
    return OptionList::of<RDPGatewayUsageMethodSelection>();
}
OptionList RDPGatewayCredentialsSourceHelper::getRdpGatewayCredentialsSourceDropdown()
{
    return OptionList::of<RDPGatewayCredentialsSource>();
}
OptionList AuthentificationLevelHelper::getAuthentificationLevelDropdown() { return OptionList::of<AuthentificationLevel>(); }
OptionList RDPClientSpecHelper::getRdpClientSpecDropdown() { return OptionList::of<RDPClientSpec>(); }
OptionList RDPNetworkConnectionTypeHelper::getRdpNetworkConnectionTypeDropdown() { return OptionList::of<RDPNetworkConnectionType>(); }
OptionList SoundHookHelper::getSoundHookDropdown() { return OptionList::of<SoundHook>(); }
OptionList ScreenColorHelper::getScreenColorDropdown() { return OptionList::of<ScreenColor>(); }
OptionList ScreenSizeHelper::getScreenSizeDropdown() { return OptionList::of<ScreenSize>(); }
OptionList RDPScreenSizingModeHelper::getRdpScreenSizingModeDropdown() { return OptionList::of<RDPScreenSizingMode>(); }

OptionList AlternateHostModeHelper::getAlternateHostModeDropdownWithNone()
{
    using E = AlternateHostMode;
    return OptionList::of<E>({.labels = {{E::Default, "lblNone"}}});
}

OptionList AlternateHostModeHelper::getAlternateHostModeDropdown() { return OptionList::of<AlternateHostMode>(); }
OptionList ConnectionUserNameFormatHelper::getConnectionUserNameFormatDropdown() { return OptionList::of<ConnectionUserNameFormat>(); }
OptionList TeamViewerConnectionTypeHelper::getTeamViewerConnectionTypeDropdown() { return OptionList::of<TeamViewerConnectionType>(); }

OptionList VNCEncodingHelper::getVNCEncodingDropdown()
{
    using E = VNCEncoding;
    return OptionList::of<E>({.omit = {E::Adaptive}});
}

OptionList VNCCursorModeHelper::getVNCCursorModeDropdown() { return OptionList::of<VNCCursorMode>(); }

OptionList VNCColorDepthHelper::getVNCColorDepthDropdown()
{
    using E = VNCColorDepth;
    return OptionList::of<E>({.omit = {E::Default, E::Auto}});
}

// ---- Terminal, proxy and file transfer ----

OptionList ProtocolsServerTypeHelper::getProtocolsServerTypeDropdown() { return OptionList::of<ProtocolsServerType>(); }
OptionList AlgorithmSupportModeHelper::getAlgorithmSupportModeDropdown() { return OptionList::of<TerminalAlgorithmSupportMode>(); }

OptionList ProxyTunnelTypeHelper::getProxyTunnelTypeDropdown()
{
    using E = ProxyTunnelType;
    return OptionList::of<E>({.omit = {E::Https}});
}

OptionList FtpProxyTypeHelper::getFtpProxyTypeDropdown()
{
    using E = FtpProxyType;
    return OptionList::of<E>({.omit = {E::FtpSite, E::FtpUser, E::FtpOpen}});
}

OptionList PortForwardModeHelper::getPortForwardModeDropdown() { return OptionList::of<PortForwardMode>(); }
OptionList PortForwardModeHelper::getPortForwardModeDropdownWithNames()
{
    return OptionList::of<PortForwardMode>({.form = OptionValueForm::Name});
}

OptionList TerminalDisconnectActionHelper::getTerminalDisconnectActionDropdown() { return OptionList::of<TerminalDisconnectAction>(); }
OptionList InternetProtocolHelper::getInternetProtocolDropdown() { return OptionList::of<InternetProtocol>(); }
OptionList TelnetTerminalDnsLookupTypeHelper::getTelnetTerminalDnsLookupTypeDropdown()
{
    return OptionList::of<TelnetTerminalDnsLookupType>();
}
OptionList TelnetTerminalProxyTypeHelper::getTelnetTerminalProxyTypeDropdown() { return OptionList::of<TelnetTerminalProxyType>(); }

OptionList TelnetTerminalProxyTypeHelper::getTelnetTerminalProxyTypeSocksOnlyDropdown()
{
    using E = TelnetTerminalProxyType;
    return OptionList::of<E>({.offer = {E::Socks4, E::Socks5}});
}

OptionList ProxyModeHelper::getProxyModeDropdownWith2Options()
{
    using E = ProxyMode;
    return OptionList::of<E>({.omit = {E::Link}});
}

OptionList LogPathTypeHelper::getLogPathTypeDropdown()
{
    using E = TerminalLogPathType;
    return OptionList::of<E>({.omit = {E::Default}});
}

OptionList SmartCardCertificateMethodHelper::getSmartCardCertificateMethodDropdown()
{
    using E = SmartCardCertificateMethod;
    return OptionList::of<E>({.omit = {E::Automatic}});
}

OptionList X11AuthenticationProtocolHelper::getX11AuthenticationProtocolDropdownWithTwoOptions()
{
    using E = X11AuthenticationProtocol;
    return OptionList::of<E>({.omit = {E::Default}});
}

OptionList TerminalMouseClickModeHelper::getTerminalMouseClickModeDropdown() { return OptionList::of<TerminalMouseClickMode>(); }
OptionList TerminalLogOverwriteModeHelper::getTerminalLogOverwriteModeDropdown() { return OptionList::of<TerminalLogOverwriteMode>(); }
OptionList TerminalLogModeHelper::getTerminalLogModeDropdown() { return OptionList::of<TerminalLogMode>(); }

OptionList TerminalFunctionKeysModeHelper::getTerminalFunctionKeysModeDropdown()
{
    using E = TerminalFunctionKeysMode;
    return OptionList::of<E>({.offer = {E::Default, E::EscN, E::Linux, E::XtermR6, E::VT400, E::VT100Plus, E::SCO}});
}

OptionList TerminalHomeEndKeyModeHelper::getTerminalHomeEndKeyModeDropdown() { return OptionList::of<TerminalHomeEndKeyMode>(); }
OptionList TerminalBackspaceKeyModeHelper::getTerminalBackspaceKeyModeDropdown() { return OptionList::of<TerminalBackspaceKeyMode>(); }
OptionList TerminalCursorKeyModeHelper::getTerminalCursorKeyModeDropdown() { return OptionList::of<TerminalCursorKeyMode>(); }

OptionList TerminalBellModeHelper::getTerminalBellModeDropdown()
{
    using E = TerminalBellMode;
    return OptionList::of<E>({.omit = {E::ChangeTabColor}});
}

OptionList TerminalCursorBlinkHelper::getTerminalCursorBlinkDropdown() { return OptionList::of<TerminalCursorBlink>(); }
OptionList TerminalCursorTypeHelper::getTerminalCursorTypeDropdown() { return OptionList::of<TerminalCursorType>(); }
OptionList TerminalKeypadModeHelper::getTerminalKeypadModeDropdown() { return OptionList::of<TerminalKeypadMode>(); }
OptionList TerminalLocalEchoHelper::getTerminalLocalEchoDropdown() { return OptionList::of<TerminalLocalEcho>(); }
OptionList TerminalAutoWrapHelper::getTerminalAutoWrapDropdown() { return OptionList::of<TerminalAutoWrap>(); }

OptionList TerminalEncodingHelper::getScreenSizeDropdown()
{
    using E = TerminalEncoding;
    return OptionList::of<E>({.omit = {E::UseFontEncoding, E::ISO_8859_10, E::ISO_8859_11, E::ISO_8859_13, E::ISO_8859_14,
                                       E::ISO_8859_15, E::ISO_8859_16, E::KOI8_U, E::KOI8_R, E::HP_ROMAN8, E::VSCII,
                                       E::DEC_MCS, E::CP620, E::CP819, E::CP852, E::CP878}});
}

} // namespace korvane::records
