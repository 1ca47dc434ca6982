// The crypto bridge when its library cannot be opened: errors, not empty results; and a later
// call opens the library once it is there.
#include "net/crypto/CryptoUtils.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace korvane;

namespace {

struct Operation {
    const char* name;
    std::function<bool()> fails;
};

const QByteArray kKey(32, 'k');
const QString kBase64 = QStringLiteral("AQIDBA==");

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> all = {
        {"generateKey", [] { return !CryptoUtils::generateKey(32).ok(); }},
        {"encryptDataBytes", [] { return !CryptoUtils::encryptDataBytes("x", kKey).ok(); }},
        {"encryptData", [] { return !CryptoUtils::encryptData(u"x"_qs, kKey).ok(); }},
        {"decryptData", [] { return !CryptoUtils::decryptData(kBase64, kKey).ok(); }},
        {"decryptDataBytes", [] { return !CryptoUtils::decryptDataBytes(kBase64, kKey).ok(); }},
        {"decryptAttachment", [] { return !CryptoUtils::decryptAttachment("data", kKey).ok(); }},
        {"encryptAssymetric", [] { return !CryptoUtils::encryptAssymetric("x", kKey).ok(); }},
        {"decryptAssymetric", [] { return !CryptoUtils::decryptAssymetric(kBase64, kBase64).ok(); }},
        {"generateKeyPair", [] { return !CryptoUtils::generateKeyPair().ok(); }},
        {"argon2Params", [] { return !CryptoUtils::argon2Params().ok(); }},
        {"deriveKeyArgon2", [] { return !CryptoUtils::deriveKeyArgon2(u"x"_qs, QByteArray(32, 'p')).ok(); }},
        {"scryptSimple", [] { return !CryptoUtils::scryptSimple("x", "y").ok(); }},
    };
    return all;
}

} // namespace

class TestCryptoLoading : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv(CryptoUtils::libraryEnvironmentVariable, (m_dir.path() + u"/missing.so").toUtf8());
    }

    void missingLibraryIsAnError_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(operations().size()); ++i)
            QTest::newRow(operations()[size_t(i)].name) << i;
    }
    void missingLibraryIsAnError()
    {
        QFETCH(int, index);
        QVERIFY(operations()[size_t(index)].fails());
    }

    void nullTextNeedsNoLibrary()
    {
        const auto text = CryptoUtils::decryptData(QString(), kKey);
        QVERIFY(text.ok());
        QVERIFY(!text->has_value());
    }

    void offlineSecretNotShownWithoutLibrary()
    {
        const QString value = QStringLiteral(R"({"Data":"AQIDBA==","Type":0})");
        const auto shown = CryptoUtils::decryptOfflineSensitive(value, EntryKeyTexts{kBase64, kBase64});
        QVERIFY(!shown.has_value());
    }

    void openedOnceItIsThere()
    {
        const QString dir = QFileInfo(QStringLiteral(KORVANE_PEER_EXECUTABLE)).absolutePath();
        qputenv(CryptoUtils::libraryEnvironmentVariable,
                (dir + u'/' + CryptoUtils::nativeLibraryFileName()).toUtf8());
        const auto key = CryptoUtils::generateKey(32);
        QVERIFY(key.ok());
        QCOMPARE(key->size(), 32);
    }
};

KORVANE_TEST_MAIN(TestCryptoLoading)
#include "tst_crypto_loading.moc"
