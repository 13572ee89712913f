/*
 * Loads small test modules through CNativeImpl and checks what it takes from them, what it hands
 * them, and how it behaves on failed loads and under several threads. The fixture's m_metadata is
 * the shared state: the implementation is built on it, Load writes names and declarations into it,
 * and later calls read parameter values, strings and the transport from it, so the tests set
 * channels, block size and log before LoadModule. Values then go in with UpdateInputs, and the
 * gain module's outputs are read after computeOutputData. CGateLog can stop a thread inside a
 * module to make calls overlap.
 */
#include "Filters/CNativeImpl.h"

#include "Filters/CFixedTransport.h"
#include "Filters/FilterTestFolders.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using PluginsFilters::CHalvaneFilter;
using CNativeImpl = CHalvaneFilter::CNativeImpl;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;

std::string ModulePath(const char* name)
{
    return std::string(HALVANE_TEST_MODULES_DIR "/") + name + ".x64";
}

using Halvane::Testing::CFixedTransport;

// A message log that several threads may write, and that can hold the first
// writer of one text inside the call until released: a module printing that
// text is then stopped inside its entry point.
class CGateLog : public Orvex::Core::IMessageLog
{
public:
    // Records the line before it may block, and gives up m_lock first, so other threads can still
    // log and Lines still answers while one writer is held.
    void LogMessage(int type, const char* text, unsigned) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lines.push_back(std::to_string(type) + " " + text);
        }
        // The text is tested first, so other messages do not use up the gate; exchange then
        // returns false to a single caller, and a later message with the same text passes straight
        // through.
        if (m_gateText == text && !m_gateUsed.exchange(true))
        {
            m_entered.Set();
            m_release.Wait();
        }
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    // Not locked: call it before another thread can log, since LogMessage reads m_gateText without
    // m_lock.
    void HoldOn(std::string text) { m_gateText = std::move(text); }
    void WaitUntilHeld() { m_entered.Wait(); }
    void Release() { m_release.Set(); }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::string m_gateText;
    std::atomic<bool> m_gateUsed{false};
    HalvaneTests::CSignal m_entered;
    HalvaneTests::CSignal m_release;
};

class CNativeImplTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    CNativeImplTest() { SetChannels(2); }

    // Call it again before LoadModule for another channel count. Four input and five output
    // declarations are more than the gain module fills (one and four), so entries past its arrays
    // keep their default names and can be checked.
    void SetChannels(std::uint32_t channels)
    {
        m_metadata.audioInputsCount = channels;
        m_metadata.audioOutputsCount = channels;
        m_metadata.maxBlockSize = kFrames;
        m_metadata.blockBufferLength = kFrames;
        m_metadata.sampleRate = 48000.0;
        m_metadata.inputDeclarations.resize(4);
        m_metadata.outputDeclarations.resize(5);
        m_metadata.inputStringNames.resize(CHalvaneFilter::kInputStringsCount);
        m_metadata.inputStringPersistency.assign(CHalvaneFilter::kInputStringsCount + 1, true);
        m_metadata.outputStringNames.resize(CHalvaneFilter::kOutputStringsCount);
        m_metadata.name.Assign("default name");
        m_metadata.description.Assign("x.x64");
        m_metadata.scriptFilePath.Assign("/scripts/x.x64");
    }

    // The object is returned whatever Load answers. It works on m_metadata itself, not on a copy:
    // tests set values there after the load and the next UpdateInputs picks them up.
    std::unique_ptr<CNativeImpl> LoadModule(const char* name, bool expected = true)
    {
        auto impl = std::make_unique<CNativeImpl>(m_metadata);
        EXPECT_EQ(impl->Load(ModulePath(name).c_str(), m_log), expected) << name << Messages();
        return impl;
    }

    std::string Messages() const
    {
        std::string all;
        for (int i = 0; i < m_log.GetMessageCount(); ++i)
            all += std::to_string(m_log.GetMessageType(i)) + " " + m_log.GetMessageText(i) + "\n";
        return all;
    }

    // The private copies in the temporary folder.
    int CopiesInTemp() const
    {
        int count = 0;
        // rfind with position 0 is a starts-with test: names that begin with Hlv count, and one
        // with Hlv further in does not.
        for (const auto& entry : std::filesystem::directory_iterator(Temp().Path() / "tmp"))
            count += entry.path().filename().string().rfind("Hlv", 0) == 0 ? 1 : 0;
        return count;
    }

    static double Output(const CNativeImpl& impl, int index)
    {
        // NaN equals nothing, so a failed read also fails the caller's comparison instead of
        // passing on a leftover number.
        double value = std::numeric_limits<double>::quiet_NaN();
        EXPECT_TRUE(impl.GetOutputParameter(index, value)) << index;
        return value;
    }

    // m_metadata gets a bare pointer, so the values are kept in m_values; the vector passed in is
    // gone after the call. Use it while no other thread is in UpdateInputs.
    void SetParameters(std::vector<double> values)
    {
        m_values = std::move(values);
        m_metadata.inputParamValues = m_values.data();
    }

    // One frame through processSample from constant inputs.
    static std::vector<float> RunFrame(CNativeImpl& impl, const std::vector<float>& inputs, int outputsCount)
    {
        std::vector<const float*> in;
        // The loop variable must be a reference: the pointers have to lead to the elements of
        // inputs, one float per channel.
        for (const float& sample : inputs)
            in.push_back(&sample);
        // -7 marks an output that nothing wrote. The vector gets its full size here because
        // growing it later would break the pointers taken below.
        std::vector<float> out(static_cast<std::size_t>(outputsCount), -7.0f);
        std::vector<float*> outPointers;
        for (float& sample : out)
            outPointers.push_back(&sample);
        // Inputs and outputs share one array of ones, so it is as long as the larger side: four
        // inputs and five outputs need five entries. The positions start at 0, the single sample
        // of each channel.
        const std::vector<std::int32_t> strides(std::max(in.size(), out.size()), 1);
        std::vector<std::int32_t> inPositions(in.size()), outPositions(out.size());
        const CHalvaneFilter::SampleFrameChannels frame{in.data(),          static_cast<std::int32_t>(in.size()),
                                                        strides.data(),     inPositions.data(),
                                                        outPointers.data(), outputsCount,
                                                        strides.data(),     outPositions.data()};
        EXPECT_TRUE(impl.ClearIOSample());
        EXPECT_TRUE(impl.processSample(frame));
        return out;
    }

    static constexpr int kFrames = 64;
    CHalvaneFilter::ScriptMetadata m_metadata;
    Orvex::CoreUtilities::CMemMessageLog m_log;
    std::vector<double> m_values;
};

TEST(NativeModulePath, BuildLoadsTheX64FileForEveryModuleExtension)
{
    struct Case
    {
        const char* path;
        bool native;
        const char* file;
    };
    // The extension is matched in lower case and just at the end of the file name: my.gain.bin
    // becomes my.gain.x64, while gain.BIN, gain.bin.cxx and a dot in a folder name leave the path
    // as it was.
    const Case cases[] = {
        {"/s/sub/gain.bin", true, "/s/sub/gain.x64"},
        {"/s/gain.x86", true, "/s/gain.x64"},
        {"/s/gain.x64", true, "/s/gain.x64"},
        {"/s/my.gain.bin", true, "/s/my.gain.x64"},
        {"/s/gain.cxx", false, "/s/gain.cxx"},
        {"/s/gain.BIN", false, "/s/gain.BIN"},
        {"/s/dir.x64/gain", false, "/s/dir.x64/gain"},
        {"/s/gain.bin.cxx", false, "/s/gain.bin.cxx"},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PluginsFilters::IsNativeModulePath(c.path), c.native) << c.path;
        EXPECT_STREQ(PluginsFilters::GetNativeModuleFilePath(c.path).GetString(), c.file) << c.path;
    }
    EXPECT_FALSE(PluginsFilters::IsNativeModulePath(nullptr));
    std::unique_ptr<CHalvaneFilter::IDSPScriptImpl> impl(
        PluginsFilters::CreateNativeImpl(*std::make_unique<CHalvaneFilter::ScriptMetadata>()));
    ASSERT_NE(impl, nullptr);
    EXPECT_FALSE(impl->IsScriptEngineCode());
}

TEST_F(CNativeImplTest, ModuleWithoutExportsLoadsAndLeavesBlocksToTheFilter)
{
    auto impl = LoadModule("empty");
    for (const bool has :
         {impl->HasProcessBlock(), impl->HasProcessSample(), impl->HasComputeOutputData(),
          impl->HasUpdateInputParametersForBlock(), impl->HasReset(), impl->HasGetTailSize(), impl->HasGetLatency(),
          impl->HasWantSilence(), impl->HasOutputParameters(), impl->HasOutputStrings()})
        EXPECT_FALSE(has);
    EXPECT_EQ(impl->GetInputParametersCount() + impl->GetInputStringsCount() + impl->GetOutputParametersCount() +
                  impl->GetOutputStringsCount(),
              0);
    // The two texts are treated differently when a module gives none: the name set by the fixture
    // stays, the description is emptied.
    EXPECT_STREQ(m_metadata.name.GetString(), "default name");
    EXPECT_STREQ(m_metadata.description.GetString(), "");
    EXPECT_STREQ(m_metadata.inputDeclarations[0].name.GetString(), "C 0");
    EXPECT_STREQ(m_metadata.inputDeclarations[0].unit.GetString(), "%");

    // Every call succeeds and a block's outputs stay as the filter left them.
    auto in = MakeStreams(2, kFrames, [](int, int k) { return k * 0.01f; });
    auto out = MakeStreams(2, kFrames, [](int, int) { return 0.25f; });
    EXPECT_TRUE(impl->processBlock(MakeBlock(in.get(), out.get(), kFrames)));
    // processSample reports success without a module function and leaves the -7 marks, so a true
    // result does not mean that audio was made.
    EXPECT_EQ(RunFrame(*impl, {0.5f, 0.5f}, 2), (std::vector<float>{-7.0f, -7.0f}));
    EXPECT_EQ(out->GetStream(1).GetSamples()[5], 0.25f);
    // Unlikely starting values, so an implementation that writes 0 or false for a missing function
    // is caught.
    std::int32_t tail = -5, latency = -6;
    bool silence = true;
    EXPECT_TRUE(impl->reset() && impl->UpdateInputs() && impl->computeOutputData() && impl->getTailSize(tail) &&
                impl->getLatency(latency) && impl->wantSilence(silence));
    EXPECT_EQ(tail, -5);
    EXPECT_EQ(latency, -6);
    EXPECT_TRUE(silence);
    double value = 3.0;
    // Unlike the calls above, reading an output that does not exist returns false, and the
    // caller's variable keeps its value.
    EXPECT_FALSE(impl->GetOutputParameter(0, value));
    EXPECT_EQ(value, 3.0);
}

TEST_F(CNativeImplTest, ReadsTheModuleDeclarationsAndWritesTheHostValuesFirst)
{
    auto impl = LoadModule("gain");
    EXPECT_TRUE(impl->HasProcessSample());
    EXPECT_FALSE(impl->HasProcessBlock());
    EXPECT_TRUE(impl->HasUpdateInputParametersForBlock() && impl->HasComputeOutputData());
    EXPECT_STREQ(m_metadata.name.GetString(), "Native Gain");
    EXPECT_STREQ(m_metadata.description.GetString(), "Scales every channel");
    EXPECT_STREQ(m_metadata.author.GetString(), "");
    EXPECT_EQ(impl->GetInputParametersCount(), 1);
    EXPECT_EQ(impl->GetInputStringsCount(), 2);
    EXPECT_EQ(impl->GetOutputParametersCount(), 4);
    EXPECT_EQ(impl->GetOutputStringsCount(), 1);

    const CHalvaneFilter::ParamDeclaration& gain = m_metadata.inputDeclarations[0];
    EXPECT_STREQ(gain.name.GetString(), "Gain");
    EXPECT_TRUE(gain.hasRange);
    EXPECT_EQ(gain.min, 0.0);
    EXPECT_EQ(gain.max, 4.0);
    EXPECT_EQ(gain.defaultValue, 1.0);
    EXPECT_STREQ(gain.unit.GetString(), "x");
    EXPECT_STREQ(gain.format.GetString(), ".2");
    const CHalvaneFilter::ParamDeclaration& undeclared = m_metadata.inputDeclarations[1];
    EXPECT_STREQ(undeclared.name.GetString(), "C 1");
    EXPECT_FALSE(undeclared.hasRange);
    EXPECT_STREQ(undeclared.unit.GetString(), "%");

    // Output names: given, a null text (empty), beyond the array.
    const char* outputNames[] = {"Initialized", "Gain Seen", "Tempo", "", "V 4"};
    for (int j = 0; j < 5; ++j)
        EXPECT_STREQ(m_metadata.outputDeclarations[static_cast<std::size_t>(j)].name.GetString(), outputNames[j]);
    EXPECT_STREQ(m_metadata.inputStringNames[0].GetString(), "Label");
    EXPECT_STREQ(m_metadata.inputStringNames[1].GetString(), "");
    EXPECT_STREQ(m_metadata.inputStringNames[2].GetString(), "S 2");
    EXPECT_STREQ(m_metadata.outputStringNames[0].GetString(), "S 0");
    // Entry 0 is the script file; the module declares strings 1 and 2.
    EXPECT_TRUE(m_metadata.inputStringPersistency[1]);
    EXPECT_FALSE(m_metadata.inputStringPersistency[2]);
    EXPECT_TRUE(m_metadata.inputStringPersistency[3]);

    // initialize saw the sample rate, the channel count and the file path.
    EXPECT_EQ(Output(*impl, 3), 48000.0 + 2 * 1000000.0 + 0.5);
    std::int32_t length = 99;
    // The 99 has to be overwritten: string 0 exists and its maximum length is reported as 0.
    EXPECT_TRUE(impl->GetOutputStringMaxLength(0, length));
    EXPECT_EQ(length, 0);
    // Beyond the module's arrays nothing is read.
    double value = 5.0;
    const char* text = "kept";
    // The module has four output parameters and one output string, so 4 and 1 are the first
    // indexes out of range; -1 covers the lower end.
    EXPECT_FALSE(impl->GetOutputParameter(4, value));
    EXPECT_FALSE(impl->GetOutputString(1, text));
    EXPECT_FALSE(impl->GetOutputStringMaxLength(-1, length));
    EXPECT_EQ(value, 5.0);
    EXPECT_STREQ(text, "kept");

    std::int32_t tail = 0, latency = 0;
    bool silence = true;
    EXPECT_TRUE(impl->getTailSize(tail) && impl->getLatency(latency) && impl->wantSilence(silence));
    EXPECT_EQ(tail, 1234);
    EXPECT_EQ(latency, 17);
    EXPECT_FALSE(silence);
}

TEST_F(CNativeImplTest, ScriptParametersSizeTheDeclarationsByTheModuleArrays)
{
    // Set before the load, because Load then resizes the lists: the fixture's four inputs and five
    // outputs shrink to the module's one and four.
    m_metadata.useScriptParameters = true;
    m_metadata.reservedParamsCount = 0;
    auto impl = LoadModule("gain");
    EXPECT_EQ(m_metadata.inputDeclarations.size(), 1u);
    EXPECT_EQ(m_metadata.outputDeclarations.size(), 4u);
}

TEST_F(CNativeImplTest, InputUpdateHandsStringsParametersAndTransportToTheModule)
{
    auto impl = LoadModule("gain");
    // Two values for a module with one parameter: 2.5 becomes the gain and 9.0 lies past its
    // array.
    SetParameters({2.5, 9.0});
    m_metadata.inputStringValues[0] = "first text";
    m_metadata.inputStringValues[1] = nullptr;
    CFixedTransport transport;
    m_metadata.transport.Update(&transport);
    ASSERT_TRUE(impl->UpdateInputs() && impl->computeOutputData());
    // One module parameter of the four declarations.
    EXPECT_EQ(m_metadata.scriptInputParamsCount, 1);
    EXPECT_EQ(Output(*impl, 0), 1.0);
    EXPECT_EQ(Output(*impl, 1), 2.5);
    EXPECT_EQ(Output(*impl, 2), 98.5);
    const char* echo = nullptr;
    ASSERT_TRUE(impl->GetOutputString(0, echo));
    // The module joins its two strings with a bar; the null second string adds nothing after it.
    EXPECT_STREQ(echo, "first text|");

    // A string longer than the room reserved still arrives whole; without a
    // transport the module gets null.
    const std::string longText(560, 'a');
    m_metadata.inputStringValues[0] = longText.c_str();
    m_metadata.transport.Update(nullptr);
    ASSERT_TRUE(impl->UpdateInputs() && impl->computeOutputData());
    ASSERT_TRUE(impl->GetOutputString(0, echo));
    EXPECT_EQ(std::string(echo), longText + "|");
    EXPECT_EQ(Output(*impl, 2), -1.0);

    // The gain is still 2.5 from the first update: 0.5 * 2.5 = 1.25 and -0.25 * 2.5 = -0.625, both
    // exact in float.
    EXPECT_EQ(RunFrame(*impl, {0.5f, -0.25f}, 2), (std::vector<float>{1.25f, -0.625f}));
}

TEST_F(CNativeImplTest, TwoLoadsOfOneModuleKeepSeparateGlobals)
{
    // Copied before the first load, so the second object starts from the fixture's values and not
    // from what the first load wrote.
    CHalvaneFilter::ScriptMetadata otherMetadata = m_metadata;
    auto first = LoadModule("gain");
    CNativeImpl second(otherMetadata);
    ASSERT_TRUE(second.Load(ModulePath("gain").c_str(), m_log)) << Messages();
    // One private copy per load. The system's loader returns the image already in memory when the
    // same file is opened twice, so a file of its own is what gives each load its own globals.
    EXPECT_EQ(CopiesInTemp(), 2);

    SetParameters({0.5});
    std::vector<double> otherValues{3.0};
    otherMetadata.inputParamValues = otherValues.data();
    ASSERT_TRUE(first->UpdateInputs() && second.UpdateInputs());
    ASSERT_TRUE(first->computeOutputData() && second.computeOutputData());
    // Each image ran its own initialize once and keeps its own gain.
    EXPECT_EQ(Output(*first, 0), 1.0);
    EXPECT_EQ(Output(second, 0), 1.0);
    EXPECT_EQ(RunFrame(*first, {1.0f, 1.0f}, 2), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(RunFrame(second, {1.0f, 1.0f}, 2), (std::vector<float>{3.0f, 3.0f}));
}

TEST_F(CNativeImplTest, UnloadDeletesThePrivateCopyAndLeavesTheModuleFile)
{
    // The module is copied to a file of its own, so the original can go
    // while it runs.
    const std::string original = Temp() / "mine.x64";
    std::filesystem::copy_file(ModulePath("gain"), original);
    {
        // The inner block ends the object's life, and with it the private copy, before the last
        // count.
        auto impl = std::make_unique<CNativeImpl>(m_metadata);
        ASSERT_TRUE(impl->Load(original.c_str(), m_log)) << Messages();
        EXPECT_EQ(CopiesInTemp(), 1);
        std::filesystem::remove(original);
        // No UpdateInputs was made, so the gain is still the module's starting value of 1.
        EXPECT_EQ(RunFrame(*impl, {1.0f, 1.0f}, 2), (std::vector<float>{1.0f, 1.0f}));
    }
    EXPECT_EQ(CopiesInTemp(), 0);
}

TEST_F(CNativeImplTest, FailedLoadsReportAndLeaveNoCopyBehind)
{
    const std::string broken = Temp() / "broken.x64";
    std::ofstream(broken) << "not a shared object\n";
    struct Case
    {
        std::string path;
        // The messages expected, in order; an empty entry stands for the loader's text, whose
        // wording is not fixed and which is checked for its parts.
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        // No file to copy: nothing logged here (the filter logs its own line).
        {Temp() / "missing.x64", {}},
        {broken, {"Error: Failed to load module:", ""}},
        {ModulePath("init-false"), {"'initialize' function returned false"}},
    };
    for (const Case& c : cases)
    {
        m_log.Clear();
        {
            // Ends before the copies are counted, so the count covers what a failed load and the
            // destructor leave together.
            CNativeImpl impl(m_metadata);
            EXPECT_FALSE(impl.Load(c.path.c_str(), m_log)) << c.path;
            ASSERT_EQ(m_log.GetMessageCount(), static_cast<int>(c.errors.size())) << c.path << Messages();
            for (int i = 0; i < m_log.GetMessageCount(); ++i)
            {
                EXPECT_EQ(m_log.GetMessageType(i), 0);
                const std::string text = m_log.GetMessageText(i);
                if (!c.errors[static_cast<std::size_t>(i)].empty())
                    EXPECT_EQ(text, c.errors[static_cast<std::size_t>(i)]);
                else
                {
                    // The loader's own words about the copy, on one line.
                    EXPECT_NE(text.find("/tmp/Hlv"), std::string::npos) << text;
                    EXPECT_EQ(text.find('\n'), std::string::npos);
                }
            }
            // A module that refused to start is never run.
            EXPECT_FALSE(impl.HasProcessSample());
            EXPECT_EQ(RunFrame(impl, {1.0f}, 1), std::vector<float>{-7.0f});
        }
        EXPECT_EQ(CopiesInTemp(), 0) << c.path;
    }
}

TEST_F(CNativeImplTest, SampleOutputsKeepNaNAndInfinityAndFlushDenormals)
{
    // Has to come before the load, where the module is told the channel count. RunFrame then asks
    // for one output more, and that one is written as 0 rather than left at -7.
    SetChannels(4);
    auto impl = LoadModule("nan");
    // A fifth output has no place in the module's frame: silence.
    const std::vector<float> out = RunFrame(*impl, {1.0f, 1.0f, 1.0f, 1.0f}, 5);
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_EQ(out[1], -std::numeric_limits<float>::infinity());
    // The module's third output is a denormal, which comes out as plain 0, while the 0.5 after it
    // passes unchanged.
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 0.5f);
    EXPECT_EQ(out[4], 0.0f);
}

TEST_F(CNativeImplTest, BlockModuleGetsAudioMIDIParametersAndTransport)
{
    auto impl = LoadModule("midi");
    ASSERT_TRUE(impl->HasProcessBlock());
    auto in = MakeStreams(2, kFrames, [](int c, int k) { return (c + 1) * 0.001f * k; });
    auto out = MakeZeroStreams(2, kFrames);
    Orvex::Audio::MIDI::CBufferMIDITarget input(8);
    input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 69, 100, 3.0));
    input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x80, 69, 0, 9.0));
    OrvexTest::Audio::CCollectingMIDITarget output;
    auto block = MakeBlock(in.get(), out.get(), kFrames);
    block.midiInput = &input.GetBlockEvents();
    block.midiOutput = &output;

    // The second round finds what the first left behind: five events again, not ten, show that the
    // module's queue was emptied between blocks.
    for (int round = 0; round < 2; ++round)
    {
        output.events.clear();
        ASSERT_TRUE(impl->processBlock(block));
        ASSERT_EQ(output.events.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            const auto& event = output.events[static_cast<std::size_t>(i)];
            ASSERT_EQ(event.GetSize(), 3);
            EXPECT_EQ(event.GetData()[1], 60 + i);
            EXPECT_EQ(event.GetData()[2], 100 + i);
            EXPECT_EQ(event.GetData()[3], 10 + i) << "the fourth data byte goes out too";
            EXPECT_EQ(event.GetTimeStamp(), i);
        }
        // Every block starts with an empty output queue.
        EXPECT_EQ(Output(*impl, 0), 0.0);
        // Read straight after processBlock: this module sets its outputs inside the block, so no
        // computeOutputData is needed. The 2 matches the note-on and note-off put in above.
        EXPECT_EQ(Output(*impl, 1), 2.0);
    }
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kFrames; ++k)
            ASSERT_FLOAT_EQ(out->GetStream(c).GetSamples()[k], 2 * in->GetStream(c).GetSamples()[k]);

    // Without value sets both ends are the module's current value; with them
    // the filter's start and end values.
    EXPECT_EQ(Output(*impl, 2), 0.25);
    EXPECT_EQ(Output(*impl, 3), 0.25);
    EXPECT_EQ(Output(*impl, 4), 0.0);
    // Start and end differ from each other and from the module's own 0.25, so a swapped or ignored
    // set shows.
    const double begin[] = {0.125}, end[] = {0.75};
    m_metadata.blockBeginParamValues = begin;
    m_metadata.blockEndParamValues = end;
    CFixedTransport transport;
    block.transport = &transport;
    ASSERT_TRUE(impl->processBlock(block));
    EXPECT_EQ(Output(*impl, 2), 0.125);
    EXPECT_EQ(Output(*impl, 3), 0.75);
    EXPECT_EQ(Output(*impl, 4), 1.0);
    const double fields[] = {98.5, 7, 8, 101, 123456789012.0, 16.25, 2.5, 14.0, 4.0, 8.0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Output(*impl, 5 + i), fields[i]) << i;
}

TEST_F(CNativeImplTest, HostPrintGoesToTheRealTimeLogElseToTheLoadLog)
{
    for (const bool realTime : {true, false})
    {
        Orvex::CoreUtilities::CMemMessageLog realTimeLog;
        // Set before the load and left alone until impl is gone, because the module still prints
        // at shutdown and realTimeLog ends with this round.
        m_metadata.realTimeLog = realTime ? &realTimeLog : nullptr;
        m_log.Clear();
        auto impl = LoadModule("print");
        auto in = MakeZeroStreams(2, kFrames);
        auto out = MakeZeroStreams(2, kFrames);
        ASSERT_TRUE(impl->processBlock(MakeBlock(in.get(), out.get(), kFrames)));
        const Orvex::CoreUtilities::CMemMessageLog& printed = realTime ? realTimeLog : m_log;
        ASSERT_EQ(printed.GetMessageCount(), 2) << realTime;
        EXPECT_EQ(printed.GetMessageType(0), 2);
        EXPECT_STREQ(printed.GetMessageText(0), "enter");
        EXPECT_STREQ(printed.GetMessageText(1), "leave");
        // Nothing else reached the load log.
        EXPECT_EQ(m_log.GetMessageCount(), realTime ? 0 : 2) << Messages();
        impl.reset();
        EXPECT_STREQ(printed.GetMessageText(printed.GetMessageCount() - 1), "shutdown");
    }
    m_metadata.realTimeLog = nullptr;
}

// The printing module with its block held inside by the log until released.
class CNativeImplHeldTest : public CNativeImplTest
{
protected:
    // Each step depends on the one before: the log is in place before the load, the gate text
    // before the thread that will read it, and the wait comes last, so a test body starts with the
    // thread already inside processBlock.
    CNativeImplHeldTest()
    {
        m_metadata.realTimeLog = &m_gate;
        m_impl = LoadModule("print");
        m_gate.HoldOn("enter");
        m_audio = std::thread([this] { m_impl->processBlock(m_block); });
        m_gate.WaitUntilHeld();
    }
    ~CNativeImplHeldTest() override
    {
        // Release comes first, or join would wait without end if a test stopped early. A test that
        // joined the thread itself leaves it not joinable.
        m_gate.Release();
        if (m_audio.joinable())
            m_audio.join();
        m_metadata.realTimeLog = nullptr;
    }

    HalvaneTests::CWatchdog m_watchdog;
    CGateLog m_gate;
    std::unique_ptr<CNativeImpl> m_impl;
    std::unique_ptr<Orvex::Audio::CAudioData> m_in = MakeZeroStreams(2, kFrames);
    std::unique_ptr<Orvex::Audio::CAudioData> m_out = MakeZeroStreams(2, kFrames);
    // Built from m_in and m_out, so it is declared after them; members are initialised in the
    // order of declaration, before the constructor starts the thread that reads it.
    const Orvex::Audio::DSP::FilterProcessData m_block = MakeBlock(m_in.get(), m_out.get(), kFrames);
    std::thread m_audio;
};

// While one thread is inside the module, calls from other threads neither
// wait nor enter, and the module is unloaded only after the thread inside
// has left.
TEST_F(CNativeImplHeldTest, CallsNeverOverlapAndUnloadWaitsForTheThreadInside)
{
    // The module is occupied, so these three return true though nothing ran: the update and the
    // reset are remembered, the block is dropped.
    EXPECT_TRUE(m_impl->updateInputParameters());
    EXPECT_TRUE(m_impl->reset());
    EXPECT_TRUE(m_impl->processBlock(m_block));
    // Unloading waits for the held block, so it runs on a thread of its own; made here before
    // Release, it would block the test for good. The lines expected below hold whether it starts
    // before or after the release.
    std::thread unload([&] { m_impl.reset(); });
    m_gate.Release();
    m_audio.join();
    unload.join();
    // The held block left before shutdown, the skipped block never ran, and
    // the updates left for a later call went with the module.
    const std::vector<std::string> expected{"2 enter", "2 leave", "2 shutdown"};
    EXPECT_EQ(m_gate.Lines(), expected);
}

TEST_F(CNativeImplHeldTest, PendingUpdatesAreMadeByTheNextCallThatEnters)
{
    EXPECT_TRUE(m_impl->reset());
    EXPECT_TRUE(m_impl->UpdateInputs());
    m_gate.Release();
    // The join makes sure that the module is free; a block sent while the thread was still inside
    // would be skipped.
    m_audio.join();
    ASSERT_TRUE(m_impl->processBlock(m_block));
    m_impl.reset();
    // Update comes before reset although the test called them the other way round, and both run
    // before the new block's own enter.
    const std::vector<std::string> expected{"2 enter", "2 leave", "2 update",  "2 reset",
                                            "2 enter", "2 leave", "2 shutdown"};
    EXPECT_EQ(m_gate.Lines(), expected);
}

// Steady blocks of a per-sample and a block module, with MIDI and a
// transport, touch no heap on any thread.
TEST_F(CNativeImplTest, SteadyBlocksDoNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    for (const int frames : {64, 512})
    {
        m_metadata.maxBlockSize = frames;
        m_metadata.blockBufferLength = frames;
        for (const char* name : {"gain", "midi"})
        {
            auto impl = LoadModule(name);
            SetParameters({0.5});
            auto in = MakeStreams(2, frames, [](int, int k) { return k * 0.001f; });
            auto out = MakeZeroStreams(2, frames);
            Orvex::Audio::MIDI::CBufferMIDITarget midi(4);
            midi.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 69, 100, 1.0));
            OrvexTest::Audio::CCollectingMIDITarget output;
            // The midi module sends five events per block; room for 16 keeps the collector itself
            // from allocating.
            output.events.reserve(16);
            CFixedTransport transport;
            auto block = MakeBlock(in.get(), out.get(), frames);
            block.midiInput = &midi.GetBlockEvents();
            block.midiOutput = &output;
            block.transport = &transport;
            m_metadata.transport.Update(&transport);

            const float* inputs[2] = {in->GetStream(0).GetSamples(), in->GetStream(1).GetSamples()};
            float* outputs[2] = {out->GetStream(0).GetWriteSamples(), out->GetStream(1).GetWriteSamples()};
            const std::int32_t strides[2] = {1, 1};
            // Runs one block by whichever route the module offers. ok stands last in the &&
            // chains, so an earlier failure does not skip a call and change the work being
            // counted.
            const auto run = [&] {
                output.events.clear();
                bool ok = impl->UpdateInputs() && impl->updateInputParametersForBlock();
                if (impl->HasProcessBlock())
                    return impl->processBlock(block) && ok;
                std::int32_t inPositions[2] = {}, outPositions[2] = {};
                const CHalvaneFilter::SampleFrameChannels frame{inputs,  2, strides, inPositions,
                                                                outputs, 2, strides, outPositions};
                ok = impl->ClampInputParametersCount() && impl->ClearIOSample() && ok;
                for (int k = 0; k < frames; ++k)
                {
                    ok = impl->processSample(frame) && impl->updateInputParameters() && ok;
                    // frame points at these arrays, so moving each position on by its stride of 1
                    // is enough for the next sample.
                    ++inPositions[0], ++inPositions[1], ++outPositions[0], ++outPositions[1];
                }
                return ok;
            };
            // One block before counting, so allocations made on first use are not charged to the
            // steady run.
            ASSERT_TRUE(run());
            OrvexTest::CScopedAllocationCounter counter;
            bool ok = true;
            for (int i = 0; i < 1000; ++i)
                ok = run() && impl->computeOutputData() && ok;
            // Stopped before the checks, as a failing one builds its message on the heap.
            counter.Stop();
            EXPECT_TRUE(ok);
            EXPECT_EQ(counter.Count(), 0) << name << " " << frames;
        }
    }
}

// Made and destroyed many times with the module loaded: the sanitizer's leak
// check and the temporary folder show what stays behind.
TEST_F(CNativeImplTest, HundredLoadsLeaveNothingBehind)
{
    for (int i = 0; i < 100; ++i)
    {
        auto impl = LoadModule(i % 2 == 0 ? "gain" : "midi");
        ASSERT_TRUE(impl->UpdateInputs());
    }
    EXPECT_EQ(CopiesInTemp(), 0);
}

// Properties, blocks and output passes from three threads over one module,
// for the thread sanitizer: every call either enters alone or carries on.
TEST_F(CNativeImplTest, PropertiesBlocksAndOutputsFromThreeThreads)
{
    HalvaneTests::CWatchdog watchdog;
    for (const char* name : {"gain", "midi"})
    {
        auto impl = LoadModule(name);
        // Metadata is set while the test is still the only thread on this module, because the
        // properties thread reads it in UpdateInputs.
        SetParameters({0.5});
        m_metadata.inputStringValues[0] = "text";
        std::atomic<bool> done{false};
        std::thread properties([&] {
            while (!done.load())
                impl->UpdateInputs();
        });
        std::thread outputs([&] {
            while (!done.load())
            {
                impl->computeOutputData();
                double value = 0.0;
                const char* text = nullptr;
                impl->GetOutputParameter(0, value);
                impl->GetOutputString(0, text);
            }
        });
        auto in = MakeStreams(2, kFrames, [](int, int k) { return k * 0.001f; });
        auto out = MakeZeroStreams(2, kFrames);
        const auto block = MakeBlock(in.get(), out.get(), kFrames);
        // Audio is not compared: which block enters depends on timing, and a skipped call still
        // returns true, as RunFrame requires.
        for (int i = 0; i < 300; ++i)
        {
            if (impl->HasProcessBlock())
                impl->processBlock(block);
            else
                RunFrame(*impl, {0.5f, 0.5f}, 2);
        }
        // Without it the two loops never end; both joins come before impl is destroyed at the end
        // of the round.
        done.store(true);
        properties.join();
        outputs.join();
    }
}

} // namespace
