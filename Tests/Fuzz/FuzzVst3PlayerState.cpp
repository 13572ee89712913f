// libFuzzer entry for the state chunks a VST3 host hands the player
// (project files, presets): any bytes as the stream of setState, into one
// component built once over the test filter. An accepted state must be
// valid (written again and read back); a refused one leaves the state as it
// was. Seeds: Tests/Data/fuzz/FuzzVst3PlayerState.
#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

namespace Vst = Steinberg::Vst;
using OrvexExt::VST3Plugin::CVST3Plug;

struct SVst3Instance
{
    SVst3Instance()
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = new OrvexTest::Audio::CPluginTestFilter(OrvexTest::Audio::CPluginTestFilter::Shape());
        plug = new CVST3Plug(definition, *home.settings, &timers);
        plug->initialize(nullptr);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 64, 48000.0};
        plug->setupProcessing(setup);
        plug->setActive(1);
    }

    std::string State()
    {
        Steinberg::MemoryStream stream;
        if (plug->getState(&stream) != Steinberg::kResultOk)
            std::abort();
        return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
    }

    OrvexTest::Audio::COfflinePluginHome home;
    OrvexTest::CManualTimerProvider timers;
    CVST3Plug* plug = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SVst3Instance instance;
    const std::string before = instance.State();
    std::vector<char> bytes(data, data + size);
    Steinberg::MemoryStream stream(bytes.data(), static_cast<Steinberg::TSize>(bytes.size()));
    const Steinberg::tresult result = instance.plug->setState(&stream);
    const std::string after = instance.State();
    if (result != Steinberg::kResultOk)
    {
        if (after != before)
            std::abort();
        return 0;
    }
    // What was accepted reads back.
    std::vector<char> again(after.begin(), after.end());
    Steinberg::MemoryStream written(again.data(), static_cast<Steinberg::TSize>(again.size()));
    if (instance.plug->setState(&written) != Steinberg::kResultOk)
        std::abort();
    return 0;
}
