#pragma once

#include <cstddef>
#include <cstdint>

// AES (Rijndael with a 128-bit block) behind the classic reference interface:
// keys and initialisation vectors come in as hexadecimal text, and whole
// messages are enciphered with PKCS #7 padding in ECB or CBC mode.
//
// The routines keep no global state and never allocate, so any number of
// threads may use them at once as long as each key and cipher instance is used
// by one thread at a time. They hold no key material of their own: every key
// reaches them from the caller.

namespace Orvex::System
{

// Key directions.
constexpr std::uint8_t DIR_ENCRYPT = 0;
constexpr std::uint8_t DIR_DECRYPT = 1;

// Cipher modes.
constexpr std::uint8_t MODE_ECB = 1;
constexpr std::uint8_t MODE_CBC = 2;
constexpr std::uint8_t MODE_CFB1 = 3;

// Results of the set-up and padding routines.
constexpr std::int32_t AES_SUCCESS = 1;
constexpr std::int32_t BAD_KEY_DIR = -1;
constexpr std::int32_t BAD_KEY_MAT = -2;
constexpr std::int32_t BAD_KEY_INSTANCE = -3;
constexpr std::int32_t BAD_CIPHER_MODE = -4;
constexpr std::int32_t BAD_CIPHER_STATE = -5;
constexpr std::int32_t BAD_OUTPUT_LENGTH = -6; // the output buffer is too small for the result
constexpr std::int32_t BAD_CIPHER_INSTANCE = -7;
constexpr std::int32_t BAD_DATA = -8;

constexpr int AES_BLOCK_BYTES = 16;
constexpr int AES_MAX_KEY_TEXT = 64;        // hexadecimal characters of a 256-bit key
constexpr int AES_MAX_ROUND_KEY_WORDS = 60; // 4 * (14 + 1)

// The longest input padEncrypt accepts: its padded output must still fit the
// int32 result.
constexpr std::int32_t AES_MAX_PAD_INPUT = 0x7FFFFFFF - AES_BLOCK_BYTES;

// One key for one direction. A default-constructed instance is unusable until
// makeKey succeeds; a failed makeKey makes it unusable again, so a caller that
// ignores the result cannot go on with a stale schedule.
struct keyInstance
{
    std::uint8_t direction = DIR_ENCRYPT;
    std::int32_t keyLen = 0; // bits: 128, 192 or 256
    char keyMaterial[AES_MAX_KEY_TEXT + 1] = {};
    std::int32_t Nr = 0;                            // 10, 12 or 14 once set up; 0 while unusable
    std::uint32_t rk[AES_MAX_ROUND_KEY_WORDS] = {}; // schedule for `direction`
    std::uint32_t ek[AES_MAX_ROUND_KEY_WORDS] = {}; // encryption schedule, always built
};

// Mode and initialisation vector of one message. CBC decryption advances the
// vector, so make a fresh instance with cipherInit for every message.
struct cipherInstance
{
    std::uint8_t mode = 0; // 0 until cipherInit succeeds
    std::uint8_t IV[AES_BLOCK_BYTES] = {};
};

// Bytes padEncrypt writes for inputLen bytes: the input rounded up to the
// next whole block, plus a full block when it is already whole. 0 for a
// length that padEncrypt rejects.
constexpr std::int32_t aesPaddedLength(std::int32_t inputLen)
{
    if (inputLen <= 0 || inputLen > AES_MAX_PAD_INPUT)
        return 0;
    return AES_BLOCK_BYTES * (inputLen / AES_BLOCK_BYTES + 1);
}

// Sets up a key from keyLen / 4 hexadecimal characters of keyMaterial (a
// longer text is cut there, a shorter one fails). With null keyMaterial the
// text already stored in the instance is used.
// Returns AES_SUCCESS, BAD_KEY_INSTANCE, BAD_KEY_DIR or BAD_KEY_MAT.
std::int32_t makeKey(keyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial);

// Sets the mode and the initialisation vector: exactly 32 hexadecimal
// characters, or null for sixteen zero bytes. On failure the instance is left
// unusable. Returns AES_SUCCESS, BAD_CIPHER_MODE or BAD_CIPHER_INSTANCE.
std::int32_t cipherInit(cipherInstance* cipher, std::uint8_t mode, const char* IV);

// Enciphers inputLen bytes with PKCS #7 padding into outBuffer, which must
// hold aesPaddedLength(inputLen) bytes; outBuffer may be the input buffer
// itself when it is that large. Returns the number of bytes written; 0 for
// null or empty input; BAD_CIPHER_STATE for a missing or unusable cipher or
// key, a decryption key or a mode other than ECB and CBC; BAD_DATA for an
// input longer than AES_MAX_PAD_INPUT; BAD_OUTPUT_LENGTH when outCapacity is
// too small or outBuffer is null. Nothing is written on failure.
std::int32_t padEncrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer, std::size_t outCapacity);

// As above, trusting the caller that outBuffer holds aesPaddedLength(inputLen)
// bytes.
std::int32_t padEncrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer);

// Deciphers inputLen bytes (a whole number of blocks) and strips their PKCS #7
// padding. The padding is checked before anything is written, and outBuffer
// needs room only for the plain text; it may be the input buffer itself.
// In CBC mode a successful call leaves the cipher's vector at the last
// ciphertext block but one. Returns the number of plain bytes; 0 for null or
// empty input; BAD_CIPHER_STATE for a missing or unusable cipher or key, an
// encryption key or a mode other than ECB and CBC; BAD_DATA for a length that
// is not a multiple of 16 or a bad padding; BAD_OUTPUT_LENGTH when outCapacity
// cannot hold the plain text, or outBuffer is null while there is plain text
// to write. On failure nothing is written and the cipher instance is
// unchanged.
std::int32_t padDecrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer, std::size_t outCapacity);

// As above, trusting the caller that outBuffer holds inputLen bytes.
std::int32_t padDecrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer);

} // namespace Orvex::System
