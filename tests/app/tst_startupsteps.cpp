#include "app/Startup.h"
#include "state/AppUtils.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QUuid>

using namespace korvane;

namespace {
const QString kTransferKey = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

records::PersonalApplication personal(const QString& id, const QString& userId)
{
    records::PersonalApplication p;
    p.id = id;
    p.userId = userId;
    p.name = QStringLiteral("Personal");
    return p;
}

records::BusinessApplication business(const QString& id, const QString& url, const QString& userId)
{
    records::BusinessApplication b;
    b.id = id;
    b.url = url;
    b.userId = userId;
    b.name = QStringLiteral("Org");
    b.type = QStringLiteral("Brimvale");
    b.version = QStringLiteral("2020");
    b.settings = QStringLiteral("{\"landingVaultId\":null}");
    return b;
}
} // namespace

class TestStartupSteps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored size is kept unless the monitor under the pointer is smaller.
    void windowSize_data()
    {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<bool>("monitor");
        QTest::addColumn<int>("pixelWidth");
        QTest::addColumn<int>("pixelHeight");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("defaults") << QVariant() << QVariant() << true << 1920 << 1080 << 96.0 << QSize(1200, 850);
        QTest::newRow("too wide at 96 dpi") << QVariant(3000.0) << QVariant(850.0) << true << 1920 << 1080 << 96.0 << QSize(1920, 1000);
        QTest::newRow("fits") << QVariant(1100.0) << QVariant(900.0) << true << 1920 << 1080 << 96.0 << QSize(1100, 900);
        QTest::newRow("too tall at 144 dpi") << QVariant(1200.0) << QVariant(1100.0) << true << 2880 << 1620 << 144.0 << QSize(1920, 1000);
        QTest::newRow("no monitor, no clamp") << QVariant(3000.0) << QVariant(2000.0) << false << 0 << 0 << 96.0 << QSize(3000, 2000);
    }
    void windowSize()
    {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(bool, monitor);
        QFETCH(int, pixelWidth);
        QFETCH(int, pixelHeight);
        QFETCH(double, dpi);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        if (width.isValid())
            preferences.setPlainValue(QStringLiteral("windowWidth"), width.toDouble());
        if (height.isValid())
            preferences.setPlainValue(QStringLiteral("windowHeight"), height.toDouble());
        const auto metrics = monitor ? std::optional<Monitor::Metrics>(Monitor::Metrics{pixelWidth, pixelHeight, dpi}) : std::nullopt;
        QCOMPARE(Startup::windowSize(preferences, metrics), expected);
    }

    void startLanguage_data()
    {
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<QVariant>("country");
        QTest::addColumn<QString>("expectedLanguage");
        QTest::addColumn<QString>("expectedCountry");
        QTest::newRow("nothing stored: en-US") << QVariant() << QVariant() << QStringLiteral("en") << QStringLiteral("US");
        QTest::newRow("French without country") << QVariant(QStringLiteral("fr")) << QVariant() << QStringLiteral("fr") << QString();
        QTest::newRow("Chinese CHS") << QVariant(QStringLiteral("zh")) << QVariant(QStringLiteral("CHS")) << QStringLiteral("zh")
                                     << QStringLiteral("CHS");
    }
    void startLanguage()
    {
        QFETCH(QVariant, language);
        QFETCH(QVariant, country);
        QFETCH(QString, expectedLanguage);
        QFETCH(QString, expectedCountry);
        const LocaleId locale = Startup::detectPlatformLanguage(
            language.isValid() ? std::optional<QString>(language.toString()) : std::nullopt,
            country.isValid() ? std::optional<QString>(country.toString()) : std::nullopt);
        QCOMPARE(locale.languageCode, expectedLanguage);
        QCOMPARE(locale.countryCode, expectedCountry);
    }

    void firstView_data()
    {
        QTest::addColumn<bool>("landOnStartup");
        QTest::addColumn<bool>("hasContext");
        QTest::addColumn<int>("type"); // -1: the context has no type
        QTest::addColumn<int>("expected");
        QTest::newRow("start page") << true << true << 3 << int(ApplicationType::Startup);
        QTest::newRow("no selected space: authenticator") << false << false << 0 << int(ApplicationType::Authenticator);
        QTest::newRow("selected Pelm") << false << true << 3 << int(ApplicationType::Pelm);
        QTest::newRow("selected settings") << false << true << 5 << int(ApplicationType::Settings);
        QTest::newRow("type outside the list") << false << true << 9 << int(ApplicationType::Authenticator);
        QTest::newRow("no type stored") << false << true << -1 << int(ApplicationType::Authenticator);
    }
    void firstView()
    {
        QFETCH(bool, landOnStartup);
        QFETCH(bool, hasContext);
        QFETCH(int, type);
        QFETCH(int, expected);
        std::optional<std::optional<int>> context;
        if (hasContext)
            context = type < 0 ? std::optional<int>() : std::optional<int>(type);
        QCOMPARE(int(Startup::firstViewType(landOnStartup, context)), expected);
    }

    // Only the very first start on a machine without spaces sees the first-run flag.
    void firstOpened()
    {
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        QVERIFY(Startup::checkFirstOpened(preferences, false));
        QCOMPARE(preferences.plainValue(QStringLiteral("firstOpened")).toBool(), true);
        QVERIFY(!Startup::checkFirstOpened(preferences, false));
        QCOMPARE(preferences.plainValue(QStringLiteral("firstOpened")).toBool(true), false);

        QTemporaryDir other;
        PreferenceService withSpaces(other.path());
        QVERIFY(!Startup::checkFirstOpened(withSpaces, true));
        QCOMPARE(withSpaces.plainValue(QStringLiteral("firstOpened")).toBool(true), false);
    }

    // The app starts locked exactly when an unlock method is configured; a biometric unlock on a
    // machine without biometrics is cleared, and with it the inactivity lock when no PIN is left.
    void lockRules_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("biometric");
        QTest::addColumn<bool>("storedLocked");
        QTest::addColumn<bool>("lockWhenInactive");
        QTest::addColumn<bool>("expectLocked");
        QTest::addColumn<bool>("expectBiometric");
        QTest::addColumn<bool>("expectInactive");
        QTest::newRow("nothing") << false << false << true << false << false << false << false;
        QTest::newRow("PIN") << true << false << false << true << true << false << true;
        QTest::newRow("biometric only: cleared, inactivity lock off") << false << true << true << true << false << false << false;
        QTest::newRow("biometric and PIN: still locked") << true << true << false << true << true << false << true;
    }
    void lockRules()
    {
        QFETCH(bool, pin);
        QFETCH(bool, biometric);
        QFETCH(bool, storedLocked);
        QFETCH(bool, lockWhenInactive);
        QFETCH(bool, expectLocked);
        QFETCH(bool, expectBiometric);
        QFETCH(bool, expectInactive);
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        LockingOptions options;
        options.usePIN = pin;
        options.useBiometric = biometric;
        options.appIsLocked = storedLocked;
        options.lockWhenInactive = lockWhenInactive;
        AppUtils::setLockingOptions(preferences, options);
        const LockingOptions result = Startup::applyLockRules(preferences, false);
        QCOMPARE(result.appIsLocked, expectLocked);
        QCOMPARE(result.useBiometric, expectBiometric);
        QCOMPARE(result.lockWhenInactive, expectInactive);
        QCOMPARE(AppUtils::getLockingOptions(preferences), result);
    }

    void importExportKey()
    {
        QTemporaryDir dir;
        KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), dir.path());
        // Not configured: nothing is stored.
        QVERIFY(!Startup::createImportExportKey(secure, QString()).ok());
        QVERIFY(!Startup::createImportExportKey(secure, QStringLiteral("TOO-SHORT")).ok());
        QVERIFY(!secure.containsKey(QStringLiteral("importExportKey")).value());
        // Absent: the key's characters as bytes, Base64.
        QVERIFY(Startup::createImportExportKey(secure, kTransferKey).ok());
        QCOMPARE(secure.read(QStringLiteral("importExportKey")).value(), std::optional<QString>(QString::fromLatin1(kTransferKey.toLatin1().toBase64())));
        // A stored value, even empty, stays.
        QVERIFY(secure.write(QStringLiteral("importExportKey"), QString()).ok());
        QVERIFY(Startup::createImportExportKey(secure, kTransferKey).ok());
        QCOMPARE(secure.read(QStringLiteral("importExportKey")).value(), std::optional<QString>(QString()));
        QVERIFY(Startup::isValidTransferKey(kTransferKey));
        QVERIFY(!Startup::isValidTransferKey(kTransferKey.toUpper()));
    }

    void pelmKey()
    {
        QTemporaryDir dir;
        KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), dir.path());
        int calls = 0;
        const auto generator = [&](int n) -> Result<QByteArray> {
            ++calls;
            return QByteArray(n, char(calls));
        };
        QVERIFY(Startup::createPelmKey(secure, generator).ok());
        const auto first = secure.read(QStringLiteral("pelmKey")).value();
        QVERIFY(first);
        QCOMPARE(QByteArray::fromBase64(first->toLatin1()).size(), 32);
        QVERIFY(Startup::createPelmKey(secure, generator).ok());
        QCOMPARE(secure.read(QStringLiteral("pelmKey")).value(), first);
        QCOMPARE(calls, 1);
        // A library that fails stores nothing.
        QTemporaryDir other;
        KorvaneSecureStorage empty(KorvaneSecureStorage::defaultFileName(), other.path());
        QVERIFY(!Startup::createPelmKey(empty, [](int) -> Result<QByteArray> { return Error{QStringLiteral("no library")}; }).ok());
        QVERIFY(!empty.containsKey(QStringLiteral("pelmKey")).value());
    }

    // A Personal record linked to the authenticator moves with it: both carry the same new id
    // and the token sits under it; the legacy key is gone.
    void migrateLinkedPersonalSpace()
    {
        QTemporaryDir dir;
        AppDatabase database(dir.path());
        KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), dir.path());
        QVERIFY(database.createPersonalApplication(personal(QStringLiteral("old-1"), QStringLiteral("user-1"))).value());
        QVERIFY(database.createPersonalApplication(personal(QStringLiteral("old-2"), QStringLiteral("user-2"))).value());
        auto auth = database.createAuthenticatorApplication(true, true);
        QVERIFY(auth.ok());
        records::AuthenticatorApplication linked = auth.value();
        linked.personalIdentifier = QStringLiteral("personal.example.old-1");
        QVERIFY(database.updateAuthenticatorApplication(linked).value());
        QVERIFY(secure.write(QStringLiteral("personal.example.user-1"), QStringLiteral("{\"accessToken\":\"t1\"}")).ok());

        const auto moved = Startup::migrateApps(database, secure, QStringLiteral("personal.example"));
        QVERIFY(moved.ok());
        QCOMPARE(moved.value(), 1);
        const auto spaces = database.getAllPersonalApplications().value();
        QString newId;
        for (const auto& p : spaces)
            if (p.userId == QStringLiteral("user-1"))
                newId = p.id.value_or(QString());
        QVERIFY(!QUuid::fromString(newId).isNull());
        QCOMPARE(database.getAuthenticatorApplication().value()->personalIdentifier, newId);
        QCOMPARE(secure.read(newId).value(), std::optional<QString>(QStringLiteral("{\"accessToken\":\"t1\"}")));
        QVERIFY(!secure.containsKey(QStringLiteral("personal.example.user-1")).value());
        // The record without a legacy token keeps its id.
        bool kept = false;
        for (const auto& p : spaces)
            kept = kept || p.id == QStringLiteral("old-2");
        QVERIFY(kept);
    }

    // When the record cannot take its new id, the legacy key and the record stay as they were.
    void migrationKeepsTheLegacyKeyWhenTheUpdateFails()
    {
        QTemporaryDir dir;
        AppDatabase database(dir.path());
        KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), dir.path());
        // Two rows sharing an id: the update by id does not change exactly one row.
        QVERIFY(database.createBusinessApplication(business(QStringLiteral("dup"), QStringLiteral("a.example"), QStringLiteral("u"))).value());
        QVERIFY(database.createBusinessApplication(business(QStringLiteral("dup"), QStringLiteral("b.example"), QStringLiteral("v"))).value());
        QVERIFY(secure.write(QStringLiteral("a.example.u"), QStringLiteral("token")).ok());
        const auto before = secure.keys().value();

        const auto moved = Startup::migrateApps(database, secure, QStringLiteral("personal.example"));
        QVERIFY(moved.ok());
        QCOMPARE(moved.value(), 0);
        QCOMPARE(secure.read(QStringLiteral("a.example.u")).value(), std::optional<QString>(QStringLiteral("token")));
        QCOMPARE(secure.keys().value(), before); // no stray copy under a new id
    }
};

KORVANE_TEST_MAIN(TestStartupSteps)
#include "tst_startupsteps.moc"
