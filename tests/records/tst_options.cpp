// The option lists of the entry editors: every list entry by entry against the expected table,
// values mapped to members through each list's own table (never read as positions), the shared
// lists, the conversions beside the lists, and the mechanism over every server enumeration.
#include "core/AppLocalizations.h"
#include "records/cloud/CloudEnums.h"
#include "records/options/OptionCatalogue.h"
#include "records/options/OptionHelpers.h"
#include "records/server/ServerEnums.h"
#include "records/shared/SharedEnums.h"
#include "support/TestMain.h"

#include <QFile>
#include <QMap>

using namespace korvane;
using namespace korvane::records;

namespace {

using Rows = QList<std::pair<QString, QString>>; // (label, value) in list order

QMap<QString, Rows> expectedLists()
{
    QMap<QString, Rows> lists;
    QFile file(QStringLiteral(KORVANE_TEST_FIXTURES "/options/lists.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return lists;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() == 3)
            lists[cells[0]].append({cells[1], cells[2]});
    }
    return lists;
}

Rows rowsOf(const OptionList& list)
{
    Rows rows;
    for (const DropdownValue& item : list.items())
        rows.append({item.name.value_or(QStringLiteral("<none>")), item.value.value_or(QStringLiteral("<none>"))});
    return rows;
}

QString describe(const Rows& rows)
{
    QStringList parts;
    for (const auto& [label, value] : rows)
        parts << label + QLatin1Char('=') + value;
    return parts.join(QLatin1String("; "));
}

// The member of a list that a picked value stores, by name; "-" when the list has no entry for it.
template <typename E>
QString storedMember(const OptionList& list, const QString& value)
{
    const auto member = list.memberOf<E>(value);
    return member ? enumName(*member) : QStringLiteral("-");
}

// The value a list shows for a stored member, "-" when none of its entries has it.
template <typename E>
QString shownValue(const OptionList& list, E member)
{
    return list.valueOf(member).value_or(QStringLiteral("-"));
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every list of the catalogue, entry by entry; the table and the catalogue name the same lists.
    void everyList_data()
    {
        QTest::addColumn<QString>("list");
        for (const OptionCatalogueEntry& entry : OptionCatalogue::all()) {
            const QString name = QLatin1String(entry.helper) + QLatin1Char('.') + QLatin1String(entry.function);
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void everyList()
    {
        QFETCH(QString, list);
        const auto expected = expectedLists();
        QVERIFY2(expected.contains(list), "the expected table has no rows for this list");
        const OptionList built = OptionCatalogue::find(list)->build();
        QCOMPARE(describe(rowsOf(built)), describe(expected.value(list)));
        // A list is made anew on each call: changing one copy leaves the next one as it was.
        QCOMPARE(rowsOf(OptionCatalogue::find(list)->build()), rowsOf(built));
        // Every label key has an English text; the asset suggestions and the labels written with
        // blanks (and the file-name list's "Inherited") are plain texts shown as they stand.
        if (list.startsWith(QLatin1String("AssetsHelper.")))
            return;
        for (const DropdownValue& item : built.items()) {
            const QString label = item.name.value_or(QString());
            if (!label.contains(QLatin1Char(' ')) && label != QLatin1String("Inherited"))
                QVERIFY2(AppLocalizations::of().exists(label), qPrintable(label));
        }
    }
    void catalogueCoversTheTable()
    {
        const auto expected = expectedLists();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(OptionCatalogue::find(it.key()), qPrintable(it.key()));
        QVERIFY(!OptionCatalogue::find(u"NoSuchHelper.getNothing"));
    }

    // Picking a value stores the member the entry stands for, looked up in the list itself.
    void pickedValueStoresItsMember_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& stored, const char* expected) {
            QTest::newRow(name) << stored << QString::fromLatin1(expected);
        };
        // The display list's third entry carries "2" and stands for Undocked, not for Default,
        // the member at position 2.
        row("display 2 is Undocked", storedMember<ConnectionDisplayMode>(UserInterfaceHelper::getDisplayDropdown(), QStringLiteral("2")), "Undocked");
        row("display 4 is offered by no entry", storedMember<ConnectionDisplayMode>(UserInterfaceHelper::getDisplayDropdown(), QStringLiteral("4")), "-");
        row("display 1 is Embedded", storedMember<ConnectionDisplayMode>(UserInterfaceHelper::getDisplayDropdown(), QStringLiteral("1")), "Embedded");
        // The credential selectors' my-default entry carries "6"; "5" is not theirs.
        row("selector 6 is MyDefault", storedMember<CredentialSourceMode>(CredentialSourceModeHelper::supportedCredentialSourceModes(), QStringLiteral("6")), "MyDefault");
        row("selector 5 is none", storedMember<CredentialSourceMode>(CredentialSourceModeHelper::supportedCredentialSourceModes(), QStringLiteral("5")), "-");
        row("gateway 5 is MyDefault", storedMember<CredentialSourceMode>(gateway::CredentialSourceModeHelper::supportedCredentialSourceModes(), QStringLiteral("5")), "MyDefault");
        row("gateway 6 is none", storedMember<CredentialSourceMode>(gateway::CredentialSourceModeHelper::supportedCredentialSourceModes(), QStringLiteral("6")), "-");
        row("default action lblNone", storedMember<DefaultEntryAction>(AdvancedHelper::getDefaultActionDropdown(), QStringLiteral("6")), "None");
        row("default action lblViewEntries", storedMember<DefaultEntryAction>(AdvancedHelper::getDefaultActionDropdown(), QStringLiteral("7")), "View");
        row("Opera fourth in the six", storedMember<WebBrowserApplication>(WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdownExtended(), QStringLiteral("5")), "Opera");
        row("gateway credentials AskMeLater", storedMember<RDPGatewayCredentialsSource>(RDPGatewayCredentialsSourceHelper::getRdpGatewayCredentialsSourceDropdown(), QStringLiteral("2")), "AskMeLater");
        row("RDP50 in the cloud list", storedMember<RDPVersion>(RDPVersionHelper::getRdpVersionDropdown(), QStringLiteral("1")), "RDP50");
        row("RDP50 in the server list", storedMember<RDPVersion>(RDPVersionHelper::getRdpVersionPelmDropdown(), QStringLiteral("1")), "RDP50");
        row("lblNone is AlternateHostMode Default", storedMember<AlternateHostMode>(AlternateHostModeHelper::getAlternateHostModeDropdownWithNone(), QStringLiteral("0")), "Default");
        row("recording Root", storedMember<SessionRecordingTarget>(SessionRecordingHelper::getRecordingDropdown(), QStringLiteral("4")), "Root");
        row("recording Inherited label is Default", storedMember<SessionRecordingTarget>(SessionRecordingHelper::getRecordingDropdown(), QStringLiteral("0")), "Default");
        row("VPN Apple", storedMember<VPNApplication>(VPNTunnelGatewayHelper::getTypeDropdown(), QStringLiteral("6")), "Apple");
        row("proxy Socks4", storedMember<ProxyTunnelType>(ProxyTunnelTypeHelper::getProxyTunnelTypeDropdown(), QStringLiteral("2")), "Socks4");
        row("encoding CP932", storedMember<TerminalEncoding>(TerminalEncodingHelper::getScreenSizeDropdown(), QStringLiteral("37")), "CP932");
        row("port forward by name", storedMember<PortForwardMode>(PortForwardModeHelper::getPortForwardModeDropdownWithNames(), QStringLiteral("Dynamic")), "Dynamic");
        row("port forward name list refuses positions", storedMember<PortForwardMode>(PortForwardModeHelper::getPortForwardModeDropdownWithNames(), QStringLiteral("2")), "-");
        row("key type by name", storedMember<PrivateKeyType>(PrivateKeyTypeHelper::getPrivateKeyTypeDropdownWithFourOptionsNames(), QStringLiteral("MyDefault")), "MyDefault");
        // A list asked for a member of another enumeration answers nothing.
        row("wrong enumeration", storedMember<DefaultBoolean>(UserInterfaceHelper::getDisplayDropdown(), QStringLiteral("1")), "-");
        row("plain rows stand for no member", storedMember<DefaultBoolean>(AdvancedHelper::getScopeDropdown(), QStringLiteral("1")), "-");
    }
    void pickedValueStoresItsMember()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(stored, expected);
    }

    // A stored member shows the entry carrying it, or none when the list leaves it out.
    void storedMemberShowsItsEntry_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& shown, const char* expected) {
            QTest::newRow(name) << shown << QString::fromLatin1(expected);
        };
        row("Undocked shows 2", shownValue(UserInterfaceHelper::getDisplayDropdown(), ConnectionDisplayMode::Undocked), "2");
        row("display Default is not offered", shownValue(UserInterfaceHelper::getDisplayDropdown(), ConnectionDisplayMode::Default), "-");
        row("MyDefault shows 6 in the selectors", shownValue(CredentialSourceModeHelper::supportedCredentialSourceModes(), CredentialSourceMode::MyDefault), "6");
        row("gateway code 5 shows 3", shownValue(RDPGatewayCredentialsSourceHelper::getRdpGatewayCredentialsSourceDropdown(), *enumFromCode<RDPGatewayCredentialsSource>(5)), "3");
        row("key type Link is not offered", shownValue(PrivateKeyTypeHelper::getPrivateKeyTypeDropdownWithFourOptions(), PrivateKeyType::Link), "-");
        row("recording mode Inherited", shownValue(SessionRecordingHelper::getModeDropdown(), SessionRecordingMode::Inherited), "-");
        row("VPN AddOn", shownValue(VPNTunnelGatewayHelper::getTypeDropdown(), VPNApplication::AddOn), "-");
        row("VPN RDPGateway", shownValue(VPNTunnelGatewayHelper::getTypeDropdown(), VPNApplication::RDPGateway), "-");
        row("VPN FortiClientIPsec", shownValue(VPNTunnelGatewayHelper::getTypeDropdown(), VPNApplication::FortiClientIPsec), "-");
        row("proxy Https", shownValue(ProxyTunnelTypeHelper::getProxyTunnelTypeDropdown(), ProxyTunnelType::Https), "-");
        row("encoding KOI8_R", shownValue(TerminalEncodingHelper::getScreenSizeDropdown(), TerminalEncoding::KOI8_R), "-");
        row("socks-only Socks4", shownValue(TelnetTerminalProxyTypeHelper::getTelnetTerminalProxyTypeSocksOnlyDropdown(), TelnetTerminalProxyType::Socks4), "1");
        row("full Telnet Socks5", shownValue(TelnetTerminalProxyTypeHelper::getTelnetTerminalProxyTypeDropdown(), TelnetTerminalProxyType::Socks5), "2");
        row("port forward names", shownValue(PortForwardModeHelper::getPortForwardModeDropdownWithNames(), PortForwardMode::Dynamic), "Dynamic");
        row("port forward positions", shownValue(PortForwardModeHelper::getPortForwardModeDropdown(), PortForwardMode::Dynamic), "2");
        row("colour depth Auto", shownValue(VNCColorDepthHelper::getVNCColorDepthDropdown(), VNCColorDepth::Auto), "-");
        row("cloud RDP MSRDC", shownValue(RDPVersionHelper::getRdpVersionDropdown(), RDPVersion::MSRDC), "-");
        row("server RDP MSRDC", shownValue(RDPVersionHelper::getRdpVersionPelmDropdown(), RDPVersion::MSRDC), "10");
    }
    void storedMemberShowsItsEntry()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    // The three shared lists are built once and read by everyone.
    void sharedListsAreBuiltOnce()
    {
        QCOMPARE(&CredentialSourceModeHelper::supportedCredentialSourceModes(), &CredentialSourceModeHelper::supportedCredentialSourceModes());
        QCOMPARE(&gateway::CredentialSourceModeHelper::supportedCredentialSourceModes(),
                 &gateway::CredentialSourceModeHelper::supportedCredentialSourceModes());
        QCOMPARE(&HostSourceModeHelper::supportedHostSourceModes(), &HostSourceModeHelper::supportedHostSourceModes());
    }

    void serverBrowserListFollowsTheDisplayValue_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("size");
        QTest::newRow("external") << "0" << 6;
        QTest::newRow("embedded") << "1" << 4;
        QTest::newRow("undocked") << "2" << 4;
        QTest::newRow("no value") << "" << 4;
    }
    void serverBrowserListFollowsTheDisplayValue()
    {
        QFETCH(QString, display);
        QFETCH(int, size);
        QCOMPARE(WebBrowserApplicationHelper::getPelmWebBrowserApplicationDropdownFor(display).size(), qsizetype(size));
    }

    // The conversions beside the lists.
    void conversions_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& actual, const char* expected) {
            QTest::newRow(name) << actual << QString::fromLatin1(expected);
        };
        const auto duration = [](ClipboardTimer t) {
            const auto d = ClipboardTimerHelper::getDurationFromClipboardTimer(t);
            return d ? QString::number(d->count()) : QStringLiteral("none");
        };
        row("clipboard 30 s", duration(ClipboardTimer::ThirtySeconds), "30");
        row("clipboard 5 min", duration(ClipboardTimer::FiveMinutes), "300");
        row("clipboard never", duration(ClipboardTimer::Never), "none");
        row("clipboard label 30 s", ClipboardTimerHelper::getLabelFromLockTime(ClipboardTimer::ThirtySeconds), "TotpTimeStepThirtySeconds");
        row("clipboard label 3 min", ClipboardTimerHelper::getLabelFromLockTime(ClipboardTimer::ThreeMinutes), "InactivityLogoutTime_ThreeMinutes");
        row("clipboard label never", ClipboardTimerHelper::getLabelFromLockTime(ClipboardTimer::Never), "lblNever");
        row("search 200", QString::number(SearchDelayTimeHelper::getDelay(QStringLiteral("TwoHundredMs"))), "200");
        row("search 800", QString::number(SearchDelayTimeHelper::getDelay(QStringLiteral("EightHundredMs"))), "800");
        row("search unreadable keeps 400", QString::number(SearchDelayTimeHelper::getDelay(QStringLiteral("twohundredms"))), "400");
        row("otp SHA256", OTPHashAlgorithmHelper::getOTPHashAlgorithmFromIntForUrl(1), "SHA256");
        row("otp no algorithm", OTPHashAlgorithmHelper::getOTPHashAlgorithmFromIntForUrl(3), "");
        row("otp 8 digits", OTPCodeSizeHelper::getOTPCodeSizeFromIntForUrl(1), "8");
        row("otp 6 digits", OTPCodeSizeHelper::getOTPCodeSizeFromIntForUrl(0), "6");
        row("profile 2 on a server", UsageProfileHelper::getUsageProfileFromInt(2, true), "UsageProfile_HelpDesk");
        row("profile 2 in the cloud", UsageProfileHelper::getUsageProfileFromInt(2, false), "UsageProfile_BusinessUser");
        row("profile 3 in the cloud", UsageProfileHelper::getUsageProfileFromInt(3, false), "");
        row("minutes", QString::number(TemporaryAccessDurationLengthHelper::getMinutes(QStringLiteral("1440"))), "1440");
        row("minutes unreadable", QString::number(TemporaryAccessDurationLengthHelper::getMinutes(QStringLiteral("a day"))), "30");
        const auto source = [](int code) {
            const auto m = CredentialSourceModeHelper::getCredentialSourceMode(code);
            return m ? enumName(*m) : QStringLiteral("none");
        };
        row("credential source 14", source(14), "MyPrivilegedAccount");
        row("credential source 0", source(0), "SessionSpecific");
        row("credential source 15", source(15), "none");
        row("credential source -1", source(-1), "none");
    }
    void conversions()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // The usage-profile list's first label is translated when the list is made; later labels are keys.
    void usageProfileFirstLabelIsTranslated()
    {
        const OptionList list = UsageProfileHelper::getUsageProfileDropdown(QStringLiteral("Business user"));
        QCOMPARE(list.at(0).name, std::optional<QString>(tr_(QStringLiteral("UsageProfile_Default")) + QStringLiteral(" (Business user)")));
        QCOMPARE(list.memberOf<UsageProfile>(QStringLiteral("0")), std::optional<UsageProfile>(UsageProfile::Default));
        QCOMPARE(list.at(2).name, std::optional<QString>(QStringLiteral("UsageProfile_BusinessUser")));
    }

    // The mechanism over every enumeration of the server schema: a complete list offers each
    // member under its own key at its position, and every value goes back to its member.
    void completeListOfEveryServerEnumeration()
    {
        int enumerations = 0;
        const auto check = [&enumerations](const OptionList& list, const Enumeration& e) -> QString {
            ++enumerations;
            if (list.size() != e.size())
                return e.typeName + QStringLiteral(": size");
            for (int i = 0; i < e.size(); ++i) {
                if (list.at(i).name != e.memberKey(i) || list.at(i).value != QString::number(i))
                    return e.typeName + QStringLiteral(": entry %1").arg(i);
                if (list.memberPositionOf(QString::number(i)) != i || list.valueOfMember(i) != QString::number(i))
                    return e.typeName + QStringLiteral(": member %1").arg(i);
            }
            return {};
        };
#define KORVANE_TEST_ENUM_(Name)                                                                   \
    {                                                                                              \
        const QString fault = check(OptionList::of<Name>(), enumerationOf<Name>());                \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                              \
    }
        KORVANE_ENUMS_OF_SERVER_SERVERENUMS(KORVANE_TEST_ENUM_)
#undef KORVANE_TEST_ENUM_
        QVERIFY(enumerations > 300);
    }

    // A stored value that names a member the list leaves out is still named (for showing it).
    void unofferedValueIsNamedByTheValueForm_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("member");
        QTest::newRow("rtf note") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << "0" << 0;
        QTest::newRow("offered note") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << "2" << 2;
        QTest::newRow("undocked by its list value") << "UserInterfaceHelper.getDisplayDropdown" << "2" << 4;
        QTest::newRow("beyond the members") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << "9" << -1;
        QTest::newRow("not a number") << "SecureNoteTypeHelper.getSecureNoteTypeDropdown" << "Rtf" << -1;
        QTest::newRow("name of a left-out key type") << "PrivateKeyTypeHelper.getPrivateKeyTypeDropdownWithFourOptionsNames" << "Link" << 3;
        QTest::newRow("plain rows") << "AdvancedHelper.getScopeDropdown" << "1" << -1;
    }
    void unofferedValueIsNamedByTheValueForm()
    {
        QFETCH(QString, list);
        QFETCH(QString, value);
        QFETCH(int, member);
        QCOMPARE(OptionCatalogue::find(list)->build().memberNamedBy(value).value_or(-1), member);
    }
};

KORVANE_TEST_MAIN(TestOptions)
#include "tst_options.moc"
