// Debian's real VST3 plug-ins (zam-plugins: ZamVerb, ZamDelay) hosted through
// the VST3 host: plug-ins built with another implementation of the interface,
// so a layout mistake shared by our host and our own declarations fails here.
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/OS/PluginModule.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio;
using namespace Orvex::Audio::VST3Host;

const char* const kZamVerb = "/usr/lib/vst3/ZamVerb.vst3";
const char* const kZamDelay = "/usr/lib/vst3/ZamDelay.vst3";

// Skips its tests on machines without the plug-ins and supplies the loading helpers. Adapters are
// given a pointer to m_timers, so they have to be destroyed before the fixture; the tests keep
// them in local variables, which ensures that.
class DebianVST3PluginTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both plug-ins are required even by tests that use one. A skip in SetUp also keeps the
        // test's body from running.
        if (!std::filesystem::exists(kZamVerb) || !std::filesystem::exists(kZamDelay))
            GTEST_SKIP() << "zam-plugins is not installed (scripts/install-deps.sh installs it)";
    }

    // The first audio class the module lists.
    static bool FirstAudioClass(const char* path, Steinberg::FUID& classID, std::string& name)
    {
        CVST3PluginAdapter::CVST3ShellIterator iterator(path);
        iterator.First();
        // A module that can't be read or lists no audio class ends here, with classID and name
        // left untouched.
        if (iterator.IsDone())
            return false;
        classID = Steinberg::FUID::fromTUID(iterator.classInfo.cid);
        // The name is a fixed-size array that may be filled to the end without a closing zero, so
        // the length is bounded by the array's size.
        name = std::string(iterator.classInfo.name, strnlen(iterator.classInfo.name, sizeof(iterator.classInfo.name)));
        return true;
    }

    // The caller owns the adapter. Null means that no audio class was found or that creating the
    // adapter failed, so tests check the result before using it.
    std::unique_ptr<CVST3PluginAdapter> Load(const char* path)
    {
        Steinberg::FUID classID;
        std::string name;
        if (!FirstAudioClass(path, classID, name))
            return nullptr;
        return std::unique_ptr<CVST3PluginAdapter>(CVST3PluginAdapter::Create(path, classID, &m_timers));
    }

    CManualTimerProvider m_timers;
};

TEST_F(DebianVST3PluginTests, DiscoversAndLoadsZamVerbAndZamDelay)
{
    for (const char* path : {kZamVerb, kZamDelay})
    {
        Steinberg::FUID classID;
        std::string name;
        ASSERT_TRUE(FirstAudioClass(path, classID, name)) << path;
        // Looking the class up by id has to agree with what listing the module's classes found.
        EXPECT_TRUE(CVST3PluginAdapter::HasClass(path, classID)) << path;
        auto adapter = Load(path);
        ASSERT_NE(adapter, nullptr) << path << ": " << Platform::OS::GetLastErrorText();
        // The name reported by the loaded plug-in has to match the one read from the module's
        // class list before loading.
        EXPECT_EQ(std::string(adapter->GetProductInfo().GetName()), name) << path;
        EXPECT_STRNE(adapter->GetProductInfo().GetManufacturer(), "") << path;
        EXPECT_GT(adapter->GetProcessor()->GetIOConfigurations().GetIOConfigurations().GetCount(), 0) << path;
        EXPECT_GT(adapter->GetProcessor()->GetParameters().GetCount(), 0) << path;
    }
}

TEST_F(DebianVST3PluginTests, ASineThroughZamVerbIsFiniteAudibleAndLeavesATail)
{
    auto adapter = Load(kZamVerb);
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    Plugin::IAudioProcessor& processor = *adapter->GetProcessor();
    const DSP::IIOConfiguration& configuration = processor.GetIOConfiguration();
    const std::int32_t ins = configuration.GetInputs().GetCount();
    const std::int32_t outs = configuration.GetOutputs().GetCount();
    ASSERT_GT(outs, 0);
    constexpr std::int32_t kBlock = 512;
    // Comes before the first Process call and tells the plug-in the sample rate, the block size
    // and the channel counts that the streams below are built for.
    processor.Prepare(48000.0, MakeVstSetup(kBlock, ins, outs));
    // A plug-in without inputs still gets one channel, so the stream is never built with zero
    // channels.
    CVstTestStreams inputs(std::max(ins, 1), kBlock);
    CVstTestStreams outputs(outs, kBlock);
    // Holds pointers to the two streams, so refilling `inputs` in place is enough for each new
    // block.
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = kBlock;
    double energy = 0.0;
    bool finite = true;
    // Counts samples across blocks so the sine goes on without a break. A block holds 512 * 440 /
    // 48000, about 4.69 periods, so starting each one at phase zero would put a click at every
    // boundary.
    std::int64_t t = 0;
    // 40 blocks of 512 samples are 20480 samples, about 0.43 seconds, which gives the
    // reverberation time to build up.
    for (int block = 0; block < 40; ++block)
    {
        for (std::int32_t c = 0; c < inputs.GetCount(); ++c)
            for (std::int32_t s = 0; s < kBlock; ++s)
                inputs.At(c, s) = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(t + s) / 48000.0));
        t += kBlock;
        processor.Process(data);
        for (std::int32_t c = 0; c < outs; ++c)
            for (std::int32_t s = 0; s < kBlock; ++s)
            {
                // Once false it stays false, so a single NaN or infinity in any block fails the
                // test.
                finite = finite && std::isfinite(outputs.At(c, s));
                energy += static_cast<double>(outputs.At(c, s)) * outputs.At(c, s);
            }
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(energy, 1e-3);
    // The input stops; the reverberation goes on for a while.
    for (std::int32_t c = 0; c < inputs.GetCount(); ++c)
        for (std::int32_t s = 0; s < kBlock; ++s)
            inputs.At(c, s) = 0.0F;
    // The input is now silent, so what comes out of this block of about 10.7 ms must stem from
    // sound the plug-in still holds.
    processor.Process(data);
    double tail = 0.0;
    for (std::int32_t c = 0; c < outs; ++c)
        for (std::int32_t s = 0; s < kBlock; ++s)
        {
            finite = finite && std::isfinite(outputs.At(c, s));
            tail += static_cast<double>(outputs.At(c, s)) * outputs.At(c, s);
        }
    EXPECT_TRUE(finite);
    // Set far below the limit for the 40 blocks, as this is one block of decaying sound.
    EXPECT_GT(tail, 1e-6);
}

TEST_F(DebianVST3PluginTests, ZamDelayParameterStateAndPresetRoundTrip)
{
    auto adapter = Load(kZamDelay);
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    auto& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    // The first automatable continuous parameter ("Time"; DPF puts read-only
    // host values and the program before it).
    std::int32_t index = 0;
    // The bound is tested first, so Find is not asked for an index past the end. A stepCount of 0
    // marks a continuous parameter, so stepped and non-automatable ones are passed over. Searching
    // by property avoids relying on a fixed position in the list.
    while (index < parameters.GetCount() &&
           ((parameters.Find(index)->GetParameterInfo().flags & Steinberg::Vst::ParameterInfo::kCanAutomate) == 0 ||
            parameters.Find(index)->GetParameterInfo().stepCount != 0))
        ++index;
    ASSERT_LT(index, parameters.GetCount());
    auto* parameter = parameters.Find(index);
    const auto& info = parameter->GetInfo();
    // A quarter of the way up the range: for 0 to 1000 this would be 250.
    const double target = info.GetMin() + 0.25 * (info.GetMax() - info.GetMin());
    parameter->SetValue(target);
    // The value is read back because it may differ slightly from the target; later comparisons use
    // what the plug-in really holds.
    const double set = parameter->GetValue();
    // Allows 2 % of the range, so 20 for a range of 0 to 1000. The added 1e-9 keeps the tolerance
    // above zero.
    EXPECT_NEAR(set, target, std::abs(info.GetMax() - info.GetMin()) * 0.02 + 1e-9);
    char* text = parameter->GetValueAsString();
    ASSERT_NE(text, nullptr);
    EXPECT_STRNE(text, "");
    // The string belongs to the caller and was allocated as an array.
    delete[] text;

    // A block carries the value to the component, whose state keeps it.
    adapter->GetProcessor()->Prepare(48000.0, MakeVstSetup(256));
    const std::int32_t outs = adapter->GetProcessor()->GetIOConfiguration().GetOutputs().GetCount();
    CVstTestStreams inputs(std::max(outs, 1), 256);
    CVstTestStreams outputs(outs, 256);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 256;
    // Has to happen before the state and the preset are saved, or they could still hold the
    // component's old value.
    adapter->GetProcessor()->Process(data);

    Orvex::Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->SerializeTo(state));
    EXPECT_TRUE(state.HasValue("chunk"));
    Halvane::Testing::ScopedTempFolder folder;
    const std::string preset = folder.Path().string() + "/zam.vstpreset";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(preset.c_str()));

    // State and preset are each loaded into a new instance, so neither check can pass on a value
    // left behind by the other.
    auto other = Load(kZamDelay);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->DeSerializeFrom(state));
    // The index found above is valid here too, since both adapters were made from the same class.
    auto* restored = other->GetVST3Processor().GetParamsAdapter().Find(index);
    EXPECT_NEAR(restored->GetValue(), set, std::abs(info.GetMax() - info.GetMin()) * 0.02 + 1e-9);

    auto third = Load(kZamDelay);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->GetPresetLoader()->LoadFile(preset.c_str()));
    EXPECT_NEAR(third->GetVST3Processor().GetParamsAdapter().Find(index)->GetValue(), set,
                std::abs(info.GetMax() - info.GetMin()) * 0.02 + 1e-9);

    // ZamVerb refuses ZamDelay's preset.
    auto verb = Load(kZamVerb);
    ASSERT_NE(verb, nullptr);
    // A preset records the class id of the plug-in that wrote it, so the file is turned down
    // although its layout is sound.
    EXPECT_FALSE(verb->GetPresetLoader()->LoadFile(preset.c_str()));
}

} // namespace
} // namespace OrvexTest
