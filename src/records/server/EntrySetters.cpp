// The remote-desktop editor's field setters: rows of (JSON key, the record's own setter).
#include "records/server/EntrySetters.h"

#include <type_traits>

namespace korvane::records {

namespace {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Setter>
struct SetterTraits;
template <typename R, typename M>
struct SetterTraits<void (R::*)(M)> {
    using Record = R;
    using Member = M;
};

// Stores the value through the record's generated setter when it is of the member's kind.
template <auto Setter>
bool assign(typename SetterTraits<decltype(Setter)>::Record& record, FieldValue value)
{
    using Member = typename SetterTraits<decltype(Setter)>::Member;
    if (std::holds_alternative<std::monostate>(value)) {
        (record.*Setter)(Member{});
        return true;
    }
    if constexpr (IsOptional<Member>::value) {
        using T = typename Member::value_type;
        if constexpr (std::is_enum_v<T>) {
            const EnumCode* code = std::get_if<EnumCode>(&value);
            const std::optional<T> member = code ? enumFromCode<T>(code->code) : std::nullopt;
            if (!member)
                return false;
            (record.*Setter)(*member);
        } else {
            T* v = std::get_if<T>(&value);
            if (!v)
                return false;
            (record.*Setter)(std::move(*v));
        }
    } else {
        Member* v = std::get_if<Member>(&value); // a nested record
        if (!v)
            return false;
        (record.*Setter)(std::move(*v));
    }
    return true;
}

// (JSON key, the name in the record's setter), in the records' field order.
#define KORVANE_RDP_EDITOR_ENTRY_FIELDS(X)                                                         \
    X(AlwaysAskForResources, AlwaysAskForResources)                                                \
    X(AuthentificationLevel, AuthentificationLevel)                                                \
    X(AutoReconnection, AutoReconnection)                                                          \
    X(DesktopComposition, DesktopComposition)                                                      \
    X(DisableBitmapCache, DisableBitmapCache)                                                      \
    X(DisableFullWindowDrag, DisableFullWindowDrag)                                                \
    X(DisableThemes, DisableThemes)                                                                \
    X(DisableWallpaper, DisableWallpaper)                                                          \
    X(DisplayConnectionBar, DisplayConnectionBar)                                                  \
    X(ShellWorkingDirectory, ShellWorkingDirectory)                                                \
    X(SoundHook, SoundHook)                                                                        \
    X(Span, Span)                                                                                  \
    X(Url, Url)                                                                                    \
    X(UsesClipboard, UsesClipboard)                                                                \
    X(UsesDevices, UsesDevices)                                                                    \
    X(UsesHardDrives, UsesHardDrives)                                                              \
    X(UsesPrinters, UsesPrinters)                                                                  \
    X(UsesSerialPorts, UsesSerialPorts)                                                            \
    X(UsesSmartDevices, UsesSmartDevices)                                                          \
    X(Parameter, Parameter)                                                                        \
    X(RemoteAppName, RemoteAppName)                                                                \
    X(AutomaticallyClose, AutomaticallyClose)                                                      \
    X(AutomaticallyCloseInterval, AutomaticallyCloseInterval)                                      \
    X(ConnectionType, ConnectionType)                                                              \
    X(CustomPort, CustomPort)                                                                      \
    X(DisplayMode, DisplayMode)                                                                    \
    X(DisplayMonitor, DisplayMonitor)                                                              \
    X(DisplayVirtualDesktop, DisplayVirtualDesktop)                                                \
    X(DomainOverrideType, DomainOverrideType)                                                      \
    X(ExcludeFromNotifications, ExcludeFromNotifications)                                          \
    X(Group, Group)                                                                                \
    X(KeyboardHook, KeyboardHook)                                                                  \
    X(Name, Name)                                                                                  \
    X(PromptCredentials, PromptCredentials)                                                        \
    X(ReconnectMode, ReconnectMode)                                                                \
    X(SortPriority, SortPriority)                                                                  \
    X(UndockMaximized, UndockMaximized)                                                            \
    X(UserNameFormat, UserNameFormat)                                                              \
    X(MetaInformation, MetaInformation)                                                            \
    X(RDP, Rdp)                                                                                    \
    X(Recording, Recording)

#define KORVANE_RDP_EDITOR_META_FIELDS(X)                                                          \
    X(BirthdayDateTimeString, BirthdayDateTimeString)                                              \
    X(Blade, Blade)                                                                                \
    X(BladeDetails, BladeDetails)                                                                  \
    X(Cell, Cell)                                                                                  \
    X(Company, Company)                                                                            \
    X(ContactDomain, ContactDomain)                                                                \
    X(CPUCoreCount, CpuCoreCount)                                                                  \
    X(CustomerNumberLabel, CustomerNumberLabel)                                                    \
    X(DisposedDate, DisposedDate)                                                                  \
    X(Domain, Domain)                                                                              \
    X(Drives, Drives)                                                                              \
    X(Email, Email)                                                                                \
    X(Expiration, Expiration)                                                                      \
    X(Fax, Fax)                                                                                    \
    X(FirstName, FirstName)                                                                        \
    X(Hardware, Hardware)                                                                          \
    X(IP, Ip)                                                                                      \
    X(IsVirtualMachine, IsVirtualMachine)                                                          \
    X(Keywords, Keywords)                                                                          \
    X(LastName, LastName)                                                                          \
    X(LogicalCPUCount, LogicalCPUCount)                                                            \
    X(MAC, Mac)                                                                                    \
    X(Manufacturer, Manufacturer)                                                                  \
    X(Memory, Memory)                                                                              \
    X(MiddleName, MiddleName)                                                                      \
    X(ModelInformation, ModelInformation)                                                          \
    X(Monitors, Monitors)                                                                          \
    X(OtherContactLinkList, OtherContactLinkList)                                                  \
    X(OTPRecoveryCodes, OtpRecoveryCodes)                                                          \
    X(Prefix, Prefix)                                                                              \
    X(Site, Site)                                                                                  \
    X(Skype, Skype)                                                                                \
    X(SocketCount, SocketCount)                                                                    \
    X(SocketType, SocketType)                                                                      \
    X(TeamLinkCustom, TeamLinkCustom)                                                              \
    X(Title, Title)                                                                                \
    X(VirtualMachineName, VirtualMachineName)                                                      \
    X(VirtualMachineType, VirtualMachineType)                                                      \
    X(Warranty, Warranty)                                                                          \
    X(Website, Website)                                                                            \
    X(WorkPhone, WorkPhone)                                                                        \
    X(ZipCode, ZipCode)

#define KORVANE_ENTRY_SETTER_(Key, Cap) FieldSetter<Connection>{#Key, &assign<&Connection::set##Cap>},
constexpr FieldSetter<Connection> kEntrySetters[] = {KORVANE_RDP_EDITOR_ENTRY_FIELDS(KORVANE_ENTRY_SETTER_)};
#undef KORVANE_ENTRY_SETTER_

#define KORVANE_META_SETTER_(Key, Cap)                                                             \
    FieldSetter<ConnectionMetaInformation>{#Key, &assign<&ConnectionMetaInformation::set##Cap>},
constexpr FieldSetter<ConnectionMetaInformation> kMetaSetters[] = {KORVANE_RDP_EDITOR_META_FIELDS(KORVANE_META_SETTER_)};
#undef KORVANE_META_SETTER_

template <typename Record>
const FieldSetter<Record>* find(std::span<const FieldSetter<Record>> setters, std::string_view key)
{
    for (const FieldSetter<Record>& setter : setters)
        if (setter.key == key)
            return &setter;
    return nullptr;
}

} // namespace

std::span<const FieldSetter<Connection>> rdpEditorEntrySetters() { return kEntrySetters; }

std::span<const FieldSetter<ConnectionMetaInformation>> rdpEditorMetaInformationSetters() { return kMetaSetters; }

const FieldSetter<Connection>* rdpEditorEntrySetter(std::string_view key) { return find(rdpEditorEntrySetters(), key); }

const FieldSetter<ConnectionMetaInformation>* rdpEditorMetaInformationSetter(std::string_view key)
{
    return find(rdpEditorMetaInformationSetters(), key);
}

void prepareRdpEditorRecords(Connection& entry)
{
    if (!entry.rdp())
        entry.setRdp(RDPConnection());
    if (!entry.metaInformation())
        entry.setMetaInformation(ConnectionMetaInformation());
    if (!entry.recording())
        entry.setRecording(RecordingConnection());
}

} // namespace korvane::records
