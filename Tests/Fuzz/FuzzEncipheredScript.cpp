// libFuzzer entry for enciphered (.czz) scripts: the input is written to a
// file and read back through the script reader under a fixed key.
// Seeds: Tests/Data/fuzz/FuzzEncipheredScript.
#include "Filters/PackageCipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{

// The key the seeds were made with: 32 '5' digits, then 96 '0'.
const char* FuzzKey()
{
    static char key[PluginsFilters::kKeyTextLength];
    std::memset(key, '0', sizeof(key));
    std::memset(key, '5', 32);
    return key;
}

const std::string& ScratchPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/fuzz-czz-" +
               std::to_string(::getpid()) + ".czz";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string text;
    if (PluginsFilters::ReadEncipheredScript(ScratchPath().c_str(), FuzzKey(), text))
    {
        // The plain text is strictly shorter than the ciphertext.
        if (text.size() >= size)
            std::abort();
    }
    std::remove(ScratchPath().c_str());
    return 0;
}
