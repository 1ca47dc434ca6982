#ifndef KORVANECRYPTO_H
#define KORVANECRYPTO_H
/*
 * korvanecrypto: the native crypto library the client loads at run time (and the local peer links).
 * A plain C interface over libsodium and libargon2, free of Qt.
 *
 * Every function returns a signed 64-bit count or status, except GenerateKeyPairSize (signed 8-bit).
 * Producing functions answer the number of bytes written; every failure is negative (one of the
 * KC_ERR_* codes). A decryption answers 0 only for an authenticated empty plaintext.
 *
 * Formats (all ours):
 *  - symmetric ciphertext:  0x01 | nonce (24) | XChaCha20-Poly1305 ciphertext | tag (16).
 *    The version byte is authenticated as associated data. A key of 32 bytes is used as it is;
 *    a longer key is reduced to 32 bytes with BLAKE2b-256. A key shorter than the cipher's 32 bytes
 *    is refused with KC_ERR_KEY: hashing it up would hide how little secret it holds.
 *  - asymmetric ciphertext: 0x01 | X25519 sealed box (ephemeral public key 32 | box with 16-byte MAC).
 *    Key pairs are X25519: a 32-byte private scalar and a 32-byte public key; a key of another
 *    length is refused with KC_ERR_KEY.
 *  - Argon2 parameter block (32 bytes, integers little-endian):
 *      [0] version 1, [1] algorithm 2 (Argon2id), [2] salt length 16, [3] reserved 0,
 *      [4..7] iterations, [8..11] memory in KiB, [12..15] lanes, [16..31] salt.
 *    A block of another size, version, algorithm or salt length is refused with KC_ERR_FORMAT (an
 *    all-zero block too); one whose passes, memory or lanes lie outside the KC_ARGON2_* bounds is
 *    refused with KC_ERR_LIMITS.
 *  - ScryptSimple writes the standard padded Base64 text of a 32-byte scrypt key (44 bytes, no NUL).
 */
#include <stdint.h>

#if defined(_WIN32)
#define KORVANECRYPTO_API __declspec(dllexport)
#else
#define KORVANECRYPTO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KC_ERR_ARGUMENT = -1, /* missing pointer, negative length, unknown reserved argument */
    KC_ERR_BUFFER = -2,   /* output buffer too small */
    KC_ERR_FORMAT = -3,   /* input too short, unknown version or parameters out of range */
    KC_ERR_AUTH = -4,     /* authentication failed: wrong key or damaged data */
    KC_ERR_INTERNAL = -5, /* the underlying library could not start or failed */
    KC_ERR_KEY = -6,      /* a key of the wrong size for the cipher (see Formats) */
    KC_ERR_LIMITS = -7,   /* Argon2 parameters beyond the accepted bounds */
    KC_ERR_LOWEST = KC_ERR_LIMITS
};

enum {
    KC_SYMMETRIC_OVERHEAD = 1 + 24 + 16,
    KC_ASYMMETRIC_OVERHEAD = 1 + 48,
    KC_SYMMETRIC_KEY_SIZE = 32,
    KC_KEY_PAIR_SIZE = 32,
    KC_ARGON2_PARAMETERS_SIZE = 32,
    /* Argon2 bounds. Blocks arrive beside other people's ciphertexts, so each field is capped at
     * what a desktop can afford for one derivation: memory at 1 GiB (and at least the algorithm's
     * own minimum of 8 KiB per lane), lanes at 16 (more than a desktop's cores), passes at 16, and
     * passes times memory at 4 GiB, so the largest block still finishes in seconds. The default
     * block (3 passes, 64 MiB, 4 lanes) is far inside them. */
    KC_ARGON2_MAX_ITERATIONS = 16,
    KC_ARGON2_MAX_LANES = 16,
    KC_ARGON2_MIN_MEMORY_KIB_PER_LANE = 8,
    KC_ARGON2_MAX_MEMORY_KIB = 1024 * 1024,
    KC_ARGON2_MAX_WORK_KIB = 4 * 1024 * 1024,
    KC_SCRYPT_RESULT_SIZE = 44
};

/* Fills out with len random bytes; answers len. */
KORVANECRYPTO_API int64_t GenerateKey(uint8_t* out, int64_t len);

/* Buffer size for Encrypt of plainLen bytes; format must be 0 (the current format). */
KORVANECRYPTO_API int64_t EncryptSize(int32_t plainLen, int32_t format);
KORVANECRYPTO_API int64_t Encrypt(const uint8_t* data, int64_t dataLen, const uint8_t* key, int64_t keyLen,
                                  uint8_t* out, int64_t outSize, int16_t format);
KORVANECRYPTO_API int64_t Decrypt(const uint8_t* data, int64_t dataLen, const uint8_t* key, int64_t keyLen,
                                  uint8_t* out, int64_t outSize);

/* Buffer size for EncryptAsymmetric of plainLen bytes; format must be 0. */
KORVANECRYPTO_API int64_t EncryptAsymmetricSize(int64_t plainLen, int16_t format);
KORVANECRYPTO_API int64_t EncryptAsymmetric(const uint8_t* data, int64_t dataLen, const uint8_t* publicKey,
                                            int64_t publicKeyLen, uint8_t* out, int64_t outSize, int16_t format);
KORVANECRYPTO_API int64_t DecryptAsymmetric(const uint8_t* data, int64_t dataLen, const uint8_t* privateKey,
                                            int64_t privateKeyLen, uint8_t* out, int64_t outSize);

/* Size of each of the two key buffers of GenerateKeyPair. */
KORVANECRYPTO_API int8_t GenerateKeyPairSize(void);
/* Answers 0 on success. */
KORVANECRYPTO_API int64_t GenerateKeyPair(uint8_t* privateKey, int64_t privateKeySize, uint8_t* publicKey,
                                          int64_t publicKeySize);

KORVANECRYPTO_API int64_t GetDefaultArgon2ParametersSize(void);
/* Writes the default parameters with a fresh random salt; answers the block size. */
KORVANECRYPTO_API int64_t GetDefaultArgon2Parameters(uint8_t* out, int32_t outSize);
/* Fills the whole output (16 to 64 bytes) with the Argon2 key; answers its length. */
KORVANECRYPTO_API int64_t DeriveKeyArgon2(const uint8_t* password, int64_t passwordLen, const uint8_t* parameters,
                                          int64_t parametersLen, uint8_t* out, int64_t outSize);

KORVANECRYPTO_API int64_t ScryptSimpleSize(void);
/* scrypt with N = 2^logN; writes the Base64 text of the 32-byte key. */
KORVANECRYPTO_API int64_t ScryptSimple(const uint8_t* password, int32_t passwordLen, const uint8_t* salt,
                                       int32_t saltLen, uint8_t logN, uint32_t r, uint32_t p, uint8_t* out,
                                       int32_t outSize);

#ifdef __cplusplus
}
#endif

#endif
