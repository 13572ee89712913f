/*
 * Encrypts and decrypts byte buffers with AES in ECB or CBC mode, padding the plain text to whole
 * blocks. The S-boxes and round tables are computed at compile time; makeKey turns hexadecimal key
 * text into a round-key schedule for one direction, and cipherInit stores the mode and the
 * starting vector. padEncrypt and padDecrypt need both calls to have succeeded first, and they
 * refuse a key made for the other direction. They check all arguments before they write output,
 * then run the block functions over the buffer, chaining blocks in CBC mode.
 */
#include "Orvex/System/AES.h"

#include <array>
#include <cstring>

namespace Orvex::System
{
namespace
{

// ---------------------------------------------------------------------------
// Tables, derived at compile time from the field arithmetic of FIPS-197 so no
// hand-typed constant can be wrong.

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b)
{
    // Shift-and-add multiplication: each set bit of b adds the current a, which doubles on every
    // pass. A bit shifted out at the top is folded back with 0x1B, so 0x80 times 2 shifts to 0x00
    // and becomes 0x1B.
    std::uint8_t product = 0;
    while (b != 0)
    {
        if (b & 1)
            product = static_cast<std::uint8_t>(product ^ a);
        const bool carry = (a & 0x80) != 0;
        a = static_cast<std::uint8_t>(a << 1);
        if (carry)
            a = static_cast<std::uint8_t>(a ^ 0x1B);
        b = static_cast<std::uint8_t>(b >> 1);
    }
    return product;
}

// Multiplicative inverse as a^254; 0 maps to 0.
constexpr std::uint8_t gfInverse(std::uint8_t a)
{
    // Square-and-multiply over the bits of 254. Every nonzero a satisfies a^255 = 1, so a^254 is
    // its inverse.
    std::uint8_t result = 1;
    std::uint8_t base = a;
    unsigned exponent = 254;
    while (exponent != 0)
    {
        if (exponent & 1)
            result = gfMul(result, base);
        base = gfMul(base, base);
        exponent >>= 1;
    }
    return a == 0 ? 0 : result;
}

constexpr std::uint8_t rotl8(std::uint8_t x, int shift)
{
    // The operand is promoted to int, so the cast has to drop the bits shifted above bit 7: 0x81
    // rotated by 1 is 0x103 before the cast and 0x03 after it.
    return static_cast<std::uint8_t>((x << shift) | (x >> (8 - shift)));
}

struct SBoxes
{
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// Fills both S-boxes in one pass: the field inverse of x goes through the affine step, which XORs
// four rotations and 0x63. For x = 0 the inverse is 0, so forward[0] is 0x63 and inverse[0x63] is
// 0. The forward box is a permutation, so every inverse entry gets set.
constexpr SBoxes makeSBoxes()
{
    SBoxes boxes;
    for (int x = 0; x < 256; ++x)
    {
        const std::uint8_t b = gfInverse(static_cast<std::uint8_t>(x));
        const std::uint8_t s =
            static_cast<std::uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63);
        boxes.forward[static_cast<std::size_t>(x)] = s;
        boxes.inverse[s] = static_cast<std::uint8_t>(x);
    }
    return boxes;
}

constexpr SBoxes kSBoxes = makeSBoxes();
constexpr const std::array<std::uint8_t, 256>& kSBox = kSBoxes.forward;
constexpr const std::array<std::uint8_t, 256>& kInvSBox = kSBoxes.inverse;

static_assert(kSBoxes.forward[0x00] == 0x63 && kSBoxes.forward[0x53] == 0xED, "S-box differs from FIPS-197");
static_assert(kSBoxes.inverse[0x63] == 0x00, "inverse S-box differs from FIPS-197");

// Packs bytes with b0 as the most significant one, the order byteOf, loadWord and storeWord share;
// the result does not depend on the byte order of the machine.
constexpr std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return (static_cast<std::uint32_t>(b0) << 24) | (static_cast<std::uint32_t>(b1) << 16) |
           (static_cast<std::uint32_t>(b2) << 8) | static_cast<std::uint32_t>(b3);
}

constexpr std::uint32_t rotr32(std::uint32_t x, int shift)
{
    // The shift must lie between 1 and 31: with 0, the left shift would be by 32, which is
    // undefined for a 32-bit value.
    return (x >> shift) | (x << (32 - shift));
}

using Table = std::array<std::uint32_t, 256>;

// Round tables: one column of SubBytes followed by MixColumns (encryption) or
// InvSubBytes followed by InvMixColumns (decryption), for the byte entering
// from row 0; rows 1 to 3 are the same words rotated.
struct RoundTables
{
    Table te[4]{};
    Table td[4]{};
};

constexpr RoundTables makeRoundTables()
{
    RoundTables t;
    for (std::size_t x = 0; x < 256; ++x)
    {
        const std::uint8_t s = kSBoxes.forward[x];
        const std::uint8_t i = kSBoxes.inverse[x];
        // The multipliers are one column of the MixColumns matrix, and of its inverse on the next
        // line. For x = 0, s is 0x63, so e is 0xC66363A5, and the table for row 1 holds
        // 0xA5C66363.
        const std::uint32_t e = word(gfMul(s, 2), s, s, gfMul(s, 3));
        const std::uint32_t d = word(gfMul(i, 14), gfMul(i, 9), gfMul(i, 13), gfMul(i, 11));
        for (int r = 0; r < 4; ++r)
        {
            // Row 0 bypasses rotr32, which cannot take a shift of 0.
            t.te[r][x] = r == 0 ? e : rotr32(e, 8 * r);
            t.td[r][x] = r == 0 ? d : rotr32(d, 8 * r);
        }
    }
    return t;
}

constexpr RoundTables kTables = makeRoundTables();
constexpr const Table& Te0 = kTables.te[0];
constexpr const Table& Te1 = kTables.te[1];
constexpr const Table& Te2 = kTables.te[2];
constexpr const Table& Te3 = kTables.te[3];
constexpr const Table& Td0 = kTables.td[0];
constexpr const Table& Td1 = kTables.td[1];
constexpr const Table& Td2 = kTables.td[2];
constexpr const Table& Td3 = kTables.td[3];

constexpr std::uint8_t byteOf(std::uint32_t w, int index) // index 0 is the most significant byte
{
    return static_cast<std::uint8_t>(w >> (24 - 8 * index));
}

// ---------------------------------------------------------------------------
// Key schedules.

std::uint32_t subWord(std::uint32_t w)
{
    return word(kSBox[byteOf(w, 0)], kSBox[byteOf(w, 1)], kSBox[byteOf(w, 2)], kSBox[byteOf(w, 3)]);
}

// Applies InvMixColumns to a single round-key word. The td tables cannot be used directly for
// this, because they also contain the inverse S-box step.
std::uint32_t invMixColumn(std::uint32_t w)
{
    const std::uint8_t a0 = byteOf(w, 0), a1 = byteOf(w, 1), a2 = byteOf(w, 2), a3 = byteOf(w, 3);
    return word(static_cast<std::uint8_t>(gfMul(a0, 14) ^ gfMul(a1, 11) ^ gfMul(a2, 13) ^ gfMul(a3, 9)),
                static_cast<std::uint8_t>(gfMul(a0, 9) ^ gfMul(a1, 14) ^ gfMul(a2, 11) ^ gfMul(a3, 13)),
                static_cast<std::uint8_t>(gfMul(a0, 13) ^ gfMul(a1, 9) ^ gfMul(a2, 14) ^ gfMul(a3, 11)),
                static_cast<std::uint8_t>(gfMul(a0, 11) ^ gfMul(a1, 13) ^ gfMul(a2, 9) ^ gfMul(a3, 14)));
}

// KeyExpansion of FIPS-197 section 5.2; returns the number of rounds.
int expandEncryptionKey(const std::uint8_t* keyBytes, int keyWords, std::uint32_t* w)
{
    // Key sizes of 4, 6 and 8 words give 10, 12 and 14 rounds, hence 44, 52 and 60 words of
    // schedule; w must have room for them. The extra four words are the key added before the first
    // round.
    const int rounds = keyWords + 6;
    const int total = 4 * (rounds + 1);
    for (int i = 0; i < keyWords; ++i)
        w[i] = word(keyBytes[4 * i], keyBytes[4 * i + 1], keyBytes[4 * i + 2], keyBytes[4 * i + 3]);
    std::uint8_t rcon = 1;
    for (int i = keyWords; i < total; ++i)
    {
        // Each word builds on the one before it and the one keyWords back, so the schedule can
        // only be filled in ascending order.
        std::uint32_t temp = w[i - 1];
        if (i % keyWords == 0)
        {
            // At the start of each key-sized group the word is rotated left by one byte,
            // substituted, and combined with the round constant in its top byte. The constant
            // doubles in the field: after 0x80 comes 0x1B, which a plain shift would lose.
            temp = subWord((temp << 8) | (temp >> 24)) ^ (static_cast<std::uint32_t>(rcon) << 24);
            rcon = gfMul(rcon, 2);
        }
        else if (keyWords > 6 && i % keyWords == 4)
        {
            // Keys of 8 words get an additional substitution halfway through each group, first at
            // word 12.
            temp = subWord(temp);
        }
        w[i] = w[i - keyWords] ^ temp;
    }
    return rounds;
}

// Schedule of the equivalent inverse cipher (FIPS-197 section 5.3.5): the round
// keys in reverse order, with InvMixColumns applied to all but the outer two.
void makeDecryptionKey(const std::uint32_t* ek, int rounds, std::uint32_t* dk)
{
    // decryptBlock's tables apply InvMixColumns before the round key is added, so the inner keys
    // need the same transform; the first and last keys are added outside those tables. With 10
    // rounds, dk[0..3] is ek[40..43] and dk[4..7] is the transformed ek[36..39]. The arrays must
    // not overlap, as ek is read from its end while dk is filled from its start.
    for (int r = 0; r <= rounds; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const std::uint32_t w = ek[4 * (rounds - r) + c];
            dk[4 * r + c] = (r == 0 || r == rounds) ? w : invMixColumn(w);
        }
    }
}

// ---------------------------------------------------------------------------
// One block.

std::uint32_t loadWord(const std::uint8_t* p)
{
    return word(p[0], p[1], p[2], p[3]);
}

void storeWord(std::uint8_t* p, std::uint32_t w)
{
    p[0] = byteOf(w, 0);
    p[1] = byteOf(w, 1);
    p[2] = byteOf(w, 2);
    p[3] = byteOf(w, 3);
}

void encryptBlock(const std::uint32_t* rk, int rounds, const std::uint8_t in[16], std::uint8_t out[16])
{
    // The whole input block is loaded into four column words before anything is stored, so in and
    // out may be the same block. The first round key is added here, before any substitution.
    std::uint32_t s0 = loadWord(in) ^ rk[0];
    std::uint32_t s1 = loadWord(in + 4) ^ rk[1];
    std::uint32_t s2 = loadWord(in + 8) ^ rk[2];
    std::uint32_t s3 = loadWord(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r)
    {
        const std::uint32_t* k = rk + 4 * r;
        // ShiftRows moves row n of column c to column c - n, so output column c
        // takes row n from input column c + n.
        const std::uint32_t t0 =
            Te0[byteOf(s0, 0)] ^ Te1[byteOf(s1, 1)] ^ Te2[byteOf(s2, 2)] ^ Te3[byteOf(s3, 3)] ^ k[0];
        const std::uint32_t t1 =
            Te0[byteOf(s1, 0)] ^ Te1[byteOf(s2, 1)] ^ Te2[byteOf(s3, 2)] ^ Te3[byteOf(s0, 3)] ^ k[1];
        const std::uint32_t t2 =
            Te0[byteOf(s2, 0)] ^ Te1[byteOf(s3, 1)] ^ Te2[byteOf(s0, 2)] ^ Te3[byteOf(s1, 3)] ^ k[2];
        const std::uint32_t t3 =
            Te0[byteOf(s3, 0)] ^ Te1[byteOf(s0, 1)] ^ Te2[byteOf(s1, 2)] ^ Te3[byteOf(s2, 3)] ^ k[3];
        // The columns are replaced together only now, because each of the four results above needs
        // bytes from all four old columns.
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The final round has no MixColumns step, so it uses the plain S-box instead of the round
    // tables.
    const std::uint32_t* k = rk + 4 * rounds;
    storeWord(out, word(kSBox[byteOf(s0, 0)], kSBox[byteOf(s1, 1)], kSBox[byteOf(s2, 2)], kSBox[byteOf(s3, 3)]) ^ k[0]);
    storeWord(out + 4,
              word(kSBox[byteOf(s1, 0)], kSBox[byteOf(s2, 1)], kSBox[byteOf(s3, 2)], kSBox[byteOf(s0, 3)]) ^ k[1]);
    storeWord(out + 8,
              word(kSBox[byteOf(s2, 0)], kSBox[byteOf(s3, 1)], kSBox[byteOf(s0, 2)], kSBox[byteOf(s1, 3)]) ^ k[2]);
    storeWord(out + 12,
              word(kSBox[byteOf(s3, 0)], kSBox[byteOf(s0, 1)], kSBox[byteOf(s1, 2)], kSBox[byteOf(s2, 3)]) ^ k[3]);
}

// Mirrors encryptBlock but expects the schedule from makeDecryptionKey; with the encryption
// schedule the inner round keys would be in the wrong order and lack their transform. As there, in
// and out may be the same block.
void decryptBlock(const std::uint32_t* dk, int rounds, const std::uint8_t in[16], std::uint8_t out[16])
{
    std::uint32_t s0 = loadWord(in) ^ dk[0];
    std::uint32_t s1 = loadWord(in + 4) ^ dk[1];
    std::uint32_t s2 = loadWord(in + 8) ^ dk[2];
    std::uint32_t s3 = loadWord(in + 12) ^ dk[3];
    for (int r = 1; r < rounds; ++r)
    {
        const std::uint32_t* k = dk + 4 * r;
        // InvShiftRows moves row n the other way: output column c takes row n
        // from input column c - n.
        const std::uint32_t t0 =
            Td0[byteOf(s0, 0)] ^ Td1[byteOf(s3, 1)] ^ Td2[byteOf(s2, 2)] ^ Td3[byteOf(s1, 3)] ^ k[0];
        const std::uint32_t t1 =
            Td0[byteOf(s1, 0)] ^ Td1[byteOf(s0, 1)] ^ Td2[byteOf(s3, 2)] ^ Td3[byteOf(s2, 3)] ^ k[1];
        const std::uint32_t t2 =
            Td0[byteOf(s2, 0)] ^ Td1[byteOf(s1, 1)] ^ Td2[byteOf(s0, 2)] ^ Td3[byteOf(s3, 3)] ^ k[2];
        const std::uint32_t t3 =
            Td0[byteOf(s3, 0)] ^ Td1[byteOf(s2, 1)] ^ Td2[byteOf(s1, 2)] ^ Td3[byteOf(s0, 3)] ^ k[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    const std::uint32_t* k = dk + 4 * rounds;
    storeWord(out,
              word(kInvSBox[byteOf(s0, 0)], kInvSBox[byteOf(s3, 1)], kInvSBox[byteOf(s2, 2)], kInvSBox[byteOf(s1, 3)]) ^
                  k[0]);
    storeWord(out + 4,
              word(kInvSBox[byteOf(s1, 0)], kInvSBox[byteOf(s0, 1)], kInvSBox[byteOf(s3, 2)], kInvSBox[byteOf(s2, 3)]) ^
                  k[1]);
    storeWord(out + 8,
              word(kInvSBox[byteOf(s2, 0)], kInvSBox[byteOf(s1, 1)], kInvSBox[byteOf(s0, 2)], kInvSBox[byteOf(s3, 3)]) ^
                  k[2]);
    storeWord(out + 12,
              word(kInvSBox[byteOf(s3, 0)], kInvSBox[byteOf(s2, 1)], kInvSBox[byteOf(s1, 2)], kInvSBox[byteOf(s0, 3)]) ^
                  k[3]);
}

void xorBlock(std::uint8_t* target, const std::uint8_t* with)
{
    for (int i = 0; i < AES_BLOCK_BYTES; ++i)
        target[i] = static_cast<std::uint8_t>(target[i] ^ with[i]);
}

// Overwrites secrets in a way the optimiser may not drop as a dead store.
void wipe(void* p, std::size_t n)
{
    volatile std::uint8_t* bytes = static_cast<volatile std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = 0;
}

// ---------------------------------------------------------------------------
// Hexadecimal text. Locale-independent on purpose: isxdigit would follow the
// process locale.

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses byteCount bytes from 2 * byteCount digits, high digit first. A NUL
// before the end is not a digit, so a short text fails without being read past.
bool parseHex(const char* text, int byteCount, std::uint8_t* out)
{
    for (int i = 0; i < byteCount; ++i)
    {
        const int high = hexDigit(text[2 * i]);
        if (high < 0)
            return false;
        const int low = hexDigit(text[2 * i + 1]);
        if (low < 0)
            return false;
        out[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return true;
}

void makeKeyUnusable(keyInstance* key)
{
    // A round count of 0 is what isUsableKey rejects, so a failed makeKey also disables a key that
    // worked before, and its old schedules are erased.
    key->Nr = 0;
    wipe(key->rk, sizeof key->rk);
    wipe(key->ek, sizeof key->ek);
}

// Gives the round count for a key length in bits, or 0 for an unsupported length. The counts must
// agree with the keyWords + 6 of expandEncryptionKey.
int roundsForKeyLength(std::int32_t keyLen)
{
    switch (keyLen)
    {
    case 128: return 10;
    case 192: return 12;
    case 256: return 14;
    default: return 0;
    }
}

bool isUsableKey(const keyInstance* key, std::uint8_t direction)
{
    // The separate test for 0 matters: an unsupported keyLen also yields 0 rounds, so comparing
    // the two counts alone would accept such a key. The direction must match because rk holds the
    // schedule of one direction only.
    return key != nullptr && key->direction == direction && key->Nr != 0 && key->Nr == roundsForKeyLength(key->keyLen);
}

bool isUsableCipher(const cipherInstance* cipher)
{
    // cipherInit also accepts MODE_CFB1, but the padding functions refuse it through this check
    // and return BAD_CIPHER_STATE.
    return cipher != nullptr && (cipher->mode == MODE_ECB || cipher->mode == MODE_CBC);
}

} // namespace

// ---------------------------------------------------------------------------

std::int32_t makeKey(keyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial)
{
    if (key == nullptr)
        return BAD_KEY_INSTANCE;
    if (direction != DIR_ENCRYPT && direction != DIR_DECRYPT)
    {
        makeKeyUnusable(key);
        return BAD_KEY_DIR;
    }
    const int rounds = roundsForKeyLength(keyLen);
    if (rounds == 0)
    {
        makeKeyUnusable(key);
        return BAD_KEY_MAT;
    }
    key->direction = direction;
    key->keyLen = keyLen;

    // One hexadecimal digit carries 4 bits, so 128 bits take 32 digits and 256 bits take 64.
    const int digits = keyLen / 4;
    // With a null keyMaterial, the text already stored in the key instance is parsed instead.
    if (keyMaterial != nullptr)
    {
        // A longer text is cut at the key's length (callers pass key text with
        // more after it); a shorter one stops at its NUL and fails below.
        int n = 0;
        while (n < digits && keyMaterial[n] != '\0')
        {
            key->keyMaterial[n] = keyMaterial[n];
            ++n;
        }
        key->keyMaterial[n] = '\0';
    }
    key->keyMaterial[AES_MAX_KEY_TEXT] = '\0';

    std::uint8_t keyBytes[32];
    if (!parseHex(key->keyMaterial, keyLen / 8, keyBytes))
    {
        wipe(keyBytes, sizeof keyBytes);
        makeKeyUnusable(key);
        return BAD_KEY_MAT;
    }

    // The encryption schedule is built for both directions, since the decryption schedule is
    // derived from it; rk is the one the block functions receive.
    expandEncryptionKey(keyBytes, keyLen / 32, key->ek);
    wipe(keyBytes, sizeof keyBytes);
    if (direction == DIR_ENCRYPT)
        std::memcpy(key->rk, key->ek, sizeof key->rk);
    else
        makeDecryptionKey(key->ek, rounds, key->rk);
    // Set after rk is complete, because a round count that matches keyLen is what marks the key as
    // usable.
    key->Nr = rounds;
    return AES_SUCCESS;
}

// Sets the mode and the starting vector. The vector text must be exactly 32 hexadecimal digits,
// and it is checked in every mode, ECB included; a null text gives a vector of zero bytes.
std::int32_t cipherInit(cipherInstance* cipher, std::uint8_t mode, const char* IV)
{
    if (cipher == nullptr)
        return BAD_CIPHER_INSTANCE;
    if (mode != MODE_ECB && mode != MODE_CBC && mode != MODE_CFB1)
    {
        cipher->mode = 0;
        return BAD_CIPHER_MODE;
    }
    std::uint8_t vector[AES_BLOCK_BYTES] = {};
    // The 33rd character is read only after 32 digits, so it lies within the text.
    if (IV != nullptr && (!parseHex(IV, AES_BLOCK_BYTES, vector) || IV[2 * AES_BLOCK_BYTES] != '\0'))
    {
        cipher->mode = 0;
        return BAD_CIPHER_INSTANCE;
    }
    // Mode and vector are stored once both have passed their checks; a refused call leaves the old
    // vector in place but resets the mode.
    cipher->mode = mode;
    std::memcpy(cipher->IV, vector, sizeof vector);
    return AES_SUCCESS;
}

// Returns the ciphertext length, 0 for null or empty input, or an error code. Padding is always
// added, and each pad byte holds the pad length: 20 bytes get 12 bytes of value 12 and become 32,
// while 16 bytes get a whole block of value 16 and also become 32.
std::int32_t padEncrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer, std::size_t outCapacity)
{
    if (!isUsableCipher(cipher) || !isUsableKey(key, DIR_ENCRYPT))
        return BAD_CIPHER_STATE;
    if (input == nullptr || inputLen <= 0)
        return 0;
    if (inputLen > AES_MAX_PAD_INPUT)
        return BAD_DATA;
    const std::int32_t outLen = aesPaddedLength(inputLen);
    if (outBuffer == nullptr || outCapacity < static_cast<std::size_t>(outLen))
        return BAD_OUTPUT_LENGTH;

    const int fullBlocks = inputLen / AES_BLOCK_BYTES;
    const int tail = inputLen % AES_BLOCK_BYTES;
    const bool cbc = cipher->mode == MODE_CBC;

    // Each block is read whole before its output is written, so outBuffer may
    // be the input buffer.
    std::uint8_t chain[AES_BLOCK_BYTES];
    // In CBC mode chain holds what the next block is XORed with: the cipher's vector at first,
    // then the ciphertext block just written.
    std::memcpy(chain, cipher->IV, sizeof chain);
    std::uint8_t block[AES_BLOCK_BYTES];
    // The loop runs one pass beyond the full blocks; that last pass builds the padded block, even
    // when the tail is empty.
    for (int b = 0; b <= fullBlocks; ++b)
    {
        const std::size_t offset = static_cast<std::size_t>(b) * AES_BLOCK_BYTES;
        if (b < fullBlocks)
        {
            std::memcpy(block, input + offset, AES_BLOCK_BYTES);
        }
        else
        {
            const auto pad = static_cast<std::uint8_t>(AES_BLOCK_BYTES - tail);
            std::memcpy(block, input + offset, static_cast<std::size_t>(tail));
            std::memset(block + tail, pad, pad);
        }
        if (cbc)
            xorBlock(block, chain);
        encryptBlock(key->rk, key->Nr, block, outBuffer + offset);
        if (cbc)
            std::memcpy(chain, outBuffer + offset, AES_BLOCK_BYTES);
    }
    wipe(block, sizeof block);
    return outLen;
}

// The capacity is taken from the padded length, so it says nothing about the real buffer: the
// caller must provide aesPaddedLength(inputLen) bytes.
std::int32_t padEncrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer)
{
    return padEncrypt(cipher, key, input, inputLen, outBuffer, static_cast<std::size_t>(aesPaddedLength(inputLen)));
}

// Returns the plain text length, 0 for null or empty input, or an error code. A result of 0 can
// also mean a valid message that consists of padding alone.
std::int32_t padDecrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer, std::size_t outCapacity)
{
    if (!isUsableCipher(cipher) || !isUsableKey(key, DIR_DECRYPT))
        return BAD_CIPHER_STATE;
    if (input == nullptr || inputLen <= 0)
        return 0;
    if (inputLen % AES_BLOCK_BYTES != 0)
        return BAD_DATA;

    const int blocks = inputLen / AES_BLOCK_BYTES;
    const bool cbc = cipher->mode == MODE_CBC;
    const std::size_t lastOffset = static_cast<std::size_t>(blocks - 1) * AES_BLOCK_BYTES;

    // The last block is deciphered and its padding checked first, so bad
    // input leaves the output and the cipher's vector untouched.
    std::uint8_t last[AES_BLOCK_BYTES];
    decryptBlock(key->rk, key->Nr, input + lastOffset, last);
    std::uint8_t chainBeforeLast[AES_BLOCK_BYTES];
    // The last block's chaining value is the ciphertext block before it, or the cipher's vector
    // for a single block. It is copied now because decrypting in place overwrites that ciphertext
    // in the loop below.
    std::memcpy(chainBeforeLast, blocks > 1 ? input + lastOffset - AES_BLOCK_BYTES : cipher->IV, AES_BLOCK_BYTES);
    if (cbc)
        xorBlock(last, chainBeforeLast);

    const int pad = last[AES_BLOCK_BYTES - 1];
    // The range test also keeps the loop below inside the block, since it starts at index 16 -
    // pad.
    bool padOk = pad >= 1 && pad <= AES_BLOCK_BYTES;
    if (padOk)
    {
        // No early exit at the first mismatch, so the time taken does not
        // tell which pad byte was wrong.
        std::uint8_t diff = 0;
        for (int i = AES_BLOCK_BYTES - pad; i < AES_BLOCK_BYTES; ++i)
            diff = static_cast<std::uint8_t>(diff | (last[i] ^ pad));
        padOk = diff == 0;
    }
    if (!padOk)
    {
        wipe(last, sizeof last);
        return BAD_DATA;
    }
    // For 32 input bytes whose last block ends in twelve bytes of value 12, this gives 20.
    const std::int32_t plainLen = inputLen - pad;
    // A message of padding alone needs no output buffer at all.
    if ((outBuffer == nullptr && plainLen > 0) || outCapacity < static_cast<std::size_t>(plainLen))
    {
        wipe(last, sizeof last);
        return BAD_OUTPUT_LENGTH;
    }

    // The ciphertext block is copied before its plain text is written, so
    // outBuffer may be the input buffer.
    std::uint8_t chain[AES_BLOCK_BYTES];
    std::memcpy(chain, cipher->IV, sizeof chain);
    std::uint8_t cipherBlock[AES_BLOCK_BYTES];
    // Stops before the last block, which is already decrypted in last. A single-block message
    // skips the loop.
    for (int b = 0; b + 1 < blocks; ++b)
    {
        const std::size_t offset = static_cast<std::size_t>(b) * AES_BLOCK_BYTES;
        std::memcpy(cipherBlock, input + offset, AES_BLOCK_BYTES);
        decryptBlock(key->rk, key->Nr, cipherBlock, outBuffer + offset);
        if (cbc)
        {
            xorBlock(outBuffer + offset, chain);
            std::memcpy(chain, cipherBlock, AES_BLOCK_BYTES);
        }
    }
    // With a pad of 16 the last block holds no plain text, and outBuffer may be null, so nothing
    // is copied.
    if (pad < AES_BLOCK_BYTES)
        std::memcpy(outBuffer + lastOffset, last, static_cast<std::size_t>(AES_BLOCK_BYTES - pad));
    wipe(last, sizeof last);

    if (cbc)
        std::memcpy(cipher->IV, chainBeforeLast, AES_BLOCK_BYTES);
    return plainLen;
}

// Passes inputLen as the capacity. The plain text is at least one byte shorter, so the capacity
// check cannot fail and the caller must ensure that the buffer is large enough.
std::int32_t padDecrypt(cipherInstance* cipher, keyInstance* key, const std::uint8_t* input, std::int32_t inputLen,
                        std::uint8_t* outBuffer)
{
    return padDecrypt(cipher, key, input, inputLen, outBuffer, inputLen > 0 ? static_cast<std::size_t>(inputLen) : 0);
}

} // namespace Orvex::System
