// Every enumeration of the server entry schema, walked from the generated list: each member goes
// to its code and back, an unknown code is refused with the exact text, and the maps whose codes
// are not positions hit and miss where they should.
#include "records/RecordIO.h"
#include "records/cloud/CloudEnums.h"
#include "records/server/ServerEnums.h"
#include "support/TestMain.h"

#include <QHash>
#include <functional>
#include <set>

using namespace korvane;
using namespace korvane::records;

namespace {

/// Decodes one JSON value as the enumeration: the member's name, or the refusal's text.
using Decoder = std::function<QString(const QByteArray&)>;

template <typename E>
QString decode(const QByteArray& json)
{
    ReadContext ctx{ReadOptions{}};
    ParsedJson parsed(ctx, json);
    if (!parsed.root())
        return QStringLiteral("unparsed");
    E value{};
    if (!io::readEnumCode(ctx, *parsed.root(), value))
        return QStringLiteral("error: ") + ctx.failure().message;
    return enumName(value);
}

struct EnumCheck {
    Decoder decode;
    std::function<QString()> walk; // empty when every member survives the trip
};

template <typename E>
EnumCheck checkOf()
{
    return {&decode<E>, [] {
                std::set<int> codes;
                for (const auto& m : enumMembers<E>()) {
                    if (!codes.insert(m.code).second)
                        return QStringLiteral("code %1 twice").arg(m.code);
                    const QByteArray code = QByteArray::number(m.code);
                    if (decode<E>(code) != enumName(m.value) || decode<E>(code + ".0") != enumName(m.value))
                        return QStringLiteral("%1 does not come back from %2").arg(enumTextForm(m.value)).arg(m.code);
                    if (!decode<E>('"' + code + '"').startsWith(QStringLiteral("error: ")))
                        return QStringLiteral("the text \"%1\" decodes").arg(m.code);
                    if (enumFromTextForm<E>(enumTextForm(m.value)) != m.value)
                        return QStringLiteral("%1 does not come back from its text form").arg(enumTextForm(m.value));
                }
                int unknown = 0;
                while (codes.count(unknown))
                    ++unknown;
                const QString expected = QStringLiteral("error: `%1` is not one of the supported values: %2").arg(unknown).arg(enumCodesText<E>());
                if (decode<E>(QByteArray::number(unknown)) != expected)
                    return QStringLiteral("unknown code %1 gives: %2").arg(unknown).arg(decode<E>(QByteArray::number(unknown)));
                return QString();
            }};
}

const QHash<QString, EnumCheck>& serverEnums()
{
    static const QHash<QString, EnumCheck> all = [] {
        QHash<QString, EnumCheck> map;
#define KORVANE_TEST_ENUM_(Name) map.insert(QStringLiteral(#Name), checkOf<Name>());
        KORVANE_ENUMS_OF_SERVER_SERVERENUMS(KORVANE_TEST_ENUM_)
        // Shared with the cloud records, carried by the entry schema too.
        KORVANE_TEST_ENUM_(VaultContentType)
        KORVANE_TEST_ENUM_(WebBrowserExtensionMode)
        KORVANE_TEST_ENUM_(KeyboardHook)
#undef KORVANE_TEST_ENUM_
        return map;
    }();
    return all;
}

} // namespace

class TestServerEnums : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyEnumeration()
    {
        // The entry schema has 393 enumerations of its own, plus the keyboard hook it shares.
        QCOMPARE(serverEnums().size(), 394);
        for (auto it = serverEnums().cbegin(); it != serverEnums().cend(); ++it) {
            const QString fault = it->walk();
            QVERIFY2(fault.isEmpty(), qPrintable(it.key() + QLatin1String(": ") + fault));
        }
    }

    // Values against the maps whose codes are not positions, and the edges of the long lists.
    void codes_data()
    {
        QTest::addColumn<QString>("enumeration");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* e, const char* json, const char* expected) {
            QTest::addRow("%s %s", e, json) << QString::fromLatin1(e) << QByteArray(json) << QString::fromLatin1(expected);
        };
        row("CredentialStatus", "4", "ResetPasswordOnSchedule");
        row("CredentialStatus", "32", "CheckoutRequestRequired");
        row("CredentialStatus", "3", "error: `3` is not one of the supported values: 0, 1, 2, 4, 8, 16, 32");
        row("FreeRDPCodecLevel", "2147483647", "Default");
        row("FreeRDPCodecLevel", "0", "error: `0` is not one of the supported values: 6, 7, 8, 2147483647");
        row("JumpDesktopDepth", "16", "Sixteen");
        row("JumpDesktopDepth", "0", "error: `0` is not one of the supported values: 8, 16");
        row("PamOtpSourceMode", "4", "Inherited");
        row("PamOtpSourceMode", "3", "error: `3` is not one of the supported values: 0, 1, 2, 4, 5, 6");
        row("RDPGatewayCredentialsSource", "5", "GatewayAccessToken");
        row("RDPGatewayCredentialsSource", "2", "error: `2` is not one of the supported values: 0, 1, 4, 5");
        row("RDPKeyMask", "1048576", "Windows");
        row("RDPKeyMask", "393216", "error: `393216` is not one of the supported values: 131072, 262144, 524288, 1048576");
        row("VNCKeySymbol", "120", "X");
        row("VNCKeySymbol", "65535", "Delete");
        row("VNCKeySymbol", "58", "error: `58` is not one of the supported values: 32, 39, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 61, 91, 92, 93, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 65288, 65289, 65293, 65307, 65360, 65361, 65362, 65363, 65364, 65365, 65366, 65367, 65379, 65470, 65471, 65472, 65473, 65474, 65475, 65476, 65477, 65478, 65479, 65480, 65481, 65505, 65507, 65508, 65511, 65513, 65515, 65516, 65518, 65535");
        row("X509StoreLocation", "2", "LocalMachine");
        row("X509StoreLocation", "0", "error: `0` is not one of the supported values: 1, 2");
        row("ConnectionType", "142", "NiceDCV");
        row("ConnectionType", "1", "RDPConfigured");
        row("CredentialResolverConnectionType", "67", "DropBoxPasswords");
        row("DataEntryCryptocurrencyType", "0", "Bitcoin");
        row("DataEntryCryptocurrencyType", "1", "error: `1` is not one of the supported values: 0");
        row("ADSyncFieldName", "7", "error: `7` is not one of the supported values: 0, 1, 2, 3, 4");
        row("DefaultBoolean", "3", "error: `3` is not one of the supported values: 0, 1, 2");
        row("DefaultInheritableBoolean", "3", "Inherited");
        row("OTPCodeSize", "0", "Six");
        row("ConnectionType", "2.0", "RDPFilename");
        row("ConnectionType", "2.5", "error: `2.5` is not one of the supported values: " "");
        row("ConnectionType", "\"2\"", "error: `2` is not one of the supported values: ");
        row("ConnectionType", "true", "error: `true` is not one of the supported values: ");
    }
    void codes()
    {
        QFETCH(QString, enumeration);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QVERIFY2(serverEnums().contains(enumeration), qPrintable(enumeration));
        const QString decoded = serverEnums().value(enumeration).decode(json);
        // Refusals of ConnectionType are checked up to the list of its 143 codes.
        if (enumeration == QLatin1String("ConnectionType") && expected.startsWith(QLatin1String("error")))
            QVERIFY2(decoded.startsWith(expected), qPrintable(decoded));
        else
            QCOMPARE(decoded, expected);
    }

    void textForm()
    {
        QCOMPARE(enumTextForm(ConnectionType::RDPConfigured), QStringLiteral("ConnectionType.RDPConfigured"));
        QCOMPARE(enumName(ConnectionType::RDPConfigured), QStringLiteral("RDPConfigured"));
        QCOMPARE(enumCode(ConnectionType::RDPConfigured), 1);
        QCOMPARE(int(enumMembers<ConnectionType>().size()), 143);
        QCOMPARE(int(enumMembers<CredentialResolverConnectionType>().size()), 68);
        QCOMPARE(int(enumMembers<DataEntryConnectionType>().size()), 27);
    }
};

KORVANE_TEST_MAIN(TestServerEnums)
#include "tst_serverenums.moc"
