#pragma once

#include <cstdint>

// The MD5 message digest of RFC 1321, in its classic init / update / final
// form. No global state and no allocation: a context may be used by one thread
// at a time, and separate contexts run in parallel freely.

namespace Orvex::System
{

constexpr int MD5_DIGEST_BYTES = 16;

struct MD5_CTX
{
    std::uint32_t count[2] = {};  // message length in bits, low word first
    std::uint32_t state[4] = {};  // chaining words A, B, C, D
    std::uint8_t buffer[64] = {}; // bytes not yet compressed
};

// Starts a new digest. A null context is ignored.
void MD5Init(MD5_CTX* context);

// Appends inputLen bytes. A null context or input, or a length <= 0, does
// nothing.
void MD5Update(MD5_CTX* context, const void* input, std::int32_t inputLen);

// Pads the message, writes the 16-byte digest (A, B, C, D, each least
// significant byte first) and clears the context, which needs MD5Init before
// it is used again. A null context or digest does nothing.
void MD5Final(MD5_CTX* context, std::uint8_t digest[MD5_DIGEST_BYTES]);

} // namespace Orvex::System
