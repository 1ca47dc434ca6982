// The native crypto library: random keys, authenticated symmetric encryption, sealed boxes,
// Argon2id and scrypt, behind the C interface in korvanecrypto.h. Formats are described there.
#include "korvanecrypto.h"

#include <argon2.h>
#include <sodium.h>

#include <atomic>
#include <cstring>

#include <pthread.h>

namespace {

constexpr uint8_t kFormatVersion = 1;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr uint8_t kArgon2Id = 2;
constexpr uint8_t kArgon2SaltBytes = 16;
constexpr uint32_t kDefaultArgon2Iterations = 3;
constexpr uint32_t kDefaultArgon2MemoryKiB = 64 * 1024;
constexpr uint32_t kDefaultArgon2Lanes = 4;
constexpr size_t kScryptKeyBytes = 32;
constexpr uint64_t kScryptMaxMemory = uint64_t(1) << 30;

static_assert(KC_SYMMETRIC_OVERHEAD == 1 + kNonceBytes + kTagBytes);
static_assert(KC_SYMMETRIC_KEY_SIZE == kKeyBytes);
static_assert(KC_ARGON2_MIN_MEMORY_KIB_PER_LANE == 2 * ARGON2_SYNC_POINTS);
static_assert(KC_ASYMMETRIC_OVERHEAD == 1 + crypto_box_SEALBYTES);
static_assert(KC_KEY_PAIR_SIZE == crypto_box_PUBLICKEYBYTES && KC_KEY_PAIR_SIZE == crypto_box_SECRETKEYBYTES);
static_assert(KC_SCRYPT_RESULT_SIZE == 4 * ((kScryptKeyBytes + 2) / 3));

// Bumped in every child process, so a forked child never reuses its parent's buffered nonces.
std::atomic<unsigned> g_forkGeneration{0};

bool ready()
{
    // sodium_init is idempotent and thread-safe; a static keeps later calls free of its lock.
    static const bool ok = [] {
        pthread_atfork(nullptr, nullptr, [] { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); });
        return sodium_init() >= 0;
    }();
    return ok;
}

// Random nonces come from a per-thread buffer of system randomness: one system call serves
// many encryptions instead of one each (the call costs as much as encrypting an entry). Bytes
// handed out are wiped from the buffer, so none is used twice.
void randomNonce(unsigned char* nonce)
{
    struct Pool {
        unsigned char bytes[kNonceBytes * 170];
        size_t next = sizeof bytes;
        unsigned generation = 0;
    };
    thread_local Pool pool;
    const unsigned generation = g_forkGeneration.load(std::memory_order_relaxed);
    if (pool.next + kNonceBytes > sizeof pool.bytes || pool.generation != generation) {
        randombytes_buf(pool.bytes, sizeof pool.bytes);
        pool.next = 0;
        pool.generation = generation;
    }
    std::memcpy(nonce, pool.bytes + pool.next, kNonceBytes);
    sodium_memzero(pool.bytes + pool.next, kNonceBytes);
    pool.next += kNonceBytes;
}

// Wipes the derived key however the function is left.
struct Key32 {
    unsigned char bytes[kKeyBytes];
    ~Key32() { sodium_memzero(bytes, sizeof bytes); }
};

// Longer keys (64-byte link keys, the 128-byte device key) are reduced with BLAKE2b-256, so the
// format stays one cipher. Shorter keys are refused: hashing 16 bytes up to 32 would dress a weak
// key as a full one. Answers 0 or a KC_ERR_* code.
int64_t symmetricKey(const uint8_t* key, int64_t keyLen, Key32& out)
{
    if (keyLen < 0 || (!key && keyLen > 0))
        return KC_ERR_ARGUMENT;
    if (keyLen < int64_t(kKeyBytes))
        return KC_ERR_KEY;
    if (keyLen == int64_t(kKeyBytes)) {
        std::memcpy(out.bytes, key, kKeyBytes);
        return 0;
    }
    return crypto_generichash(out.bytes, kKeyBytes, key, uint64_t(keyLen), nullptr, 0) == 0 ? 0 : KC_ERR_INTERNAL;
}

uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

bool lengthOk(const void* data, int64_t len)
{
    return len >= 0 && (data || len == 0);
}

} // namespace

extern "C" {

int64_t GenerateKey(uint8_t* out, int64_t len)
{
    if (!lengthOk(out, len))
        return KC_ERR_ARGUMENT;
    if (!ready())
        return KC_ERR_INTERNAL;
    if (len > 0)
        randombytes_buf(out, size_t(len));
    return len;
}

int64_t EncryptSize(int32_t plainLen, int32_t format)
{
    if (plainLen < 0 || format != 0)
        return KC_ERR_ARGUMENT;
    return int64_t(plainLen) + KC_SYMMETRIC_OVERHEAD;
}

int64_t Encrypt(const uint8_t* data, int64_t dataLen, const uint8_t* key, int64_t keyLen, uint8_t* out,
                int64_t outSize, int16_t format)
{
    if (format != 0 || !lengthOk(data, dataLen) || !out || outSize < 0)
        return KC_ERR_ARGUMENT;
    if (uint64_t(dataLen) > crypto_aead_xchacha20poly1305_ietf_MESSAGEBYTES_MAX - KC_SYMMETRIC_OVERHEAD)
        return KC_ERR_ARGUMENT;
    const int64_t needed = dataLen + KC_SYMMETRIC_OVERHEAD;
    if (outSize < needed)
        return KC_ERR_BUFFER;
    if (!ready())
        return KC_ERR_INTERNAL;
    Key32 k;
    if (const int64_t refused = symmetricKey(key, keyLen, k); refused != 0)
        return refused;

    out[0] = kFormatVersion;
    uint8_t* nonce = out + 1;
    randomNonce(nonce);
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(out + 1 + kNonceBytes, &written, data, uint64_t(dataLen), out, 1,
                                                   nullptr, nonce, k.bytes) != 0)
        return KC_ERR_INTERNAL;
    return int64_t(1 + kNonceBytes + written);
}

int64_t Decrypt(const uint8_t* data, int64_t dataLen, const uint8_t* key, int64_t keyLen, uint8_t* out,
                int64_t outSize)
{
    if (!lengthOk(data, dataLen) || outSize < 0 || (!out && outSize > 0))
        return KC_ERR_ARGUMENT;
    if (dataLen < KC_SYMMETRIC_OVERHEAD || data[0] != kFormatVersion)
        return KC_ERR_FORMAT;
    const int64_t plainLen = dataLen - KC_SYMMETRIC_OVERHEAD;
    if (outSize < plainLen)
        return KC_ERR_BUFFER;
    if (!ready())
        return KC_ERR_INTERNAL;
    Key32 k;
    if (const int64_t refused = symmetricKey(key, keyLen, k); refused != 0)
        return refused;

    // libsodium checks the tag before it writes any plaintext.
    unsigned long long written = 0;
    unsigned char empty = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(out ? out : &empty, &written, nullptr, data + 1 + kNonceBytes,
                                                   uint64_t(dataLen) - 1 - kNonceBytes, data, 1, data + 1,
                                                   k.bytes) != 0)
        return KC_ERR_AUTH;
    return int64_t(written);
}

int64_t EncryptAsymmetricSize(int64_t plainLen, int16_t format)
{
    if (plainLen < 0 || format != 0 || plainLen > INT64_MAX - KC_ASYMMETRIC_OVERHEAD)
        return KC_ERR_ARGUMENT;
    return plainLen + KC_ASYMMETRIC_OVERHEAD;
}

int64_t EncryptAsymmetric(const uint8_t* data, int64_t dataLen, const uint8_t* publicKey, int64_t publicKeyLen,
                          uint8_t* out, int64_t outSize, int16_t format)
{
    if (format != 0 || !lengthOk(data, dataLen) || !out || outSize < 0)
        return KC_ERR_ARGUMENT;
    if (!publicKey)
        return KC_ERR_ARGUMENT;
    if (publicKeyLen != crypto_box_PUBLICKEYBYTES)
        return KC_ERR_KEY;
    if (uint64_t(dataLen) > crypto_box_MESSAGEBYTES_MAX - KC_ASYMMETRIC_OVERHEAD)
        return KC_ERR_ARGUMENT;
    const int64_t needed = dataLen + KC_ASYMMETRIC_OVERHEAD;
    if (outSize < needed)
        return KC_ERR_BUFFER;
    if (!ready())
        return KC_ERR_INTERNAL;
    out[0] = kFormatVersion;
    if (crypto_box_seal(out + 1, data, uint64_t(dataLen), publicKey) != 0)
        return KC_ERR_INTERNAL;
    return needed;
}

int64_t DecryptAsymmetric(const uint8_t* data, int64_t dataLen, const uint8_t* privateKey, int64_t privateKeyLen,
                          uint8_t* out, int64_t outSize)
{
    if (!lengthOk(data, dataLen) || outSize < 0 || (!out && outSize > 0))
        return KC_ERR_ARGUMENT;
    if (!privateKey)
        return KC_ERR_ARGUMENT;
    if (privateKeyLen != crypto_box_SECRETKEYBYTES)
        return KC_ERR_KEY;
    if (dataLen < KC_ASYMMETRIC_OVERHEAD || data[0] != kFormatVersion)
        return KC_ERR_FORMAT;
    const int64_t plainLen = dataLen - KC_ASYMMETRIC_OVERHEAD;
    if (outSize < plainLen)
        return KC_ERR_BUFFER;
    if (!ready())
        return KC_ERR_INTERNAL;
    unsigned char publicKey[crypto_box_PUBLICKEYBYTES];
    if (crypto_scalarmult_base(publicKey, privateKey) != 0)
        return KC_ERR_ARGUMENT;
    unsigned char empty = 0;
    if (crypto_box_seal_open(out ? out : &empty, data + 1, uint64_t(dataLen) - 1, publicKey, privateKey) != 0)
        return KC_ERR_AUTH;
    return plainLen;
}

int8_t GenerateKeyPairSize(void)
{
    return KC_KEY_PAIR_SIZE;
}

int64_t GenerateKeyPair(uint8_t* privateKey, int64_t privateKeySize, uint8_t* publicKey, int64_t publicKeySize)
{
    if (!privateKey || !publicKey)
        return KC_ERR_ARGUMENT;
    if (privateKeySize < KC_KEY_PAIR_SIZE || publicKeySize < KC_KEY_PAIR_SIZE)
        return KC_ERR_BUFFER;
    if (!ready())
        return KC_ERR_INTERNAL;
    if (crypto_box_keypair(publicKey, privateKey) != 0)
        return KC_ERR_INTERNAL;
    return 0;
}

int64_t GetDefaultArgon2ParametersSize(void)
{
    return KC_ARGON2_PARAMETERS_SIZE;
}

int64_t GetDefaultArgon2Parameters(uint8_t* out, int32_t outSize)
{
    if (!out)
        return KC_ERR_ARGUMENT;
    if (outSize < KC_ARGON2_PARAMETERS_SIZE)
        return KC_ERR_BUFFER;
    if (!ready())
        return KC_ERR_INTERNAL;
    out[0] = kFormatVersion;
    out[1] = kArgon2Id;
    out[2] = kArgon2SaltBytes;
    out[3] = 0;
    writeLe32(out + 4, kDefaultArgon2Iterations);
    writeLe32(out + 8, kDefaultArgon2MemoryKiB);
    writeLe32(out + 12, kDefaultArgon2Lanes);
    randombytes_buf(out + 16, kArgon2SaltBytes);
    return KC_ARGON2_PARAMETERS_SIZE;
}

int64_t DeriveKeyArgon2(const uint8_t* password, int64_t passwordLen, const uint8_t* parameters,
                        int64_t parametersLen, uint8_t* out, int64_t outSize)
{
    if (!lengthOk(password, passwordLen) || !out || uint64_t(passwordLen) > ARGON2_MAX_PWD_LENGTH)
        return KC_ERR_ARGUMENT;
    if (outSize < 16 || outSize > 64)
        return KC_ERR_BUFFER;
    // Parameter blocks travel beside ciphertexts from other people, so every field is bounded
    // (the bounds and their reasons are in the header): a block must not make this process spend
    // unbounded memory or time.
    if (!parameters || parametersLen != KC_ARGON2_PARAMETERS_SIZE)
        return KC_ERR_FORMAT;
    if (parameters[0] != kFormatVersion || parameters[1] != kArgon2Id || parameters[2] != kArgon2SaltBytes
        || parameters[3] != 0)
        return KC_ERR_FORMAT;
    const uint32_t iterations = readLe32(parameters + 4);
    const uint32_t memoryKiB = readLe32(parameters + 8);
    const uint32_t lanes = readLe32(parameters + 12);
    if (iterations < 1 || iterations > KC_ARGON2_MAX_ITERATIONS || lanes < 1 || lanes > KC_ARGON2_MAX_LANES)
        return KC_ERR_LIMITS;
    if (memoryKiB < KC_ARGON2_MIN_MEMORY_KIB_PER_LANE * lanes || memoryKiB > KC_ARGON2_MAX_MEMORY_KIB
        || uint64_t(memoryKiB) * iterations > KC_ARGON2_MAX_WORK_KIB)
        return KC_ERR_LIMITS;
    if (!ready())
        return KC_ERR_INTERNAL;
    if (argon2id_hash_raw(iterations, memoryKiB, lanes, passwordLen ? password : nullptr, size_t(passwordLen),
                          parameters + 16, kArgon2SaltBytes, out, size_t(outSize))
        != ARGON2_OK) {
        sodium_memzero(out, size_t(outSize));
        return KC_ERR_INTERNAL;
    }
    return outSize;
}

int64_t ScryptSimpleSize(void)
{
    return KC_SCRYPT_RESULT_SIZE;
}

int64_t ScryptSimple(const uint8_t* password, int32_t passwordLen, const uint8_t* salt, int32_t saltLen,
                     uint8_t logN, uint32_t r, uint32_t p, uint8_t* out, int32_t outSize)
{
    if (!lengthOk(password, passwordLen) || !lengthOk(salt, saltLen) || !out)
        return KC_ERR_ARGUMENT;
    if (outSize < KC_SCRYPT_RESULT_SIZE)
        return KC_ERR_BUFFER;
    if (logN < 1 || logN > 20 || r < 1 || r > 32 || p < 1 || p > 16)
        return KC_ERR_FORMAT;
    const uint64_t n = uint64_t(1) << logN;
    if (128 * uint64_t(r) * n > kScryptMaxMemory)
        return KC_ERR_FORMAT;
    if (!ready())
        return KC_ERR_INTERNAL;
    unsigned char key[kScryptKeyBytes];
    unsigned char empty = 0;
    if (crypto_pwhash_scryptsalsa208sha256_ll(password ? password : &empty, size_t(passwordLen),
                                              salt ? salt : &empty, size_t(saltLen), n, r, p, key, sizeof key)
        != 0) {
        sodium_memzero(key, sizeof key);
        return KC_ERR_INTERNAL;
    }
    char text[KC_SCRYPT_RESULT_SIZE + 1];
    sodium_bin2base64(text, sizeof text, key, sizeof key, sodium_base64_VARIANT_ORIGINAL);
    sodium_memzero(key, sizeof key);
    std::memcpy(out, text, KC_SCRYPT_RESULT_SIZE);
    sodium_memzero(text, sizeof text);
    return KC_SCRYPT_RESULT_SIZE;
}

} // extern "C"
