// The names of entry kinds in both forms, looked up in the current language only, and the icons
// of the privileged-account credential types.
#include "core/AppLocalizations.h"
#include "records/server/ServerEnums.h"
#include "state/EntryTypeDefinitionHelper.h"
#include "state/PamCredentialTypeHelper.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;

namespace {
std::optional<DataEntryConnectionType> none() { return std::nullopt; }

const AppLocalizations& language(const char* code)
{
    static QHash<QString, std::shared_ptr<AppLocalizations>> loaded;
    auto& slot = loaded[QString::fromLatin1(code)];
    if (!slot) {
        const LocaleId id = QByteArray(code) == "en" ? LocaleId::english() : LocaleId{QString::fromLatin1(code), {}};
        slot = std::make_shared<AppLocalizations>(id, QStringLiteral(KORVANE_TEST_FIXTURES "/typelabels"));
        slot->load();
    }
    return *slot;
}
} // namespace

Q_DECLARE_METATYPE(std::optional<DataEntryConnectionType>)
Q_DECLARE_METATYPE(std::optional<CredentialResolverConnectionType>)

class TestTypeLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<ConnectionType>("type");
        QTest::addColumn<std::optional<CredentialResolverConnectionType>>("credential");
        QTest::addColumn<std::optional<DataEntryConnectionType>>("data");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("category");
        using C = ConnectionType;
        using D = DataEntryConnectionType;
        using R = CredentialResolverConnectionType;
        const std::optional<R> noCredential;
        QTest::newRow("web browser") << "en" << C::WebBrowser << noCredential << none() << "Web browser" << "Website";
        QTest::newRow("api key") << "en" << C::Credential << std::optional<R>(R::ApiKey) << none() << "Username and password" << "API key";
        QTest::newRow("otp") << "en" << C::Credential << std::optional<R>(R::OTP) << none() << "Username and password" << "One-time password";
        QTest::newRow("default credential") << "en" << C::Credential << std::optional<R>(R::Default) << none() << "Username and password" << "Username and password";
        QTest::newRow("other credential kind") << "en" << C::Credential << std::optional<R>(R::KeePass) << none() << "Username and password" << "Credential";
        QTest::newRow("folder") << "en" << C::Group << noCredential << none() << "Folder" << "Folder";
        QTest::newRow("lbl key first") << "en" << C::Document << noCredential << none() << "Document" << "Document";
        QTest::newRow("lbl key before the kind key") << "en" << C::VNC << noCredential << none() << "VNC" << "VNC";
        QTest::newRow("membership") << "en" << C::DataEntry << noCredential << std::optional<D>(D::Membership) << "Membership" << "Membership";
        QTest::newRow("driver licence") << "en" << C::DataEntry << noCredential << std::optional<D>(D::DriverLicense) << "Driver's licence" << "Driver's licence";
        QTest::newRow("web data entry") << "en" << C::DataEntry << noCredential << std::optional<D>(D::Web) << "Website" << "Website";
        QTest::newRow("IT asset") << "en" << C::DataEntry << noCredential << std::optional<D>(D::ITAsset) << "IT asset" << "IT asset";
        // A member name that is a key of the language still shows as the bare name.
        QTest::newRow("bare name stays") << "en" << C::Agent << noCredential << none() << "Agent" << "Agent";
        // The "lbl" key exists only in English: the kind's key of the current language is used.
        QTest::newRow("German sheet") << "de" << C::Sheet << noCredential << none() << "Tabelle" << "Tabelle";
        // Neither key in German: the bare name, not English.
        QTest::newRow("German VNC") << "de" << C::VNC << noCredential << none() << "VNC" << "VNC";
        QTest::newRow("German other credential") << "de" << C::Credential << std::optional<R>(R::KeePass) << none() << "Benutzername und Passwort" << "Anmeldedaten";
        // A key missing in German but present in English is shown in English.
        QTest::newRow("German membership") << "de" << C::DataEntry << noCredential << std::optional<D>(D::Membership) << "Membership" << "Membership";
    }
    void forms()
    {
        QFETCH(QString, lang);
        QFETCH(ConnectionType, type);
        QFETCH(std::optional<CredentialResolverConnectionType>, credential);
        QFETCH(std::optional<DataEntryConnectionType>, data);
        QFETCH(QString, general);
        QFETCH(QString, category);
        const AppLocalizations& l = language(lang.toLatin1().constData());
        QCOMPARE(EntryTypeDefinitionHelper::translateConnectionType(type, l, data), general);
        QCOMPARE(EntryTypeDefinitionHelper::translateConnectionType(type, l, credential, data), category);
    }

    // Every kind has a name in the program's own English table.
    void everyKindIsNamed()
    {
        for (const auto& m : enumMembers<ConnectionType>()) {
            const QString key = EntryTypeDefinitionHelper::generalKey(m.value, AppLocalizations::of());
            QVERIFY2(AppLocalizations::of().exists(key), qPrintable(key));
        }
        for (const auto& m : enumMembers<DataEntryConnectionType>()) {
            const QString key = EntryTypeDefinitionHelper::generalKey(ConnectionType::DataEntry, AppLocalizations::of(), m.value);
            QVERIFY2(AppLocalizations::of().exists(key), qPrintable(key));
        }
    }

    void pamIcons_data()
    {
        QTest::addColumn<int>("type"); // -1: none
        QTest::addColumn<uint>("glyph");
        using T = PamCredentialType;
        QTest::newRow("domain user") << enumCode(T::DomainUser) << 0xE950u;
        QTest::newRow("local user") << enumCode(T::LocalUser) << 0xEB89u;
        QTest::newRow("certificate") << enumCode(T::Certificate) << 0xE997u;
        QTest::newRow("sql server") << enumCode(T::SqlServer) << 0xEAD7u;
        QTest::newRow("windows local") << enumCode(T::WindowsLocalAccount) << 0xEB15u;
        QTest::newRow("azure ad") << enumCode(T::AzureADUser) << 0xEB28u;
        QTest::newRow("standalone") << enumCode(T::Standalone) << 0xEB1Fu;
        QTest::newRow("domain admin") << enumCode(T::DomainAdmin) << 0xE950u;
        QTest::newRow("custom") << enumCode(T::Custom) << 0xE950u;
        QTest::newRow("missing") << -1 << 0xE950u;
    }
    void pamIcons()
    {
        QFETCH(int, type);
        QFETCH(uint, glyph);
        const auto t = type < 0 ? std::nullopt : enumFromCode<PamCredentialType>(type);
        QCOMPARE(uint(PamCredentialTypeHelper::getIconByPamCredentialType(t)), glyph);
    }
};

KORVANE_TEST_MAIN(TestTypeLabels)
#include "tst_typelabels.moc"
