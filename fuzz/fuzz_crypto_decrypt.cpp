// libFuzzer target for the native library's Decrypt: arbitrary ciphertexts, key lengths and
// output sizes must never read or write out of bounds, never report more bytes than the buffer
// holds, and never authenticate. What Encrypt makes, Decrypt gives back.
#include "korvanecrypto.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const uint8_t keyBytes[64] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                         33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                         49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
    const int64_t keyLen = data[0] % 65; // 0 to 31 (refused), 32, 33 to 64 (reduced)
    const int slack = int(data[1] % 8) - 4; // output a little short or long of the plaintext size
    data += 2;
    size -= 2;

    const int64_t plainLen = int64_t(size) - KC_SYMMETRIC_OVERHEAD;
    const int64_t outSize = plainLen + slack > 0 ? plainLen + slack : 0;
    // Exactly outSize bytes, so the sanitizer sees any write past the end.
    std::vector<uint8_t> out(static_cast<size_t>(outSize));
    const int64_t n = Decrypt(data, int64_t(size), keyBytes, keyLen, out.empty() ? nullptr : out.data(), outSize);
    if (n > outSize || n < KC_ERR_LOWEST)
        abort();
    if (n >= 0)
        abort(); // forging a tag is not something a fuzzer should manage

    if (keyLen < KC_SYMMETRIC_KEY_SIZE || size > (1 << 20))
        return 0;
    std::vector<uint8_t> cipher(size + KC_SYMMETRIC_OVERHEAD);
    if (Encrypt(data, int64_t(size), keyBytes, keyLen, cipher.data(), int64_t(cipher.size()), 0)
        != int64_t(cipher.size()))
        abort();
    std::vector<uint8_t> back(size);
    if (Decrypt(cipher.data(), int64_t(cipher.size()), keyBytes, keyLen, back.empty() ? nullptr : back.data(),
                int64_t(back.size()))
            != int64_t(size)
        || (size && std::memcmp(back.data(), data, size) != 0))
        abort();
    return 0;
}
