// Debian's real VST 2 plug-ins (lsp-plugins-vst) hosted through the adapter.
// Their libraries keep allocations for the process's life, which the leak
// check is told to ignore.
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/OS/PluginModule.h"

#include <filesystem>

// The leak checker finds this function by its unmangled name, so it needs C linkage and a single
// definition in the executable. Each line is a "leak:" pattern, matched against the names in a
// leak's call stack.
extern "C" const char* __lsan_default_suppressions()
{
    // zam-plugins' VST3 bundles (the VST3 host's tests in this executable) likewise.
    return "leak:lsp-plugins\nleak:liblsp\nleak:ZamVerb.so\nleak:ZamDelay.so\n";
}

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio;
using namespace Orvex::Audio::VSTHost;

const char* const kCompDelayMono = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";

class DebianVST2PluginTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a machine without the package
        // reports a skip, not a failure. This holds for every test of the fixture.
        if (!std::filesystem::exists(kCompDelayMono))
            GTEST_SKIP() << "lsp-plugins-vst is not installed (scripts/install-deps.sh installs it)";
    }
};

TEST_F(DebianVST2PluginTests, CompDelayMonoDescribesItselfAndPassesAnImpulse)
{
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(kCompDelayMono, 0));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    AEffect* effect = adapter->GetEffect();
    EXPECT_EQ(effect->numInputs, 1);
    EXPECT_EQ(effect->numOutputs, 1);
    // These figures belong to the installed plug-in, so another release of the package may change
    // them.
    EXPECT_EQ(adapter->GetProcessor()->GetParameters().GetCount(), 11);
    EXPECT_EQ(adapter->GetPresets()->GetCount(), 0);
    EXPECT_NE(adapter->GetEditor(), nullptr);
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
    EXPECT_STRNE(adapter->GetProductInfo().GetName(), "");

    Plugin::IAudioProcessor* processor = adapter->GetProcessor();
    // The block size given here has to cover the samplesCount passed to Process below.
    processor->Prepare(48000.0, MakeVstSetup(512));
    CVstTestStreams inputs(1, 512);
    CVstTestStreams outputs(1, 512);
    // An impulse at frame 0: at its default settings the plug-in must return it at the same frame
    // and the same level.
    inputs.At(0, 0) = 1.0F;
    DSP::FilterProcessData data;
    // The process data only points to the streams, which therefore have to outlive the Process
    // call.
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 512;
    processor->Process(data);
    EXPECT_FLOAT_EQ(outputs.At(0, 0), 1.0F);
    // Stops at the first wrong sample, where EXPECT could report up to 511 of them.
    for (std::int32_t s = 1; s < 512; ++s)
        ASSERT_FLOAT_EQ(outputs.At(0, s), 0.0F) << s;
    processor->Stop();
}

TEST_F(DebianVST2PluginTests, CompDelayMonoStateRoundTripsAndItLoadsAgain)
{
    Orvex::Serialization::CMemDataObject state;
    double changed = 0.0;
    {
        // This adapter ends with the block, before the second load, so the value cannot carry over
        // through a live effect.
        std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(kCompDelayMono, 0));
        ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
        auto& parameters = adapter->GetVSTProcessor().GetParamsAdapter();
        CVSTHostParamAdapter* parameter = parameters.Find(parameters.GetCount() - 1);
        // Picks a value at least 0.25 away from the present one: 0.5 goes to 0.75, 0.6 goes to
        // 0.25.
        parameter->SetValue(parameter->GetValue() > 0.5 ? 0.25 : 0.75);
        // Read back because the plug-in may round or step what it is given; the restore is
        // compared with what it kept.
        changed = parameter->GetValue();
        ASSERT_TRUE(adapter->SerializeTo(state));
        EXPECT_TRUE(state.HasValue("chunk"));
    }
    std::unique_ptr<CVSTPluginAdapter> again(CreateVSTPluginAdapter(kCompDelayMono, 0));
    ASSERT_NE(again, nullptr) << Platform::OS::GetLastErrorText();
    ASSERT_TRUE(again->DeSerializeFrom(state));
    auto& parameters = again->GetVSTProcessor().GetParamsAdapter();
    EXPECT_NEAR(parameters.Find(parameters.GetCount() - 1)->GetValue(), changed, 1e-6);
}

TEST_F(DebianVST2PluginTests, OurMainOnlyVariantLoadsAndRoundTripsItsParametersTheSameWay)
{
    // A plug-in whose only entry point is "main", so loading it depends on the host trying that
    // name as well.
    const std::string mainOnly = HostTestPluginPath("HalvaneHostTestVST2MainOnly");
    Orvex::Serialization::CMemDataObject state;
    {
        std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(mainOnly.c_str(), 0));
        ASSERT_NE(adapter, nullptr);
        // The parameter defaults to 0, so the 0.5 read from the second adapter must have come
        // through the state.
        adapter->GetVSTProcessor().GetParamsAdapter().Find(1)->SetValue(0.5);
        ASSERT_TRUE(adapter->SerializeTo(state));
    }
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(mainOnly.c_str(), 0));
    ASSERT_NE(adapter, nullptr);
    ASSERT_TRUE(adapter->DeSerializeFrom(state));
    EXPECT_DOUBLE_EQ(adapter->GetVSTProcessor().GetParamsAdapter().Find(1)->GetValue(), 0.5);
}

} // namespace
} // namespace OrvexTest
