/*
 * Holds the AES routines to published vectors, then to round trips, refused input and exact output
 * bounds. A hex key goes through makeKey and a mode with its vector through cipherInit; the two
 * records then go together into padEncrypt or padDecrypt. The key record must have been made for
 * the matching direction. Padding is always added, so whole blocks grow by one more block, and
 * several helpers exist to cut that block off or to supply it. CBC decryption moves the vector
 * inside the cipher record, so a test sets that record up again before it deciphers another
 * message.
 */
#include "Orvex/System/AES.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::System;
using Bytes = std::vector<std::uint8_t>;

// Each pair of digits becomes one byte, so "2b7e" gives 0x2b, 0x7e. Testing i + 1 against the size
// drops an odd last digit and also copes with an empty text, where size() - 1 would wrap round.
Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Byte i is i * 31 + seed * 17 + 5 modulo 256, so seed 1 starts 22, 53, 84. As 31 is odd, no value
// repeats within 256 bytes, and a misplaced byte or block therefore shows up in a comparison.
// Another seed shifts the whole sequence.
Bytes pattern(std::size_t n, unsigned seed = 1)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed * 17 + 5);
    return bytes;
}

// The range is not checked: from + n must not exceed the size of bytes.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t n)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
}

Bytes concat(const Bytes& a, const Bytes& b)
{
    Bytes joined(a.size() + b.size());
    std::copy(a.begin(), a.end(), joined.begin());
    std::copy(b.begin(), b.end(), joined.begin() + static_cast<std::ptrdiff_t>(a.size()));
    return joined;
}

// Uses EXPECT because a fatal ASSERT returns without a value and does not compile in a function
// that returns one. A failed set-up is reported, and the test carries on with the key as it is.
keyInstance keyFor(std::uint8_t direction, std::int32_t bits, const char* text)
{
    keyInstance key;
    EXPECT_EQ(makeKey(&key, direction, bits, text), AES_SUCCESS);
    return key;
}

// Without a vector text, cipherInit sets sixteen zero bytes. That lets two separate calls without
// a vector, one to encipher and one to decipher, agree on the same vector.
cipherInstance cipherFor(std::uint8_t mode, const char* iv = nullptr)
{
    cipherInstance cipher;
    EXPECT_EQ(cipherInit(&cipher, mode, iv), AES_SUCCESS);
    return cipher;
}

// Encrypts into a buffer of exactly the promised size, so the sanitizer
// catches any write past it.
Bytes encrypt(std::uint8_t mode, const keyInstance& key, const Bytes& plain, const char* iv = nullptr)
{
    cipherInstance cipher = cipherFor(mode, iv);
    // The routine is given a copy, so the caller's const key stays as it was and can serve many
    // calls.
    keyInstance k = key;
    Bytes out(static_cast<std::size_t>(aesPaddedLength(static_cast<std::int32_t>(plain.size()))));
    const std::int32_t n =
        padEncrypt(&cipher, &k, plain.data(), static_cast<std::int32_t>(plain.size()), out.data(), out.size());
    EXPECT_EQ(n, static_cast<std::int32_t>(out.size()));
    return out;
}

// Ciphertext of whole blocks without any padding added: the padded result
// less its final, all-padding block.
Bytes encryptRaw(std::uint8_t mode, const keyInstance& key, const Bytes& blocks, const char* iv = nullptr)
{
    // Holds only when blocks is a multiple of 16 bytes long. Padding then adds a separate final
    // block, and no earlier block depends on a later one in ECB or CBC, so cutting it leaves the
    // rest correct. With 20 bytes the cut would fall inside a block.
    Bytes out = encrypt(mode, key, blocks, iv);
    out.resize(blocks.size());
    return out;
}

// Its first 32 digits equal the 128-bit key of the first known answer, which
// UsesOnlyTheDigitsTheKeyLengthNeeds relies on.
const char* const kFipsKey256 = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* const kSp800Key = "2b7e151628aed2a6abf7158809cf4f3c";
const char* const kSp800Iv = "000102030405060708090a0b0c0d0e0f";

// Covers the three key lengths in both directions, each with a single block, so a wrong round or
// schedule shows without any chaining involved.
TEST(AES, MatchesTheFips197KnownAnswers)
{
    const struct
    {
        std::int32_t bits;
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {128, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, kFipsKey256, "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {128, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        const keyInstance enc = keyFor(DIR_ENCRYPT, c.bits, c.key);
        const Bytes plain = fromHex(c.plain);
        const Bytes expected = fromHex(c.cipher);
        EXPECT_EQ(encryptRaw(MODE_ECB, enc, plain), expected);

        // The known ciphertext followed by an enciphered padding block must
        // decipher to the known plain text through the inverse schedule.
        const Bytes input = concat(expected, encryptRaw(MODE_ECB, enc, Bytes(16, 16)));
        keyInstance dec = keyFor(DIR_DECRYPT, c.bits, c.key);
        cipherInstance cipher = cipherFor(MODE_ECB);
        // Room for the plain block alone: of the 32 bytes deciphered, the 16 of padding are not
        // delivered.
        Bytes out(16);
        ASSERT_EQ(padDecrypt(&cipher, &dec, input.data(), 32, out.data(), out.size()), 16);
        EXPECT_EQ(out, plain);
    }
}

// The same four blocks run through ECB and CBC. In CBC the blocks after the first come out right
// only if each is chained to the cipher block before it, which a single-block vector could not
// show.
TEST(AES, MatchesTheSp800_38aEcbAndCbcVectors)
{
    const Bytes plain = fromHex("6bc1bee22e409f96e93d7e117393172a"
                                "ae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52ef"
                                "f69f2445df4f9b17ad2b417be66c3710");
    const keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);

    EXPECT_EQ(encryptRaw(MODE_ECB, enc, plain), fromHex("3ad77bb40d7a3660a89ecaf32466ef97"
                                                        "f5d3d58503b9699de785895a96fdbaaf"
                                                        "43b1cd7f598ece23881b00e3ed030688"
                                                        "7b0c785e27e8ad3f8223207104725dd4"));

    const Bytes cbc = fromHex("7649abac8119b246cee98e9b12e9197d"
                              "5086cb9b507219ee95db113a917678b2"
                              "73bed6b8e3c1743b7116e69e22229516"
                              "3ff1caa1681fac09120eca307586e1a7");
    EXPECT_EQ(encryptRaw(MODE_CBC, enc, plain, kSp800Iv), cbc);

    // Deciphering the padded message gives the vector's plain text back.
    const Bytes padded = encrypt(MODE_CBC, enc, plain, kSp800Iv);
    // Fatal on a mismatch, since deciphering a wrong message would say nothing about the
    // decryption side.
    ASSERT_EQ(slice(padded, 0, 64), cbc);
    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    cipherInstance cipher = cipherFor(MODE_CBC, kSp800Iv);
    Bytes out(64);
    // The 80 bytes are the 64 of the vector plus the padding block, and 64 come back.
    ASSERT_EQ(padDecrypt(&cipher, &dec, padded.data(), 80, out.data(), out.size()), 64);
    EXPECT_EQ(out, plain);
}

// Three keys, two modes and ten lengths make 60 cases. The lengths sit on and beside the 16 and 32
// byte boundaries, where the amount of padding jumps from 1 to 16.
TEST(AES, RoundTripsEveryLengthAroundTheBlockSize)
{
    // The first key is written in capital digits, so its cases also pass through the reading of
    // upper case.
    const struct
    {
        std::int32_t bits;
        const char* key;
    } keys[] = {
        {128, "000102030405060708090A0B0C0D0E0F"},
        {192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b"},
        {256, kFipsKey256},
    };
    const std::uint8_t modes[] = {MODE_ECB, MODE_CBC};
    const std::size_t lengths[] = {1, 2, 15, 16, 17, 31, 32, 33, 100, 4096};
    for (const auto& k : keys)
    {
        const keyInstance enc = keyFor(DIR_ENCRYPT, k.bits, k.key);
        for (std::uint8_t mode : modes)
        {
            for (std::size_t length : lengths)
            {
                // mode is a std::uint8_t, which a stream would print as a character; the cast
                // prints its number.
                SCOPED_TRACE(testing::Message() << k.bits << " bits, mode " << int(mode) << ", " << length << " bytes");
                const Bytes plain = pattern(length);
                // The vector is given in ECB mode as well. cipherInit accepts it there, so one
                // call serves both modes.
                const Bytes cipherText = encrypt(mode, enc, plain, kSp800Iv);
                // Rounds up to the next multiple of 16, never staying level: 15 gives 16, while 16
                // and 17 both give 32.
                ASSERT_EQ(cipherText.size(), (length / 16 + 1) * 16);
                // For length 1 this compares a single byte, which could match by chance. The
                // inputs are fixed, so the outcome is too, but a change of key, vector or pattern
                // could make this line fail with nothing wrong in the cipher.
                EXPECT_NE(slice(cipherText, 0, length), plain);

                keyInstance dec = keyFor(DIR_DECRYPT, k.bits, k.key);
                // Made anew for every message, because padDecrypt moves the vector on in CBC mode.
                cipherInstance cipher = cipherFor(mode, kSp800Iv);
                Bytes out(length); // exactly the plain length: ASan guards the bound
                ASSERT_EQ(padDecrypt(&cipher, &dec, cipherText.data(), static_cast<std::int32_t>(cipherText.size()),
                                     out.data(), out.size()),
                          static_cast<std::int32_t>(length));
                EXPECT_EQ(out, plain);
            }
        }
    }
}

// Reads the padding bytes themselves, which a round trip cannot show: two routines that agreed on
// some other padding would still return the plain text.
TEST(AES, PadsWithTheNumberOfPaddingBytes)
{
    const keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    const struct
    {
        std::size_t length;
        std::int32_t outLength;
        std::uint8_t padByte;
    } cases[] = {{1, 16, 15}, {15, 16, 1}, {16, 32, 16}, {17, 32, 15}, {32, 48, 16}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        // ECB, so that the last block can later be deciphered without the blocks before it.
        const Bytes cipherText = encrypt(MODE_ECB, enc, pattern(c.length));
        ASSERT_EQ(static_cast<std::int32_t>(cipherText.size()), c.outLength);
        ASSERT_EQ(aesPaddedLength(static_cast<std::int32_t>(c.length)), c.outLength);

        // Deciphering the last block alone (as raw ECB, with the pad check
        // satisfied by appending a clean padding block) shows the pad bytes.
        const Bytes input =
            concat(slice(cipherText, cipherText.size() - 16, 16), encryptRaw(MODE_ECB, enc, Bytes(16, 16)));
        cipherInstance cipher = cipherFor(MODE_ECB);
        Bytes last(16);
        ASSERT_EQ(padDecrypt(&cipher, &dec, input.data(), 32, last.data(), last.size()), 16);
        // Where the padding starts in the last block. Length 17 gives 1, followed by 15 bytes of
        // value 15; length 16 gives 0, so the whole block is padding of value 16.
        const std::size_t tail = c.length % 16;
        EXPECT_EQ(slice(last, tail, 16 - tail), Bytes(16 - tail, c.padByte));
    }
}

// Zero stands for nothing to do, apart from the error codes checked elsewhere. The calls leave out
// the capacity argument, so its default applies.
TEST(AES, EmptyOrNullInputGivesZero)
{
    keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    cipherInstance cipher = cipherFor(MODE_CBC);
    std::uint8_t in[16] = {};
    std::uint8_t out[32] = {};
    EXPECT_EQ(padEncrypt(&cipher, &enc, in, 0, out), 0);
    EXPECT_EQ(padEncrypt(&cipher, &enc, in, -1, out), 0);
    EXPECT_EQ(padEncrypt(&cipher, &enc, nullptr, 16, out), 0);
    EXPECT_EQ(padDecrypt(&cipher, &dec, in, 0, out), 0);
    // -16 is a multiple of the block size, so a test for whole blocks alone would let it through;
    // the sign has to be looked at too.
    EXPECT_EQ(padDecrypt(&cipher, &dec, in, -16, out), 0);
    EXPECT_EQ(padDecrypt(&cipher, &dec, nullptr, 16, out), 0);
}

// The input is a well-formed 16 bytes in every call, so the state of the records is the only
// ground for refusal. Encryption and decryption go through the same list of states.
TEST(AES, RejectsUnusableCipherAndKeyStates)
{
    keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    // Never passed to makeKey. The refusal depends on a default-constructed record holding values
    // that the routines recognise as not set up, and the same goes for the cipher record named
    // uninitialised below.
    keyInstance fresh;
    cipherInstance ecb = cipherFor(MODE_ECB);
    // cipherInit accepts this mode, yet both padding routines refuse it, so a successful
    // cipherInit does not by itself mean that the record can be used with them.
    cipherInstance cfb1 = cipherFor(MODE_CFB1);
    cipherInstance uninitialised;
    std::uint8_t in[32] = {};
    std::uint8_t out[48] = {};

    EXPECT_EQ(padEncrypt(nullptr, &enc, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padEncrypt(&ecb, nullptr, in, 16, out), BAD_CIPHER_STATE);
    // Refused for its direction, even though a decryption key also carries the encryption schedule
    // in ek.
    EXPECT_EQ(padEncrypt(&ecb, &dec, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padEncrypt(&ecb, &fresh, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padEncrypt(&cfb1, &enc, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padEncrypt(&uninitialised, &enc, in, 16, out), BAD_CIPHER_STATE);

    EXPECT_EQ(padDecrypt(nullptr, &dec, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padDecrypt(&ecb, nullptr, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padDecrypt(&ecb, &enc, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padDecrypt(&ecb, &fresh, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padDecrypt(&cfb1, &dec, in, 16, out), BAD_CIPHER_STATE);
    EXPECT_EQ(padDecrypt(&uninitialised, &dec, in, 16, out), BAD_CIPHER_STATE);

    // A key record altered behind the routines' back is not trusted either.
    keyInstance tampered = enc;
    // A 128-bit key has 10 rounds and uses 4 * 11 = 44 schedule words. Running 99 rounds would
    // need 400, far more than the 60 of the longest key, so the round count must be checked before
    // it drives a loop.
    tampered.Nr = 99;
    EXPECT_EQ(padEncrypt(&ecb, &tampered, in, 16, out), BAD_CIPHER_STATE);
}

// Lengths one below and one above a block boundary, and a lone byte. The output has room for 64
// bytes, so capacity cannot be the reason for the refusal.
TEST(AES, RejectsCiphertextThatIsNotWholeBlocks)
{
    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    for (std::uint8_t mode : {MODE_ECB, MODE_CBC})
    {
        for (std::int32_t length : {1, 15, 17, 31, 33})
        {
            cipherInstance cipher = cipherFor(mode);
            const Bytes in = pattern(static_cast<std::size_t>(length));
            // 0xAA is a marker: any byte the refused call wrote would very likely differ from it.
            Bytes out(64, 0xAA);
            EXPECT_EQ(padDecrypt(&cipher, &dec, in.data(), length, out.data(), out.size()), BAD_DATA) << length;
            EXPECT_EQ(out, Bytes(64, 0xAA));
        }
    }
}

// Ciphertext whose final deciphered block is exactly `lastBlock`, preceded
// by one ordinary block.
struct BadPaddingCase
{
    const char* what;
    Bytes lastBlock;
};

// Overwrites the end of a patterned block, so a tail of three bytes replaces bytes 13 to 15. The
// tail must not exceed 16 bytes, or the copy would start before the block.
Bytes blockEndingWith(const Bytes& tail)
{
    Bytes block = pattern(16, 9);
    std::copy(tail.begin(), tail.end(), block.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return block;
}

// A refusal must leave both the output and the vector as they were, so a caller can tell nothing
// was delivered and can use the same record again.
TEST(AES, RejectsBadPaddingWithoutWritingAnything)
{
    // The last byte tells how many padding bytes there are. The first four cases give a count
    // outside 1 to 16, with 17 just past the limit. In the others the count is allowed but a byte
    // disagrees: 04 05 05 05 05 claims five bytes and fails at the fifth from the end, and the
    // full block has its stray zero at index 7.
    const BadPaddingCase cases[] = {
        {"pad byte 0", blockEndingWith({0x00})},
        {"pad byte 17", blockEndingWith({0x11})},
        {"pad byte 0x80", blockEndingWith({0x80})},
        {"pad byte 0xff", blockEndingWith({0xFF})},
        {"pad bytes differ", blockEndingWith({0x03, 0x02, 0x03})},
        {"first pad byte differs", blockEndingWith({0x04, 0x05, 0x05, 0x05, 0x05})},
        {"full pad block with one stray byte", blockEndingWith({0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x10,
                                                                0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10})},
    };
    const keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    for (std::uint8_t mode : {MODE_ECB, MODE_CBC})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << int(mode));
            // The first block is ordinary data, so a routine that wrote it out before checking the
            // padding in the second would be caught by the marker bytes.
            const Bytes plain = concat(pattern(16, 3), c.lastBlock);
            // The helper drops the valid padding block it gets from padEncrypt, which leaves the
            // faulty block last, where padDecrypt looks for the padding.
            const Bytes cipherText = encryptRaw(mode, enc, plain, kSp800Iv);

            keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
            cipherInstance cipher = cipherFor(mode, kSp800Iv);
            Bytes out(32, 0xAA);
            EXPECT_EQ(padDecrypt(&cipher, &dec, cipherText.data(), 32, out.data(), out.size()), BAD_DATA);
            EXPECT_EQ(out, Bytes(32, 0xAA));
            // Deciphering two CBC blocks successfully would move the vector to the first cipher
            // block, so an unchanged vector shows that it is only advanced once the padding has
            // passed.
            EXPECT_EQ(Bytes(cipher.IV, cipher.IV + 16), fromHex(kSp800Iv));
        }
    }
}

// The counterpart to the refusals above: each count from 1 to 16 must pass, so the range check
// cannot be too narrow at either end.
TEST(AES, AcceptsEveryValidPadLength)
{
    const keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    for (int pad = 1; pad <= 16; ++pad)
    {
        Bytes tail(static_cast<std::size_t>(pad), static_cast<std::uint8_t>(pad));
        const Bytes block = blockEndingWith(tail);
        // The block already carries its own padding, and it is the only one left after the helper
        // cuts off what padEncrypt added.
        const Bytes cipherText = encryptRaw(MODE_CBC, enc, block);
        keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
        cipherInstance cipher = cipherFor(MODE_CBC);
        // Shrinks as the padding grows: 15 bytes for pad 1, and none at all for pad 16, where
        // padDecrypt returns 0 with a capacity of 0.
        Bytes out(static_cast<std::size_t>(16 - pad));
        ASSERT_EQ(padDecrypt(&cipher, &dec, cipherText.data(), 16, out.data(), out.size()), 16 - pad);
        EXPECT_EQ(out, slice(block, 0, out.size()));
    }
}

// Uses buffers one byte too small, and checks that a refusal writes nothing.
TEST(AES, ChecksTheOutputCapacity)
{
    keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    const Bytes plain = pattern(20);
    {
        cipherInstance cipher = cipherFor(MODE_CBC);
        // 20 bytes pad to 32, so 31 is one short.
        Bytes out(31, 0xAA);
        EXPECT_EQ(padEncrypt(&cipher, &enc, plain.data(), 20, out.data(), out.size()), BAD_OUTPUT_LENGTH);
        EXPECT_EQ(out, Bytes(31, 0xAA));
        // The stated capacity of 64 would do, so the null pointer alone causes this refusal.
        EXPECT_EQ(padEncrypt(&cipher, &enc, plain.data(), 20, nullptr, 64), BAD_OUTPUT_LENGTH);
    }

    const Bytes cipherText = encrypt(MODE_CBC, enc, plain);
    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    {
        cipherInstance cipher = cipherFor(MODE_CBC);
        // One less than the 20 plain bytes. Decryption needs room for the plain text only, not for
        // all 32 deciphered bytes; RoundTripsEveryLengthAroundTheBlockSize shows that an exact fit
        // is enough.
        Bytes out(19, 0xAA);
        EXPECT_EQ(padDecrypt(&cipher, &dec, cipherText.data(), 32, out.data(), out.size()), BAD_OUTPUT_LENGTH);
        EXPECT_EQ(out, Bytes(19, 0xAA));
        EXPECT_EQ(padDecrypt(&cipher, &dec, cipherText.data(), 32, nullptr, 32), BAD_OUTPUT_LENGTH);
        // The vector is still the zero one from cipherFor, so the same message can be tried again
        // with a larger buffer.
        EXPECT_EQ(Bytes(cipher.IV, cipher.IV + 16), Bytes(16, 0));
    }
    {
        // A message of padding alone has nothing to write anywhere.
        const Bytes empty = encryptRaw(MODE_CBC, enc, Bytes(16, 16));
        cipherInstance cipher = cipherFor(MODE_CBC);
        // Null is accepted here because no byte is due, while above it was refused with 20 bytes
        // to deliver.
        EXPECT_EQ(padDecrypt(&cipher, &dec, empty.data(), 16, nullptr, 0), 0);
    }
}

// Padding can push a length that fits std::int32_t past its range: 0x7FFFFFF0 is the largest
// multiple of 16 it holds, and 0x7FFFFFF0 input bytes would already need 0x80000000.
TEST(AES, RejectsInputWhosePaddedLengthWouldOverflow)
{
    // Rejected before the input is read, so a small buffer stands in for a huge one.
    keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    cipherInstance cipher = cipherFor(MODE_ECB);
    std::uint8_t in[16] = {};
    std::uint8_t out[16] = {};
    // The output is far too small as well, so BAD_DATA rather than BAD_OUTPUT_LENGTH also shows
    // that the length is judged before the capacity.
    EXPECT_EQ(padEncrypt(&cipher, &enc, in, AES_MAX_PAD_INPUT + 1, out, sizeof out), BAD_DATA);
    EXPECT_EQ(padEncrypt(&cipher, &enc, in, 0x7FFFFFFF, out, sizeof out), BAD_DATA);
    EXPECT_EQ(aesPaddedLength(AES_MAX_PAD_INPUT), 0x7FFFFFF0);
    // aesPaddedLength has no error code and reports an impossible length as 0, so a caller that
    // sizes a buffer with it must look for that value.
    EXPECT_EQ(aesPaddedLength(AES_MAX_PAD_INPUT + 1), 0);
}

// Input and output may be the same buffer. CBC decryption is the delicate case: each plain block
// needs the cipher block before it, which writing in place has overwritten by then, so the routine
// has to keep it elsewhere.
TEST(AES, WorksInPlace)
{
    const keyInstance enc = keyFor(DIR_ENCRYPT, 256, kFipsKey256);
    for (std::uint8_t mode : {MODE_ECB, MODE_CBC})
    {
        const Bytes plain = pattern(50);
        const Bytes expected = encrypt(mode, enc, plain, kSp800Iv);

        Bytes buffer = plain;
        // 50 bytes pad to 64, so the buffer must grow before the call; the capacity is taken from
        // its new size.
        buffer.resize(64);
        keyInstance k = enc;
        cipherInstance cipher = cipherFor(mode, kSp800Iv);
        ASSERT_EQ(padEncrypt(&cipher, &k, buffer.data(), 50, buffer.data(), buffer.size()), 64);
        EXPECT_EQ(buffer, expected);

        keyInstance dec = keyFor(DIR_DECRYPT, 256, kFipsKey256);
        cipher = cipherFor(mode, kSp800Iv);
        ASSERT_EQ(padDecrypt(&cipher, &dec, buffer.data(), 64, buffer.data(), buffer.size()), 50);
        // Only the 50 plain bytes are compared; nothing is claimed about the last 14 bytes of the
        // buffer.
        EXPECT_EQ(slice(buffer, 0, 50), plain);
    }
}

// The two directions treat the record differently. After encryption it still holds the starting
// vector, so a second message would start from the same one; after decryption of several blocks it
// must be set up again before another message made with that vector.
TEST(AES, CbcEncryptionLeavesTheVectorAndDecryptionAdvancesIt)
{
    keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    const Bytes plain = pattern(40); // three blocks once padded
    cipherInstance cipher = cipherFor(MODE_CBC, kSp800Iv);
    Bytes cipherText(48);
    ASSERT_EQ(padEncrypt(&cipher, &enc, plain.data(), 40, cipherText.data(), cipherText.size()), 48);
    EXPECT_EQ(Bytes(cipher.IV, cipher.IV + 16), fromHex(kSp800Iv));

    keyInstance dec = keyFor(DIR_DECRYPT, 128, kSp800Key);
    cipherInstance decipher = cipherFor(MODE_CBC, kSp800Iv);
    Bytes out(40);
    ASSERT_EQ(padDecrypt(&decipher, &dec, cipherText.data(), 48, out.data(), out.size()), 40);
    // The vector becomes the second of the three cipher blocks, the one before the last, and not
    // the last block as might be expected.
    EXPECT_EQ(Bytes(decipher.IV, decipher.IV + 16), slice(cipherText, 16, 16));

    // A single block leaves nothing before the last, so the vector stays.
    const Bytes one = encrypt(MODE_CBC, enc, pattern(3), kSp800Iv);
    // The decryption above has moved the vector, so the record is set up afresh.
    decipher = cipherFor(MODE_CBC, kSp800Iv);
    Bytes outOne(3);
    ASSERT_EQ(padDecrypt(&decipher, &dec, one.data(), 16, outOne.data(), outOne.size()), 3);
    EXPECT_EQ(Bytes(decipher.IV, decipher.IV + 16), fromHex(kSp800Iv));
}

// Each kind of bad argument has its own code, so a caller can tell them apart.
TEST(AESMakeKey, ReportsBadInstanceDirectionAndLength)
{
    keyInstance key;
    EXPECT_EQ(makeKey(nullptr, DIR_ENCRYPT, 128, kSp800Key), BAD_KEY_INSTANCE);
    EXPECT_EQ(makeKey(&key, 2, 128, kSp800Key), BAD_KEY_DIR);
    EXPECT_EQ(makeKey(&key, 255, 128, kSp800Key), BAD_KEY_DIR);
    // Direction is checked before length.
    EXPECT_EQ(makeKey(&key, 2, 320, kSp800Key), BAD_KEY_DIR);
    // The text has 64 digits, enough for every length here up to 256 bits, so shortness cannot
    // explain those refusals. 160 and 224 are multiples of 32 like the valid lengths, and still
    // only 128, 192 and 256 are accepted.
    for (std::int32_t bits : {0, 64, 127, 129, 160, 224, 320, -128})
        EXPECT_EQ(makeKey(&key, DIR_ENCRYPT, bits, kFipsKey256), BAD_KEY_MAT) << bits;
}

TEST(AESMakeKey, RejectsMalformedKeyText)
{
    // A prefix, a sign or a space is something the usual number parsers accept, so the digits have
    // to be checked one by one. The last case spoils only the 64th digit, so the check must run to
    // the very end.
    const struct
    {
        std::int32_t bits;
        const char* text;
    } cases[] = {
        {128, "2b7e151628aed2a6abf7158809cf4f3"}, // 31 digits
        {128, ""},
        {128, "2b7e151628aed2a6abf7158809cf4f3g"}, // g is no digit
        {128, "2b7e1516 8aed2a6abf7158809cf4f3c"},
        {128, "0x7e151628aed2a6abf7158809cf4f3c"},
        {128, "-b7e151628aed2a6abf7158809cf4f3c"},
        {192, "000102030405060708090a0b0c0d0e0f"}, // a 128-bit text for a 192-bit key
        {256, "000102030405060708090a0b0c0d0e0f1011121314151617"},
        {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1G"},
    };
    for (const auto& c : cases)
    {
        // Starts as a valid key. If makeKey left the old schedule in place on failure, the
        // padEncrypt below would succeed with the previous key.
        keyInstance key = keyFor(DIR_ENCRYPT, 128, kSp800Key);
        EXPECT_EQ(makeKey(&key, DIR_ENCRYPT, c.bits, c.text), BAD_KEY_MAT) << c.text;
        // The failed set-up leaves no usable key behind.
        cipherInstance cipher = cipherFor(MODE_ECB);
        std::uint8_t in[16] = {};
        std::uint8_t out[32] = {};
        EXPECT_EQ(padEncrypt(&cipher, &key, in, 16, out, sizeof out), BAD_CIPHER_STATE) << c.text;
    }
}

TEST(AESMakeKey, UsesOnlyTheDigitsTheKeyLengthNeeds)
{
    // Z is not a hex digit, so reading even one character past the 32 needed would end in
    // BAD_KEY_MAT.
    const std::string longText = std::string(kSp800Key) + std::string(96, 'Z');
    const keyInstance exact = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    const keyInstance cut = keyFor(DIR_ENCRYPT, 128, longText.c_str());
    // The stored text is cut to the digits used and ends with a NUL there.
    EXPECT_STREQ(cut.keyMaterial, kSp800Key);
    EXPECT_EQ(encryptRaw(MODE_ECB, cut, pattern(16)), encryptRaw(MODE_ECB, exact, pattern(16)));

    // The same for the longer keys: a 256-bit text keys AES-128 by its first 32 digits.
    const keyInstance fromLong = keyFor(DIR_ENCRYPT, 128, kFipsKey256);
    const keyInstance fromShort = keyFor(DIR_ENCRYPT, 128, "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(encryptRaw(MODE_ECB, fromLong, pattern(16)), encryptRaw(MODE_ECB, fromShort, pattern(16)));
}

TEST(AESMakeKey, NullTextReusesTheStoredText)
{
    keyInstance key = keyFor(DIR_ENCRYPT, 128, kSp800Key);
    const Bytes expected = encryptRaw(MODE_ECB, key, pattern(32));

    // Both calls read the text kept by the first set-up. Going to decryption and back shows that
    // neither the change of direction nor the reuse spoils it.
    ASSERT_EQ(makeKey(&key, DIR_DECRYPT, 128, nullptr), AES_SUCCESS);
    ASSERT_EQ(makeKey(&key, DIR_ENCRYPT, 128, nullptr), AES_SUCCESS);
    EXPECT_EQ(encryptRaw(MODE_ECB, key, pattern(32)), expected);

    // The stored text is too short for a longer key, and a fresh instance has none.
    EXPECT_EQ(makeKey(&key, DIR_ENCRYPT, 256, nullptr), BAD_KEY_MAT);
    keyInstance fresh;
    EXPECT_EQ(makeKey(&fresh, DIR_ENCRYPT, 128, nullptr), BAD_KEY_MAT);
}

TEST(AESMakeKey, AcceptsUpperAndLowerCaseDigits)
{
    const keyInstance lower = keyFor(DIR_ENCRYPT, 128, "2b7e151628aed2a6abf7158809cf4f3c");
    const keyInstance upper = keyFor(DIR_ENCRYPT, 128, "2B7E151628AED2A6ABF7158809CF4F3C");
    EXPECT_EQ(encryptRaw(MODE_ECB, lower, pattern(16)), encryptRaw(MODE_ECB, upper, pattern(16)));
    // The round count is the key length in 32-bit words plus 6: 128 / 32 + 6 = 10, then 12 and 14.
    EXPECT_EQ(lower.Nr, 10);
    EXPECT_EQ(keyFor(DIR_ENCRYPT, 192, "000102030405060708090a0b0c0d0e0f1011121314151617").Nr, 12);
    EXPECT_EQ(keyFor(DIR_DECRYPT, 256, kFipsKey256).Nr, 14);
}

TEST(AESMakeKey, ExpandsKeysAsFips197AppendixA)
{
    // The last word of each expansion example.
    const struct
    {
        std::int32_t bits;
        const char* key;
        // The index is 4 * (rounds + 1) - 1, which is 43 for 10 rounds, 51 for 12 and 59 for 14.
        // Each word is derived from earlier ones, so a right last word speaks for the whole
        // expansion.
        int lastWord;
        std::uint32_t value;
    } cases[] = {
        {128, "2b7e151628aed2a6abf7158809cf4f3c", 43, 0xb6630ca6U},
        {192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 51, 0x01002202U},
        {256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 59, 0x706c631eU},
    };
    for (const auto& c : cases)
    {
        const keyInstance enc = keyFor(DIR_ENCRYPT, c.bits, c.key);
        EXPECT_EQ(enc.ek[c.lastWord], c.value) << c.bits;
        // Compares the arrays in full, so for the shorter keys the words past the end of the
        // schedule must agree as well.
        EXPECT_EQ(std::memcmp(enc.rk, enc.ek, sizeof enc.rk), 0);

        // A decryption key keeps the encryption schedule beside its own.
        const keyInstance dec = keyFor(DIR_DECRYPT, c.bits, c.key);
        EXPECT_EQ(std::memcmp(dec.ek, enc.ek, sizeof enc.ek), 0);
        EXPECT_NE(std::memcmp(dec.rk, dec.ek, sizeof dec.rk), 0);
        EXPECT_EQ(dec.rk[0], enc.ek[4 * dec.Nr]); // the inverse cipher starts from the last round key
    }
}

TEST(AESCipherInit, SetsModeAndVector)
{
    cipherInstance cipher;
    ASSERT_EQ(cipherInit(&cipher, MODE_CBC, "000102030405060708090A0B0C0D0E0f"), AES_SUCCESS);
    EXPECT_EQ(cipher.mode, MODE_CBC);
    EXPECT_EQ(Bytes(cipher.IV, cipher.IV + 16), fromHex(kSp800Iv));

    // The same record is set up again, so the zero bytes checked below must have replaced the
    // earlier vector; a null text does not mean that the old one is kept.
    ASSERT_EQ(cipherInit(&cipher, MODE_ECB, nullptr), AES_SUCCESS);
    EXPECT_EQ(cipher.mode, MODE_ECB);
    EXPECT_EQ(Bytes(cipher.IV, cipher.IV + 16), Bytes(16, 0));

    EXPECT_EQ(cipherInit(&cipher, MODE_CFB1, nullptr), AES_SUCCESS);
}

TEST(AESCipherInit, RejectsBadModeAndMalformedVector)
{
    EXPECT_EQ(cipherInit(nullptr, MODE_CBC, nullptr), BAD_CIPHER_INSTANCE);
    for (std::uint8_t mode : {0, 4, 255})
    {
        cipherInstance cipher = cipherFor(MODE_CBC);
        EXPECT_EQ(cipherInit(&cipher, mode, nullptr), BAD_CIPHER_MODE) << int(mode);
        // The valid mode set before is cleared to 0, which cipherInit itself refuses as a mode, so
        // the failed record cannot pass for a usable one.
        EXPECT_EQ(cipher.mode, 0);
    }
    // A vector needs exactly 32 digits. Unlike a key text, where surplus characters are ignored,
    // 33 or 64 digits are refused here.
    const char* const badVectors[] = {
        "",
        "000102030405060708090a0b0c0d0e0",   // 31 digits
        "000102030405060708090a0b0c0d0e0f0", // 33 digits
        "000102030405060708090a0b0c0d0e0f00112233445566778899aabbccddeeff",
        "000102030405060708090a0b0c0d0e0x",
        " 00102030405060708090a0b0c0d0e0f",
    };
    for (const char* iv : badVectors)
    {
        cipherInstance cipher = cipherFor(MODE_CBC, kSp800Iv);
        EXPECT_EQ(cipherInit(&cipher, MODE_CBC, iv), BAD_CIPHER_INSTANCE) << iv;
        // Left unusable, so a caller that ignores the failure cannot encipher with the old vector.
        keyInstance enc = keyFor(DIR_ENCRYPT, 128, kSp800Key);
        std::uint8_t in[16] = {};
        std::uint8_t out[32] = {};
        EXPECT_EQ(padEncrypt(&cipher, &enc, in, 16, out, sizeof out), BAD_CIPHER_STATE) << iv;
    }
}

} // namespace
