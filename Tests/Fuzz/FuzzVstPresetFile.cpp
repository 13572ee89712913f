// libFuzzer entry for the preset files (.fxp, .fxb) a user hands a hosted
// VST 2 effect: any bytes into the preset loader of the hosting tests' logging
// plug-in (three parameters, three programs, program chunks off and on by
// the first byte). No parameter index, program or chunk size outside the
// effect's own, or outside the file, may reach the effect.
// Seeds: Tests/Data/fuzz/FuzzVstPresetFile.
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/TestPlugins/HostTestVst2Config.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

struct SFuzzVstHost
{
    explicit SFuzzVstHost(bool chunks)
    {
        module = dlopen(HALVANE_HOSTTEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            std::abort();
        const auto config = reinterpret_cast<HalvaneHostTest::ConfigProc>(dlsym(module, "HalvaneHostTestConfig"));
        if (config == nullptr)
            std::abort();
        seen = config();
        seen->chunks = chunks;
        adapter.reset(Orvex::Audio::VSTHost::CreateVSTPluginAdapter(HALVANE_HOSTTEST_PLUGIN, 0));
        if (adapter == nullptr)
            std::abort();
    }

    void* module = nullptr;
    HalvaneHostTest::Config* seen = nullptr;
    std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter> adapter;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SFuzzVstHost host(false);
    HalvaneHostTest::Config& seen = *host.seen;
    seen.maxParamIndexSet = -1;
    seen.maxProgramSet = -1;
    seen.setChunkSize = -1;
    host.adapter->GetPresetFile().LoadData(data, size);
    if (seen.maxParamIndexSet >= seen.numParams || seen.maxProgramSet >= seen.numPrograms ||
        seen.setChunkSize > static_cast<std::int64_t>(size))
        std::abort();
    // The same bytes into an effect with program chunks.
    seen.chunks = true;
    std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter> chunked(
        Orvex::Audio::VSTHost::CreateVSTPluginAdapter(HALVANE_HOSTTEST_PLUGIN, 0));
    seen.chunks = false;
    if (chunked == nullptr)
        std::abort();
    seen.setChunkSize = -1;
    chunked->GetPresetFile().LoadData(data, size);
    if (seen.setChunkSize > static_cast<std::int64_t>(size) || seen.maxProgramSet >= seen.numPrograms)
        std::abort();
    return 0;
}
