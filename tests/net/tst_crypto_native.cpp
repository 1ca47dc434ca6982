// The native crypto library's exports as the bridge sees them: size functions, result counts,
// short buffers and the checks on parameter blocks.
#include "nativecrypto/korvanecrypto.h"
#include "net/crypto/CryptoUtils.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QLibrary>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvane;

class TestCryptoNative : public QObject {
    Q_OBJECT

    QLibrary m_library;
    decltype(&::GenerateKey) m_generateKey = nullptr;
    decltype(&::EncryptSize) m_encryptSize = nullptr;
    decltype(&::Encrypt) m_encrypt = nullptr;
    decltype(&::Decrypt) m_decrypt = nullptr;
    decltype(&::EncryptAsymmetricSize) m_encryptAsymmetricSize = nullptr;
    decltype(&::EncryptAsymmetric) m_encryptAsymmetric = nullptr;
    decltype(&::DecryptAsymmetric) m_decryptAsymmetric = nullptr;
    decltype(&::GenerateKeyPairSize) m_generateKeyPairSize = nullptr;
    decltype(&::GenerateKeyPair) m_generateKeyPair = nullptr;
    decltype(&::GetDefaultArgon2ParametersSize) m_argon2ParametersSize = nullptr;
    decltype(&::GetDefaultArgon2Parameters) m_argon2Parameters = nullptr;
    decltype(&::DeriveKeyArgon2) m_deriveKeyArgon2 = nullptr;
    decltype(&::ScryptSimpleSize) m_scryptSize = nullptr;
    decltype(&::ScryptSimple) m_scrypt = nullptr;

    template <typename Fn>
    void resolve(Fn& fn, const char* name)
    {
        fn = reinterpret_cast<Fn>(m_library.resolve(name));
        QVERIFY2(fn, name);
    }

    static const uint8_t* in(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }
    static uint8_t* out(QByteArray& b) { return reinterpret_cast<uint8_t*>(b.data()); }

    QByteArray key() const
    {
        QByteArray k(32, '\0');
        m_generateKey(out(k), k.size());
        return k;
    }

    QByteArray encrypt(const QByteArray& plain, const QByteArray& k) const
    {
        QByteArray cipher(plain.size() + KC_SYMMETRIC_OVERHEAD, '\0');
        const int64_t n = m_encrypt(in(plain), plain.size(), in(k), k.size(), out(cipher), cipher.size(), 0);
        return n == cipher.size() ? cipher : QByteArray();
    }

    QByteArray argon2Block() const
    {
        QByteArray block(KC_ARGON2_PARAMETERS_SIZE, '\0');
        m_argon2Parameters(out(block), int32_t(block.size()));
        return block;
    }

    int64_t derive(const QByteArray& password, const QByteArray& block, QByteArray& key) const
    {
        return m_deriveKeyArgon2(in(password), password.size(), in(block), block.size(), out(key), key.size());
    }

    static void setLe32(QByteArray& b, int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString dir = QFileInfo(QStringLiteral(KORVANE_PEER_EXECUTABLE)).absolutePath();
        m_library.setFileName(dir + u'/' + CryptoUtils::nativeLibraryFileName());
        QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
        resolve(m_generateKey, "GenerateKey");
        resolve(m_encryptSize, "EncryptSize");
        resolve(m_encrypt, "Encrypt");
        resolve(m_decrypt, "Decrypt");
        resolve(m_encryptAsymmetricSize, "EncryptAsymmetricSize");
        resolve(m_encryptAsymmetric, "EncryptAsymmetric");
        resolve(m_decryptAsymmetric, "DecryptAsymmetric");
        resolve(m_generateKeyPairSize, "GenerateKeyPairSize");
        resolve(m_generateKeyPair, "GenerateKeyPair");
        resolve(m_argon2ParametersSize, "GetDefaultArgon2ParametersSize");
        resolve(m_argon2Parameters, "GetDefaultArgon2Parameters");
        resolve(m_deriveKeyArgon2, "DeriveKeyArgon2");
        resolve(m_scryptSize, "ScryptSimpleSize");
        resolve(m_scrypt, "ScryptSimple");
    }

    void sizeFunctions()
    {
        QCOMPARE(m_encryptSize(0, 0), 41);
        QCOMPARE(m_encryptSize(600, 0), 641);
        QCOMPARE(m_encryptAsymmetricSize(0, 0), 49);
        QCOMPARE(m_encryptAsymmetricSize(32, 0), 81);
        QCOMPARE(m_generateKeyPairSize(), int8_t(32));
        QCOMPARE(m_argon2ParametersSize(), 32);
        QCOMPARE(m_scryptSize(), 44);
        // Another format than the current one, or a negative length, has no size.
        QVERIFY(m_encryptSize(10, 1) < 0);
        QVERIFY(m_encryptSize(-1, 0) < 0);
        QVERIFY(m_encryptAsymmetricSize(10, 1) < 0);
        QVERIFY(m_encryptAsymmetricSize(-1, 0) < 0);
    }

    void generateKeyCounts()
    {
        QByteArray buffer(16, '\0');
        QCOMPARE(m_generateKey(out(buffer), buffer.size()), 16);
        QVERIFY(m_generateKey(out(buffer), -1) < 0);
        QVERIFY(m_generateKey(nullptr, 16) < 0);
    }

    void symmetricCountsAndShortBuffers()
    {
        const QByteArray k = key();
        const QByteArray plain(600, 'p');
        QByteArray cipher(641, '\0');
        QCOMPARE(m_encrypt(in(plain), plain.size(), in(k), k.size(), out(cipher), 640, 0), int64_t(KC_ERR_BUFFER));
        QVERIFY(m_encrypt(in(plain), plain.size(), in(k), k.size(), out(cipher), cipher.size(), 1) < 0);
        QCOMPARE(m_encrypt(in(plain), plain.size(), in(k), k.size(), out(cipher), cipher.size(), 0), 641);
        QCOMPARE(cipher.at(0), '\x01');

        QByteArray back(600, '\0');
        QCOMPARE(m_decrypt(in(cipher), cipher.size(), in(k), k.size(), out(back), 599), int64_t(KC_ERR_BUFFER));
        QCOMPARE(back, QByteArray(600, '\0'));
        QCOMPARE(m_decrypt(in(cipher), cipher.size(), in(k), k.size(), out(back), back.size()), 600);
        QCOMPARE(back, plain);

        // A failed authentication writes no plaintext.
        QByteArray untouched(600, '\0');
        cipher[100] = char(cipher[100] ^ 1);
        QCOMPARE(m_decrypt(in(cipher), cipher.size(), in(k), k.size(), out(untouched), untouched.size()),
                 int64_t(KC_ERR_AUTH));
        QCOMPARE(untouched, QByteArray(600, '\0'));
    }

    void emptyPlaintextDecryptsToZeroBytes()
    {
        const QByteArray k = key();
        const QByteArray cipher = encrypt(QByteArray(), k);
        QCOMPARE(cipher.size(), 41);
        QByteArray back(1, '\0');
        QCOMPARE(m_decrypt(in(cipher), cipher.size(), in(k), k.size(), out(back), back.size()), 0);
        QByteArray other = key();
        QVERIFY(m_decrypt(in(cipher), cipher.size(), in(other), other.size(), out(back), back.size()) < 0);
    }

    // Keys shorter than the cipher's 32 bytes are refused both ways, the output left untouched;
    // longer keys (link and device keys) work.
    void symmetricKeySizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        for (int size : {0, 1, 16, 31})
            QTest::addRow("%d bytes", size) << size << false;
        for (int size : {32, 33, 64, 128})
            QTest::addRow("%d bytes", size) << size << true;
    }
    void symmetricKeySizes()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        QByteArray k(size, '\0');
        m_generateKey(out(k), k.size());
        const QByteArray plain("secret");
        QByteArray cipher(plain.size() + KC_SYMMETRIC_OVERHEAD, '\0');
        const int64_t written = m_encrypt(in(plain), plain.size(), in(k), k.size(), out(cipher), cipher.size(), 0);
        if (!accepted) {
            QCOMPARE(written, int64_t(KC_ERR_KEY));
            QCOMPARE(cipher, QByteArray(cipher.size(), '\0'));
            // Nor does a ciphertext made under a full key open with a short one.
            const QByteArray sealed = encrypt(plain, key());
            QByteArray back(plain.size(), '\0');
            QCOMPARE(m_decrypt(in(sealed), sealed.size(), in(k), k.size(), out(back), back.size()), int64_t(KC_ERR_KEY));
            QCOMPARE(back, QByteArray(plain.size(), '\0'));
            return;
        }
        QCOMPARE(written, int64_t(cipher.size()));
        QByteArray back(plain.size(), '\0');
        QCOMPARE(m_decrypt(in(cipher), cipher.size(), in(k), k.size(), out(back), back.size()), int64_t(plain.size()));
        QCOMPARE(back, plain);
        // A longer key is reduced, not cut: its first 32 bytes are another key.
        if (size > 32)
            QCOMPARE(m_decrypt(in(cipher), cipher.size(), in(k), 32, out(back), back.size()), int64_t(KC_ERR_AUTH));
    }

    void nullKeyIsAnArgumentFault()
    {
        const QByteArray plain("x");
        QByteArray cipher(1 + KC_SYMMETRIC_OVERHEAD, '\0');
        QCOMPARE(m_encrypt(in(plain), 1, nullptr, 32, out(cipher), cipher.size(), 0), int64_t(KC_ERR_ARGUMENT));
        QCOMPARE(m_encrypt(in(plain), 1, in(key()), -1, out(cipher), cipher.size(), 0), int64_t(KC_ERR_ARGUMENT));
    }

    // Nonces come from a per-process buffer of randomness; a forked child must not hand out the
    // nonce its parent hands out next (the same key and nonce twice would break the encryption).
    void forkedChildUsesFreshNonces()
    {
        const QByteArray k = key();
        QVERIFY(!encrypt("warm the buffer", k).isEmpty());
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            uint8_t cipher[1 + KC_SYMMETRIC_OVERHEAD];
            const uint8_t plain = 'x';
            const bool ok = m_encrypt(&plain, 1, in(k), k.size(), cipher, sizeof cipher, 0) == sizeof cipher;
            _exit(ok && write(fds[1], cipher + 1, 24) == 24 ? 0 : 1);
        }
        QVERIFY(child > 0);
        close(fds[1]);
        const QByteArray parentNonce = encrypt("x", k).mid(1, 24);
        char childNonce[24] = {};
        const ssize_t got = read(fds[0], childNonce, sizeof childNonce);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        QCOMPARE(got, ssize_t(24));
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(parentNonce != QByteArray(childNonce, 24));
    }

    void asymmetricCountsAndShortBuffers()
    {
        QByteArray privateKey(32, '\0'), publicKey(32, '\0');
        QByteArray tooSmall(31, '\0');
        QVERIFY(m_generateKeyPair(out(tooSmall), tooSmall.size(), out(publicKey), publicKey.size()) != 0);
        QCOMPARE(m_generateKeyPair(out(privateKey), privateKey.size(), out(publicKey), publicKey.size()), 0);

        const QByteArray plain(100, 'q');
        QByteArray cipher(149, '\0');
        QCOMPARE(m_encryptAsymmetric(in(plain), plain.size(), in(publicKey), 32, out(cipher), 148, 0),
                 int64_t(KC_ERR_BUFFER));
        const QByteArray longPublicKey = publicKey + 'x';
        QCOMPARE(m_encryptAsymmetric(in(plain), plain.size(), in(publicKey), 31, out(cipher), cipher.size(), 0),
                 int64_t(KC_ERR_KEY));
        QCOMPARE(m_encryptAsymmetric(in(plain), plain.size(), in(longPublicKey), 33, out(cipher), cipher.size(), 0),
                 int64_t(KC_ERR_KEY));
        QCOMPARE(m_encryptAsymmetric(in(plain), plain.size(), in(publicKey), 32, out(cipher), cipher.size(), 0), 149);

        QByteArray back(100, '\0');
        QCOMPARE(m_decryptAsymmetric(in(cipher), cipher.size(), in(privateKey), 32, out(back), 99),
                 int64_t(KC_ERR_BUFFER));
        QCOMPARE(m_decryptAsymmetric(in(cipher), cipher.size(), in(privateKey), 31, out(back), back.size()),
                 int64_t(KC_ERR_KEY));
        QCOMPARE(m_decryptAsymmetric(in(cipher), cipher.size(), in(privateKey), 32, out(back), back.size()), 100);
        QCOMPARE(back, plain);
        QVERIFY(m_decryptAsymmetric(in(cipher), 48, in(privateKey), 32, out(back), back.size()) < 0);
    }

    void argon2DefaultBlock()
    {
        const QByteArray block = argon2Block();
        QCOMPARE(block.left(4), QByteArray("\x01\x02\x10\x00", 4));
        QByteArray tooSmall(31, '\0');
        QVERIFY(m_argon2Parameters(out(tooSmall), tooSmall.size()) < 0);
        QCOMPARE(tooSmall, QByteArray(31, '\0'));
    }

    void argon2Blocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("expected"); // 0: accepted, else the refusal
        // A small, cheap block; each row changes one field.
        QByteArray base = argon2Block();
        setLe32(base, 4, 1);
        setLe32(base, 8, 64);
        setLe32(base, 12, 2);
        const auto with = [&](std::initializer_list<std::pair<int, uint32_t>> fields) {
            QByteArray b = base;
            for (const auto& [at, v] : fields)
                setLe32(b, at, v);
            return b;
        };
        const auto withByte = [&](int at, char v) {
            QByteArray b = base;
            b[at] = v;
            return b;
        };
        const int format = KC_ERR_FORMAT, limits = KC_ERR_LIMITS;
        QTest::newRow("small valid block") << base << 0;
        QTest::newRow("most passes") << with({{4, KC_ARGON2_MAX_ITERATIONS}}) << 0;
        QTest::newRow("most lanes") << with({{12, KC_ARGON2_MAX_LANES}, {8, 8 * KC_ARGON2_MAX_LANES}}) << 0;
        QTest::newRow("least memory for its lanes") << with({{8, 16}}) << 0;
        QTest::newRow("all zero") << QByteArray(32, '\0') << format;
        QTest::newRow("one byte short") << base.left(31) << format;
        QTest::newRow("one byte long") << base + '\0' << format;
        QTest::newRow("unknown version") << withByte(0, 2) << format;
        QTest::newRow("not Argon2id") << withByte(1, 1) << format;
        QTest::newRow("other salt length") << withByte(2, 8) << format;
        QTest::newRow("reserved byte set") << withByte(3, 1) << format;
        QTest::newRow("no passes") << with({{4, 0}}) << limits;
        QTest::newRow("too many passes") << with({{4, KC_ARGON2_MAX_ITERATIONS + 1}}) << limits;
        QTest::newRow("passes at the top of the range") << with({{4, 0xFFFFFFFFu}}) << limits;
        QTest::newRow("memory below 8 KiB per lane") << with({{8, 15}}) << limits;
        QTest::newRow("no memory") << with({{8, 0}}) << limits;
        QTest::newRow("memory above the limit") << with({{8, KC_ARGON2_MAX_MEMORY_KIB + 1}}) << limits;
        QTest::newRow("memory near 4 GiB") << with({{8, 0xFFFFFFFFu}}) << limits;
        QTest::newRow("passes times memory above the limit")
            << with({{4, KC_ARGON2_MAX_WORK_KIB / KC_ARGON2_MAX_MEMORY_KIB + 1}, {8, KC_ARGON2_MAX_MEMORY_KIB}}) << limits;
        QTest::newRow("no lanes") << with({{12, 0}}) << limits;
        QTest::newRow("too many lanes") << with({{12, KC_ARGON2_MAX_LANES + 1}, {8, 8 * (KC_ARGON2_MAX_LANES + 1)}})
                                        << limits;
        QTest::newRow("lanes whose minimum memory overflows") << with({{12, 0x20000000u}}) << limits;
    }
    void argon2Blocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, expected);
        QByteArray k(32, '\0');
        const int64_t result = derive("password", block, k);
        if (expected == 0) {
            QCOMPARE(result, 32);
            QVERIFY(k != QByteArray(32, '\0'));
        } else {
            QCOMPARE(result, int64_t(expected));
            QCOMPARE(k, QByteArray(32, '\0'));
        }
    }

    void argon2EveryFieldCounts()
    {
        QByteArray base = argon2Block();
        setLe32(base, 4, 1);
        setLe32(base, 8, 64);
        setLe32(base, 12, 1);
        QByteArray reference(32, '\0');
        QCOMPARE(derive("password", base, reference), 32);
        for (const auto& [at, value] : {std::pair{4, 2u}, {8, 72u}, {12, 2u}, {16, 0u}}) {
            QByteArray changed = base;
            setLe32(changed, at, value);
            QByteArray k(32, '\0');
            QCOMPARE(derive("password", changed, k), 32);
            QVERIFY2(k != reference, qPrintable(QString::number(at)));
        }
        QByteArray shortOut(8, '\0');
        QVERIFY(derive("password", base, shortOut) < 0);
    }

    void scryptLimits_data()
    {
        QTest::addColumn<int>("logN");
        QTest::addColumn<uint>("r");
        QTest::addColumn<uint>("p");
        QTest::addColumn<int>("outSize");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the program's values") << 10 << 8u << 1u << 44 << true;
        QTest::newRow("short output") << 10 << 8u << 1u << 43 << false;
        QTest::newRow("log_n 0") << 0 << 8u << 1u << 44 << false;
        QTest::newRow("log_n 21") << 21 << 8u << 1u << 44 << false;
        QTest::newRow("r 0") << 10 << 0u << 1u << 44 << false;
        QTest::newRow("p 0") << 10 << 8u << 0u << 44 << false;
        QTest::newRow("over 1 GiB") << 20 << 16u << 1u << 44 << false;
    }
    void scryptLimits()
    {
        QFETCH(int, logN);
        QFETCH(uint, r);
        QFETCH(uint, p);
        QFETCH(int, outSize);
        QFETCH(bool, accepted);
        const QByteArray password("password"), salt("salt");
        QByteArray result(outSize, '\0');
        const int64_t n = m_scrypt(in(password), password.size(), in(salt), salt.size(), uint8_t(logN), r, p,
                                   out(result), result.size());
        QCOMPARE(n > 0, accepted);
        if (accepted)
            QCOMPARE(n, 44);
    }
};

KORVANE_TEST_MAIN(TestCryptoNative)
#include "tst_crypto_native.moc"
