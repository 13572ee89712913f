/*
 * Computes MD5 digests incrementally. MD5Init sets the bit count and chaining words, MD5Update
 * compresses each full 64-byte block and keeps the remainder in the context, and MD5Final pads
 * through MD5Update before writing the chaining words out. The fill level of the buffer is not
 * stored: it is derived from the bit count, so count and buffer must change together.
 */
#include "Orvex/System/MD5.h"

#include <cstddef>
#include <cstring>

namespace Orvex::System
{
namespace
{

// T[i] = floor(2^32 * |sin(i + 1)|), i in radians (RFC 1321 section 3.4).
constexpr std::uint32_t kSineTable[64] = {
    0xd76aa478U, 0xe8c7b756U, 0x242070dbU, 0xc1bdceeeU, 0xf57c0fafU, 0x4787c62aU, 0xa8304613U, 0xfd469501U,
    0x698098d8U, 0x8b44f7afU, 0xffff5bb1U, 0x895cd7beU, 0x6b901122U, 0xfd987193U, 0xa679438eU, 0x49b40821U,
    0xf61e2562U, 0xc040b340U, 0x265e5a51U, 0xe9b6c7aaU, 0xd62f105dU, 0x02441453U, 0xd8a1e681U, 0xe7d3fbc8U,
    0x21e1cde6U, 0xc33707d6U, 0xf4d50d87U, 0x455a14edU, 0xa9e3e905U, 0xfcefa3f8U, 0x676f02d9U, 0x8d2a4c8aU,
    0xfffa3942U, 0x8771f681U, 0x6d9d6122U, 0xfde5380cU, 0xa4beea44U, 0x4bdecfa9U, 0xf6bb4b60U, 0xbebfbc70U,
    0x289b7ec6U, 0xeaa127faU, 0xd4ef3085U, 0x04881d05U, 0xd9d4d039U, 0xe6db99e5U, 0x1fa27cf8U, 0xc4ac5665U,
    0xf4292244U, 0x432aff97U, 0xab9423a7U, 0xfc93a039U, 0x655b59c3U, 0x8f0ccc92U, 0xffeff47dU, 0x85845dd1U,
    0x6fa87e4fU, 0xfe2ce6e0U, 0xa3014314U, 0x4e0811a1U, 0xf7537e82U, 0xbd3af235U, 0x2ad7d2bbU, 0xeb86d391U,
};

// Left rotations, four per round, and the message word each step uses.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t rotl(std::uint32_t x, int n)
{
    // n must lie in 1 to 31, since a shift by 32 is undefined; the shift table holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

std::uint32_t loadLittleEndian(const std::uint8_t* p)
{
    // Each byte is widened before shifting, because a promoted int could not hold a byte of 0x80
    // or more shifted left by 24. Assembling by shifts gives the same word on any host byte order.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void storeLittleEndian(std::uint8_t* p, std::uint32_t w)
{
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
    p[2] = static_cast<std::uint8_t>(w >> 16);
    p[3] = static_cast<std::uint8_t>(w >> 24);
}

void compress(std::uint32_t state[4], const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = loadLittleEndian(block + 4 * i);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i)
    {
        // Steps 0-15, 16-31, 32-47 and 48-63 form the four rounds, each with its own mixing
        // function and word order.
        const int round = i / 16;
        std::uint32_t f;
        int g;
        switch (round)
        {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Visits all 16 words once per round in a different order: i = 16, 17, 18 reads words
            // 1, 6, 11.
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        // Computed before the words shift along, because it needs the old a and b; the assignments
        // below then run from a to b so that none reads a word already replaced.
        const std::uint32_t rotated = b + rotl(a + f + x[g] + kSineTable[i], kShifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // Adding to the previous state, rather than replacing it, chains this block to those before
    // it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(MD5_CTX* context)
{
    if (context == nullptr)
        return;
    // A zero count also marks the buffer as empty, so its old bytes need no clearing.
    context->count[0] = 0;
    context->count[1] = 0;
    context->state[0] = 0x67452301U;
    context->state[1] = 0xefcdab89U;
    context->state[2] = 0x98badcfeU;
    context->state[3] = 0x10325476U;
}

void MD5Update(MD5_CTX* context, const void* input, std::int32_t inputLen)
{
    if (context == nullptr || input == nullptr || inputLen <= 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(input);
    const auto length = static_cast<std::uint32_t>(inputLen);

    // Bits to bytes, modulo 64: the number of bytes waiting in the buffer.
    std::size_t buffered = (context->count[0] >> 3) & 0x3F;
    const std::uint32_t lowBits = length << 3;
    context->count[0] += lowBits;
    // An unsigned sum smaller than its addend has wrapped, so carry one into the high word.
    if (context->count[0] < lowBits)
        ++context->count[1];
    // The three bits that the shift by 3 pushed out of the low word.
    context->count[1] += length >> 29;

    std::size_t pos = 0;
    const std::size_t total = length;
    if (buffered != 0)
    {
        // With 60 bytes buffered and 10 arriving, 4 complete the block and the other 6 end up at
        // the start of the buffer.
        const std::size_t take = total < 64 - buffered ? total : 64 - buffered;
        std::memcpy(context->buffer + buffered, bytes, take);
        buffered += take;
        pos = take;
        if (buffered < 64)
            return;
        compress(context->state, context->buffer);
    }
    for (; total - pos >= 64; pos += 64)
        compress(context->state, bytes + pos);
    // At most 63 bytes remain here, so the buffer never fills without being compressed.
    std::memcpy(context->buffer, bytes + pos, total - pos);
}

void MD5Final(MD5_CTX* context, std::uint8_t digest[MD5_DIGEST_BYTES])
{
    if (context == nullptr || digest == nullptr)
        return;
    std::uint8_t lengthBytes[8];
    // Saved before padding, because the MD5Update calls below add the padding to the count as
    // well.
    storeLittleEndian(lengthBytes, context->count[0]);
    storeLittleEndian(lengthBytes + 4, context->count[1]);

    // 0x80, then zeros up to 56 bytes mod 64, then the 64-bit bit count.
    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::size_t buffered = (context->count[0] >> 3) & 0x3F;
    // With 3 bytes buffered the padding is 53, reaching 56; with 60 it is also 60, reaching 120.
    // The 8 length bytes then end exactly on a block boundary, so the last MD5Update compresses
    // everything.
    const std::size_t padLen = buffered < 56 ? 56 - buffered : 120 - buffered;
    MD5Update(context, kPadding, static_cast<std::int32_t>(padLen));
    MD5Update(context, lengthBytes, 8);

    for (int i = 0; i < 4; ++i)
        storeLittleEndian(digest + 4 * i, context->state[i]);

    // The buffer and chaining words hold what was digested (often key
    // material), so nothing of it is left behind.
    volatile std::uint8_t* p = reinterpret_cast<volatile std::uint8_t*>(context);
    // Writing through a volatile pointer keeps the compiler from dropping these stores as dead.
    for (std::size_t i = 0; i < sizeof(MD5_CTX); ++i)
        p[i] = 0;
}

} // namespace Orvex::System
