// A host that includes only Vst2.h drives the VST 2 test plug-in: the
// declarations agree with a module built from them, opcode for opcode.

#include "Platform/PluginFormats/Vst2.h"

#include "Platform/PluginFormats/TestModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Vst2TestPluginTests
{

using OrvexTest::CTestModule;

// The delay in samples that the record must report and that the sine test must find in the output.
constexpr int kLatency = 64;
constexpr double kPi = 3.14159265358979323846;

// The version answer matters: the entry point hands out an effect only to a host that answers
// audioMasterVersion with something other than 0.
VstIntPtr RecordingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Answers 0 even to the version query, which makes the entry point return null.
VstIntPtr SilentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float)
{
    return 0;
}

// The buffer starts zeroed, so an opcode that writes nothing reads as an empty text. The
// dispatcher's own return value is not looked at.
std::string Text(AEffect* effect, VstInt32 opcode, VstInt32 index = 0)
{
    char buffer[256] = {};
    effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
    return buffer;
}

// Loads the module anew for each test and creates one effect in it. TearDown closes the effect
// while m_module is still alive, which is needed because the effect's code lives in that module.
class Vst2TestPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, m_module.GetHandle()) << m_module.GetError();
        const auto entry = m_module.Find<VstPluginMainProc>("VSTPluginMain");
        ASSERT_NE(nullptr, entry);
        m_effect = entry(&RecordingHost);
        ASSERT_NE(nullptr, m_effect);
    }

    // GoogleTest runs this even after a failed ASSERT in SetUp, when m_effect can still be null.
    void TearDown() override
    {
        if (m_effect != nullptr)
            m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
    }

    // Runs a sine through the effect in blocks of blockSize; returns the
    // left output.
    std::vector<float> ProcessSine(int samples, int blockSize)
    {
        std::vector<float> left(samples), right(samples), outLeft(samples), outRight(samples);
        // 441 Hz at 44100 samples per second gives a period of exactly 100 samples. The phase
        // starts at 0 on every call.
        for (int n = 0; n < samples; ++n)
            left[n] = right[n] = static_cast<float>(std::sin(2.0 * kPi * 441.0 * n / 44100.0));
        // The last block may be shorter: 512 samples in blocks of 100 make five full blocks and
        // one of 12.
        for (int start = 0; start < samples; start += blockSize)
        {
            // The effect sees only the current block, so the channel pointers move on by start
            // each time.
            float* inputs[2] = {left.data() + start, right.data() + start};
            float* outputs[2] = {outLeft.data() + start, outRight.data() + start};
            m_effect->processReplacing(m_effect, inputs, outputs, std::min(blockSize, samples - start));
        }
        // Both channels get the same input, so the outputs must match exactly. EXPECT is used
        // because ASSERT cannot return from a function that has a result.
        EXPECT_EQ(outLeft, outRight);
        // Kept so that a test can compare the output with the input it was made from.
        m_input = left;
        return outLeft;
    }

    CTestModule m_module{HALVANE_TEST_VST2};
    AEffect* m_effect = nullptr;
    std::vector<float> m_input;
};

TEST_F(Vst2TestPluginTest, EffectRecordDescribesTheStereoGain)
{
    EXPECT_EQ(kEffectMagic, m_effect->magic);
    EXPECT_EQ(VstFourCharCode('H', 't', 'V', '2'), m_effect->uniqueID);
    // The same identifier written as a number: the first character lands in the highest byte, so
    // 'H' is 0x48, 't' 0x74, 'V' 0x56 and '2' 0x32.
    EXPECT_EQ(0x48745632, m_effect->uniqueID);
    EXPECT_EQ(2, m_effect->numInputs);
    EXPECT_EQ(2, m_effect->numOutputs);
    EXPECT_EQ(3, m_effect->numParams);
    EXPECT_EQ(3, m_effect->numPrograms);
    EXPECT_EQ(kLatency, m_effect->initialDelay);
    EXPECT_NE(0, m_effect->flags & effFlagsCanReplacing);
    EXPECT_EQ(0, m_effect->flags & effFlagsHasEditor);
}

TEST_F(Vst2TestPluginTest, DispatcherAnswersNamesProgramsAndCategory)
{
    m_effect->dispatcher(m_effect, effOpen, 0, 0, nullptr, 0.0f);
    EXPECT_EQ("Gain", Text(m_effect, effGetParamName, 0));
    EXPECT_EQ("Tone", Text(m_effect, effGetParamName, 1));
    EXPECT_EQ("Mix", Text(m_effect, effGetParamName, 2));
    // The gain parameter starts at 0.5, which is unity because the effect multiplies by twice the
    // parameter.
    EXPECT_FLOAT_EQ(0.5f, m_effect->getParameter(m_effect, 0));
    const char* programs[] = {"Unity", "Quiet", "Loud"};
    for (int p = 0; p < 3; ++p)
    {
        char name[kVstMaxProgNameLen] = {};
        EXPECT_EQ(1, m_effect->dispatcher(m_effect, effGetProgramNameIndexed, p, 0, name, 0.0f));
        EXPECT_STREQ(programs[p], name);
    }
    EXPECT_EQ("Halvane Test VST2", Text(m_effect, effGetEffectName));
    EXPECT_EQ("Halvane Tests", Text(m_effect, effGetVendorString));
    EXPECT_EQ(kPlugCategEffect, m_effect->dispatcher(m_effect, effGetPlugCategory, 0, 0, nullptr, 0.0f));
    EXPECT_EQ(kVstVersion, m_effect->dispatcher(m_effect, effGetVstVersion, 0, 0, nullptr, 0.0f));

    VstPinProperties pin{};
    // Pins count from 0, so index 1 is the right input.
    EXPECT_EQ(1, m_effect->dispatcher(m_effect, effGetInputProperties, 1, 0, &pin, 0.0f));
    EXPECT_STREQ("In R", pin.label);
    EXPECT_EQ(kSpeakerArrStereo, pin.arrangementType);

    // The program number travels in the value argument, not in the index. Program 2 then shows in
    // the gain parameter, which moves from 0.5 to 1.0.
    m_effect->dispatcher(m_effect, effSetProgram, 0, 2, nullptr, 0.0f);
    EXPECT_EQ(2, m_effect->dispatcher(m_effect, effGetProgram, 0, 0, nullptr, 0.0f));
    EXPECT_EQ("Loud", Text(m_effect, effGetProgramName));
    EXPECT_FLOAT_EQ(1.0f, m_effect->getParameter(m_effect, 0));
}

TEST_F(Vst2TestPluginTest, SineComesOutTwiceTheGainSixtyFourSamplesLate)
{
    m_effect->dispatcher(m_effect, effOpen, 0, 0, nullptr, 0.0f);
    m_effect->dispatcher(m_effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    m_effect->dispatcher(m_effect, effSetBlockSize, 0, 128, nullptr, 0.0f);
    m_effect->dispatcher(m_effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    struct Case
    {
        float gain;
        int blockSize;
    };
    // The factors expected here are 1.0, 0.5 and 2.0. The block sizes differ so that the 64 sample
    // delay is also checked across uneven block borders.
    for (const Case& c : {Case{0.5f, 128}, Case{0.25f, 100}, Case{1.0f, 512}})
    {
        SCOPED_TRACE(c.gain);
        // Switching off and on again has to empty the delay. Otherwise the last 64 samples of the
        // previous case would come out first and break the check for silence.
        m_effect->dispatcher(m_effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        m_effect->dispatcher(m_effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        m_effect->setParameter(m_effect, 0, c.gain);
        const std::vector<float> out = ProcessSine(512, c.blockSize);
        for (int n = 0; n < kLatency; ++n)
            ASSERT_EQ(0.0f, out[n]) << n;
        // For example, at n = 89 the input is read at 25, a quarter period, where the sine is 1;
        // with gain 0.25 the output must be 0.5.
        for (int n = kLatency; n < 512; ++n)
            ASSERT_NEAR(m_input[n - kLatency] * 2.0f * c.gain, out[n], 1e-6f) << n;
    }
}

TEST_F(Vst2TestPluginTest, LogRecordsOpcodesInOrder)
{
    // Drops whatever was logged while SetUp created the effect, so the comparison below starts at
    // effOpen.
    m_module.ClearLog();
    m_effect->dispatcher(m_effect, effOpen, 0, 0, nullptr, 0.0f);
    m_effect->dispatcher(m_effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    m_effect->dispatcher(m_effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    m_effect->setParameter(m_effect, 1, 0.75f);
    ProcessSine(32, 32);
    const auto log = m_module.GetLog();
    // The number beside each name depends on the call: the rate for effSetSampleRate, the value
    // for effMainsChanged, the index (not the 0.75) for setParameter and the frame count for
    // processReplacing.
    const std::vector<std::pair<std::string, std::intptr_t>> expected = {
        {"effOpen", 0}, {"effSetSampleRate", 48000}, {"effMainsChanged", 1}, {"setParameter", 1},
        {"processReplacing", 32}};
    EXPECT_EQ(expected, log);
}

TEST(Vst2TestPluginEntryTests, EntryPointsFollowTheVariant)
{
    struct Case
    {
        const char* path;
        bool hasPluginMain;
    };
    // Both variants must export "main"; only the first also exports VSTPluginMain.
    for (const Case& c : {Case{HALVANE_TEST_VST2, true}, Case{HALVANE_TEST_VST2_MAIN_ONLY, false}})
    {
        SCOPED_TRACE(c.path);
        CTestModule module(c.path);
        ASSERT_NE(nullptr, module.GetHandle()) << module.GetError();
        EXPECT_EQ(c.hasPluginMain, module.Find<VstPluginMainProc>("VSTPluginMain") != nullptr);
        const auto main = module.Find<VstPluginMainProc>("main");
        ASSERT_NE(nullptr, main);
        // A host that answers no version gets no effect.
        EXPECT_EQ(nullptr, main(&SilentHost));
        // A null callback is refused in the same way as a host without a version.
        EXPECT_EQ(nullptr, main(nullptr));
        AEffect* effect = main(&RecordingHost);
        ASSERT_NE(nullptr, effect);
        EXPECT_EQ(kEffectMagic, effect->magic);
        // Has to come before the end of the loop body, where the module that holds the effect's
        // code is destroyed.
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}

} // namespace Vst2TestPluginTests
