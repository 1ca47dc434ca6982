// The asset suggestions, the session-recording choices and the VPN, tunnel and gateway choices
// of the server's entry forms.
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"

namespace korvane::records {

// ---- Asset suggestions (plain texts) ----

OptionList AssetsHelper::getPrefixDropdown() { return OptionList::texts({"Mr.", "Ms.", "Mrs.", "Miss.", "Dr."}); }

OptionList AssetsHelper::getTypeDropdown()
{
    return OptionList::texts({"Other", "Amazon", "Azure", "HyperV", "Virtualbox", "VMware", "Xen", "KVM", "Nutanix", "GoogleCloud"});
}

OptionList AssetsHelper::getOSDropdown()
{
    // "Windows 10" stands twice in the list users know; both write the same text.
    return OptionList::texts({"CentOS", "ChromeOS", "Cisco CatOS", "Cisco IOS", "Cisco PIX", "Clear OS", "Fabric OS", "UP-UX",
                              "IBM AIX", "JunOS", "Linux", "Linux(openSUSE)", "Linux(Redhat)", "Linux(Ubuntu)",
                              "Mac OS X V10.0 (Cheeta)", "Mac OS X V10.1 (Puma)", "Mac OS X v10.2 (Jaguar)",
                              "Mac OS X v10.3 (Panther)", "Mac OS X v10.4 (Tiger)", "Mac OS X v10.5 (Leopard)",
                              "Mac OS X v10.6 (Snow Leopard)", "Mac OS X v10.7 (Lion)", "OS X v10.8 (Mountain Lion)",
                              "OS X v10.9 (Mavericks)", "OS X v10.10 (Yosemite)", "OS X v10.11 (El Capitan)",
                              "macOS v10.12 (Sierra)", "macOS v10.13 (High Sierra)", "macOS v10.14 (Mojave)", "NetWare", "OS/2",
                              "Solaris", "SUSE Linux Enterprise Server", "Unix", "VMware ESXi", "Windows 2000", "Windows XP",
                              "Windows Vista", "Windows 7", "Windows 8", "Windows 8.1", "Windows 10", "Windows 10",
                              "Windows Server 2003", "Windows Server 2003 R2", "Windows Server 2008", "Windows Server 2008 R2",
                              "Windows Server 2012", "Windows Server 2012 R2", "Windows Server 2016", "Windows Server 2019"});
}

OptionList AssetsHelper::getServerRolesDropdown()
{
    return OptionList::texts({"Default", "Terminal",      "VMware",  "XenServer", "HyperV",   "Domain",      "Mail",  "Exchange",
                              "Print",   "SQL",           "Sharepoint", "File",   "Citrix",   "SBS",         "Backup", "Web",
                              "Application", "FTP",       "Collaboration", "Proxy", "Game",   "Fax",         "Media", "Communications",
                              "DC",      "GPO",           "DHCP",    "DNS",       "PDC",      "ServerCore"});
}

// ---- Session recording ----

OptionList SessionRecordingHelper::getModeDropdown()
{
    using E = SessionRecordingMode;
    return OptionList::of<E>({.omit = {E::Inherited}, .labels = {{E::Default, "Inherited (Never)"}}});
}

OptionList SessionRecordingHelper::getRecordingDropdown()
{
    using E = SessionRecordingTarget;
    return OptionList::of<E>({.omit = {E::Inherited}, .labels = {{E::Default, "SessionRecordingTarget_Inherited"}}});
}

OptionList SessionRecordingHelper::getDestinationDropdown()
{
    using E = SessionRecordingDirectoryMode;
    return OptionList::of<E>({.omit = {E::Inherited}, .labels = {{E::Default, "SessionRecordingDirectoryMode_Inherited"}}});
}

OptionList SessionRecordingHelper::getFilenameDropdown()
{
    using E = SessionRecordingFileNameMode;
    return OptionList::of<E>({.labels = {{E::Default, "Inherited"}}});
}

// ---- VPN, tunnel and gateway ----

OptionList VPNTunnelGatewayHelper::getTypeDropdown()
{
    using E = VPNApplication;
    return OptionList::of<E>({.omit = {E::AddOn, E::RDPGateway, E::FortiClientIPsec},
                              .labels = {{E::Default, "lblDefault"}, {E::Inherited, "lblInherited"}}});
}

OptionList VPNTunnelGatewayHelper::getConnectDropdown() { return OptionList::of<VPNMode>(); }
OptionList VPNTunnelGatewayHelper::getCloseModeDropdown() { return OptionList::of<VPNCloseMode>(); }

} // namespace korvane::records
