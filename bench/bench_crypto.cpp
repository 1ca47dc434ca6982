// The crypto bridge at realistic sizes: 100,000 entry payloads of about 600 bytes encrypted and
// decrypted through the loaded library, and one Argon2 derivation with the default parameters.
#include "net/crypto/CryptoUtils.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

constexpr int kEntries = 100000;

QByteArray key()
{
    static const QByteArray k = CryptoUtils::generateKey(32).valueOr({});
    return k;
}

// Entry JSON of about 600 bytes (UTF-8), each a little different, with some text above ASCII.
const std::vector<QString>& payloads()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> list;
        list.reserve(kEntries);
        const QString filler(495, u'n');
        for (int i = 0; i < kEntries; ++i)
            list.push_back(QStringLiteral("{\"title\":\"Server %1\",\"username\":\"admin\",\"host\":\"10.0.%2.%3\","
                                          "\"notes\":\"M\u00fcnchen r\u00e9seau %4\",\"padding\":\"")
                               .arg(i)
                               .arg(i / 256 % 256)
                               .arg(i % 256)
                               .arg(filler)
                           + QStringLiteral("\"}"));
        return list;
    }();
    return all;
}

qint64 payloadBytes()
{
    qint64 total = 0;
    for (const QString& p : payloads())
        total += p.toUtf8().size();
    return total;
}

const std::vector<QString>& ciphertexts()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> list;
        list.reserve(kEntries);
        for (const QString& p : payloads())
            list.push_back(CryptoUtils::encryptData(p, key()).valueOr({}).value_or(QString()));
        return list;
    }();
    return all;
}

void BM_EncryptEntries(benchmark::State& state)
{
    const auto& texts = payloads();
    const qint64 bytes = payloadBytes();
    for (auto _ : state) {
        for (const QString& text : texts) {
            auto cipher = CryptoUtils::encryptData(text, key());
            if (!cipher || !cipher->has_value()) {
                state.SkipWithError("encryption failed");
                return;
            }
            benchmark::DoNotOptimize(cipher);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_EncryptEntries)->Unit(benchmark::kMillisecond);

void BM_DecryptEntries(benchmark::State& state)
{
    const auto& texts = ciphertexts();
    const qint64 bytes = payloadBytes();
    for (auto _ : state) {
        for (const QString& text : texts) {
            auto plain = CryptoUtils::decryptData(text, key());
            if (!plain || !plain->has_value()) {
                state.SkipWithError("decryption failed");
                return;
            }
            benchmark::DoNotOptimize(plain);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_DecryptEntries)->Unit(benchmark::kMillisecond);

// The same payloads as bytes: the library and the bridge without Base64 and UTF-8 conversions.
void BM_EncryptDecryptEntryBytes(benchmark::State& state)
{
    std::vector<QByteArray> plain;
    plain.reserve(kEntries);
    for (const QString& p : payloads())
        plain.push_back(p.toUtf8());
    const qint64 bytes = payloadBytes();
    for (auto _ : state) {
        for (const QByteArray& p : plain) {
            auto cipher = CryptoUtils::encryptDataBytes(p, key());
            auto back = CryptoUtils::decryptAttachment(cipher->value(), key());
            if (!back || !back->has_value()) {
                state.SkipWithError("round trip failed");
                return;
            }
            benchmark::DoNotOptimize(back);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes * 2);
}
BENCHMARK(BM_EncryptDecryptEntryBytes)->Unit(benchmark::kMillisecond);

void BM_Argon2DefaultParameters(benchmark::State& state)
{
    const QByteArray params = CryptoUtils::argon2Params().valueOr({});
    for (auto _ : state) {
        auto derived = CryptoUtils::deriveKeyArgon2(QStringLiteral("correct horse battery staple"), params);
        if (!derived || !derived->has_value()) {
            state.SkipWithError("derivation failed");
            return;
        }
        benchmark::DoNotOptimize(derived);
    }
}
BENCHMARK(BM_Argon2DefaultParameters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Benchmarks live in bench/, the library beside the program in bin/.
    if (qEnvironmentVariableIsEmpty(CryptoUtils::libraryEnvironmentVariable))
        qputenv(CryptoUtils::libraryEnvironmentVariable,
                (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + CryptoUtils::nativeLibraryFileName())
                    .toUtf8());
    if (!CryptoUtils::generateKey(32)) {
        qCritical("The crypto library could not be loaded");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
