// The crypto bridge over the real native library: round trips, refusals, text encoding, helpers.
#include "net/crypto/CryptoUtils.h"
#include "net/crypto/PELMCryptoService.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QtEndian>
#include <QJsonObject>

#include <openssl/evp.h>

using namespace korvane;

namespace {

void useBuiltLibrary()
{
    // The library is built next to the program and the peer.
    const QString dir = QFileInfo(QStringLiteral(KORVANE_PEER_EXECUTABLE)).absolutePath();
    qputenv(CryptoUtils::libraryEnvironmentVariable, (dir + u'/' + CryptoUtils::nativeLibraryFileName()).toUtf8());
}

QByteArray newKey(int size = 32)
{
    auto key = CryptoUtils::generateKey(size);
    return key ? *key : QByteArray();
}

QByteArray encrypted(const QByteArray& plain, const QByteArray& key)
{
    auto cipher = CryptoUtils::encryptDataBytes(plain, key);
    return cipher && cipher->has_value() ? **cipher : QByteArray();
}

// A string whose characters keep only the low 8 bits of the given one's: what the old
// one-byte-per-unit rule would have turned it into.
QString lowBytes(const QString& text)
{
    QString result;
    for (QChar c : text)
        result += QChar(c.unicode() & 0xFF);
    return result;
}

QString jwt(const QJsonObject& claims)
{
    const auto part = [](const QByteArray& json) {
        return CryptoUtils::removeBase64Padding(CryptoUtils::base64UrlSafeEncode(json));
    };
    return part(R"({"alg":"RS256","typ":"JWT"})") + u'.' + part(QJsonDocument(claims).toJson(QJsonDocument::Compact))
           + u".c2lnbmF0dXJl";
}

PELMCryptoService::AccessTokenLookup lookupGiving(Result<std::optional<QString>> answer)
{
    return [answer]() -> QCoro::Task<Result<std::optional<QString>>> { co_return answer; };
}

} // namespace

class TestCrypto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        useBuiltLibrary();
        QVERIFY(CryptoUtils::generateKey(32).ok());
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keySize");
        QTest::newRow("ascii") << QStringLiteral("{\"title\":\"mail\"}") << 32;
        QTest::newRow("latin-1") << QStringLiteral("caf\u00e9") << 32;
        QTest::newRow("above U+00FF") << QStringLiteral("\u0141\u00f3d\u017a \u2713") << 32;
        QTest::newRow("surrogate pair") << QStringLiteral("key \U0001F511") << 32;
        QTest::newRow("empty") << QString(u""_qs) << 32;
        QTest::newRow("long") << QString(70000, u'x') << 32;
        QTest::newRow("link key") << QStringLiteral("secret") << 64;
        QTest::newRow("device key") << QStringLiteral("secret") << 128;
    }
    void textRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, keySize);
        const QByteArray key = newKey(keySize);
        const auto cipher = CryptoUtils::encryptData(text, key);
        QVERIFY(cipher.ok() && cipher->has_value());
        const QByteArray utf8 = text.toUtf8();
        const QByteArray raw = QByteArray::fromBase64((*cipher)->toLatin1());
        QCOMPARE(raw.size(), utf8.size() + 41); // version, nonce, tag

        const auto text2 = CryptoUtils::decryptData(**cipher, key);
        QVERIFY(text2.ok() && text2->has_value());
        QCOMPARE(**text2, text);

        const auto asBytes = CryptoUtils::decryptDataAsBytes(**cipher, key);
        const auto bytes = CryptoUtils::decryptDataBytes(**cipher, key);
        const auto attachment = CryptoUtils::decryptAttachment(raw, key);
        QVERIFY(asBytes.ok() && asBytes->has_value() && bytes.ok() && bytes->has_value());
        QVERIFY(attachment.ok() && attachment->has_value());
        QCOMPARE(**asBytes, utf8);
        QCOMPARE(**bytes, utf8);
        QCOMPARE(**attachment, utf8);
    }

    void textIsEncryptedAsUtf8()
    {
        const QByteArray key = newKey();
        const auto cipher = CryptoUtils::encryptData(QStringLiteral("\u00e9\u0141"), key);
        const auto bytes = CryptoUtils::decryptDataBytes(**cipher, key);
        QCOMPARE(**bytes, QByteArray("\xC3\xA9\xC5\x81"));
    }

    void bytesThatAreNotUtf8ReadAsLatin1()
    {
        const QByteArray key = newKey();
        const QString base64 = QString::fromLatin1(encrypted("caf\xE9", key).toBase64());
        QCOMPARE(**CryptoUtils::decryptData(base64, key), QStringLiteral("caf\u00e9"));
    }

    void encryptionIsRandomised()
    {
        const QByteArray key = newKey();
        QVERIFY(encrypted("same", key) != encrypted("same", key));
    }

    void refusedCiphertexts_data()
    {
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<QByteArray>("key");
        const QByteArray key = newKey();
        const QByteArray good = encrypted("an entry's JSON", key);
        const auto flipped = [&](qsizetype at) {
            QByteArray c = good;
            c[at] = char(c[at] ^ 0x01);
            return c;
        };
        QTest::newRow("wrong key") << good << newKey();
        QTest::newRow("wrong key length") << good << key.left(31);
        QTest::newRow("empty key") << good << QByteArray();
        QTest::newRow("version byte") << flipped(0) << key;
        QTest::newRow("nonce") << flipped(5) << key;
        QTest::newRow("body") << flipped(30) << key;
        QTest::newRow("tag") << flipped(good.size() - 1) << key;
        QTest::newRow("truncated") << good.chopped(1) << key;
        QTest::newRow("shorter than the overhead") << good.left(40) << key;
        QTest::newRow("empty") << QByteArray() << key;
    }
    void refusedCiphertexts()
    {
        QFETCH(QByteArray, cipher);
        QFETCH(QByteArray, key);
        const auto text = CryptoUtils::decryptData(QString::fromLatin1(cipher.toBase64()), key);
        QVERIFY(text.ok());
        QVERIFY(!text->has_value());
        const auto attachment = CryptoUtils::decryptAttachment(cipher, key);
        QVERIFY(attachment.ok());
        QVERIFY(!attachment->has_value());
    }

    // A key shorter than the cipher's: encrypting under it is the caller's fault and fails with
    // an error naming the sizes; decrypting with it is a refusal like any wrong key, logged.
    void keysOfTheWrongSize_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        const QString symmetric = QStringLiteral("The key is %1 bytes long; the cipher needs at least 32");
        for (const char* operation : {"encryptDataBytes", "encryptData", "decryptData", "decryptAttachment"}) {
            for (int size : {0, 1, 16, 31})
                QTest::addRow("%s, %d bytes", operation, size) << QString::fromLatin1(operation) << size << symmetric.arg(size);
        }
        for (int size : {0, 31, 33, 64}) {
            QTest::addRow("encryptAssymetric, %d bytes", size)
                << u"encryptAssymetric"_qs << size << QStringLiteral("The public key is %1 bytes long; it must be 32").arg(size);
        }
        for (int size : {16, 31, 33}) {
            QTest::addRow("decryptAssymetric, %d bytes", size)
                << u"decryptAssymetric"_qs << size << QStringLiteral("The private key is %1 bytes long; it must be 32").arg(size);
        }
    }
    void keysOfTheWrongSize()
    {
        QFETCH(QString, operation);
        QFETCH(int, size);
        QFETCH(QString, message);
        const QByteArray key = newKey(size);
        const QByteArray fullKey = newKey();
        const QByteArray sealed = encrypted("an entry's JSON", fullKey);
        const QJsonObject pair = QJsonDocument::fromJson(CryptoUtils::generateKeyPair()->toUtf8()).object();
        const QByteArray publicKey = CryptoUtils::decodeBase64Url(pair.value(u"publicKey").toString())->value();
        const QString sealedForPair = QString::fromLatin1(CryptoUtils::encryptAssymetric("k", publicKey)->value().toBase64());

        const auto failsWithMessage = [&](const Error& error) { return error.message == message; };
        if (operation == u"encryptDataBytes") {
            const auto cipher = CryptoUtils::encryptDataBytes("data", key);
            QVERIFY(!cipher.ok() && failsWithMessage(cipher.error()));
        } else if (operation == u"encryptData") {
            const auto cipher = CryptoUtils::encryptData(u"data"_qs, key);
            QVERIFY(!cipher.ok() && failsWithMessage(cipher.error()));
        } else if (operation == u"encryptAssymetric") {
            const auto cipher = CryptoUtils::encryptAssymetric("data", key);
            QVERIFY(!cipher.ok() && failsWithMessage(cipher.error()));
        } else {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
            if (operation == u"decryptData") {
                const auto text = CryptoUtils::decryptData(QString::fromLatin1(sealed.toBase64()), key);
                QVERIFY(text.ok() && !text->has_value());
            } else if (operation == u"decryptAttachment") {
                const auto bytes = CryptoUtils::decryptAttachment(sealed, key);
                QVERIFY(bytes.ok() && !bytes->has_value());
            } else {
                const auto text = CryptoUtils::decryptAssymetric(sealedForPair, QString::fromLatin1(key.toBase64()));
                QVERIFY(text.ok() && !text->has_value());
            }
        }
    }

    void nullCiphertext()
    {
        const auto text = CryptoUtils::decryptData(QString(), newKey());
        QVERIFY(text.ok());
        QVERIFY(!text->has_value());
        QVERIFY(!CryptoUtils::decryptDataAsBytes(QString(), newKey())->has_value());
        QVERIFY(!CryptoUtils::decryptDataBytes(QString(), newKey()).ok());
    }

    void ciphertextTextMustBeBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("length not a multiple of four") << QStringLiteral("QUJ");
        QTest::newRow("foreign character") << QStringLiteral("QU!D");
        QTest::newRow("padding in the middle") << QStringLiteral("QU=DQUJD");
        QTest::newRow("three padding characters") << QStringLiteral("Q===");
        QTest::newRow("non-ASCII") << QStringLiteral("QU\u00e9D");
    }
    void ciphertextTextMustBeBase64()
    {
        QFETCH(QString, text);
        QVERIFY(!CryptoUtils::decryptData(text, newKey()).ok());
        QVERIFY(!CryptoUtils::decryptDataBytes(text, newKey()).ok());
    }

    void urlSafeCiphertextAccepted()
    {
        const QByteArray key = newKey();
        QByteArray cipher;
        do // until the text uses characters that differ between the alphabets
            cipher = encrypted("value", key);
        while (!cipher.toBase64().contains('+') && !cipher.toBase64().contains('/'));
        const auto text = CryptoUtils::decryptData(CryptoUtils::base64UrlSafeEncode(cipher), key);
        QCOMPARE(**text, QStringLiteral("value"));
    }

    void generateKey_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 64, 128})
            QTest::addRow("%d bytes", size) << size;
    }
    void generateKey()
    {
        QFETCH(int, size);
        const auto a = CryptoUtils::generateKey(size);
        const auto b = CryptoUtils::generateKey(size);
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(a->size(), size);
        QVERIFY(*a != QByteArray(size, '\0'));
        QVERIFY(*a != *b);
    }

    void negativeKeyLengthIsAnError() { QVERIFY(!CryptoUtils::generateKey(-1).ok()); }

    void keyPairText()
    {
        const auto pair = CryptoUtils::generateKeyPair();
        QVERIFY(pair.ok());
        QVERIFY2(pair->startsWith(u"{\"publicKey\":\""), qPrintable(*pair));
        const QJsonObject object = QJsonDocument::fromJson(pair->toUtf8()).object();
        QCOMPARE(object.keys().size(), 2);
        const QString publicKey = object.value(u"publicKey").toString();
        const QString privateKey = object.value(u"privateKey").toString();
        QVERIFY(!publicKey.contains(u'='));
        QVERIFY(privateKey.endsWith(u'='));
        QCOMPARE(CryptoUtils::decodeBase64Url(publicKey)->value().size(), 32);
        QCOMPARE(CryptoUtils::decodeBase64(privateKey)->size(), 32);
        QVERIFY(*pair != *CryptoUtils::generateKeyPair());
    }

    void asymmetricRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("unpadded");
        QTest::newRow("organisation key") << newKey(32) << false;
        QTest::newRow("unpadded text") << newKey(32) << true;
        QTest::newRow("large") << newKey(5000) << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void asymmetricRoundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(bool, unpadded);
        const QJsonObject pair = QJsonDocument::fromJson(CryptoUtils::generateKeyPair()->toUtf8()).object();
        const QByteArray publicKey = CryptoUtils::decodeBase64Url(pair.value(u"publicKey").toString())->value();
        const auto cipher = CryptoUtils::encryptAssymetric(plain, publicKey);
        QVERIFY(cipher.ok() && cipher->has_value());
        QCOMPARE((*cipher)->size(), plain.size() + 49);
        QString text = QString::fromLatin1((*cipher)->toBase64());
        if (unpadded)
            text = CryptoUtils::removeBase64Padding(text);
        const auto result = CryptoUtils::decryptAssymetric(text, pair.value(u"privateKey").toString());
        QVERIFY(result.ok() && result->has_value());
        QCOMPARE(**result, QString::fromLatin1(plain.toBase64()));
    }

    void asymmetricRefusals()
    {
        const QJsonObject pair = QJsonDocument::fromJson(CryptoUtils::generateKeyPair()->toUtf8()).object();
        const QJsonObject other = QJsonDocument::fromJson(CryptoUtils::generateKeyPair()->toUtf8()).object();
        const QByteArray publicKey = CryptoUtils::decodeBase64Url(pair.value(u"publicKey").toString())->value();
        const QString privateKey = pair.value(u"privateKey").toString();
        QByteArray cipher = CryptoUtils::encryptAssymetric("key", publicKey)->value();

        const auto wrongKey = CryptoUtils::decryptAssymetric(QString::fromLatin1(cipher.toBase64()),
                                                             other.value(u"privateKey").toString());
        QVERIFY(wrongKey.ok() && !wrongKey->has_value());
        cipher[cipher.size() - 1] = char(cipher.back() ^ 0x80);
        const auto tampered = CryptoUtils::decryptAssymetric(QString::fromLatin1(cipher.toBase64()), privateKey);
        QVERIFY(tampered.ok() && !tampered->has_value());
        const auto nothing = CryptoUtils::decryptAssymetric(QString(), privateKey);
        QVERIFY(nothing.ok() && !nothing->has_value());
        QVERIFY(!CryptoUtils::decryptAssymetric(QString::fromLatin1(cipher.toBase64()), u"not base64!"_qs).ok());
    }

    void argon2Derivation()
    {
        const QByteArray params = *CryptoUtils::argon2Params();
        QCOMPARE(params.size(), 32);
        QVERIFY(params != *CryptoUtils::argon2Params()); // a fresh salt each time

        const auto a = CryptoUtils::deriveKeyArgon2(u"correct horse"_qs, params);
        QVERIFY(a.ok() && a->has_value());
        QCOMPARE((*a)->size(), 32);
        QCOMPARE(CryptoUtils::deriveKeyArgon2(u"correct horse"_qs, params)->value(), **a);
        QVERIFY(CryptoUtils::deriveKeyArgon2(u"correct horsf"_qs, params)->value() != **a);
        QVERIFY(CryptoUtils::deriveKeyArgon2(u"correct horse"_qs, *CryptoUtils::argon2Params())->value() != **a);
    }

    // A block that is not one (a failed argon2Params included) is refused; one that asks for more
    // than the bounds allow -- as a crafted link could -- fails with an error that says so.
    void argon2RefusesBadParameters_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<bool>("beyondBounds");
        const QByteArray good = *CryptoUtils::argon2Params();
        const auto with = [&](int at, quint32 value) {
            QByteArray b = good;
            qToLittleEndian(value, b.data() + at);
            return b;
        };
        QTest::newRow("all zero") << QByteArray(32, '\0') << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("truncated") << good.left(31) << false;
        QTest::newRow("no passes") << with(4, 0) << true;
        QTest::newRow("65 passes") << with(4, 65) << true;
        QTest::newRow("memory of 4 GiB") << with(8, 0xFFFFFFFFu) << true;
        QTest::newRow("2 GiB of memory") << with(8, 2u * 1024 * 1024) << true;
        QTest::newRow("memory below the Argon2 minimum") << with(8, 8 * 4 - 1) << true;
        QTest::newRow("no lanes") << with(12, 0) << true;
        QTest::newRow("a thousand lanes") << with(12, 1000) << true;
    }
    void argon2RefusesBadParameters()
    {
        QFETCH(QByteArray, params);
        QFETCH(bool, beyondBounds);
        const auto key = CryptoUtils::deriveKeyArgon2(u"password"_qs, params);
        if (beyondBounds) {
            QVERIFY(!key.ok());
            QVERIFY2(key.error().message.startsWith(u"The Argon2 parameters are beyond the accepted bounds"),
                     qPrintable(key.error().message));
        } else {
            QVERIFY(key.ok());
            QVERIFY(!key->has_value());
        }
    }

    // Under a one-byte-per-unit rule each pair below would give the same bytes and the same key.
    void passphrasesDifferingAboveLatin1DeriveDifferentKeys_data()
    {
        QTest::addColumn<QString>("passphrase");
        QTest::newRow("Polish") << QStringLiteral("\u0141\u00f3d\u017a");
        QTest::newRow("Cyrillic") << QStringLiteral("\u043f\u0430\u0440\u043e\u043b\u044c");
        QTest::newRow("CJK") << QStringLiteral("\u5bc6\u7801");
    }
    void passphrasesDifferingAboveLatin1DeriveDifferentKeys()
    {
        QFETCH(QString, passphrase);
        const QString collidingBefore = lowBytes(passphrase);
        QVERIFY(collidingBefore != passphrase);
        const QByteArray params = *CryptoUtils::argon2Params();
        const auto a = CryptoUtils::deriveKeyArgon2(passphrase, params);
        const auto b = CryptoUtils::deriveKeyArgon2(collidingBefore, params);
        QVERIFY(a.ok() && a->has_value() && b.ok() && b->has_value());
        QVERIFY(**a != **b);
    }

    void scryptMatchesTheStandard_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::newRow("RFC words") << QByteArray("password") << QByteArray("NaCl");
        QTest::newRow("UTF-8 password, random salt") << QStringLiteral("p\u00e4ssw\u00f6rd").toUtf8() << newKey(16);
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
    }
    void scryptMatchesTheStandard()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        unsigned char expected[32];
        QCOMPARE(EVP_PBE_scrypt(password.constData(), size_t(password.size()),
                                reinterpret_cast<const unsigned char*>(salt.constData()), size_t(salt.size()), 1024, 8,
                                1, 0, expected, sizeof expected),
                 1);
        const auto result = CryptoUtils::scryptSimple(password, salt);
        QVERIFY(result.ok() && result->has_value());
        QCOMPARE(**result, QString::fromLatin1(QByteArray(reinterpret_cast<char*>(expected), 32).toBase64()));
    }

    void addPadding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padded");
        QTest::newRow("4k") << u"abcd"_qs << u"abcd"_qs;
        QTest::newRow("4k+1") << u"abcde"_qs << u"abcde"_qs;
        QTest::newRow("4k+2") << u"abcdef"_qs << u"abcdef=="_qs;
        QTest::newRow("4k+3") << u"abcdefg"_qs << u"abcdefg="_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void addPadding()
    {
        QFETCH(QString, text);
        QFETCH(QString, padded);
        QCOMPARE(CryptoUtils::addPaddingToBase64String(text), padded);
    }

    void base64Helpers()
    {
        QCOMPARE(CryptoUtils::removeBase64Padding(u"ab=c=="_qs), u"abc"_qs);
        QCOMPARE(CryptoUtils::base64UrlSafeEncode("\xfb\xff"), u"-_8="_qs);
        const auto empty = CryptoUtils::decodeBase64Url(QString());
        QVERIFY(empty.ok() && !empty->has_value());
        QCOMPARE(CryptoUtils::decodeBase64Url(u"-_8"_qs)->value(), QByteArray("\xfb\xff"));
        QCOMPARE(CryptoUtils::decodeBase64Url(u"YQ"_qs)->value(), QByteArray("a"));
        QVERIFY(!CryptoUtils::decodeBase64Url(u"Y"_qs).ok());
        QVERIFY(!CryptoUtils::decodeBase64Url(u"YQ!!"_qs).ok());
        QCOMPARE(*CryptoUtils::decodeBase64(u"+/8="_qs), QByteArray("\xfb\xff"));
    }

    void base64RoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (int size = 0; size <= 7; ++size)
            QTest::addRow("%d bytes", size) << newKey(size);
        QTest::newRow("every byte value") << [] {
            QByteArray all;
            for (int i = 0; i < 256; ++i)
                all += char(i);
            return all;
        }();
    }
    void base64RoundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QString url = CryptoUtils::base64UrlSafeEncode(bytes);
        QCOMPARE(url, QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding)));
        QCOMPARE(*CryptoUtils::decodeBase64(url), bytes);
        QCOMPARE(*CryptoUtils::decodeBase64(QString::fromLatin1(bytes.toBase64())), bytes);
    }

    void offlineSensitive_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("hasEntry");
        QTest::addColumn<QString>("sensitiveKey");
        QTest::addColumn<QString>("passwordKey");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("expected");
        const QByteArray sensitive = newKey();
        const QByteArray password = newKey();
        const QString s = QString::fromLatin1(sensitive.toBase64());
        const QString p = QString::fromLatin1(password.toBase64());
        const auto secure = [](const QString& plain, const QByteArray& key, const QJsonValue& type) {
            const QJsonObject object{{u"Data"_qs, CryptoUtils::encryptData(plain, key)->value()}, {u"Type"_qs, type}};
            return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        };
        const QString secret = QStringLiteral("n\u00f8t-\u0141-shown");
        QTest::newRow("type 0: sensitive key") << secure(secret, sensitive, 0) << true << s << p << true << secret;
        QTest::newRow("type 1: password key") << secure(secret, password, 1) << true << s << p << true << secret;
        QTest::newRow("type 2: sensitive key") << secure(secret, sensitive, 2) << true << s << p << true << secret;
        QTest::newRow("no type: sensitive key") << secure(secret, sensitive, QJsonValue()) << true << s << p << true
                                                << secret;
        QTest::newRow("wrong key") << secure(secret, sensitive, 1) << true << s << p << false << QString();
        QTest::newRow("chosen key empty") << secure(secret, password, 1) << true << s << QString() << false
                                          << QString();
        QTest::newRow("no entry") << secure(secret, sensitive, 0) << false << s << p << false << QString();
        QTest::newRow("key not Base64") << secure(secret, sensitive, 0) << true << u"%%%"_qs << p << false
                                        << QString();
        QTest::newRow("plain value") << u"hunter2"_qs << true << s << p << true << u"hunter2"_qs;
        QTest::newRow("plain number") << u"1234"_qs << false << s << p << true << u"1234"_qs;
        QTest::newRow("empty") << QString() << true << s << p << true << QString();
        QTest::newRow("plain text with a brace") << u"pa{ss"_qs << true << s << p << true << u"pa{ss"_qs;
        // Starts like a protected value but does not read as one: never shown, it is ciphertext.
        const QString whole = secure(secret, sensitive, 0);
        QTest::newRow("cut short") << whole.left(whole.size() / 2) << true << s << p << false << QString();
        QTest::newRow("cut before the end") << whole.chopped(1) << true << s << p << false << QString();
        QTest::newRow("blanks, then cut short") << u" \n\t"_qs + whole.left(12) << true << s << p << false << QString();
        QTest::newRow("brace garbage") << u"{garbage"_qs << true << s << p << false << QString();
        QTest::newRow("Data not a text") << u"{\"Data\": 5}"_qs << true << s << p << false << QString();
        QTest::newRow("object without Data") << u"{\"a\":1}"_qs << true << s << p << false << QString();
        QTest::newRow("a JSON list") << u"[1]"_qs << true << s << p << true << u"[1]"_qs;
    }
    void offlineSensitive()
    {
        QFETCH(QString, value);
        QFETCH(bool, hasEntry);
        QFETCH(QString, sensitiveKey);
        QFETCH(QString, passwordKey);
        QFETCH(bool, opens);
        QFETCH(QString, expected);
        const auto keys = hasEntry ? std::optional(EntryKeyTexts{sensitiveKey, passwordKey}) : std::nullopt;
        const auto result = CryptoUtils::decryptOfflineSensitive(value, keys);
        QCOMPARE(result.has_value(), opens);
        if (opens)
            QCOMPARE(*result, expected);
    }

    void pelmRoundTrip()
    {
        const QByteArray sessionKey = newKey();
        const QString token = jwt({{u"sub"_qs, u"alice"_qs},
                                   {QLatin1String(PELMCryptoService::sessionKeyClaim),
                                    CryptoUtils::base64UrlSafeEncode(sessionKey)}});
        const QString message = QStringLiteral("secure message \u2709");
        const auto cipher = PELMCryptoService::aesEncrypt(message, SymmetricKey{sessionKey});
        QVERIFY(cipher.ok() && cipher->has_value());
        const auto viaBytes = PELMCryptoService::aesEncryptWithKeyBytes(message, sessionKey);
        QVERIFY(viaBytes.ok() && viaBytes->has_value());

        for (const QString& text : {**cipher, **viaBytes}) {
            const auto plain = korvane::test::waitFor(PELMCryptoService::rsaDecrypt(text, lookupGiving(std::optional(token))));
            QVERIFY(plain.ok() && plain->has_value());
            QCOMPARE(**plain, message);
        }
        const QString otherToken = jwt({{QLatin1String(PELMCryptoService::sessionKeyClaim),
                                         CryptoUtils::base64UrlSafeEncode(newKey())}});
        const auto refused = korvane::test::waitFor(PELMCryptoService::rsaDecrypt(**cipher, lookupGiving(std::optional(otherToken))));
        QVERIFY(refused.ok() && !refused->has_value());
    }

    void pelmWithoutSessionKey()
    {
        const QString text = **PELMCryptoService::aesEncryptWithKeyBytes(u"x"_qs, newKey());
        const auto noSpace = korvane::test::waitFor(PELMCryptoService::rsaDecrypt(text, lookupGiving(std::optional<QString>())));
        QVERIFY(noSpace.ok() && !noSpace->has_value());
        const auto noClaim = korvane::test::waitFor(
            PELMCryptoService::rsaDecrypt(text, lookupGiving(std::optional(jwt({{u"sub"_qs, u"alice"_qs}})))));
        QVERIFY(noClaim.ok() && !noClaim->has_value());
        const auto notJwt = korvane::test::waitFor(PELMCryptoService::rsaDecrypt(text, lookupGiving(std::optional(u"opaque"_qs))));
        QVERIFY(!notJwt.ok());
        const auto noToken = korvane::test::waitFor(
            PELMCryptoService::rsaDecrypt(text, lookupGiving(Error{u"No token record for the space"_qs})));
        QVERIFY(!noToken.ok());
    }
};

KORVANE_TEST_MAIN(TestCrypto)
#include "tst_crypto.moc"
