/*
 * Loads small scripts, and the example scripts of the resources folder, into CASImpl and checks
 * what reaches the host: names and parameter declarations, audio, MIDI events, query results and
 * log messages. A test fills the shared metadata, loads a script, hands over parameter values
 * where the script has some, then runs blocks or single frames and compares the output streams
 * with values worked out in C++. Load writes its findings back into that same metadata, so
 * settings have to be in place before it and results are read there after it. Failure is checked
 * as closely as success: a script that throws, runs away or spoils its arrays must still leave
 * defined output behind.
 */
#include "Filters/CASImpl.h"

#include "Filters/FilterTestFolders.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/ExampleReferences.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using PluginsFilters::CHalvaneFilter;
using CASImpl = CHalvaneFilter::CASImpl;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;

// The path climbs from the test data folder to the resources, so the example tests run the very
// scripts kept there and a change to one of them shows up here.
const std::string kFactoryScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";
// Also the size of the pointer, stride and position arrays in RunFrames, which therefore needs
// streams of at least this many channels.
constexpr int kChannels = 2;
// Doubles as the maximum block size in the metadata, so no test may hand over a block longer than
// this without raising that value as well.
constexpr int kFrames = 64;

// Holds what an instance under test refers to from outside: the metadata, the log and the
// parameter values. The instances are locals of the test bodies, so they are gone before these
// members are destroyed.
class CASImplTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    CASImplTest()
    {
        // A script can read these numbers as early as its initialize function, which runs inside
        // Load. A test that wants other values changes them before loading.
        m_metadata.audioInputsCount = kChannels;
        m_metadata.audioOutputsCount = kChannels;
        m_metadata.maxBlockSize = kFrames;
        m_metadata.blockBufferLength = kFrames;
        m_metadata.sampleRate = 48000.0;
        // The declarations are sized by the host side here. Unless useScriptParameters is set, a
        // test finds as many after loading as it put in, whether or not the script describes each
        // one.
        m_metadata.inputDeclarations.resize(4);
        // A marker: a test can tell a name the script supplied from one that was left alone.
        m_metadata.name.Assign("default name");
    }

    // Writes the script to one fixed path in the test's own folder and returns that path. A second
    // call in the same test replaces the file, so each script is loaded before the next one is
    // written.
    std::string WriteScript(const char* text) const
    {
        const std::string path = Temp() / "script.cxx";
        // The stream is a temporary, destroyed at the end of this statement; that closes and
        // flushes the file before the path goes back to a caller who loads it at once.
        std::ofstream(path) << text;
        return path;
    }

    // Joins the log so far, one message per line. The log gathers over every instance a test
    // creates, so a test that looks for the message of one particular load has to clear it first.
    // Streamed after an assertion, this is evaluated just when the assertion has failed, hence
    // after the call being checked.
    std::string Messages() const
    {
        std::string all;
        for (int i = 0; i < m_log.GetMessageCount(); ++i)
            all += std::string(m_log.GetMessageText(i)) + "\n";
        return all;
    }

    // The parameter values the filter hands over, then the script's update.
    void SetParameters(std::vector<double> values, CASImpl& impl)
    {
        // The metadata holds a bare pointer into this vector. Assigning new values may replace the
        // storage, so the pointer is taken again right after, before the update reads through it.
        m_values = std::move(values);
        m_metadata.inputParamValues = m_values.data();
        // A failed ASSERT returns from this helper alone; the test is marked as failed but its
        // body goes on.
        ASSERT_TRUE(impl.UpdateInputs()) << Messages();
    }

    // The distribution is made anew for each call, so the sequence depends on the caller's engine
    // alone: two engines with the same seed give two scripts the same noise.
    static float Noise(std::mt19937& random) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random); }

    // Runs one block through the sample entry point, frame by frame, the way
    // the filter walks its streams.
    static bool RunFrames(CASImpl& impl, const Orvex::Audio::CAudioData& in, Orvex::Audio::CAudioData& out, int frames)
    {
        const float* inputs[kChannels];
        float* outputs[kChannels];
        std::int32_t strides[kChannels];
        // One position per channel and direction, starting at zero. The frame below points at
        // these arrays, so advancing them moves the frame on without rebuilding it.
        std::int32_t inPositions[kChannels] = {};
        std::int32_t outPositions[kChannels] = {};
        for (int c = 0; c < kChannels; ++c)
        {
            inputs[c] = in.GetStream(c).GetSamples();
            outputs[c] = out.GetStream(c).GetWriteSamples();
            // Each channel has its own contiguous samples, so the step from one frame to the next
            // is 1. Inputs and outputs share the array.
            strides[c] = 1;
        }
        const CHalvaneFilter::SampleFrameChannels frame{inputs,  kChannels, strides, inPositions,
                                                        outputs, kChannels, strides, outPositions};
        bool ok = true;
        for (int k = 0; k < frames; ++k)
        {
            // The call stands before ok in the condition so that it is made for every frame, even
            // after one has failed. With the operands swapped, the first failure would leave the
            // remaining frames unprocessed.
            ok = impl.processSample(frame) && ok;
            // The caller does the walking: with k = 3 each position is 3, and the call reads and
            // writes the fourth sample of each channel.
            for (int c = 0; c < kChannels; ++c)
                ++inPositions[c], ++outPositions[c];
        }
        return ok;
    }

    CHalvaneFilter::ScriptMetadata m_metadata;
    Orvex::CoreUtilities::CMemMessageLog m_log;
    // Owns the storage behind inputParamValues, so it has to keep its contents as long as an
    // instance may read its parameters.
    std::vector<double> m_values;
};

// The gain example in both forms against the same product in C++, on
// fixed-seed noise over several blocks and gains.
TEST_F(CASImplTest, GainExamplesMatchTheNativeReference)
{
    for (const char* file : {"gain.cxx", "gain-sample.cxx"})
    {
        CASImpl impl(m_metadata);
        ASSERT_TRUE(impl.Load((kFactoryScripts + "/" + file).c_str(), m_log)) << file << Messages();
        // The two files must differ in their entry point, and each has exactly one of the two.
        // This flag then picks the way the blocks are run.
        const bool perSample = impl.HasProcessSample();
        EXPECT_EQ(perSample, std::string(file) == "gain-sample.cxx");
        EXPECT_EQ(impl.HasProcessBlock(), !perSample);
        EXPECT_EQ(impl.GetInputParametersCount(), 1);
        // Seeded inside the loop over the files, so both forms of the example are measured on
        // identical noise.
        std::mt19937 random(1234);
        // The gains are applied one after another to the same loaded script, so an update that did
        // not get through would show at the second value. A sample of 0.4 should give 0.2, then
        // 0.7 for the same input at 1.75, then 0.
        for (const double gain : {0.5, 1.75, 0.0})
        {
            SetParameters({gain}, impl);
            auto in = MakeStreams(kChannels, kFrames, [&](int, int) { return Noise(random); });
            auto out = MakeZeroStreams(kChannels, kFrames);
            const bool ok = perSample ? RunFrames(impl, *in, *out, kFrames)
                                      : impl.processBlock(MakeBlock(in.get(), out.get(), kFrames));
            ASSERT_TRUE(ok) << Messages();
            const OrvexTest::CGainReference gainReference(gain);
            for (int c = 0; c < kChannels; ++c)
                for (int k = 0; k < kFrames; ++k)
                {
                    const double reference = gainReference.Filter(in->GetStream(c).GetSamples()[k]);
                    // The reference is a double and the output a float. Results stay below 1.75 in
                    // size, where rounding to float costs about 6e-8, well within the tolerance.
                    EXPECT_NEAR(out->GetStream(c).GetSamples()[k], reference, 1e-6) << file << " " << gain;
                }
        }
    }
}

TEST_F(CASImplTest, LowPassExamplesMatchTheNativeReference)
{
    for (const char* file : {"biquad-lowpass.cxx", "biquad-lowpass-sample.cxx"})
    {
        CASImpl impl(m_metadata);
        ASSERT_TRUE(impl.Load((kFactoryScripts + "/" + file).c_str(), m_log)) << file << Messages();
        SetParameters({2500.0}, impl);
        // Reset comes after the parameter and before the first block, and is not repeated: the
        // script has to carry its filter memory through the four blocks, 256 frames in a row.
        ASSERT_TRUE(impl.reset());
        // Built once per file, outside the block loop, so that its memory runs on over the block
        // borders too. A script that started afresh with each block would drift from it at frame
        // 64.
        OrvexTest::CLowPassReference reference(2500.0, m_metadata.sampleRate);
        std::mt19937 random(99);
        for (int blockIndex = 0; blockIndex < 4; ++blockIndex)
        {
            auto in = MakeStreams(kChannels, kFrames, [&](int, int) { return Noise(random); });
            auto out = MakeZeroStreams(kChannels, kFrames);
            const bool ok = impl.HasProcessSample() ? RunFrames(impl, *in, *out, kFrames)
                                                    : impl.processBlock(MakeBlock(in.get(), out.get(), kFrames));
            ASSERT_TRUE(ok) << Messages();
            for (int k = 0; k < kFrames; ++k)
                for (int c = 0; c < kChannels; ++c)
                {
                    // The channel is passed along because the reference filters each channel
                    // separately. Its samples must be fed in stream order and once each, since
                    // every call moves its state on.
                    const double expected = reference.Filter(c, in->GetStream(c).GetSamples()[k]);
                    EXPECT_NEAR(out->GetStream(c).GetSamples()[k], static_cast<float>(expected), 1e-6) << file;
                }
        }
    }
}

// Once warmed up, steady blocks of either form (with MIDI for the block
// form) touch no heap.
TEST_F(CASImplTest, SteadyBlocksDoNotAllocate)
{
    // Without the counting hooks the count would say nothing about the heap, so the test reports
    // itself as skipped instead of passing.
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    for (const char* file : {"gain.cxx", "gain-sample.cxx"})
    {
        CASImpl impl(m_metadata);
        ASSERT_TRUE(impl.Load((kFactoryScripts + "/" + file).c_str(), m_log)) << Messages();
        SetParameters({0.5}, impl);
        auto in = MakeStreams(kChannels, kFrames, [](int, int k) { return k * 0.01f; });
        auto out = MakeZeroStreams(kChannels, kFrames);
        Orvex::Audio::MIDI::CBufferMIDITarget midi(4);
        midi.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 69, 100, 1.0));
        auto block = MakeBlock(in.get(), out.get(), kFrames);
        // The event list is attached once and stays the same for every run. RunFrames takes no
        // block, so the event plays a part in the block form alone.
        block.midiInput = &midi.GetBlockEvents();
        const auto run = [&] {
            return impl.HasProcessSample() ? RunFrames(impl, *in, *out, kFrames) : impl.processBlock(block);
        };
        // Warm-up: buffers that are set up or grown on first use get their allocations here,
        // before the counter exists.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(run());
        // Counting covers the loop alone. It is stopped before the expectations, whose own work
        // must not be counted, and for the same reason the loop gathers success in a flag instead
        // of asserting each time.
        OrvexTest::CScopedAllocationCounter counter;
        bool ok = true;
        for (int i = 0; i < 1000; ++i)
            ok = run() && impl.updateInputParameters() && ok;
        counter.Stop();
        EXPECT_TRUE(ok);
        EXPECT_EQ(counter.Count(), 0) << file;
    }
}

TEST_F(CASImplTest, ReadsTheScriptTextsAndKeepsTheDefaultName)
{
    CASImpl named(m_metadata);
    ASSERT_TRUE(named.Load(WriteScript("string name = \"Mine\"; string author = \"Me\";"
                                       "string description = \"What it does\";")
                               .c_str(),
                           m_log));
    EXPECT_STREQ(m_metadata.name.GetString(), "Mine");
    EXPECT_STREQ(m_metadata.author.GetString(), "Me");
    EXPECT_STREQ(m_metadata.description.GetString(), "What it does");

    // The first load replaced the name, so the marker is put back. Author and description are left
    // at the first script's values on purpose of the checks below: finding them empty shows that a
    // load clears them when the script offers none, while the name keeps what it held.
    m_metadata.name.Assign("default name");
    // A variable of another type is not the metadata variable.
    CASImpl unnamed(m_metadata);
    ASSERT_TRUE(unnamed.Load(WriteScript("int name = 3; int author = 1;").c_str(), m_log)) << Messages();
    EXPECT_STREQ(m_metadata.name.GetString(), "default name");
    EXPECT_STREQ(m_metadata.author.GetString(), "");
    EXPECT_STREQ(m_metadata.description.GetString(), "");
    // Nor is a constant one, or one of a namespace.
    CASImpl hidden(m_metadata);
    // Both variables are strings with the right names, so it is the const in the one case and the
    // namespace in the other that keeps them from being taken.
    ASSERT_TRUE(hidden.Load(
        WriteScript("const string name = \"Fixed\"; namespace other { string author = \"Them\"; }").c_str(), m_log))
        << Messages();
    EXPECT_STREQ(m_metadata.name.GetString(), "default name");
    EXPECT_STREQ(m_metadata.author.GetString(), "");
}

TEST_F(CASImplTest, ReadsParameterDeclarations)
{
    m_metadata.inputDeclarations.resize(4);
    m_metadata.outputDeclarations.resize(2);
    CASImpl impl(m_metadata);
    // Most of the arrays are shorter than the four parameters, so each property has to fall back
    // on its own once its array ends. For parameter 1 the name, steps and enum texts come from the
    // script, while default, unit and format are past the end of their arrays.
    ASSERT_TRUE(impl.Load(WriteScript("array<double> inputParameters(4);"
                                      "array<string> inputParametersNames = {\"Gain\", \"Mode\"};"
                                      "array<double> inputParametersMin = {-6, 5};"
                                      "array<double> inputParametersMax = {6, 5};"
                                      "array<double> inputParametersDefault = {1};"
                                      "array<int> inputParametersSteps = {0, 3};"
                                      "array<string> inputParametersUnits = {\"dB\"};"
                                      "array<string> inputParametersEnums = {\"\", \"A;B;C\"};"
                                      "array<string> inputParametersFormats = {\".1\"};"
                                      "array<double> outputParameters(2);"
                                      "array<double> outputParametersMax = {10};")
                              .c_str(),
                          m_log))
        << Messages();
    // One row per declaration, in the order of the checks in the lambda. Values are compared
    // exactly, which holds because the numbers are small integers.
    struct Expected
    {
        const char* name;
        double min, max, defaultValue;
        int steps;
        bool hasRange;
        const char* unit;
        const char* enumValues;
        const char* format;
    };
    // Where the name array ends, the name is made from the index, as in "C 2". Where no range
    // applies, the limits are 0 to 1 and the unit falls back to "%"; the enum texts stay one
    // string with their semicolons.
    const Expected inputs[] = {
        {"Gain", -6, 6, 1, 0, true, "dB", "", ".1"},
        // min = max: no range after all.
        {"Mode", 0, 1, 0, 3, false, "%", "A;B;C", ""},
        {"C 2", 0, 1, 0, 0, false, "%", "", ""},
        {"C 3", 0, 1, 0, 0, false, "%", "", ""},
    };
    // A maximum alone is enough for a range: output 0 runs from the default minimum 0 to 10, and
    // having a range, it gets an empty unit instead of "%". Output 1 lies past the array and gets
    // the plain defaults.
    const Expected outputs[] = {
        {"V 0", 0, 10, 0, 0, true, "", "", ""},
        {"V 1", 0, 1, 0, 0, false, "%", "", ""},
    };
    const auto check = [](const std::vector<CHalvaneFilter::ParamDeclaration>& actual, const Expected* expected,
                          std::size_t count) {
        // The size is asserted first because the loop indexes the vector by the expected count.
        // The ASSERT leaves the lambda, so the other call of it still runs.
        ASSERT_EQ(actual.size(), count);
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto& declaration = actual[i];
            EXPECT_STREQ(declaration.name.GetString(), expected[i].name) << i;
            EXPECT_EQ(declaration.min, expected[i].min) << i;
            EXPECT_EQ(declaration.max, expected[i].max) << i;
            EXPECT_EQ(declaration.defaultValue, expected[i].defaultValue) << i;
            EXPECT_EQ(declaration.steps, expected[i].steps) << i;
            EXPECT_EQ(declaration.hasRange, expected[i].hasRange) << i;
            EXPECT_STREQ(declaration.unit.GetString(), expected[i].unit) << i;
            EXPECT_STREQ(declaration.enumValues.GetString(), expected[i].enumValues) << i;
            EXPECT_STREQ(declaration.format.GetString(), expected[i].format) << i;
        }
    };
    check(m_metadata.inputDeclarations, inputs, std::size(inputs));
    check(m_metadata.outputDeclarations, outputs, std::size(outputs));
}

// With script parameters and no reserved ones, the script's arrays decide
// how many declarations there are.
TEST_F(CASImplTest, ScriptParametersSizeTheDeclarations)
{
    // Set before Load, which does the sizing. The fixture starts with four input declarations, so
    // three afterwards means the list was cut to the script's array and not just filled.
    m_metadata.useScriptParameters = true;
    m_metadata.reservedParamsCount = 0;
    CASImpl impl(m_metadata);
    ASSERT_TRUE(
        impl.Load(WriteScript("array<double> inputParameters(3); array<double> outputParameters(1);").c_str(), m_log));
    ASSERT_EQ(m_metadata.inputDeclarations.size(), 3u);
    EXPECT_STREQ(m_metadata.inputDeclarations[2].name.GetString(), "C 2");
    EXPECT_EQ(m_metadata.outputDeclarations.size(), 1u);
}

TEST_F(CASImplTest, LoadFailures)
{
    // One script for each stage at which loading can fail: compiling, initialize returning false,
    // and initialize throwing, here through an index into an empty array. The last two show that
    // initialize may be declared with or without a bool result.
    const char* const scripts[] = {
        "void processBlock(BlockData& data) { undeclared = 1; }", // does not compile
        "bool initialize() { return false; }",                    // refuses
        "void initialize() { array<int> a; a[3] = 1; }",          // throws
    };
    for (const char* script : scripts)
    {
        CASImpl impl(m_metadata);
        EXPECT_FALSE(impl.Load(WriteScript(script).c_str(), m_log)) << script;
    }
    CASImpl missing(m_metadata);
    EXPECT_FALSE(missing.Load((Temp() / "absent.cxx").c_str(), m_log));
    // An instance whose load failed can still be asked for its parameter count, and answers zero.
    EXPECT_EQ(missing.GetInputParametersCount(), 0);
}

TEST_F(CASImplTest, EncipheredScripts)
{
    const std::string key = std::string(32, '5') + std::string(96, '0');
    // Copies the 128 characters without a terminator. The key has to be in the metadata before
    // Load, which reads it from there.
    std::memcpy(m_metadata.scriptKey, key.data(), key.size());
    const std::string script = Temp() / "enciphered.czz";
    std::filesystem::copy_file(HALVANE_TEST_DATA_DIR "/fuzz/FuzzEncipheredScript/script.czz", script);
    CASImpl impl(m_metadata);
    ASSERT_TRUE(impl.Load(script.c_str(), m_log)) << Messages();
    EXPECT_TRUE(impl.HasProcessSample());

    const std::string empty = Temp() / "empty.czz";
    // Opening the stream is what creates the file; nothing is written, so it has no bytes at all.
    std::ofstream(empty).flush();
    for (const std::string& path : {empty, std::string(Temp() / "absent.czz")})
    {
        // Cleared for each path. Otherwise the message from the empty file would still be in the
        // log and satisfy the search for the absent one.
        m_log.Clear();
        CASImpl failing(m_metadata);
        EXPECT_FALSE(failing.Load(path.c_str(), m_log)) << path;
        EXPECT_NE(Messages().find("Failed to decrypt source file"), std::string::npos) << path << Messages();
    }
}

TEST_F(CASImplTest, InitializeSeesTheProcessingSetup)
{
    // Differs from the fixture's 48000, so the script sees this number only if it is taken from
    // the metadata at loading. The script's answer comes back as the result of Load, since an
    // initialize that returns false makes it fail.
    m_metadata.sampleRate = 44100.0;
    CASImpl impl(m_metadata);
    ASSERT_TRUE(impl.Load(WriteScript("bool initialize() { return sampleRate == 44100 && maxBlockSize == 64 "
                                      "&& audioInputsCount == 2; }")
                              .c_str(),
                          m_log))
        << Messages();
}

// Whatever the script leaves in a sample, the host gets a finite normal
// value or silence.
TEST_F(CASImplTest, ProcessBlockFlushesUnusableOutput)
{
    CASImpl impl(m_metadata);
    // Sample by sample: 0.5 passes; 1e-39 is below the smallest normal float, about 1.2e-38; 1e39
    // and -1e39 are beyond the largest, about 3.4e38; and in the fifth, big * 10 overflows to
    // infinity, and infinity minus infinity is NaN. The last four must come out as 0.
    ASSERT_TRUE(impl.Load(WriteScript("array<double> values = {0.5, 1e-39, 1e39, -1e39}; double big = 1e308;"
                                      "void processBlock(BlockData& data) {"
                                      "  for (uint i = 0; i < data.samplesToProcess; ++i)"
                                      "    data.samples[0][i] = i < 4 ? values[i] : big * 10 - big * 10; }")
                              .c_str(),
                          m_log))
        << Messages();
    auto in = MakeStreams(kChannels, 5, [](int, int) { return 1.0f; });
    auto out = MakeZeroStreams(kChannels, 5);
    ASSERT_TRUE(impl.processBlock(MakeBlock(in.get(), out.get(), 5))) << Messages();
    const float* samples = out->GetStream(0).GetSamples();
    EXPECT_EQ(samples[0], 0.5f);
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(samples[k], 0.0f) << k;
    // The script writes to channel 0 alone, so channel 1 hands its input through.
    EXPECT_EQ(out->GetStream(1).GetSamples()[0], 1.0f);
}

// A processBlock that does nothing is not run: the outputs are what a block
// function that only reads gives, the arrays' samples flushed as outputs,
// for blocks of every length and channels the arrays do not cover.
TEST_F(CASImplTest, AnEmptyBlockFunctionGivesWhatARunWouldGive)
{
    CASImpl empty(m_metadata);
    ASSERT_TRUE(empty.Load(WriteScript("void processBlock(BlockData& data) {}").c_str(), m_log)) << Messages();
    CASImpl reads(m_metadata);
    // The smallest body that still has to be run: it reads one sample and changes none, so its
    // output is the yardstick for the empty function.
    ASSERT_TRUE(reads.Load(WriteScript("double seen = 0;"
                                       "void processBlock(BlockData& data) { seen = data.samples[0][0]; }")
                               .c_str(),
                           m_log))
        << Messages();
    std::mt19937 random(7);
    // A subnormal, an infinity, a NaN and a negative zero, placed at the start of every channel. A
    // block of one frame holds just the first of them.
    const float unusable[] = {1e-39f, std::numeric_limits<float>::infinity(), std::nanf(""), -0.0f};
    // The length drops from 64 to 5 and 1 and returns to 64, so leftovers of a longer block would
    // show in a shorter one, and the reverse.
    for (const int frames : {kFrames, 5, 1, kFrames})
    {
        // One channel more than the scripts were loaded for, which their arrays do not cover. Both
        // instances get the same streams, so the noise is drawn once for the pair.
        auto in = MakeStreams(kChannels + 1, frames, [&](int, int k) { return k < 4 ? unusable[k] : Noise(random); });
        auto fromEmpty = MakeZeroStreams(kChannels + 1, frames);
        auto fromReads = MakeZeroStreams(kChannels + 1, frames);
        ASSERT_TRUE(empty.processBlock(MakeBlock(in.get(), fromEmpty.get(), frames))) << Messages();
        ASSERT_TRUE(reads.processBlock(MakeBlock(in.get(), fromReads.get(), frames))) << Messages();
        for (int c = 0; c < kChannels + 1; ++c)
            for (int k = 0; k < frames; ++k)
            {
                const float expected = fromReads->GetStream(c).GetSamples()[k];
                // The bytes are compared because == would take -0.0 for 0.0 and would call two
                // equal NaNs different.
                ASSERT_EQ(std::memcmp(&fromEmpty->GetStream(c).GetSamples()[k], &expected, sizeof(float)), 0)
                    << frames << " " << c << " " << k;
            }
        // A fixed value beside the comparison: if both instances let the subnormal through, they
        // would agree with each other and still be wrong.
        EXPECT_EQ(fromEmpty->GetStream(0).GetSamples()[0], 0.0f);
    }
}

// Input events reach the script in order; what the script pushes goes out,
// also from a block that then throws, and the next block starts empty.
TEST_F(CASImplTest, ProcessBlockCarriesMidi)
{
    CASImpl impl(m_metadata);
    // The script behaves by block number: the first passes its two events on and then throws, the
    // second throws if it still finds input events, and later ones simply pass on what they get.
    ASSERT_TRUE(impl.Load(WriteScript("int blocks = 0;"
                                      "void processBlock(BlockData& data) {"
                                      "  ++blocks;"
                                      "  if (blocks == 2 && data.inputMidiEvents.length != 0) throw(\"stale\");"
                                      "  for (uint i = 0; i < data.inputMidiEvents.length; ++i)"
                                      "    data.outputMidiEvents.push(data.inputMidiEvents[i]);"
                                      "  if (blocks == 1) throw(\"after sending\"); }")
                              .c_str(),
                          m_log))
        << Messages();
    Orvex::Audio::MIDI::CBufferMIDITarget input(8);
    input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 69, 100, 1.0));
    input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x80, 69, 0, 5.0));
    OrvexTest::Audio::CCollectingMIDITarget output;
    auto in = MakeStreams(kChannels, 8, [](int, int) { return 0.0f; });
    auto out = MakeZeroStreams(kChannels, 8);
    auto block = MakeBlock(in.get(), out.get(), 8);
    block.midiInput = &input.GetBlockEvents();
    block.midiOutput = &output;
    // The call reports the throw, yet both events pushed before it have to be in the output, in
    // their order and with their time stamps.
    EXPECT_FALSE(impl.processBlock(block));
    ASSERT_EQ(output.events.size(), 2u) << Messages();
    EXPECT_EQ(output.events[0].GetData()[0], 0x90);
    EXPECT_EQ(output.events[0].GetData()[2], 100);
    EXPECT_EQ(output.events[1].GetTimeStamp(), 5.0);
    // A host's empty list, as the players hand one with most blocks.
    const Orvex::Audio::MIDI::CBufferMIDITarget none(8);
    block.midiInput = &none.GetBlockEvents();
    EXPECT_TRUE(impl.processBlock(block)) << Messages();
    // The collector keeps the events of earlier blocks, so an unchanged count of two means that
    // this block sent none, neither new nor left over.
    EXPECT_EQ(output.events.size(), 2u);
    // What a script sends in a block without a MIDI output goes nowhere, not
    // out with a later block's.
    block.midiInput = &input.GetBlockEvents();
    block.midiOutput = nullptr;
    EXPECT_TRUE(impl.processBlock(block)) << Messages();
    // With no input list at all the script still reads the length of its event array, and the
    // block must succeed. The count of two then rules out both the events of the block before and
    // a second reading of its input.
    block.midiInput = nullptr;
    block.midiOutput = &output;
    EXPECT_TRUE(impl.processBlock(block)) << Messages();
    EXPECT_EQ(output.events.size(), 2u);
}

TEST_F(CASImplTest, QueriesAndOutputs)
{
    CASImpl impl(m_metadata);
    ASSERT_TRUE(impl.Load(WriteScript("array<double> outputParameters = {0};"
                                      "array<string> outputStrings = {\"\"};"
                                      "array<int> outputStringsMaxLengths = {32};"
                                      "int calls = 0;"
                                      "int getTailSize() { return -1; }"
                                      "int getLatency() { return 12; }"
                                      "bool wantSilence() { return true; }"
                                      "void reset() { calls += 1; }"
                                      "void computeOutputData() { outputParameters[0] = calls;"
                                      "  outputStrings[0] = \"calls \" + calls; }")
                              .c_str(),
                          m_log))
        << Messages();
    std::int32_t tail = 0, latency = 0;
    bool silence = false;
    // The calls are chained, so a failing one keeps those after it from running; the values below
    // are then still the starting ones.
    EXPECT_TRUE(impl.getTailSize(tail) && impl.getLatency(latency) && impl.wantSilence(silence));
    EXPECT_EQ(tail, -1);
    EXPECT_EQ(latency, 12);
    EXPECT_TRUE(silence);
    // Two resets make calls 2, and the output pass copies it into the parameter and the text.
    // Exactly 2 also means that Load does not reset by itself. The getters come after the pass
    // because that is where the script fills its outputs.
    EXPECT_TRUE(impl.reset() && impl.reset() && impl.computeOutputData());
    double value = 0;
    const char* text = nullptr;
    std::int32_t length = 0;
    ASSERT_TRUE(impl.GetOutputParameter(0, value) && impl.GetOutputString(0, text) &&
                impl.GetOutputStringMaxLength(0, length));
    EXPECT_EQ(value, 2.0);
    EXPECT_STREQ(text, "calls 2");
    EXPECT_EQ(length, 32);
    // Just past the end and below zero: an index out of range is answered with false.
    EXPECT_FALSE(impl.GetOutputParameter(1, value));
    EXPECT_FALSE(impl.GetOutputString(-1, text));

    // Without the entry points the calls succeed and leave the values alone.
    CASImpl empty(m_metadata);
    ASSERT_TRUE(empty.Load(WriteScript("int unused;").c_str(), m_log));
    // Starting values that differ from a plain default, 7 for the tail, so that a call which wrote
    // something where it should leave the value alone is noticed.
    tail = 7;
    silence = false;
    EXPECT_TRUE(empty.getTailSize(tail) && empty.wantSilence(silence) && empty.reset());
    EXPECT_EQ(tail, 7);
    EXPECT_FALSE(silence);
}

// Outputs beyond the channels the script was loaded for get silence.
TEST_F(CASImplTest, ProcessSampleStaysWithinItsFrame)
{
    // The script is loaded for one channel, while RunFrames hands it frames of two. The script's
    // own array thus covers channel 0 alone.
    m_metadata.audioInputsCount = m_metadata.audioOutputsCount = 1;
    CASImpl impl(m_metadata);
    ASSERT_TRUE(impl.Load(WriteScript("void processSample(array<double>& s) { s[0] = s[0] * 2; }").c_str(), m_log));
    auto in = MakeStreams(kChannels, 1, [](int, int) { return 0.25f; });
    // Filled with 9 so that the silence expected in channel 1 has to be written; an output merely
    // skipped would still hold 9.
    auto out = MakeStreams(kChannels, 1, [](int, int) { return 9.0f; });
    ASSERT_TRUE(RunFrames(impl, *in, *out, 1)) << Messages();
    EXPECT_EQ(out->GetStream(0).GetSamples()[0], 0.5f);
    EXPECT_EQ(out->GetStream(1).GetSamples()[0], 0.0f);
}

// Every block's channel arrays hold exactly its samples, whatever length
// the block before had or the script gave them.
TEST_F(CASImplTest, ChannelArraysTakeEachBlocksLength)
{
    CASImpl impl(m_metadata);
    // The script checks the lengths first and then spoils them, leaving each array three samples
    // too long for the next block to put right. Its verdict travels out through an output
    // parameter.
    ASSERT_TRUE(impl.Load(WriteScript("array<double> outputParameters = {0};"
                                      "void processBlock(BlockData& data) {"
                                      "  bool exact = true;"
                                      "  for (uint c = 0; c < data.samples.length(); ++c) {"
                                      "    exact = exact && data.samples[c].length() == data.samplesToProcess;"
                                      "    for (uint i = 0; i < data.samplesToProcess; ++i)"
                                      "      data.samples[c][i] = data.samples[c][i] + 1;"
                                      "    data.samples[c].resize(data.samplesToProcess + 3); }"
                                      "  outputParameters[0] = exact ? 1 : 0; }")
                              .c_str(),
                          m_log))
        << Messages();
    // After the first 5 the arrays are left at 8, so the second 5 needs them cut back although the
    // block length has not changed. The 0 is a block without samples, which must succeed, and the
    // 1 has to grow from what it leaves.
    for (const int frames : {kFrames, 5, 5, kFrames, 0, 1})
    {
        // The streams keep their full length and just the block's frame count varies. Channel 1 at
        // frame 2 holds 0.75 and must come out as 1.75.
        auto in = MakeStreams(kChannels, kFrames, [](int c, int k) { return 0.25f * static_cast<float>(k + c); });
        auto out = MakeZeroStreams(kChannels, kFrames);
        ASSERT_TRUE(impl.processBlock(MakeBlock(in.get(), out.get(), frames))) << Messages();
        double exact = 0.0;
        ASSERT_TRUE(impl.GetOutputParameter(0, exact));
        EXPECT_EQ(exact, 1.0) << frames;
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < frames; ++k)
                EXPECT_EQ(out->GetStream(c).GetSamples()[k], 0.25f * static_cast<float>(k + c) + 1.0f) << frames;
    }
}

// A throwing block reports failure, and its outputs carry the dry input
// whatever the script wrote into its arrays.
TEST_F(CASImplTest, AThrowingBlockFails)
{
    CASImpl impl(m_metadata);
    // The write to the first sample succeeds, then the index into an empty array throws. The
    // outputs must show neither that 5 nor the 7 they were filled with, but the input's 1.
    ASSERT_TRUE(impl.Load(WriteScript("void processBlock(BlockData& data) {"
                                      "  data.samples[0][0] = 5; array<int> a; a[1] = 0; }")
                              .c_str(),
                          m_log));
    auto in = MakeStreams(kChannels, 4, [](int, int) { return 1.0f; });
    auto out = MakeStreams(kChannels, 4, [](int, int) { return 7.0f; });
    EXPECT_FALSE(impl.processBlock(MakeBlock(in.get(), out.get(), 4)));
    for (int c = 0; c < kChannels; ++c)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out->GetStream(c).GetSamples()[k], 1.0f) << c << " " << k;
}

// A script may shorten, empty or drop its channel arrays during a block:
// the outputs they no longer cover carry the dry input, this block and the
// next, and nothing reads past what the arrays hold.
TEST_F(CASImplTest, OutputsTheArraysNoLongerCoverCarryTheDryInput)
{
    struct Case
    {
        const char* name;
        const char* change;
        float first;
        float second;
    };
    // The inputs are 1 and 2, and the script adds 10 before the change. A processed channel
    // therefore reads 11 or 12 and a dry one 1 or 2. In the first case two processed samples
    // remain in the array, yet the whole channel is dry: an array too short for the block is not
    // used in part.
    const Case cases[] = {
        {"shortened", "data.samples[0].resize(2);", 1.0f, 12.0f},
        {"emptied", "data.samples[0].resize(0);", 1.0f, 12.0f},
        {"list shortened", "data.samples.resize(1);", 11.0f, 2.0f},
        {"list emptied", "data.samples.resize(0);", 1.0f, 2.0f},
        {"list dropped", "@data.samples = null;", 1.0f, 2.0f},
    };
    for (const Case& test : cases)
    {
        const std::string script = std::string("void processBlock(BlockData& data) {"
                                               "  if (data.samples is null) return;"
                                               "  for (uint c = 0; c < data.samples.length(); ++c)"
                                               "    for (uint i = 0; i < data.samplesToProcess; ++i)"
                                               "      data.samples[c][i] = data.samples[c][i] + 10;") +
                                   test.change + " }";
        CASImpl impl(m_metadata);
        ASSERT_TRUE(impl.Load(WriteScript(script.c_str()).c_str(), m_log)) << Messages();
        // The second block meets what the first left behind. For a shortened or emptied channel
        // array the script writes to every sample again, which would throw if the array had not
        // regained its length. The null check at the top of the script covers the dropped list.
        for (int block = 0; block < 2; ++block)
        {
            auto in = MakeStreams(kChannels, kFrames, [](int c, int) { return 1.0f + static_cast<float>(c); });
            auto out = MakeZeroStreams(kChannels, kFrames);
            ASSERT_TRUE(impl.processBlock(MakeBlock(in.get(), out.get(), kFrames))) << test.name << Messages();
            for (int k = 0; k < kFrames; ++k)
            {
                ASSERT_EQ(out->GetStream(0).GetSamples()[k], test.first) << test.name << " block " << block;
                ASSERT_EQ(out->GetStream(1).GetSamples()[k], test.second) << test.name << " block " << block;
            }
        }
    }
}

// The block call runs on a context of its own, kept prepared between
// blocks: the queries and the output pass in between run on the engine's,
// and every block still runs with its own samples.
TEST_F(CASImplTest, CallsBetweenBlocksLeaveTheBlockCallBe)
{
    CASImpl impl(m_metadata);
    // The counter is a script global, raised by the block call and read by the other functions, so
    // it shows whether the two contexts work on the same script state.
    ASSERT_TRUE(impl.Load(WriteScript("array<double> outputParameters = {0};"
                                      "int blocks = 0;"
                                      "int getTailSize() { return blocks; }"
                                      "bool wantSilence() { return blocks % 2 == 0; }"
                                      "void computeOutputData() { outputParameters[0] = blocks; }"
                                      "void processBlock(BlockData& data) {"
                                      "  ++blocks;"
                                      "  for (uint c = 0; c < data.samples.length(); ++c)"
                                      "    for (uint i = 0; i < data.samplesToProcess; ++i)"
                                      "      data.samples[c][i] = data.samples[c][i] + blocks; }")
                              .c_str(),
                          m_log))
        << Messages();
    for (int block = 1; block <= 4; ++block)
    {
        // Quarters up to 16 are exact in a float, and so are the sums with the block number, which
        // is why the results can be compared for equality.
        auto in = MakeStreams(kChannels, kFrames, [](int c, int k) { return 0.25f * static_cast<float>(k + c); });
        auto out = MakeZeroStreams(kChannels, kFrames);
        ASSERT_TRUE(impl.processBlock(MakeBlock(in.get(), out.get(), kFrames))) << Messages();
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < kFrames; ++k)
                ASSERT_EQ(out->GetStream(c).GetSamples()[k], 0.25f * static_cast<float>(k + c) + block) << block;
        std::int32_t tail = 0;
        bool silence = false;
        double value = 0.0;
        // Made between two blocks, so that each later block starts after other calls have run.
        // After block 2 the tail is 2, silence is true because 2 is even, and the output parameter
        // is 2.
        ASSERT_TRUE(impl.getTailSize(tail) && impl.wantSilence(silence) && impl.computeOutputData());
        ASSERT_TRUE(impl.GetOutputParameter(0, value));
        EXPECT_EQ(tail, block);
        EXPECT_EQ(silence, block % 2 == 0);
        EXPECT_EQ(value, static_cast<double>(block));
    }
}

// A block call past its limit is stopped and fails, its outputs carrying the
// dry input, and the blocks after it run again. What the block runs through
// the engine (exec) runs on the block call's context, so a runaway there is
// stopped too.
TEST_F(CASImplTest, ARunawayBlockIsStoppedAndTheNextBlocksRun)
{
    CASImpl impl(m_metadata);
    ASSERT_TRUE(impl.Load(WriteScript("array<double> inputParameters(1);"
                                      "void processBlock(BlockData& data) {"
                                      "  if (inputParameters[0] == 1) while (true) {}"
                                      "  if (inputParameters[0] == 2) exec(\"while (true) {}\");"
                                      "  for (uint c = 0; c < data.samples.length(); ++c)"
                                      "    for (uint i = 0; i < data.samplesToProcess; ++i)"
                                      "      data.samples[c][i] = data.samples[c][i] * 2; }")
                              .c_str(),
                          m_log))
        << Messages();
    // Every runaway, in the block itself or through exec, is followed by a normal block, which has
    // to double its samples again: 0.25 becomes 0.5, while a stopped block keeps 0.25.
    for (const double mode : {0.0, 1.0, 0.0, 2.0, 0.0})
    {
        SetParameters({mode}, impl);
        auto in = MakeStreams(kChannels, kFrames, [](int, int) { return 0.25f; });
        auto out = MakeZeroStreams(kChannels, kFrames);
        EXPECT_EQ(impl.processBlock(MakeBlock(in.get(), out.get(), kFrames)), mode == 0.0) << mode << Messages();
        const float expected = mode == 0.0 ? 0.5f : 0.25f;
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < kFrames; ++k)
                ASSERT_EQ(out->GetStream(c).GetSamples()[k], expected) << mode;
    }
    const std::string messages = Messages();
    std::size_t stopped = 0;
    // Counts the matches by searching on from one character past the last one. Modes 1 and 2 each
    // leave one such message and the three normal blocks none, so the count is 2.
    for (std::size_t at = messages.find("Error: script call stopped after 500 ms"); at != std::string::npos;
         at = messages.find("Error: script call stopped after 500 ms", at + 1))
        ++stopped;
    EXPECT_EQ(stopped, 2u) << messages;
}

// Events leave as 3-byte events that still carry all four data bytes, both
// those the script builds and those it passes on.
TEST_F(CASImplTest, ScriptEventsKeepAllFourDataBytes)
{
    CASImpl impl(m_metadata);
    // The event the script builds is pushed before the one it passes on, which fixes the order of
    // the two expected rows.
    ASSERT_TRUE(impl.Load(WriteScript("void processBlock(BlockData& data) {"
                                      "  MidiEvent made;"
                                      "  made.byte0 = 0xF0; made.byte1 = 0x7E; made.byte2 = 0x7F; made.byte3 = 0x09;"
                                      "  made.timeStamp = 2;"
                                      "  data.outputMidiEvents.push(made);"
                                      "  for (uint i = 0; i < data.inputMidiEvents.length; ++i)"
                                      "    data.outputMidiEvents.push(data.inputMidiEvents[i]); }")
                              .c_str(),
                          m_log))
        << Messages();
    Orvex::Audio::MIDI::CBufferMIDITarget input(8);
    Orvex::Audio::MIDI::CMIDIEvent four(0xF0, 0x43, 0x10, 5.0, 4);
    // The constructor takes three data bytes, so the fourth is set through GetData. This event
    // enters with a size of 4 and has to leave with 3.
    four.GetData()[3] = 0x4C;
    input.ReceiveEvent(four);
    OrvexTest::Audio::CCollectingMIDITarget output;
    auto in = MakeStreams(kChannels, 8, [](int, int) { return 0.0f; });
    auto out = MakeZeroStreams(kChannels, 8);
    auto block = MakeBlock(in.get(), out.get(), 8);
    block.midiInput = &input.GetBlockEvents();
    block.midiOutput = &output;
    ASSERT_TRUE(impl.processBlock(block)) << Messages();
    ASSERT_EQ(output.events.size(), 2u);
    const std::vector<std::uint8_t> expected[] = {{0xF0, 0x7E, 0x7F, 0x09}, {0xF0, 0x43, 0x10, 0x4C}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const std::uint8_t* bytes = output.events[i].GetData();
        // Reads four bytes although GetSize reports 3, as the fourth stays in the event's storage;
        // going by the size would lose it.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), expected[i]) << i;
        EXPECT_EQ(output.events[i].GetSize(), 3) << i;
    }
    EXPECT_EQ(output.events[0].GetTimeStamp(), 2.0);
    EXPECT_EQ(output.events[1].GetTimeStamp(), 5.0);
}

} // namespace
