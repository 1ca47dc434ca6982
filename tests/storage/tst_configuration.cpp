#include "storage/AppEnv.h"
#include "storage/Configuration.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace korvane;

class TestConfiguration : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedHome> m_home;
    AppEnv m_env;

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<test::IsolatedHome>();
        m_env = AppEnv({{"DEV_OIDC_URL", "id.dev.test"},
                        {"PROD_OIDC_URL", "id.test"},
                        {"DEV_PERSONAL_ORIGIN", "personal.dev.test"},
                        {"PROD_PERSONAL_ORIGIN", "personal.test"},
                        {"PWNED_URL", "https://range.test/range/"}});
    }
    void cleanup() { m_home.reset(); }

    void mapChosenByUseDev_data()
    {
        QTest::addColumn<bool>("useDev");
        QTest::addColumn<QString>("devAddress");
        QTest::addColumn<QString>("oidcUrl");
        QTest::newRow("production") << false << QString() << "id.test";
        QTest::newRow("production ignores the dev address") << false << "id.local.test" << "id.test";
        QTest::newRow("development") << true << QString() << "id.dev.test";
        QTest::newRow("development with address") << true << "id.local.test" << "id.local.test";
        QTest::newRow("development with empty address") << true << "" << "id.dev.test";
    }
    void mapChosenByUseDev()
    {
        QFETCH(bool, useDev);
        QFETCH(QString, devAddress);
        QFETCH(QString, oidcUrl);
        const PreferenceService prefs;
        QVERIFY(prefs.setValue(QStringLiteral("useDev"), useDev));
        if (!devAddress.isNull())
            QVERIFY(prefs.setValue(QStringLiteral("devOidcUrl"), devAddress));
        Configuration configuration(prefs, m_env);
        QCOMPARE(configuration.text(QStringLiteral("oidc_url")), oidcUrl);
        const QString origin = useDev ? QStringLiteral("personal.dev.test") : QStringLiteral("personal.test");
        QCOMPARE(configuration.text(QStringLiteral("personal_new_server")), origin);
        QCOMPARE(configuration.text(QStringLiteral("pwned_url")), QStringLiteral("https://range.test/range/"));
        QCOMPARE(configuration.environementVariable(QStringLiteral("no_such_key")), std::nullopt);
    }

    void fixedValuesAndScopes()
    {
        const PreferenceService prefs;
        Configuration configuration(prefs, m_env);
        QCOMPARE(Configuration::keys().size(), 17);
        QCOMPARE(configuration.text(QStringLiteral("pelm_grant_type")),
                 QStringLiteral("urn:ietf:params:oauth:grant-type:device_code"));
        QCOMPARE(configuration.text(QStringLiteral("pelm_token_url")), QStringLiteral("api/connect/token"));
        const QStringList production = configuration.environementVariable(QStringLiteral("oidc_scopes"))->toStringList();
        QCOMPARE(production.mid(3, 3), (QStringList{"ostrel:user:pubkey", "ostrel:account:write", "ostrel:account:read"}));
        QVERIFY(prefs.setValue(QStringLiteral("useDev"), true));
        const QStringList development = configuration.environementVariable(QStringLiteral("oidc_scopes"))->toStringList();
        QCOMPARE(development.mid(3, 3), (QStringList{"ostrel:account:write", "ostrel:account:read", "ostrel:user:pubkey"}));
        QCOMPARE(development.size(), 9);
    }

    void featureFlags_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("hide2511");
        QTest::addColumn<bool>("hide2327");
        QTest::newRow("both listed") << "2511,2327" << false << false;
        QTest::newRow("blank after comma") << "2511, 2327" << false << true;
        QTest::newRow("none") << "" << true << true;
        QTest::newRow("prefix is not a match") << "25110" << true << true;
    }
    void featureFlags()
    {
        QFETCH(QString, flags);
        QFETCH(bool, hide2511);
        QFETCH(bool, hide2327);
        const AppEnv env({{"FEATURE_FLAGS", flags}});
        QCOMPARE(env.hideFeature(QStringLiteral("2511")), hide2511);
        QCOMPARE(env.hideFeature(QStringLiteral("2327")), hide2327);
    }

    // The packaged file, then the file named in KORVANE_ENV_FILE, then KORVANE_<KEY> variables.
    void sourcesLaterWin_data()
    {
        QTest::addColumn<QByteArray>("fileText");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("pwned");
        QTest::addColumn<QString>("oidc");
        QTest::newRow("packaged only") << QByteArray() << QByteArray() << "" << "";
        QTest::newRow("file over packaged") << QByteArray("PWNED_URL=https://file.test/\nPROD_OIDC_URL=id.file.test\n")
                                            << QByteArray() << "https://file.test/" << "id.file.test";
        QTest::newRow("variable over file") << QByteArray("PWNED_URL=https://file.test/\nPROD_OIDC_URL=id.file.test\n")
                                            << QByteArray("https://variable.test/") << "https://variable.test/" << "id.file.test";
    }
    void sourcesLaterWin()
    {
        QFETCH(QByteArray, fileText);
        QFETCH(QByteArray, variable);
        QFETCH(QString, pwned);
        QFETCH(QString, oidc);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deployment.env"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileText);
        file.close();
        qputenv("KORVANE_ENV_FILE", path.toLocal8Bit());
        if (!variable.isNull())
            qputenv("KORVANE_PWNED_URL", variable);
        const AppEnv env = AppEnv::fromSources();
        qunsetenv("KORVANE_ENV_FILE");
        qunsetenv("KORVANE_PWNED_URL");
        QCOMPARE(env.value(QStringLiteral("PWNED_URL")), pwned);
        QCOMPARE(env.value(QStringLiteral("PROD_OIDC_URL")), oidc);
        QVERIFY(env.value(QStringLiteral("ENV_FILE")).isEmpty());
    }

    void envFileParsing()
    {
        const auto values = AppEnv::parse("# comment\nA=1\n B = two \nC=\"quoted = x\"\nbroken line\nEMPTY=\n");
        QCOMPARE(values.value("A"), QStringLiteral("1"));
        QCOMPARE(values.value("B"), QStringLiteral("two"));
        QCOMPARE(values.value("C"), QStringLiteral("quoted = x"));
        QVERIFY(values.contains("EMPTY"));
        QCOMPARE(values.size(), 4);
    }
};

KORVANE_TEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
