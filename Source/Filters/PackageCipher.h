#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The cipher of exported plug-ins: AES-128 in CBC mode with a zero
// initialisation vector and PKCS #7 padding, keyed by the first 32 of 128
// hexadecimal key characters (four 16-byte parts; only part 1 reaches the
// cipher). Used for plugin.dat and for enciphered (.czz) scripts. Key texts
// are 128 characters without a NUL. Any thread; nothing is shared.
namespace PluginsFilters
{

constexpr std::size_t kKeyTextLength = 128;

// The MD5 digest of the whole file; false when it cannot be opened or read.
bool ComputeFileDigest(const char* path, std::uint8_t digest[16]);

// The package key: MD5 of the default script, the first built-in constant,
// MD5 of the player binary (of the script again when there is no binary path
// or it cannot be read), the second built-in constant. False when the script
// cannot be read.
bool BuildPackageKey(const char* scriptPath, const char* binaryPath, char key[kKeyTextLength]);

// A script key: MD5 of the plain script, 16 random bytes, MD5 of the player
// template (of the script again without one), 16 more random bytes. False
// when the script cannot be read or the system gives no random bytes; the key
// is then unchanged.
bool GenerateScriptKey(const char* scriptPath, const char* templatePath, char key[kKeyTextLength]);

// True when all 128 key characters are zero bytes: "not enciphered".
bool IsZeroKey(const char key[kKeyTextLength]);

// Enciphers the bytes (1 or more, within the file limit of the settings) into
// `cipher` (16 * (size / 16 + 1) bytes). False for an empty or oversize input
// or a key whose first 32 characters are not hexadecimal.
bool EncipherBytes(const char key[kKeyTextLength], const void* data, std::size_t size,
                   std::vector<std::uint8_t>& cipher);
// Deciphers a whole ciphertext and checks its padding. False for an empty,
// oversize or ragged input, a bad key or a bad padding; `plain` is then
// empty.
bool DecipherBytes(const char key[kKeyTextLength], const void* data, std::size_t size,
                   std::vector<std::uint8_t>& plain);

// Reads a whole file of outside input. False for a missing, unreadable or
// empty file and for one larger than the settings' limit, which is refused
// before anything is allocated.
bool ReadBoundedFile(const char* path, std::vector<std::uint8_t>& bytes);

// Reads an enciphered script (.czz) into its source text. False for an
// all-zero key and whatever ReadBoundedFile or DecipherBytes refuse.
bool ReadEncipheredScript(const char* path, const char key[kKeyTextLength], std::string& text);

} // namespace PluginsFilters
