/*
 * Measures the throughput of AES-128 in CBC mode, encrypting and decrypting with padding, and of
 * MD5, all over the same generated 64 KB message. Keys, buffers and the ciphertext to be decrypted
 * are prepared before the timed loops, and a failed set-up skips the benchmark with an error.
 * Cipher and digest state changes as data passes through, so each iteration initializes it again,
 * while the expanded keys are reused.
 */
#include "Orvex/System/AES.h"
#include "Orvex/System/MD5.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace Orvex::System;

constexpr std::int32_t kMessageBytes = 64 * 1024;
const char* const kKeyText = "000102030405060708090a0b0c0d0e0f"; // a fixed test key, not a product key

// The bytes begin 7, 138, 13 (269 wrapped to 8 bits). As 131 is odd, each run of 256 bytes holds
// every value once before the pattern repeats.
std::vector<std::uint8_t> benchMessage()
{
    std::vector<std::uint8_t> message(kMessageBytes);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return message;
}

void BM_Aes128CbcEncrypt64K(benchmark::State& state)
{
    const std::vector<std::uint8_t> message = benchMessage();
    // Sized by the padded length, since the padding can make the ciphertext longer than the
    // message.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(aesPaddedLength(kMessageBytes)));
    keyInstance key;
    if (makeKey(&key, DIR_ENCRYPT, 128, kKeyText) != AES_SUCCESS)
    {
        state.SkipWithError("key set-up failed");
        return;
    }
    for (auto _ : state)
    {
        cipherInstance cipher;
        cipherInit(&cipher, MODE_CBC, nullptr);
        benchmark::DoNotOptimize(padEncrypt(&cipher, &key, message.data(), kMessageBytes, out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kMessageBytes);
}
BENCHMARK(BM_Aes128CbcEncrypt64K);

void BM_Aes128CbcDecrypt64K(benchmark::State& state)
{
    const std::vector<std::uint8_t> message = benchMessage();
    std::vector<std::uint8_t> cipherText(static_cast<std::size_t>(aesPaddedLength(kMessageBytes)));
    keyInstance encKey;
    keyInstance decKey;
    cipherInstance cipher;
    // The order matters: padEncrypt needs the encryption key and an initialized cipher, and ||
    // stops at the first step that fails. padEncrypt returns a length, so zero or less counts as
    // failure.
    if (makeKey(&encKey, DIR_ENCRYPT, 128, kKeyText) != AES_SUCCESS ||
        makeKey(&decKey, DIR_DECRYPT, 128, kKeyText) != AES_SUCCESS ||
        cipherInit(&cipher, MODE_CBC, nullptr) != AES_SUCCESS ||
        padEncrypt(&cipher, &encKey, message.data(), kMessageBytes, cipherText.data(), cipherText.size()) <= 0)
    {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<std::uint8_t> out(message.size());
    for (auto _ : state)
    {
        // The cipher object has already served the encryption above; without a new start, the
        // chaining would continue from the previous message.
        cipherInit(&cipher, MODE_CBC, nullptr);
        benchmark::DoNotOptimize(padDecrypt(&cipher, &decKey, cipherText.data(),
                                            static_cast<std::int32_t>(cipherText.size()), out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    // Counts the plaintext, not the padded ciphertext, so the rate compares directly with
    // encryption.
    state.SetBytesProcessed(state.iterations() * kMessageBytes);
}
BENCHMARK(BM_Aes128CbcDecrypt64K);

void BM_Md5_64K(benchmark::State& state)
{
    const std::vector<std::uint8_t> message = benchMessage();
    std::uint8_t digest[MD5_DIGEST_BYTES];
    for (auto _ : state)
    {
        MD5_CTX context;
        MD5Init(&context);
        MD5Update(&context, message.data(), kMessageBytes);
        MD5Final(&context, digest);
        benchmark::DoNotOptimize(digest);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kMessageBytes);
}
BENCHMARK(BM_Md5_64K);

} // namespace
