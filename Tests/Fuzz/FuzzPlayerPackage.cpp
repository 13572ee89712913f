// libFuzzer entry for plugin.dat. The first byte picks the path: even values
// hand the rest to the cipher under a fixed key (as a package file read
// does), odd values hand it as XML text straight to the record's read rules,
// so the rules are reached without a valid ciphertext.
// Seeds: Tests/Data/fuzz/FuzzPlayerPackage.
#include "Filters/CHlvPlayerProject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The key the seeds were made with: 32 '5' digits, then 96 '0'.
const char* FuzzKey()
{
    static char key[PluginsFilters::kKeyTextLength];
    std::memset(key, '0', sizeof(key));
    std::memset(key, '5', 32);
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    PluginsFilters::CHlvPlayerProject project;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    if ((data[0] & 1) == 0)
        project.LoadFromCipherText(FuzzKey(), rest, restSize);
    else
        project.LoadFromXmlText(reinterpret_cast<const char*>(rest), restSize);

    const auto category = project.metadata.productInfo.GetCategory();
    Check(category >= 0 && category < 15);
    // The key is either unset or 128 characters without a zero byte.
    const char* key = project.config.GetCypherKey();
    if (project.config.HasCypherKey())
        for (std::size_t i = 0; i < PluginsFilters::kKeyTextLength; ++i)
            Check(key[i] != '\0');
    return 0;
}
