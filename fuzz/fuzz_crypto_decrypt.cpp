// libFuzzer target for the native crypto library. The first byte picks a walk; the rest gives keys,
// seeds and messages, so the fuzzer reaches the success paths as well as the refusals:
//  - arbitrary symmetric or sealed-box ciphertexts under a key: never out of bounds, never more
//    bytes than the buffer holds, never authenticated;
//  - what Encrypt or EncryptAsymmetric makes decrypts to the original, and the same text with one
//    byte changed, cut short, or under another key is refused without handing out plaintext;
//  - Argon2 and scrypt derivations follow the header's bounds exactly (an independent reading of
//    them below) and, when accepted, give the same key twice and another key for another input.
// Aborting with a message makes libFuzzer save the input.
#include "korvanecrypto.h"

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void fail(const char* what, int64_t got)
{
    std::fprintf(stderr, "\ncrypto fuzz: %s (answer %lld)\n", what, static_cast<long long>(got));
    std::abort();
}

void expect(bool ok, const char* what, int64_t got = 0)
{
    if (!ok)
        fail(what, got);
}

// Hands out the input's bytes in order; once they run out, zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    Bytes take(size_t n)
    {
        Bytes out(n, 0);
        const size_t have = std::min(n, m_size - m_pos);
        if (have)
            std::memcpy(out.data(), m_data + m_pos, have);
        m_pos += have;
        return out;
    }
    Bytes rest() { return take(m_size - m_pos); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Null for an empty buffer, as a caller with nothing to pass would.
const uint8_t* ptr(const Bytes& b)
{
    return b.empty() ? nullptr : b.data();
}
uint8_t* ptr(Bytes& b)
{
    return b.empty() ? nullptr : b.data();
}

constexpr uint8_t kUntouched = 0xA5;

// After a refusal the output holds no plaintext: it is left as it was, or wiped.
void expectNoPlaintext(const Bytes& out, const char* what)
{
    for (const uint8_t b : out)
        expect(b == kUntouched || b == 0, what);
}

uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Arbitrary symmetric ciphertexts, key lengths and output sizes under a fixed key.
void decryptAnything(Input& in)
{
    static const uint8_t keyBytes[64] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                         33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                         49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
    const int64_t keyLen = in.byte() % 65; // 0 to 31 (refused), 32, 33 to 64 (reduced)
    const int slack = int(in.byte() % 8) - 4; // output a little short or long of the plaintext size
    const Bytes cipher = in.rest();
    const int64_t plainLen = int64_t(cipher.size()) - KC_SYMMETRIC_OVERHEAD;
    // Exactly outSize bytes, so the sanitizer sees any write past the end.
    Bytes out(static_cast<size_t>(std::max<int64_t>(plainLen + slack, 0)), kUntouched);
    const int64_t n = Decrypt(ptr(cipher), int64_t(cipher.size()), keyBytes, keyLen, ptr(out), int64_t(out.size()));
    expect(n < 0 && n >= KC_ERR_LOWEST, "an arbitrary ciphertext was not refused with a known code", n);
    expectNoPlaintext(out, "a refused decryption wrote plaintext");
}

// Symmetric: a text made by Encrypt under a key from the input decrypts; changed, it is refused.
void symmetricRoundTrip(Input& in)
{
    const int64_t keyLen = in.byte() % 97; // short keys refused, 32 used as is, longer ones reduced
    const Bytes key = in.take(size_t(keyLen));
    const uint32_t where = in.u32();
    uint8_t mask = in.byte();
    if (!mask)
        mask = 1;
    const uint32_t cut = in.u32();
    const Bytes message = in.rest();
    const int64_t m = int64_t(message.size());

    const int64_t size = EncryptSize(int32_t(m), 0);
    expect(size == m + KC_SYMMETRIC_OVERHEAD, "EncryptSize", size);
    Bytes cipher(static_cast<size_t>(size));
    const int64_t made = Encrypt(ptr(message), m, ptr(key), keyLen, cipher.data(), size, 0);
    if (keyLen < KC_SYMMETRIC_KEY_SIZE) {
        expect(made == KC_ERR_KEY, "Encrypt took a short key", made);
        // A well-formed text is refused for the key alone.
        cipher.assign(size_t(size), 0);
        cipher[0] = 1;
        Bytes out(static_cast<size_t>(m), kUntouched);
        const int64_t n = Decrypt(cipher.data(), size, ptr(key), keyLen, ptr(out), m);
        expect(n == KC_ERR_KEY, "Decrypt took a short key", n);
        expectNoPlaintext(out, "Decrypt wrote with a short key");
        return;
    }
    expect(made == size, "Encrypt did not fill its buffer", made);
    expect(cipher[0] == 1, "Encrypt wrote another version");
    Bytes small(static_cast<size_t>(size - 1));
    expect(Encrypt(ptr(message), m, key.data(), keyLen, small.data(), size - 1, 0) == KC_ERR_BUFFER,
           "Encrypt wrote into a short buffer");
    expect(Encrypt(ptr(message), m, key.data(), keyLen, cipher.data(), size, 1) == KC_ERR_ARGUMENT,
           "Encrypt took an unknown format");

    Bytes out(static_cast<size_t>(m), kUntouched);
    int64_t n = Decrypt(cipher.data(), size, key.data(), keyLen, ptr(out), m);
    expect(n == m, "a fresh ciphertext did not decrypt", n);
    expect(out == message, "a fresh ciphertext decrypted to something else");
    if (m > 0) {
        Bytes shortOut(static_cast<size_t>(m - 1), kUntouched);
        n = Decrypt(cipher.data(), size, key.data(), keyLen, ptr(shortOut), m - 1);
        expect(n == KC_ERR_BUFFER, "Decrypt wrote into a short buffer", n);
        expectNoPlaintext(shortOut, "a short buffer received plaintext");
    }
    if (keyLen > KC_SYMMETRIC_KEY_SIZE) {
        // A longer key is the BLAKE2b-256 of its bytes.
        uint8_t reduced[crypto_generichash_BYTES];
        crypto_generichash(reduced, sizeof reduced, key.data(), size_t(keyLen), nullptr, 0);
        std::fill(out.begin(), out.end(), kUntouched);
        n = Decrypt(cipher.data(), size, reduced, sizeof reduced, ptr(out), m);
        expect(n == m && out == message, "a long key is not its BLAKE2b-256 reduction", n);
    }

    Bytes changed = cipher;
    const size_t at = where % changed.size();
    changed[at] ^= mask;
    std::fill(out.begin(), out.end(), kUntouched);
    n = Decrypt(changed.data(), size, key.data(), keyLen, ptr(out), m);
    expect(n == (at == 0 ? KC_ERR_FORMAT : KC_ERR_AUTH), "a changed ciphertext was not refused", n);
    expectNoPlaintext(out, "a changed ciphertext gave plaintext");

    const int64_t kept = size - int64_t(1 + cut % uint32_t(size));
    std::fill(out.begin(), out.end(), kUntouched);
    n = Decrypt(ptr(cipher), kept, key.data(), keyLen, ptr(out), m);
    expect(n == (kept < KC_SYMMETRIC_OVERHEAD ? KC_ERR_FORMAT : KC_ERR_AUTH), "a cut ciphertext was not refused",
           n);
    expectNoPlaintext(out, "a cut ciphertext gave plaintext");

    Bytes otherKey = key;
    otherKey[where % otherKey.size()] ^= mask;
    std::fill(out.begin(), out.end(), kUntouched);
    n = Decrypt(cipher.data(), size, otherKey.data(), keyLen, ptr(out), m);
    expect(n == KC_ERR_AUTH, "another key decrypted", n);
    expectNoPlaintext(out, "another key gave plaintext");
}

// A private key from the input, and its public key.
struct KeyPair {
    Bytes privateKey;
    uint8_t publicKey[crypto_box_PUBLICKEYBYTES];
};

KeyPair keyPairFrom(Input& in)
{
    KeyPair pair{in.take(KC_KEY_PAIR_SIZE), {}};
    // Any 32 bytes are a private X25519 key; the base point's multiple is never all zero.
    if (crypto_scalarmult_base(pair.publicKey, pair.privateKey.data()) != 0)
        fail("no public key for a private key", 0);
    return pair;
}

// Arbitrary sealed boxes under a private key from the input, and arbitrary public keys.
void decryptAnythingAsymmetric(Input& in)
{
    const KeyPair pair = keyPairFrom(in);
    const int slack = int(in.byte() % 8) - 4;
    const Bytes anyPublicKey = in.take(crypto_box_PUBLICKEYBYTES);
    const Bytes data = in.rest();
    const int64_t plainLen = int64_t(data.size()) - KC_ASYMMETRIC_OVERHEAD;
    Bytes out(static_cast<size_t>(std::max<int64_t>(plainLen + slack, 0)), kUntouched);
    int64_t n = DecryptAsymmetric(ptr(data), int64_t(data.size()), pair.privateKey.data(), KC_KEY_PAIR_SIZE,
                                  ptr(out), int64_t(out.size()));
    expect(n < 0 && n >= KC_ERR_LOWEST, "an arbitrary sealed box was not refused with a known code", n);
    expectNoPlaintext(out, "a refused sealed box wrote plaintext");

    // Some public keys (points of small order) cannot seal; that is a refusal, never a bad box.
    const int64_t size = EncryptAsymmetricSize(int64_t(data.size()), 0);
    Bytes sealed(static_cast<size_t>(size));
    n = EncryptAsymmetric(ptr(data), int64_t(data.size()), anyPublicKey.data(), KC_KEY_PAIR_SIZE, sealed.data(), size,
                          0);
    expect(n == size || n == KC_ERR_INTERNAL, "sealing to an arbitrary public key", n);
}

// Sealed boxes: made by EncryptAsymmetric to a key pair from the input, opened by its private key.
void asymmetricRoundTrip(Input& in)
{
    const KeyPair pair = keyPairFrom(in);
    const uint8_t lengths = in.byte();
    // Mostly the right length; the high bit asks for a wrong one (any but 32 is refused).
    const int64_t privateLen = (lengths & 0x80) ? lengths % 40 : KC_KEY_PAIR_SIZE;
    const int64_t publicLen = (lengths & 0x40) ? lengths % 40 : KC_KEY_PAIR_SIZE;
    const uint32_t where = in.u32();
    uint8_t mask = in.byte();
    if (!mask)
        mask = 1;
    const uint32_t cut = in.u32();
    const Bytes message = in.rest();
    const int64_t m = int64_t(message.size());

    const int64_t size = EncryptAsymmetricSize(m, 0);
    expect(size == m + KC_ASYMMETRIC_OVERHEAD, "EncryptAsymmetricSize", size);
    Bytes sealed(static_cast<size_t>(size));
    int64_t n = EncryptAsymmetric(ptr(message), m, pair.publicKey, publicLen, sealed.data(), size, 0);
    if (publicLen != KC_KEY_PAIR_SIZE) {
        expect(n == KC_ERR_KEY, "EncryptAsymmetric took a public key of the wrong length", n);
        return;
    }
    expect(n == size, "EncryptAsymmetric did not fill its buffer", n);
    expect(sealed[0] == 1, "EncryptAsymmetric wrote another version");
    Bytes small(static_cast<size_t>(size - 1));
    n = EncryptAsymmetric(ptr(message), m, pair.publicKey, KC_KEY_PAIR_SIZE, small.data(), size - 1, 0);
    expect(n == KC_ERR_BUFFER, "EncryptAsymmetric wrote into a short buffer", n);

    Bytes out(static_cast<size_t>(m), kUntouched);
    n = DecryptAsymmetric(sealed.data(), size, pair.privateKey.data(), privateLen, ptr(out), m);
    if (privateLen != KC_KEY_PAIR_SIZE) {
        expect(n == KC_ERR_KEY, "DecryptAsymmetric took a private key of the wrong length", n);
        expectNoPlaintext(out, "a private key of the wrong length gave plaintext");
        return;
    }
    expect(n == m, "a fresh sealed box did not open", n);
    expect(out == message, "a fresh sealed box opened to something else");
    if (m > 0) {
        Bytes shortOut(static_cast<size_t>(m - 1), kUntouched);
        n = DecryptAsymmetric(sealed.data(), size, pair.privateKey.data(), KC_KEY_PAIR_SIZE, ptr(shortOut), m - 1);
        expect(n == KC_ERR_BUFFER, "DecryptAsymmetric wrote into a short buffer", n);
        expectNoPlaintext(shortOut, "a short buffer received plaintext");
    }

    Bytes changed = sealed;
    const size_t at = where % changed.size();
    changed[at] ^= mask;
    std::fill(out.begin(), out.end(), kUntouched);
    n = DecryptAsymmetric(changed.data(), size, pair.privateKey.data(), KC_KEY_PAIR_SIZE, ptr(out), m);
    expect(n == (at == 0 ? KC_ERR_FORMAT : KC_ERR_AUTH), "a changed sealed box was not refused", n);
    expectNoPlaintext(out, "a changed sealed box gave plaintext");

    const int64_t kept = size - int64_t(1 + cut % uint32_t(size));
    std::fill(out.begin(), out.end(), kUntouched);
    n = DecryptAsymmetric(sealed.data(), kept, pair.privateKey.data(), KC_KEY_PAIR_SIZE, ptr(out), m);
    expect(n == (kept < KC_ASYMMETRIC_OVERHEAD ? KC_ERR_FORMAT : KC_ERR_AUTH), "a cut sealed box was not refused",
           n);
    expectNoPlaintext(out, "a cut sealed box gave plaintext");

    // Bytes 1 to 30 of a private key are used as they are (the others are partly clamped away).
    Bytes otherKey = pair.privateKey;
    otherKey[1 + where % 30] ^= mask;
    std::fill(out.begin(), out.end(), kUntouched);
    n = DecryptAsymmetric(sealed.data(), size, otherKey.data(), KC_KEY_PAIR_SIZE, ptr(out), m);
    expect(n == KC_ERR_AUTH, "another private key opened a sealed box", n);
    expectNoPlaintext(out, "another private key gave plaintext");
}

// Argon2id: a parameter block from the input, either as it comes or made valid and cheap.
void argon2(Input& in)
{
    const uint8_t how = in.byte();
    Bytes block;
    if (how & 1) {
        block = in.take(KC_ARGON2_PARAMETERS_SIZE);
    } else {
        block.assign(KC_ARGON2_PARAMETERS_SIZE, 0);
        block[0] = 1;
        block[1] = 2;
        block[2] = 16;
        const uint32_t lanes = 1 + in.byte() % 4;
        writeLe32(&block[4], 1 + in.byte() % 2);
        writeLe32(&block[8], KC_ARGON2_MIN_MEMORY_KIB_PER_LANE * lanes + in.byte() % 64);
        writeLe32(&block[12], lanes);
        const Bytes salt = in.take(16);
        std::copy(salt.begin(), salt.end(), block.begin() + 16);
    }
    // Now and then a block of another length, exactly that long so any read past it shows.
    if (how & 2)
        block.resize(in.byte() % 40);
    const int64_t outSize = (how & 4) ? in.byte() % 80 : 16 + in.byte() % 49;
    const Bytes password = in.rest();

    // The header's rules, read independently of the library.
    std::vector<int64_t> refusals;
    if (outSize == 0)
        refusals.push_back(KC_ERR_ARGUMENT); // no output buffer at all
    if (outSize < 16 || outSize > 64)
        refusals.push_back(KC_ERR_BUFFER);
    uint64_t work = 0;
    if (block.size() != KC_ARGON2_PARAMETERS_SIZE || block[0] != 1 || block[1] != 2 || block[2] != 16
        || block[3] != 0) {
        refusals.push_back(KC_ERR_FORMAT);
    } else {
        const uint64_t iterations = readLe32(&block[4]);
        const uint64_t memory = readLe32(&block[8]);
        const uint64_t lanes = readLe32(&block[12]);
        if (iterations < 1 || iterations > KC_ARGON2_MAX_ITERATIONS || lanes < 1 || lanes > KC_ARGON2_MAX_LANES
            || memory < KC_ARGON2_MIN_MEMORY_KIB_PER_LANE * lanes || memory > KC_ARGON2_MAX_MEMORY_KIB
            || memory * iterations > KC_ARGON2_MAX_WORK_KIB)
            refusals.push_back(KC_ERR_LIMITS);
        work = memory * iterations;
    }

    Bytes out(static_cast<size_t>(outSize), kUntouched);
    if (!refusals.empty()) {
        const int64_t n = DeriveKeyArgon2(ptr(password), int64_t(password.size()), ptr(block), int64_t(block.size()),
                                          ptr(out), outSize);
        expect(std::find(refusals.begin(), refusals.end(), n) != refusals.end(),
               "Argon2 parameters outside the bounds were not refused as the header says", n);
        expectNoPlaintext(out, "a refused derivation wrote a key");
        return;
    }
    if (work > 1024)
        return; // accepted, but too slow to run for every input
    int64_t n = DeriveKeyArgon2(ptr(password), int64_t(password.size()), block.data(), int64_t(block.size()),
                                out.data(), outSize);
    expect(n == outSize, "Argon2 refused parameters inside the bounds", n);
    Bytes again(static_cast<size_t>(outSize));
    n = DeriveKeyArgon2(ptr(password), int64_t(password.size()), block.data(), int64_t(block.size()), again.data(),
                        outSize);
    expect(n == outSize && again == out, "Argon2 gave two keys for one input", n);

    // Argon2 hashes the password's length too, so even a trailing zero byte gives another key.
    Bytes otherPassword = password;
    otherPassword.push_back(0);
    n = DeriveKeyArgon2(otherPassword.data(), int64_t(otherPassword.size()), block.data(), int64_t(block.size()),
                        again.data(), outSize);
    expect(n == outSize && again != out, "Argon2 gave one key for two passwords", n);
    Bytes otherSalt = block;
    otherSalt[16 + how % 16] ^= 0x10;
    n = DeriveKeyArgon2(ptr(password), int64_t(password.size()), otherSalt.data(), int64_t(otherSalt.size()),
                        again.data(), outSize);
    expect(n == outSize && again != out, "Argon2 gave one key for two salts", n);
}

// scrypt with parameters from the input; accepted ones run only when cheap.
void scrypt(Input& in)
{
    const uint8_t logN = in.byte() % 24;
    const uint32_t r = in.byte() % 40;
    const uint32_t p = in.byte() % 20;
    const int32_t outSize = 40 + in.byte() % 8;
    const Bytes salt = in.take(in.byte() % 40);
    const Bytes password = in.rest();

    std::vector<int64_t> refusals;
    if (outSize < KC_SCRYPT_RESULT_SIZE)
        refusals.push_back(KC_ERR_BUFFER);
    if (logN < 1 || logN > 20 || r < 1 || r > 32 || p < 1 || p > 16 || (128ull * r << logN) > (1ull << 30))
        refusals.push_back(KC_ERR_FORMAT);
    Bytes out(static_cast<size_t>(outSize), kUntouched);
    auto derive = [&](const Bytes& pw, Bytes& to) {
        return ScryptSimple(ptr(pw), int32_t(pw.size()), ptr(salt), int32_t(salt.size()), logN, r, p, ptr(to),
                            int32_t(to.size()));
    };
    if (!refusals.empty()) {
        const int64_t n = derive(password, out);
        expect(std::find(refusals.begin(), refusals.end(), n) != refusals.end(),
               "scrypt parameters outside the bounds were not refused", n);
        expectNoPlaintext(out, "a refused scrypt wrote a key");
        return;
    }
    if ((128ull * r * p << logN) > (1ull << 20))
        return; // accepted, but too slow to run for every input
    int64_t n = derive(password, out);
    expect(n == KC_SCRYPT_RESULT_SIZE, "scrypt refused parameters inside the bounds", n);
    // The padded Base64 text of 32 bytes: 43 characters of the alphabet and one "=".
    for (int i = 0; i < KC_SCRYPT_RESULT_SIZE - 1; ++i) {
        const uint8_t c = out[size_t(i)];
        expect((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/',
               "scrypt wrote outside the Base64 alphabet", c);
    }
    expect(out[KC_SCRYPT_RESULT_SIZE - 1] == '=', "scrypt did not pad its text");
    for (size_t i = KC_SCRYPT_RESULT_SIZE; i < out.size(); ++i)
        expect(out[i] == kUntouched, "scrypt wrote past its 44 bytes");
    Bytes again(static_cast<size_t>(outSize), kUntouched);
    expect(derive(password, again) == KC_SCRYPT_RESULT_SIZE && again == out, "scrypt gave two keys for one input");
    // Not a zero byte: HMAC pads its key with zeros, so "pw" and "pw\0" are one key to scrypt.
    Bytes otherPassword = password;
    otherPassword.push_back(1);
    expect(derive(otherPassword, again) == KC_SCRYPT_RESULT_SIZE && again != out, "scrypt gave one key for two passwords");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (sodium_init() < 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Input in(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0: decryptAnything(in); break;
    case 1: symmetricRoundTrip(in); break;
    case 2: decryptAnythingAsymmetric(in); break;
    case 3: asymmetricRoundTrip(in); break;
    case 4: argon2(in); break;
    default: scrypt(in); break;
    }
    return 0;
}
