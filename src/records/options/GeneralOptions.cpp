// The general option lists: advanced and user-interface sections, web browsers, usage profile,
// timers, one-time passwords, documents, keys, notes, credential and host sources, temporary access.
#include "core/AppLocalizations.h"
#include "records/cloud/CloudEnums.h"
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"
#include "records/shared/PelmUsageProfile.h"
#include "records/shared/SharedEnums.h"

namespace korvane::records {

// ---- Advanced and user-interface sections ----

OptionList AdvancedHelper::getMultipleConnectionDropdown()
{
    using E = DefaultBoolean;
    return OptionList::of<E>({.labels = {{E::Default, "lblDefault"}, {E::True, "lblYes"}, {E::False, "lblNo"}}});
}

OptionList AdvancedHelper::getOverrideDomainTypeDropdown() { return OptionList::of<DomainOverrideType>(); }

OptionList AdvancedHelper::getDefaultActionDropdown()
{
    using E = DefaultEntryAction;
    return OptionList::of<E>({.omit = {E::OpenUrlDefault, E::OpenUrlExternal, E::OpenUrlEmbedded},
                              .labels = {{E::Default, "lblDefault"},
                                         {E::CopyPassword, "lblCopyPassword"},
                                         {E::Edit, "lblEdit"},
                                         {E::None, "lblNone"},
                                         {E::View, "lblViewEntries"},
                                         {E::ViewDashboard, "lblViewDashboard"},
                                         {E::ViewDocumentation, "lblViewDocumentation"},
                                         {E::ViewPassword, "lblViewPassword"}}});
}

OptionList AdvancedHelper::getTemplateSearchPathDropdown()
{
    using E = TemplateSearchPathMode;
    return OptionList::of<E>({.labels = {{E::Default, "lblDefault"}, {E::None, "lblNone"}, {E::List, "lblList"}, {E::Inherited, "lblInherited"}}});
}

OptionList AdvancedHelper::getScopeDropdown()
{
    return OptionList::rows({{"lblDefault", "0"}, {"lblCredentials", "1"}, {"mnuMacrosScriptsTools", "2"}});
}

OptionList UserInterfaceHelper::getDisplayDropdown()
{
    // The editors read "2" from the entry's undocked flag and save it as Undocked, so the third
    // entry carries "2" although Undocked stands fifth in the enumeration.
    using E = ConnectionDisplayMode;
    return OptionList::of<E>({.offer = {E::External, E::Embedded, E::Undocked}, .values = {{E::Undocked, "2"}}});
}

OptionList UserInterfaceHelper::getMonitorDropdown() { return OptionList::of<DisplayMonitor>(); }

OptionList UserInterfaceHelper::getVirtualDesktopDropdown() { return OptionList::of<DisplayVirtualDesktop>(); }

// ---- Web browsers ----

OptionList WebBrowserApplicationHelper::getWebBrowserApplicationDropdown() { return OptionList::of<WebBrowserApplication>(); }

OptionList WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdownExtended()
{
    using E = WebBrowserApplication;
    return OptionList::of<E>({.offer = {E::Default, E::IE, E::FireFox, E::Opera, E::GoogleChrome, E::Edge}});
}

OptionList WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdown()
{
    using E = WebBrowserApplication;
    return OptionList::of<E>({.offer = {E::Default, E::IE, E::GoogleChrome, E::Edge}});
}

OptionList WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdownFor(const QString& displayValue)
{
    return displayValue == QLatin1String("0") ? getPelmWebBrowserApplicationDropdownExtended() : getPelmWebBrowserApplicationDropdown();
}

OptionList WebBrowserAuthenticationModeHelper::getWebBrowserAuthenticationModeDropdown()
{
    using E = WebBrowserAuthenticationMode;
    return OptionList::of<E>({.omit = {E::Spnego}});
}

// ---- Usage profile, clipboard and search timers ----

OptionList UsageProfileHelper::getUsageProfileDropdown(const QString& defaultProfileLabel)
{
    return getUsageProfileDropdown(defaultProfileLabel, AppLocalizations::of());
}

OptionList UsageProfileHelper::getUsageProfileDropdown(const QString& defaultProfileLabel, const AppLocalizations& localizations)
{
    using E = UsageProfile;
    const QString first = localizations.translate(QStringLiteral("UsageProfile_Default")) + QLatin1String(" (") +
                          defaultProfileLabel + QLatin1Char(')');
    return OptionList::of<E>({.labels = {{E::Default, first}}});
}

QString UsageProfileHelper::getUsageProfileFromInt(int position, bool serverSpace)
{
    const Enumeration& profiles = serverSpace ? enumerationOf<pelm::UsageProfile>() : enumerationOf<UsageProfile>();
    if (position < 0 || position >= profiles.size())
        return {};
    return profiles.memberKey(position);
}

std::optional<std::chrono::seconds> ClipboardTimerHelper::getDurationFromClipboardTimer(ClipboardTimer timer)
{
    using E = ClipboardTimer;
    switch (timer) {
    case E::ThirtySeconds: return std::chrono::seconds(30);
    case E::OneMinute: return std::chrono::seconds(60);
    case E::TwoMinutes: return std::chrono::seconds(120);
    case E::ThreeMinutes: return std::chrono::seconds(180);
    case E::FourMinutes: return std::chrono::seconds(240);
    case E::FiveMinutes: return std::chrono::seconds(300);
    case E::Never: break;
    }
    return std::nullopt;
}

QString ClipboardTimerHelper::getLabelFromLockTime(ClipboardTimer timer)
{
    // The labels reuse the texts of the code period and of the lock and logout times.
    using E = ClipboardTimer;
    switch (timer) {
    case E::ThirtySeconds: return QStringLiteral("TotpTimeStepThirtySeconds");
    case E::OneMinute: return QStringLiteral("ApplicationLockTimerSetting_OneMinute");
    case E::TwoMinutes: return QStringLiteral("ApplicationLockTimerSetting_TwoMinutes");
    case E::ThreeMinutes: return QStringLiteral("InactivityLogoutTime_ThreeMinutes");
    case E::FourMinutes: return QStringLiteral("InactivityLogoutTime_FourMinutes");
    case E::FiveMinutes: return QStringLiteral("InactivityLogoutTime_FiveMinutes");
    case E::Never: break;
    }
    return QStringLiteral("lblNever");
}

int SearchDelayTimeHelper::getDelay(const QString& memberName)
{
    const auto member = enumFromName<SearchDelayTime>(memberName);
    if (!member)
        return kDefaultDelayMs;
    switch (*member) {
    case SearchDelayTime::TwoHundredMs: return 200;
    case SearchDelayTime::FourHundredMs: return 400;
    case SearchDelayTime::SixHundredMs: return 600;
    case SearchDelayTime::EightHundredMs: return 800;
    }
    return kDefaultDelayMs;
}

// ---- One-time passwords, documents, keys, notes ----

OptionList OTPHashAlgorithmHelper::getOTPHashAlgorithmDropdown() { return OptionList::of<OTPHashAlgorithm>(); }

QString OTPHashAlgorithmHelper::getOTPHashAlgorithmFromIntForUrl(int position)
{
    const auto member = enumFromIndex<OTPHashAlgorithm>(position);
    return member ? enumName(*member) : QString();
}

OptionList OTPCodeSizeHelper::getOTPCodeSizeDropdown() { return OptionList::of<OTPCodeSize>(); }

QString OTPCodeSizeHelper::getOTPCodeSizeFromIntForUrl(int position)
{
    const auto member = enumFromIndex<OTPCodeSize>(position);
    if (!member)
        return {};
    return *member == OTPCodeSize::Eight ? QStringLiteral("8") : QStringLiteral("6");
}

OptionList OTPUsageHelper::getOTPUsageDropdown()
{
    using E = OTPCombineMode;
    return OptionList::of<E>({.omit = {E::AppendWithPush}});
}

OptionList DocumentModeHelper::getDocumentModeDropdown() { return OptionList::of<DocumentDataMode>(); }

namespace {
OptionRules<PrivateKeyType> fourKeyTypes(OptionValueForm form)
{
    using E = PrivateKeyType;
    return {.offer = {E::NoKey, E::File, E::Data, E::MyDefault}, .form = form};
}
} // namespace

OptionList PrivateKeyTypeHelper::getPrivateKeyTypeDropdownWithFourOptions()
{
    return OptionList::of(fourKeyTypes(OptionValueForm::Position));
}

OptionList PrivateKeyTypeHelper::getPrivateKeyTypeDropdownWithFourOptionsNames()
{
    return OptionList::of(fourKeyTypes(OptionValueForm::Name));
}

OptionList SecureNoteTypeHelper::getSecureNoteTypeDropdown()
{
    using E = SecureNoteType;
    return OptionList::of<E>({.omit = {E::Rtf}});
}

// ---- Credential, run-as and host sources ----

OptionList RunAsCredentialSourceHelper::getRunAsCredentialSourceDropdownV3()
{
    using E = RunAsCredentialSource;
    return OptionList::of<E>({.offer = {E::None, E::CurrentSession, E::Custom, E::CredentialRepository, E::MyDefault}});
}

const OptionList& CredentialSourceModeHelper::supportedCredentialSourceModes()
{
    using E = CredentialSourceMode;
    static const OptionList list = OptionList::of<E>(
        {.offer = {E::SessionSpecific, E::CredentialEntry, E::Inherited, E::MyDefault, E::None, E::PrivateVaultSearch, E::MyPrivilegedAccount},
         .values = {{E::MyDefault, "6"}}});
    return list;
}

std::optional<CredentialSourceMode> CredentialSourceModeHelper::getCredentialSourceMode(int code)
{
    return enumFromCode<CredentialSourceMode>(code);
}

const OptionList& gateway::CredentialSourceModeHelper::supportedCredentialSourceModes()
{
    using E = CredentialSourceMode;
    static const OptionList list = OptionList::of<E>(
        {.offer = {E::SessionSpecific, E::CredentialEntry, E::Inherited, E::MyDefault, E::None, E::PrivateVaultSearch}});
    return list;
}

const OptionList& HostSourceModeHelper::supportedHostSourceModes()
{
    using E = HostSourceMode;
    static const OptionList list = OptionList::of<E>({.offer = {E::SessionSpecific, E::HostEntry}});
    return list;
}

// ---- Temporary access ----

OptionList TemporaryAccessDurationLengthHelper::getTemporaryAccessDurationLengthDropdown()
{
    return OptionList::rows({{"TemporaryAccessDurationLength_ThirtyMinutes", "30"},
                             {"TemporaryAccessDurationLength_OneHour", "60"},
                             {"TemporaryAccessDurationLength_ThreeHours", "180"},
                             {"TemporaryAccessDurationLength_OneDay", "1440"},
                             {"TemporaryAccessDurationLength_ThreeDays", "4320"},
                             {"TemporaryAccessDurationLength_SevenDays", "10080"}});
}

int TemporaryAccessDurationLengthHelper::getMinutes(const QString& value)
{
    bool ok = false;
    const int minutes = value.trimmed().toInt(&ok);
    return ok && minutes > 0 ? minutes : 30;
}

} // namespace korvane::records
