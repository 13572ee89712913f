// libFuzzer entry for the state chunks a VST 2 host hands the player back
// (effSetChunk): any bytes with any size up to their length, into one effect
// over the test filter built once. The state must end valid (its chunk reads
// back) or, when the chunk was refused, unchanged.
// Seeds: Tests/Data/fuzz/FuzzVstPlayerChunk.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using OrvexExt::VSTPlugin::CVSTPlug;

VstIntPtr FuzzHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

struct SFuzzEffect
{
    SFuzzEffect()
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        OrvexTest::Audio::CPluginTestFilter::Shape shape;
        shape.params = 3;
        shape.outputParams = 2;
        definition.filter = new OrvexTest::Audio::CPluginTestFilter(shape);
        OrvexExt::VSTPlugin::VSTPlugEnvironment environment{home.settings.get(), &timers};
        effect = std::make_unique<CVSTPlug>(&FuzzHost, definition, environment);
        AEffect* record = effect->getAeffect();
        record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0F);
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstIntPtr value, void* ptr)
    {
        AEffect* record = effect->getAeffect();
        return record->dispatcher(record, opcode, 0, value, ptr, 0.0F);
    }

    std::string Chunk()
    {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, 0, &data);
        if (size <= 0 || data == nullptr)
            std::abort();
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }

    OrvexTest::Audio::COfflinePluginHome home;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<CVSTPlug> effect;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SFuzzEffect fuzz;
    if (size < 1)
        return 0;
    // The first byte picks how much of the rest the host says it hands over:
    // all of it with a NUL, all of it, or a part.
    std::vector<char> bytes(data + 1, data + size);
    bytes.push_back(0);
    const std::size_t available = bytes.size();
    std::size_t claimed = available;
    if (data[0] % 3 == 1)
        claimed = available - 1;
    else if (data[0] % 3 == 2)
        claimed = available > 1 ? data[0] % available : 0;

    const std::string before = fuzz.Chunk();
    const VstIntPtr answer = fuzz.Dispatch(effSetChunk, static_cast<VstIntPtr>(claimed), bytes.data());
    const std::string after = fuzz.Chunk();
    if (answer == 0 && after != before)
        std::abort();
    // What was taken is a state that reads back.
    if (answer != 0 && fuzz.Dispatch(effSetChunk, static_cast<VstIntPtr>(after.size()), const_cast<char*>(after.data())) != 1)
        std::abort();
    for (VstInt32 i = 0; i < fuzz.effect->getAeffect()->numParams; ++i)
    {
        const float position = fuzz.effect->getParameter(i);
        if (!(position >= 0.0F && position <= 1.0F))
            std::abort();
    }
    return 0;
}
