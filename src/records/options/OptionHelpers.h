#pragma once
// The option lists of the entry editors, one helper per enumeration edited through a drop-down.
// Each function returns a new list, except the three shared lists marked static. The lists
// themselves are data (see OptionList.h); these names are how editors ask for them.
// Every list is also in OptionCatalogue, so tests and benchmarks can walk them all.
#include "records/options/OptionList.h"

#include <chrono>

class QString;

namespace korvane {
class AppLocalizations;
}

namespace korvane::records {

enum class ClipboardTimer : int;
enum class CredentialSourceMode : int;

// ---- Advanced and user-interface sections ----

struct AdvancedHelper {
    static OptionList getMultipleConnectionDropdown();
    static OptionList getOverrideDomainTypeDropdown();
    static OptionList getDefaultActionDropdown();
    static OptionList getTemplateSearchPathDropdown();
    /// No enumeration: "1" is the folder's credentials-only flag, "2" its session-tools-only flag.
    static OptionList getScopeDropdown();
};

struct UserInterfaceHelper {
    static OptionList getDisplayDropdown();
    static OptionList getMonitorDropdown();
    static OptionList getVirtualDesktopDropdown();
};

// ---- Web browsers ----

struct WebBrowserApplicationHelper {
    static OptionList getWebBrowserApplicationDropdown();
    static OptionList getPelmWebBrowserApplicationDropdownExtended();
    static OptionList getPelmWebBrowserApplicationDropdown();
    /// The server editors' list for their display value: the six browsers for "0" (external),
    /// the four otherwise.
    static OptionList getPelmWebBrowserApplicationDropdownFor(const QString& displayValue);
};

struct WebBrowserAuthenticationModeHelper {
    static OptionList getWebBrowserAuthenticationModeDropdown();
};

// ---- Usage profile, clipboard and search timers ----

struct UsageProfileHelper {
    /// The cloud profiles; the first entry's label is already translated: "Default (<label>)".
    static OptionList getUsageProfileDropdown(const QString& defaultProfileLabel);
    static OptionList getUsageProfileDropdown(const QString& defaultProfileLabel, const AppLocalizations& localizations);
    /// The label key of the profile at `position`, in the server spaces' profiles when
    /// `serverSpace` (the current space is a server), else in the cloud's. Empty for a position
    /// that names no profile.
    static QString getUsageProfileFromInt(int position, bool serverSpace);
};

struct ClipboardTimerHelper {
    /// None for Never: the clipboard is not cleared.
    static std::optional<std::chrono::seconds> getDurationFromClipboardTimer(ClipboardTimer timer);
    static QString getLabelFromLockTime(ClipboardTimer timer);
};

struct SearchDelayTimeHelper {
    static constexpr int kDefaultDelayMs = 400;
    /// The delay of a `SearchDelayTime` member name; 400 ms for a name that is none.
    static int getDelay(const QString& memberName);
};

// ---- One-time passwords, documents, keys, notes ----

struct OTPHashAlgorithmHelper {
    static OptionList getOTPHashAlgorithmDropdown();
    /// "SHA1", "SHA256", "SHA512"; empty for a position that names no algorithm.
    static QString getOTPHashAlgorithmFromIntForUrl(int position);
};

struct OTPCodeSizeHelper {
    static OptionList getOTPCodeSizeDropdown();
    /// "6" or "8"; empty for a position that names no size.
    static QString getOTPCodeSizeFromIntForUrl(int position);
};

struct OTPUsageHelper {
    static OptionList getOTPUsageDropdown();
};

struct DocumentModeHelper {
    static OptionList getDocumentModeDropdown();
};

struct PrivateKeyTypeHelper {
    static OptionList getPrivateKeyTypeDropdownWithFourOptions();
    /// The same members; values are the members' names.
    static OptionList getPrivateKeyTypeDropdownWithFourOptionsNames();
};

struct SecureNoteTypeHelper {
    static OptionList getSecureNoteTypeDropdown();
};

// ---- Credential, run-as and host sources ----

struct RunAsCredentialSourceHelper {
    static OptionList getRunAsCredentialSourceDropdownV3();
};

/// The credential selectors of session editors. Their my-default entry carries "6": the
/// selectors turn the stored my-default reference into "6" and back.
struct CredentialSourceModeHelper {
    static const OptionList& supportedCredentialSourceModes();
    /// The member whose code is `code` (0 to 14); none otherwise.
    static std::optional<CredentialSourceMode> getCredentialSourceMode(int code);
};

namespace gateway {
/// The server's VPN, tunnel and gateway section: its my-default entry carries "5".
struct CredentialSourceModeHelper {
    static const OptionList& supportedCredentialSourceModes();
};
} // namespace gateway

struct HostSourceModeHelper {
    static const OptionList& supportedHostSourceModes();
};

// ---- Temporary access ----

struct TemporaryAccessDurationLengthHelper {
    /// Values are minutes.
    static OptionList getTemporaryAccessDurationLengthDropdown();
    /// A chosen value as whole minutes; 30 when it cannot be read.
    static int getMinutes(const QString& value);
};

// ---- Remote desktop and display ----

struct RDPTypeHelper {
    static OptionList getRdpTypeDropdown();
};
struct RDPVersionHelper {
    static OptionList getRdpVersionDropdown();
    static OptionList getRdpVersionPelmDropdown();
};
struct ReconnectModeHelper {
    static OptionList getReconnectModeDropdown();
};
struct RDPLogOffMethodHelper {
    static OptionList getRdpLogOffMethodDropdown();
};
struct DefaultBooleanHelper {
    static OptionList getDefaultBooleanDropdown();
};
struct RDPGatewayUsageMethodSelectionHelper {
    static OptionList getRDPGatewayUsageMethodSelectionDropdown();
};
/// Values are positions (AskMeLater "2"); the record writes the members' codes (4).
struct RDPGatewayCredentialsSourceHelper {
    static OptionList getRdpGatewayCredentialsSourceDropdown();
};
struct AuthentificationLevelHelper {
    static OptionList getAuthentificationLevelDropdown();
};
struct RDPClientSpecHelper {
    static OptionList getRdpClientSpecDropdown();
};
struct RDPNetworkConnectionTypeHelper {
    static OptionList getRdpNetworkConnectionTypeDropdown();
};
struct SoundHookHelper {
    static OptionList getSoundHookDropdown();
};
struct ScreenColorHelper {
    static OptionList getScreenColorDropdown();
};
struct ScreenSizeHelper {
    static OptionList getScreenSizeDropdown();
};
struct RDPScreenSizingModeHelper {
    static OptionList getRdpScreenSizingModeDropdown();
};
struct AlternateHostModeHelper {
    /// "lblNone" stands for Default.
    static OptionList getAlternateHostModeDropdownWithNone();
    static OptionList getAlternateHostModeDropdown();
};
struct ConnectionUserNameFormatHelper {
    static OptionList getConnectionUserNameFormatDropdown();
};
struct TeamViewerConnectionTypeHelper {
    static OptionList getTeamViewerConnectionTypeDropdown();
};
struct VNCEncodingHelper {
    static OptionList getVNCEncodingDropdown();
};
struct VNCCursorModeHelper {
    static OptionList getVNCCursorModeDropdown();
};
struct VNCColorDepthHelper {
    static OptionList getVNCColorDepthDropdown();
};

// ---- Terminal, proxy and file transfer ----

struct ProtocolsServerTypeHelper {
    static OptionList getProtocolsServerTypeDropdown();
};
struct AlgorithmSupportModeHelper {
    static OptionList getAlgorithmSupportModeDropdown();
};
struct ProxyTunnelTypeHelper {
    static OptionList getProxyTunnelTypeDropdown();
};
struct FtpProxyTypeHelper {
    static OptionList getFtpProxyTypeDropdown();
};
struct PortForwardModeHelper {
    static OptionList getPortForwardModeDropdown();
    /// Values are the members' names.
    static OptionList getPortForwardModeDropdownWithNames();
};
struct TerminalDisconnectActionHelper {
    static OptionList getTerminalDisconnectActionDropdown();
};
struct InternetProtocolHelper {
    static OptionList getInternetProtocolDropdown();
};
struct TelnetTerminalDnsLookupTypeHelper {
    static OptionList getTelnetTerminalDnsLookupTypeDropdown();
};
struct TelnetTerminalProxyTypeHelper {
    static OptionList getTelnetTerminalProxyTypeDropdown();
    static OptionList getTelnetTerminalProxyTypeSocksOnlyDropdown();
};
struct ProxyModeHelper {
    static OptionList getProxyModeDropdownWith2Options();
};
struct LogPathTypeHelper {
    static OptionList getLogPathTypeDropdown();
};
struct SmartCardCertificateMethodHelper {
    static OptionList getSmartCardCertificateMethodDropdown();
};
struct X11AuthenticationProtocolHelper {
    static OptionList getX11AuthenticationProtocolDropdownWithTwoOptions();
};
struct TerminalMouseClickModeHelper {
    static OptionList getTerminalMouseClickModeDropdown();
};
struct TerminalLogOverwriteModeHelper {
    static OptionList getTerminalLogOverwriteModeDropdown();
};
struct TerminalLogModeHelper {
    static OptionList getTerminalLogModeDropdown();
};
struct TerminalFunctionKeysModeHelper {
    static OptionList getTerminalFunctionKeysModeDropdown();
};
struct TerminalHomeEndKeyModeHelper {
    static OptionList getTerminalHomeEndKeyModeDropdown();
};
struct TerminalBackspaceKeyModeHelper {
    static OptionList getTerminalBackspaceKeyModeDropdown();
};
struct TerminalCursorKeyModeHelper {
    static OptionList getTerminalCursorKeyModeDropdown();
};
struct TerminalBellModeHelper {
    static OptionList getTerminalBellModeDropdown();
};
struct TerminalCursorBlinkHelper {
    static OptionList getTerminalCursorBlinkDropdown();
};
struct TerminalCursorTypeHelper {
    static OptionList getTerminalCursorTypeDropdown();
};
struct TerminalKeypadModeHelper {
    static OptionList getTerminalKeypadModeDropdown();
};
struct TerminalLocalEchoHelper {
    static OptionList getTerminalLocalEchoDropdown();
};
struct TerminalAutoWrapHelper {
    static OptionList getTerminalAutoWrapDropdown();
};
/// The terminal encodings (the function's name says screen size; it gives encodings).
struct TerminalEncodingHelper {
    static OptionList getScreenSizeDropdown();
};

// ---- Assets, session recording and gateways ----

/// Suggestions for free-text fields: plain texts whose values are their places in the list;
/// what is stored is the chosen label, never the value.
struct AssetsHelper {
    static OptionList getPrefixDropdown();
    static OptionList getTypeDropdown();
    static OptionList getOSDropdown();
    static OptionList getServerRolesDropdown();
};

/// The first entry of each list stands for the member Default, labelled as inherited.
struct SessionRecordingHelper {
    static OptionList getModeDropdown();
    static OptionList getRecordingDropdown();
    static OptionList getDestinationDropdown();
    static OptionList getFilenameDropdown();
};

struct VPNTunnelGatewayHelper {
    static OptionList getTypeDropdown();
    static OptionList getConnectDropdown();
    static OptionList getCloseModeDropdown();
};

} // namespace korvane::records
