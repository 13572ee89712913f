/*
 * Builds the 128-character key texts and uses them to encipher and decipher whole buffers in
 * memory. Both key builders share one digest step for parts 1 and 3 and differ in what fills the
 * other two. Each call that enciphers or deciphers sets up its own cipher state, so no chaining
 * carries over from one buffer to the next. Reading an enciphered script joins the bounded file
 * read to the deciphering, and the functions that fill a vector or string empty it before anything
 * can fail.
 */
#include "Filters/PackageCipher.h"

#include "Filters/HalvaneSettings.h"
#include "Orvex/CoreUtilities/HexText.h"
#include "Orvex/System/AES.h"
#include "Orvex/System/MD5.h"
#include "Platform/OS/RandomBytes.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace PluginsFilters
{

namespace
{

// A part is 16 bytes or 32 hexadecimal characters, so four parts fill the 128 characters of a key
// text exactly.
constexpr std::size_t kPartBytes = 16;
constexpr std::size_t kPartChars = 2 * kPartBytes;

// Closes the file on every return path; unique_ptr does not call it for the null of a failed
// fopen.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// `part` counts from zero, unlike the part numbers in the comments: 2 means the third part,
// characters 64 to 95.
void WriteKeyPart(char key[kKeyTextLength], int part, const std::uint8_t bytes[kPartBytes])
{
    Orvex::CoreUtilities::HexEncode(key + part * kPartChars, kPartChars, bytes, kPartBytes);
}

// Script digest and second-file digest into parts 1 and 3; the second file
// falls back to the script.
bool WriteDigestParts(const char* scriptPath, const char* otherPath, char key[kKeyTextLength])
{
    std::uint8_t digest[Orvex::System::MD5_DIGEST_BYTES];
    if (!ComputeFileDigest(scriptPath, digest))
        return false;
    WriteKeyPart(key, 0, digest);
    // A read error part way through the second file still overwrites `digest`, so the fallback
    // hashes the script again instead of relying on the value left from above.
    if (otherPath == nullptr || !ComputeFileDigest(otherPath, digest))
        ComputeFileDigest(scriptPath, digest);
    WriteKeyPart(key, 2, digest);
    return true;
}

bool SetUpCipher(const char key[kKeyTextLength], std::uint8_t direction, Orvex::System::keyInstance& keyInstance,
                 Orvex::System::cipherInstance& cipher)
{
    // The key setup reads only the first 32 characters, so the NUL-less key
    // text is never read past its end.
    return Orvex::System::cipherInit(&cipher, Orvex::System::MODE_CBC, nullptr) == Orvex::System::AES_SUCCESS &&
           Orvex::System::makeKey(&keyInstance, direction, 128, key) == Orvex::System::AES_SUCCESS;
}

} // namespace

bool ComputeFileDigest(const char* path, std::uint8_t digest[16])
{
    if (path == nullptr)
        return false;
    FilePtr file(std::fopen(path, "rb"));
    if (!file)
        return false;
    Orvex::System::MD5_CTX context;
    Orvex::System::MD5Init(&context);
    std::uint8_t chunk[1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0)
        Orvex::System::MD5Update(&context, chunk, static_cast<std::int32_t>(got));
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart. An empty file is no error: it gives the digest of zero bytes.
    const bool failed = std::ferror(file.get()) != 0;
    Orvex::System::MD5Final(&context, digest);
    return !failed;
}

bool BuildPackageKey(const char* scriptPath, const char* binaryPath, char key[kKeyTextLength])
{
    // Built in a local buffer so that `key` keeps its old content when the script cannot be read.
    char built[kKeyTextLength];
    if (!WriteDigestParts(scriptPath, binaryPath, built))
        return false;
    WriteKeyPart(built, 1, HalvaneSettings::kPackageKeyPart2);
    WriteKeyPart(built, 3, HalvaneSettings::kPackageKeyPart4);
    std::memcpy(key, built, kKeyTextLength);
    return true;
}

bool GenerateScriptKey(const char* scriptPath, const char* templatePath, char key[kKeyTextLength])
{
    char built[kKeyTextLength];
    if (!WriteDigestParts(scriptPath, templatePath, built))
        return false;
    // Parts 2 and 4 never reach the cipher; they only make two keys of one
    // script differ, so they come from the system's random source.
    std::uint8_t random[2 * kPartBytes];
    if (!Halvane::Platform::OS::GetRandomBytes(random, sizeof(random)))
        return false;
    WriteKeyPart(built, 1, random);
    WriteKeyPart(built, 3, random + kPartBytes);
    std::memcpy(key, built, kKeyTextLength);
    return true;
}

bool IsZeroKey(const char key[kKeyTextLength])
{
    // Compares with the zero byte, not the digit '0', so a text of 128 '0' characters counts as a
    // real key.
    for (std::size_t i = 0; i < kKeyTextLength; ++i)
        if (key[i] != '\0')
            return false;
    return true;
}

bool EncipherBytes(const char key[kKeyTextLength], const void* data, std::size_t size,
                   std::vector<std::uint8_t>& cipher)
{
    // `data` must not point into `cipher`, which is emptied before the input is read.
    cipher.clear();
    if (data == nullptr || size == 0 || size > HalvaneSettings::kMaxEncipheredFileBytes)
        return false;
    Orvex::System::keyInstance keyInstance;
    Orvex::System::cipherInstance cipherInstance;
    if (!SetUpCipher(key, Orvex::System::DIR_ENCRYPT, keyInstance, cipherInstance))
        return false;
    const auto length = static_cast<std::int32_t>(size);
    // Padding adds 1 to 16 bytes, so 5 bytes of input need 16 and 16 bytes need 32.
    cipher.resize(static_cast<std::size_t>(Orvex::System::aesPaddedLength(length)));
    const std::int32_t written = Orvex::System::padEncrypt(
        &cipherInstance, &keyInstance, static_cast<const std::uint8_t*>(data), length, cipher.data(), cipher.size());
    if (written <= 0)
    {
        cipher.clear();
        return false;
    }
    cipher.resize(static_cast<std::size_t>(written));
    return true;
}

bool DecipherBytes(const char key[kKeyTextLength], const void* data, std::size_t size, std::vector<std::uint8_t>& plain)
{
    plain.clear();
    if (data == nullptr || size == 0 || size > HalvaneSettings::kMaxEncipheredFileBytes ||
        size % Orvex::System::AES_BLOCK_BYTES != 0)
        return false;
    Orvex::System::keyInstance keyInstance;
    Orvex::System::cipherInstance cipherInstance;
    if (!SetUpCipher(key, Orvex::System::DIR_DECRYPT, keyInstance, cipherInstance))
        return false;
    plain.resize(size);
    const std::int32_t length =
        Orvex::System::padDecrypt(&cipherInstance, &keyInstance, static_cast<const std::uint8_t*>(data),
                                  static_cast<std::int32_t>(size), plain.data(), plain.size());
    // Zero is refused as well: a block that is all padding holds no text, and EncipherBytes makes
    // no such output because it takes no empty input.
    if (length < 1)
    {
        plain.clear();
        return false;
    }
    plain.resize(static_cast<std::size_t>(length));
    return true;
}

bool ReadBoundedFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (path == nullptr)
        return false;
    FilePtr file(std::fopen(path, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    // ftell reports failure as -1, which the first test catches before the cast to unsigned could
    // turn it into a huge size.
    if (size <= 0 || static_cast<unsigned long>(size) > HalvaneSettings::kMaxEncipheredFileBytes ||
        std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    // A file that shrank after it was measured gives a short read and is refused rather than
    // returned in part.
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadEncipheredScript(const char* path, const char key[kKeyTextLength], std::string& text)
{
    text.clear();
    if (key == nullptr || IsZeroKey(key))
        return false;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> plain;
    if (!ReadBoundedFile(path, bytes) || !DecipherBytes(key, bytes.data(), bytes.size(), plain))
        return false;
    // Assigned with its length, so a NUL inside the source does not cut the text short.
    text.assign(reinterpret_cast<const char*>(plain.data()), plain.size());
    return true;
}

} // namespace PluginsFilters
