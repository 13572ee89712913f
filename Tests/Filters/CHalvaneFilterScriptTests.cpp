/*
 * Runs small scripts and native modules through the scripting filter and compares samples, MIDI
 * events, output values, status and log text with what they should give. The fixture writes the
 * scripts into a temporary factory folder; Make prepares a filter for a layout, Loaded also loads
 * a script, and Run sends one block of known input through it. Property applications start loads,
 * and a further application returns only behind a load that did not wait, which is why many tests
 * apply twice. Values a script leaves for the host are read after ComputeOutputData and
 * UpdateOutputData. A few subclasses hold a load back, count loads or fix the filter to one
 * script.
 */
#include "Filters/CASImpl.h"
#include "Filters/CHalvaneFilter.h"
#include "Filters/CHalvaneStandalone.h"
#include "Filters/FakeTransport.h"
#include "Filters/ScriptedFilterTest.h"
#include "Orvex/Audio/DSP/CFilterPropertiesVariations.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IConstStringInfo.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace CHalvaneFilterScriptTests
{

using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;
using PluginsFilters::CHalvaneFilter;
namespace DSP = Orvex::Audio::DSP;
namespace fs = std::filesystem;

// The filter's own parameters come first, so script parameter i is set at kReserved + i. Parameter
// 1, below that limit, switches the meters.
constexpr int kReserved = CHalvaneFilter::kReservedParamsCount;

// A stream marked silent reads as zeros whatever its buffer holds.
std::vector<float> Samples(const DSP::IAudioStream& stream, int n)
{
    if (stream.IsSilent())
        return std::vector<float>(static_cast<std::size_t>(n), 0.0f);
    return OrvexTest::Audio::SamplesOf(stream, n);
}

// Adds to its base the steps most tests share. None of the helpers asserts that a load succeeded,
// since failing scripts go through them as well: a test that needs a running script checks
// IsScriptOk itself.
class CHalvaneFilterScriptTest : public Halvane::Testing::ScriptedFilterTest
{
protected:
    // The layout given here goes to Prepare only. The two constructor arguments stay 2 and 2
    // whatever the layout, so a test that needs other values builds its filter itself.
    std::unique_ptr<CHalvaneFilter> Make(int inputs = 2, int outputs = 2, int block = 64)
    {
        auto filter = std::make_unique<CHalvaneFilter>(ScriptSetup(), 2, 2);
        Prepare(*filter, inputs, outputs, block);
        return filter;
    }

    // The macro in front stands for the factory folder, so `script` is a bare file name. A name
    // without a file is allowed and gives a filter whose load failed.
    std::unique_ptr<CHalvaneFilter> Loaded(const std::string& script, int inputs = 2, int outputs = 2, int block = 64)
    {
        auto filter = Make(inputs, outputs, block);
        Load(*filter, "%FACTORY_SCRIPTS_PATH%/" + script);
        return filter;
    }

    // One block of `n` frames of input value(channel, frame) through the filter.
    static std::unique_ptr<Orvex::Audio::CAudioData> Run(CHalvaneFilter& filter, int inputs, int outputs, int n,
                                                         DSP::FilterProcessData* extra = nullptr)
    {
        // Channel c holds 0.25 * (c + 1) plus 0.001 per frame, so frame 5 of channel 1 is 0.505.
        // Within one block of fewer than 250 frames no two channels share a value, and a swapped
        // channel or a shifted frame shows in the result.
        auto in = MakeStreams(inputs, n, [](int c, int k) { return 0.25 * (c + 1) + 0.001 * k; });
        auto out = MakeZeroStreams(outputs, n);
        // Copies what the caller prepared, such as MIDI, and then replaces streams and sample
        // count. The copy still points to the caller's objects, which have to live until Run
        // returns.
        DSP::FilterProcessData block = extra != nullptr ? *extra : DSP::FilterProcessData();
        block.inputs = &in->GetStreams();
        block.outputs = &out->GetStreams();
        block.samplesCount = n;
        filter.Process(block);
        // Only the outputs go back to the caller; the input streams end here, so nothing may keep
        // a pointer to them after the block.
        return out;
    }

    // The same formula as Run's input, rounded to float as the streams hold it. Tests compare
    // against it exactly, so the two have to change together.
    static float In(int channel, int frame) { return static_cast<float>(0.25 * (channel + 1) + 0.001 * frame); }

    // Needs at least three names: it loads the first and then goes round the first three by index.
    void RunThreeThreads(const std::vector<std::string>& scripts);
    // The gain script's meters over blocks, switched off and on, for a
    // loaded stereo filter with `meterChannels` meter channels each way.
    void ExpectMetersFollowTheBlocks(CHalvaneFilter& filter, int meterChannels);
};

// ---------------------------------------------------------------------------
// Loading

TEST_F(CHalvaneFilterScriptTest, LoadResolvesThePathAndFindsTheCompanions)
{
    WriteScript("x.cxx", "string description = \"Does x\"; void processBlock(BlockData& d) {}");
    // The path loaded below goes through "sub/..", so the folder has to exist for the path to name
    // a real way to the file.
    fs::create_directories(Factory() + "/sub");
    struct Case
    {
        std::vector<std::string> companions;
        std::string documentation;
        std::string gui;
    };
    // With both an HTML and a PDF companion the HTML one is the documentation; the PDF is taken
    // when it is alone, and without companions both strings stay empty.
    const Case cases[] = {
        {{"x.html", "x.pdf", "x.velum"}, "x.html", "x.velum"},
        {{"x.pdf"}, "x.pdf", ""},
        {{}, "", ""},
    };
    for (const Case& c : cases)
    {
        // All rounds share one folder. An x.html left by the first round would win over the PDF of
        // the second, so all three names are removed before the round writes its own.
        for (const char* name : {"x.html", "x.pdf", "x.velum"})
            fs::remove(Factory() + "/" + name);
        for (const std::string& name : c.companions)
            WriteScript(name, "");
        auto filter = Make();
        // The macro and the ".." must both be gone from the path the filter reports, which is the
        // plain path of x.cxx in the factory folder.
        Load(*filter, "%FACTORY_SCRIPTS_PATH%/sub/../x.cxx");
        SCOPED_TRACE(LogText(*filter));
        EXPECT_TRUE(filter->IsScriptOk());
        const std::string resolved = Factory() + "/x.cxx";
        EXPECT_STREQ(resolved.c_str(), filter->GetCurrentScriptPath().GetString());
        // The strings read by index in this test are 1 for the name, 2 for the description, 4 for
        // the resolved path, 6 for the documentation and 7 for the GUI file. Index 0, used further
        // down, is the status line.
        EXPECT_EQ(resolved, OutputString(*filter, 4));
        EXPECT_EQ("x", OutputString(*filter, 1)) << "no name: the file name without extension";
        EXPECT_EQ("Does x", OutputString(*filter, 2));
        EXPECT_EQ(c.documentation.empty() ? "" : Factory() + "/" + c.documentation, OutputString(*filter, 6));
        EXPECT_EQ(c.gui.empty() ? "" : Factory() + "/" + c.gui, OutputString(*filter, 7));
        // The test makes no such folder: the path follows from the script's name alone.
        EXPECT_STREQ((Factory() + "/x-data").c_str(), filter->GetScriptMetadata().scriptDataPath.GetString());
        // 0 is a loaded script with nothing to report. The tests below also meet 1 after a
        // warning, 2 after a failure and 3 while a load runs.
        EXPECT_EQ(0, Status(*filter));
    }
}

TEST_F(CHalvaneFilterScriptTest, FailedLoadsKeepTheFileNameLogAndPassAudioThrough)
{
    WriteScript("broken.cxx", "void processBlock(BlockData& d) { this is not code }");
    WriteScript("empty.czz", "");
    // Compiles, but its own initialize refuses. No earlier error exists then, so the general
    // message is the first one and becomes the status.
    WriteScript("refuses.cxx", "bool initialize() { return false; }");
    // The status shows the load's first error line: for a script that does
    // not compile, the compiler's, with the place in the file.
    struct Case
    {
        const char* file;
        const char* message;
        const char* status;
        const char* place;
    };
    // Each row gives a text that must stand somewhere in the log, the beginning of the status
    // line, and the place in the source. Column 52 of broken.cxx, counted from 1, is the closing
    // brace, where the compiler still waits for a semicolon.
    const Case cases[] = {
        {"broken.cxx", "Error: failed to initialize script", "Error: Expected ';' in ", "broken.cxx(1:52)"},
        {"missing.czz", "Failed to decrypt source file", "Failed to decrypt source file", ""},
        {"empty.czz", "Failed to decrypt source file", "Failed to decrypt source file", ""},
        {"refuses.cxx", "Error: failed to initialize script", "Error: failed to initialize script", ""},
        {"module.bin", "Error: failed to initialize script", "Error: failed to initialize script", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto filter = Loaded(c.file);
        EXPECT_FALSE(filter->IsScriptOk());
        const std::string log = LogText(*filter);
        EXPECT_NE(std::string::npos, log.find(c.message)) << log;
        EXPECT_NE(std::string::npos, log.find("Error: failed to initialize script")) << log;
        EXPECT_EQ(2, Status(*filter));
        const std::string status = OutputString(*filter, 0);
        // rfind with position 0 matches at the very start only, so this asks whether the status
        // begins with the expected text.
        EXPECT_EQ(0u, status.rfind(c.status, 0)) << status;
        // An empty place is found in any string, so rows without one pass here.
        EXPECT_NE(std::string::npos, status.find(c.place)) << status;
        if (std::string(c.file) != "module.bin")
        {
            EXPECT_EQ(c.file, OutputString(*filter, 2)) << "the description stays the file name";
        }
        const auto out = Run(*filter, 2, 2, 16);
        EXPECT_EQ(In(1, 5), Samples(out->GetStream(1), 16)[5]) << "the block passes through";
    }
}

TEST_F(CHalvaneFilterScriptTest, OutputStringsGetTheirRoomAndWarnWhenTheyOutgrowIt)
{
    // Three strings, but lengths for two: the 0 and the absent third entry both leave the default
    // room of at least 256, and the second string asks for 1000.
    WriteScript("texts.cxx", R"(
        array<string> outputStrings(3);
        array<int> outputStringsMaxLengths = {0, 1000};
        int blocks = 0;
        void processBlock(BlockData& d)
        {
            ++blocks;
            outputStrings[0] = "block";
            if (blocks == 2)
                for (int i = 0; i < 300; ++i)
                    outputStrings[0] += "x";
        })");
    auto filter = Loaded("texts.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    // The new rooms take the place of the old strings in the next output
    // update, where readers of the outputs are kept out.
    filter->UpdateOutputData();
    const int first = filter->GetOutputPositions().firstScriptOutputString;
    auto& strings = filter->GetEditableOutputStringsValues().GetStorage();
    EXPECT_GE(strings[first].GetMaxLength(), 256);
    EXPECT_LT(strings[first].GetMaxLength(), 1000);
    EXPECT_GE(strings[first + 1].GetMaxLength(), 1000);
    EXPECT_GE(strings[first + 2].GetMaxLength(), 256);

    // The first block writes five characters, which fit, so there is neither a warning nor a
    // changed status.
    Run(*filter, 2, 2, 16);
    std::string log = LogText(*filter);
    EXPECT_EQ("block", OutputString(*filter, first));
    EXPECT_EQ(0, Status(*filter));
    EXPECT_EQ(std::string::npos, log.find("Warning"));

    // The second block writes 5 + 300 = 305 characters, more than the default room. The text is
    // still published in full, and the warning names the string by its index.
    Run(*filter, 2, 2, 16);
    log = LogText(*filter);
    EXPECT_EQ(305u, OutputString(*filter, first).size()) << "published all the same";
    EXPECT_EQ(1u, Count(log, "Warning: output string #0 larger than max length. Increase "
                             "outputStringsMaxLengths[0] to avoid allocations in the DSP"))
        << log;
    filter->ComputeOutputData();
    EXPECT_EQ(1, Status(*filter)) << "a warning shows until the next load";

    // A load begins a new section of the log, and the warning's status goes with the old one.
    Reload(*filter);
    filter->ComputeOutputData();
    EXPECT_EQ(0, Status(*filter));
}

TEST_F(CHalvaneFilterScriptTest, DeclaredRoomsBelowTheDefaultAreAppliedAndWarnWhenOutgrown)
{
    // The text has 23 characters: too many for the declared 4, but within the 30 of the second
    // string, so one declaration is outgrown and the other is not.
    WriteScript("small.cxx", R"(
        array<string> outputStrings(2);
        array<int> outputStringsMaxLengths = {4, 30};
        void processBlock(BlockData& d)
        {
            outputStrings[0] = "twenty-three characters";
            outputStrings[1] = "twenty-three characters";
        })");
    auto filter = Loaded("small.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    filter->UpdateOutputData();
    const int first = filter->GetOutputPositions().firstScriptOutputString;
    // Had the larger room from construction stayed, the text would fit and the warning expected
    // below would never come.
    EXPECT_LT(filter->GetEditableOutputStringsValues().GetStorage()[first].GetMaxLength(), 23)
        << "the room of 256 made at construction is not kept";

    Run(*filter, 2, 2, 16);
    const std::string log = LogText(*filter);
    EXPECT_EQ("twenty-three characters", OutputString(*filter, first)) << "published all the same";
    EXPECT_EQ(1u, Count(log, "Warning: output string #0 larger than max length. Increase "
                             "outputStringsMaxLengths[0] to avoid allocations in the DSP"))
        << log;
    EXPECT_EQ(0u, Count(log, "Warning: output string #1")) << log;
    filter->ComputeOutputData();
    EXPECT_EQ(1, Status(*filter));
}

TEST_F(CHalvaneFilterScriptTest, ResetRunsOnceBeforeTheFirstBlock)
{
    // The script writes its count of resets into the first sample: 0 would mean that reset did not
    // run before the block, and 2 that it ran twice, for instance at the load and again at the
    // block.
    WriteScript("resets.cxx", R"(
        double resets = 0;
        void reset() { resets += 1; }
        void processBlock(BlockData& d) { d.samples[0][0] = resets; })");
    auto filter = Loaded("resets.cxx");
    const auto out = Run(*filter, 2, 2, 8);
    EXPECT_EQ(1.0f, Samples(out->GetStream(0), 8)[0]) << LogText(*filter);
}

// ---------------------------------------------------------------------------
// Parameters

TEST_F(CHalvaneFilterScriptTest, GenericParametersReachTheScriptInItsRange)
{
    // The factor from percent to 0..1 is a float widened to double, slightly less than 0.01. With
    // it, 50 on the range 20..40 gives 29.999999776482582 and not 30, and the comparison below is
    // exact.
    const double c = static_cast<double>(0.01f);
    struct Case
    {
        double min;
        double max;
        double expected;
    };
    const Case cases[] = {
        {20.0, 40.0, 29.999999776482582},
        {20.0, 30.0, (30.0 - 20.0) * (50.0 * c) + 20.0},
    };
    for (const Case& row : cases)
    {
        // The script prints the value it sees with 17 decimals, enough for stod to give back the
        // same double.
        WriteScript("range.cxx", "array<double> inputParameters(1); array<double> inputParametersMin = {" +
                                     std::to_string(row.min) + "}; array<double> inputParametersMax = {" +
                                     std::to_string(row.max) +
                                     "}; array<string> outputStrings(1);"
                                     "void processBlock(BlockData& d) {"
                                     "  outputStrings[0] = formatFloat(inputParameters[0], \"\", 0, 17); }");
        auto filter = Loaded("range.cxx");
        Apply(*filter, [](auto& properties) { SetParam(properties, kReserved, 50.0); });
        Run(*filter, 2, 2, 4);
        filter->UpdateOutputData();
        const std::string text = OutputString(*filter, filter->GetOutputPositions().firstScriptOutputString);
        // Has to stop the test here, because stod throws on an empty text.
        ASSERT_FALSE(text.empty()) << LogText(*filter);
        EXPECT_EQ(row.expected, std::stod(text)) << row.min << ".." << row.max << ": " << text;
    }
}

TEST_F(CHalvaneFilterScriptTest, OneRampSetUpdatesTheScriptAfterEveryFrame)
{
    WriteScript("ramp.cxx", R"(
        array<double> inputParameters(1);
        double updates = 0;
        void updateInputParameters() { updates += 1; }
        void processSample(array<double>& io) { io[0] = inputParameters[0]; io[1] = updates; })");
    auto filter = Loaded("ramp.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    // This block gets the initialisation and its update over with, so that the count of updates in
    // the measured block starts from a known value.
    Run(*filter, 2, 2, 4);

    constexpr int n = 32;
    DSP::CFilterPropertiesVariations variations;
    variations.LoadDefaults(*filter, 2);
    variations.Commit(true);
    // Setting the value alone is not enough: the dirty flag tells the computation which parameter
    // has changed. The result must be one set of changes for the whole block.
    variations.GetNext().GetParamValues().SetValue(kReserved, 64.0);
    variations.GetNext().GetDirtyFlags(DSP::kFilterParams).GetAt(kReserved)->SetDirty();
    variations.ComputeVariations(n, nullptr, nullptr);
    ASSERT_EQ(1, variations.GetVariations(DSP::kFilterParams).GetCount());
    // The step per frame is read back and not assumed, so the test checks how the filter applies a
    // ramp, whatever step the computation chose.
    const double step = variations.GetVariations(DSP::kFilterParams).GetAt(0)->GetValue(kReserved);
    ASSERT_GT(step, 0.0);

    DSP::FilterProcessData block;
    block.propertyChanges = &variations;
    const auto out = Run(*filter, 2, 2, n, &block);
    const std::vector<float> values = Samples(out->GetStream(0), n);
    const std::vector<float> updates = Samples(out->GetStream(1), n);
    // The script declares no range, so it sees 0..1: a step in percent times the float factor,
    // times a width of 1.
    const double increment = 1.0 * (step * static_cast<double>(0.01f));
    for (int k = 0; k < n; ++k)
    {
        // Frame 0 still has the old value and frame k is k steps further. The change therefore
        // takes effect after a frame, never before it.
        EXPECT_NEAR(values[static_cast<std::size_t>(k)], k * increment, 1e-6) << k;
        // The first block's initialisation updated once before.
        EXPECT_EQ(updates[static_cast<std::size_t>(k)], static_cast<float>(1 + k)) << k;
    }
    // Comes after the block, which reads the variations through its pointer.
    variations.ReleaseItems();
}

TEST_F(CHalvaneFilterScriptTest, ScriptParametersShapeTheFilter)
{
    // Has the default script's name, so the filter reads it during construction; the test never
    // asks for a load. Names, ranges, defaults and enums must then be in place at once.
    WriteScript("default.cxx", R"(
        array<double> inputParameters(2);
        array<string> inputParametersNames = {"Cutoff", "Mode"};
        array<double> inputParametersMin = {20, 0};
        array<double> inputParametersMax = {20000, 2};
        array<double> inputParametersDefault = {1000, 1};
        array<string> inputParametersEnums = {"", "A;B;C"};
        array<double> outputParameters(1);
        array<string> outputParametersNames = {"Level"};)");
    for (const bool hide : {false, true})
    {
        SCOPED_TRACE(hide ? "hide unused" : "all parameters");
        CHalvaneFilter::FilterSetup setup = ScriptSetup();
        setup.useScriptParameters = true;
        setup.hideUnusedParameters = hide;
        const CHalvaneFilter filter(setup, 2, 2);
        ASSERT_TRUE(filter.IsScriptOk());
        // Hiding unused parameters also drops the reserved ones, so the script's first parameter
        // moves from kReserved to 0.
        const int r = hide ? 0 : kReserved;
        const auto& inputs = filter.GetInputParamsInfos();
        // With hiding, exactly the two declared parameters remain. Without it the list has its
        // full fixed size, whatever the script declares; the outputs below do the same with 1 and
        // 32.
        EXPECT_EQ(hide ? 2 : filter.GetMaxInputParamsCount() + kReserved, inputs.GetCount());
        EXPECT_STREQ("Cutoff", inputs.GetAt(r)->GetName());
        EXPECT_EQ(20.0, inputs.GetAt(r)->GetMin());
        EXPECT_EQ(20000.0, inputs.GetAt(r)->GetMax());
        EXPECT_EQ(1000.0, inputs.GetAt(r)->GetDefault());
        EXPECT_STREQ("Mode", inputs.GetAt(r + 1)->GetName());
        EXPECT_EQ(hide ? 1 : 32, filter.GetOutputParamsInfos().GetCount());
        EXPECT_STREQ("Level", filter.GetOutputParamsInfos().GetAt(0)->GetName());
    }
}

// A filter on its script's parameters gives each declaration text the room of
// its default script's: the output pass publishes them after the first load,
// after a reload and in a copy without allocating, as it would on the audio
// thread.
TEST_F(CHalvaneFilterScriptTest, ScriptParameterTextsArePublishedWithoutAllocating)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    WriteScript("default.cxx", R"(
        string name = "Texts";
        string description = "Declares a text of every kind";
        string author = "Nobody";
        array<double> inputParameters(2);
        array<string> inputParametersNames = {"Cutoff frequency of the low-pass filter", "Mode"};
        array<string> inputParametersUnits = {"Hz", ""};
        array<string> inputParametersEnums = {"", "Low;Band;High;Notch;All"};
        array<string> inputParametersFormats = {".1", ""};
        array<double> inputParametersMin = {20, 0};
        array<double> inputParametersMax = {20000, 4};
        array<double> outputParameters(1);
        array<string> outputParametersNames = {"Level"};
        array<string> outputParametersUnits = {"dB"};
        array<string> inputStrings(1);
        array<string> inputStringsNames = {"Preset Name"};
        array<string> outputStringsNames = {"Message"};)");
    CHalvaneFilter::FilterSetup setup = ScriptSetup();
    setup.useScriptParameters = true;
    CHalvaneFilter filter(setup, 2, 2);
    ASSERT_TRUE(filter.IsScriptOk()) << LogText(filter);
    Prepare(filter, 2, 2, 64);
    // Index of the first declaration text. Each parameter takes four strings in the order name,
    // unit, enum, format: the first parameter's format is at 8 + 3, and the second parameter's
    // enum is at 8 + 4 + 2, the offset 6 checked below.
    const int at = 8;
    // Only the output pass is counted. The counter stops before the texts are compared, because
    // reading them as strings allocates by itself.
    const auto publish = [](CHalvaneFilter& target, const char* step) {
        SCOPED_TRACE(step);
        OrvexTest::CScopedAllocationCounter counter;
        target.UpdateOutputData();
        counter.Stop();
        EXPECT_EQ(0, counter.Count());
        EXPECT_EQ("Cutoff frequency of the low-pass filter", OutputString(target, at));
        EXPECT_EQ("Hz", OutputString(target, at + 1));
        EXPECT_EQ("Low;Band;High;Notch;All", OutputString(target, at + 6));
        EXPECT_EQ(".1", OutputString(target, at + 3));
        // Behind the texts of all input and output parameters, four each, come the names of the
        // input strings and then those of the output strings. The full counts are used, so the
        // place does not depend on how many the script declares.
        const int names = at + 4 * target.GetMaxInputParamsCount() + 4 * CHalvaneFilter::kOutputParamsCount;
        EXPECT_EQ("Preset Name", OutputString(target, names));
        EXPECT_EQ("Message", OutputString(target, names + CHalvaneFilter::kInputStringsCount));
    };
    publish(filter, "first load");
    Reload(filter);
    ASSERT_TRUE(filter.IsScriptOk()) << LogText(filter);
    publish(filter, "reload");
    const auto copy = std::make_unique<CHalvaneFilter>(filter);
    // A copy has no script of its own yet; this application, though it changes nothing, makes it
    // load one.
    Apply(*copy, [](auto&) {});
    ASSERT_TRUE(copy->IsScriptOk()) << LogText(*copy);
    publish(*copy, "copy");
}

// ---------------------------------------------------------------------------
// Blocks

TEST_F(CHalvaneFilterScriptTest, AThrowInProcessBlockLogsOnceAndPassesThroughUntilAReload)
{
    // Pushes note 60 before it reads past the end of an empty array, so the block fails with an
    // event already in the output queue.
    WriteScript("throws.cxx", R"(
        void processBlock(BlockData& d)
        {
            MidiEvent event;
            event.byte0 = 0x90; event.byte1 = 60; event.byte2 = 100;
            d.outputMidiEvents.push(event);
            array<int> empty;
            empty[3] = 1;
        })");
    auto filter = Loaded("throws.cxx");
    ASSERT_TRUE(filter->IsScriptOk());
    for (int block = 0; block < 3; ++block)
    {
        Orvex::Audio::MIDI::CBufferMIDITarget input(4);
        // Note 64 differs from the script's 60, which tells below whether an event came from the
        // script or was forwarded.
        input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 64, 90, 0.0));
        OrvexTest::Audio::CCollectingMIDITarget output;
        DSP::FilterProcessData midi;
        midi.midiInput = &input.GetBlockEvents();
        midi.midiOutput = &output;
        const auto out = Run(*filter, 2, 2, 16, &midi);
        EXPECT_FALSE(filter->IsScriptOk());
        // In(0, 7) is 0.257. The failing block itself also gives the dry input, not whatever the
        // script had written by then.
        EXPECT_EQ(In(0, 7), Samples(out->GetStream(0), 16)[7]) << "the dry input, block " << block;
        ASSERT_EQ(1u, output.events.size());
        // The failing block still sends what the script pushed; later blocks
        // forward their input.
        EXPECT_EQ(block == 0 ? 60 : 64, output.events[0].GetData()[1]) << block;
    }
    const std::string log = LogText(*filter);
    // Three blocks, one message: after the first failure the script is not called again, so the
    // log does not fill up with repeats.
    EXPECT_EQ(1u, Count(log, "Error: processing script failed")) << log;
    EXPECT_EQ(2, Status(*filter));

    // Loading again is what brings a failed script back; the file itself has not changed.
    Reload(*filter);
    EXPECT_TRUE(filter->IsScriptOk());
    // The load starts a new section of the log.
    const std::string reloaded = LogText(*filter);
    EXPECT_EQ(1u, Count(reloaded, "Script successfully loaded")) << reloaded;
    EXPECT_EQ(0u, Count(reloaded, "Error")) << reloaded;
    EXPECT_EQ(0, Status(*filter));
}

TEST_F(CHalvaneFilterScriptTest, ChannelLayoutsCopyClearOrRepeatTheLastInput)
{
    WriteScript("observer.cxx", "string name = \"Observer\";");
    WriteScript("per-sample.cxx", "void processSample(array<double>& io) { io[0] = 0.5; }");
    // Declared outside the loop, because each round's setup points to it and it has to outlive the
    // filters built from them.
    const DSP::CProcessInfo twoToFour(2, 4);
    struct Case
    {
        const char* script;
        float expected[4];
    };
    // Two inputs meet four outputs. A loaded script without a processing function copies the
    // inputs and clears the rest, while a failed load repeats the last input, so frame 3 gives
    // 0.253, 0.503, 0.503, 0.503. The per-sample script overwrites channel 0 and leaves channel 1
    // as it came.
    const Case cases[] = {
        {"observer.cxx", {In(0, 3), In(1, 3), 0.0f, 0.0f}},
        {"missing.cxx", {In(0, 3), In(1, 3), In(1, 3), In(1, 3)}},
        // Outputs beyond the script's frame array are silent.
        {"per-sample.cxx", {0.5f, In(1, 3), 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        CHalvaneFilter::FilterSetup setup = ScriptSetup();
        setup.processInfo = &twoToFour;
        CHalvaneFilter filter(setup, 2, 4);
        Prepare(filter, 2, 4, 16);
        Load(filter, std::string("%FACTORY_SCRIPTS_PATH%/") + c.script);
        const auto out = Run(filter, 2, 4, 16);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(c.expected[channel], Samples(out->GetStream(channel), 16)[3]) << "output " << channel;
    }
}

TEST_F(CHalvaneFilterScriptTest, BlocksWiderThanTheLayoutStayInBounds)
{
    WriteScript("per-sample.cxx", "void processSample(array<double>& io) { for (uint i = 0; i < io.length(); ++i) "
                                  "io[i] *= 2; }");
    for (const char* script : {"per-sample.cxx", "gain.cxx"})
    {
        SCOPED_TRACE(script);
        // Prepared for one channel, then given four: what the filter sized for the layout must not
        // be indexed by the wider block.
        auto filter = Loaded(script, 1, 1, 16);
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        const auto out = Run(*filter, 4, 4, 16);
        // A script that ran past its channels would fail here with an exception, so it still has
        // to be running.
        EXPECT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        EXPECT_EQ(4, out->GetStreams().GetCount());
    }
}

TEST_F(CHalvaneFilterScriptTest, RunawayScriptsAreStoppedAndFailLikeAThrow)
{
    // The two loops run into a time limit for calls made from a block, the recursion into a limit
    // on depth. All three must end like an exception: one error in the log, status 2 and no
    // further runs.
    WriteScript("loops.cxx", "void processBlock(BlockData& d) { while (true) {} }");
    WriteScript("loops-per-sample.cxx", "void processSample(array<double>& io) { for (;;) { io[0] += 1; } }");
    WriteScript("recurses.cxx", "int deeper(int n) { return deeper(n + 1) + 1; }"
                                "void processBlock(BlockData& d) { d.samples[0][0] = deeper(0); }");
    for (const char* script : {"loops.cxx", "loops-per-sample.cxx", "recurses.cxx"})
    {
        SCOPED_TRACE(script);
        auto filter = Loaded(script, 2, 2, 16);
        ASSERT_TRUE(filter->IsScriptOk());
        const auto out = Run(*filter, 2, 2, 16);
        EXPECT_FALSE(filter->IsScriptOk());
        const std::string log = LogText(*filter);
        EXPECT_EQ(1u, Count(log, "Error: processing script failed")) << log;
        // The recursion can end on something other than the time limit, so for it only the failure
        // is checked.
        if (std::string(script) != "recurses.cxx")
        {
            EXPECT_NE(std::string::npos, log.find("stopped after 500 ms")) << log;
        }
        EXPECT_EQ(2, Status(*filter));
    }
}

TEST_F(CHalvaneFilterScriptTest, NativeModulesLoadAndRunThroughTheFilter)
{
    WriteScript("broken.x64", "not a shared object");
    struct Case
    {
        const char* path;
        bool ok;
        float gain;
        const char* logged;
    };
    // For gain.x86 the factor is 4 * (50 * 0.01f), just under 2, so In(1, 4) = 0.504 comes out as
    // about 1.008. Failing modules have factor 1: the block passes through, whatever the parameter
    // says.
    const Case cases[] = {
        // No entry points: copied through.
        {"empty.bin", true, 1.0f, "Loading native script file: "},
        // 50 % of the module's range 0..4, single-precision factor.
        {"gain.x86", true, static_cast<float>(4.0 * (50.0 * static_cast<double>(0.01f))), "Script successfully loaded"},
        {"broken.bin", false, 1.0f, "Error: Failed to load module:"},
        {"init-false.x64", false, 1.0f, "'initialize' function returned false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto filter = Loaded(c.path, 2, 2, 16);
        EXPECT_EQ(c.ok, filter->IsScriptOk());
        Apply(*filter, [](auto& properties) { SetParam(properties, kReserved, 50.0); });
        const auto out = Run(*filter, 2, 2, 16);
        EXPECT_NEAR(In(1, 4) * c.gain, Samples(out->GetStream(1), 16)[4], 1e-6);
        const std::string log = LogText(*filter);
        EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        if (!c.ok)
        {
            EXPECT_NE(std::string::npos, log.find("Error: failed to initialize script")) << log;
        }
        EXPECT_EQ(c.ok ? 0 : 2, Status(*filter));
        // Holds for the failing rows too: the source type tells what kind of file was asked for,
        // not whether it loaded.
        EXPECT_EQ(1.0, filter->GetPrivateOutputParamsValues().GetValue(filter->GetOutputPositions().sourceType));
    }
}

// Each filter runs its own private copy of a module, so two filters on one
// module file never see each other's globals.
TEST_F(CHalvaneFilterScriptTest, TwoFiltersOnOneModuleKeepSeparateGlobals)
{
    auto first = Loaded("gain.x64", 2, 2, 16);
    auto second = Loaded("gain.x64", 2, 2, 16);
    ASSERT_TRUE(first->IsScriptOk() && second->IsScriptOk());
    // 10 % and 20 % of the module's range 0..4, single-precision factor.
    const struct
    {
        CHalvaneFilter* filter;
        double percent;
    } filters[] = {{first.get(), 10.0}, {second.get(), 20.0}};
    // Both parameters are set before either filter runs. If the module's globals were shared, the
    // second value would replace the first, and the first filter would play at 0.8 instead of 0.4.
    for (const auto& f : filters)
        Apply(*f.filter, [&f](auto& properties) { SetParam(properties, kReserved, f.percent); });
    for (const auto& f : filters)
    {
        SCOPED_TRACE(f.percent);
        const double gain = 4.0 * (f.percent * static_cast<double>(0.01f));
        const auto out = Run(*f.filter, 2, 2, 16);
        EXPECT_NEAR(In(0, 3) * gain, Samples(out->GetStream(0), 16)[3], 1e-6);
        // The module's output value reaches the host's side in two steps: ComputeOutputData asks
        // for it and UpdateOutputData publishes it.
        f.filter->ComputeOutputData();
        f.filter->UpdateOutputData();
        // "Gain Seen", the module's global, shown on 0..100 for its 0..1.
        EXPECT_NEAR(100.0 * gain, f.filter->GetOutputParamsValues().GetValue(1), 1e-9);
    }
}

// What a per-sample module writes is what comes out, NaN and infinity
// included; only denormals are flushed.
TEST_F(CHalvaneFilterScriptTest, ModuleSampleOutputsKeepNaNAndInfinity)
{
    auto filter = Loaded("nan.x64", 4, 4, 16);
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    const auto out = Run(*filter, 4, 4, 16);
    // The first and the last frame, so that a conversion treating the end of a block differently
    // would show.
    for (int frame : {0, 15})
    {
        SCOPED_TRACE(frame);
        // NaN is unequal to itself, so EXPECT_EQ cannot be used for this channel.
        EXPECT_TRUE(std::isnan(Samples(out->GetStream(0), 16)[frame]));
        EXPECT_EQ(-std::numeric_limits<float>::infinity(), Samples(out->GetStream(1), 16)[frame]);
        // The channel with the denormal: it leaves as zero, unlike the NaN and the infinity beside
        // it.
        EXPECT_EQ(0.0f, Samples(out->GetStream(2), 16)[frame]);
        EXPECT_EQ(0.5f, Samples(out->GetStream(3), 16)[frame]);
    }
}

// A module pushes five events per block: they leave the filter in the order
// pushed, and the queues start every block empty.
TEST_F(CHalvaneFilterScriptTest, ModuleEventsLeaveInOrderAndEachBlockStartsEmpty)
{
    auto filter = Loaded("midi.x64", 2, 2, 16);
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    for (int block = 0; block < 3; ++block)
    {
        SCOPED_TRACE(block);
        Orvex::Audio::MIDI::CBufferMIDITarget input(4);
        // Only the first block has input events, so the later ones show whether the input queue
        // was emptied.
        if (block == 0)
        {
            input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 64, 90, 0.0));
            input.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x80, 64, 0, 3.0));
        }
        OrvexTest::Audio::CCollectingMIDITarget output;
        DSP::FilterProcessData midi;
        midi.midiInput = &input.GetBlockEvents();
        midi.midiOutput = &output;
        Run(*filter, 2, 2, 16, &midi);
        // Events left over from the block before would add to the five, so the exact count also
        // checks the output queue.
        ASSERT_EQ(5u, output.events.size());
        for (int i = 0; i < 5; ++i)
        {
            const std::uint8_t* bytes = output.events[static_cast<std::size_t>(i)].GetData();
            // Event i is a note-on for note 60 + i with velocity 100 + i at frame i; all three
            // values would give away a changed order.
            EXPECT_EQ(0x90, bytes[0]);
            EXPECT_EQ(60 + i, bytes[1]);
            EXPECT_EQ(100 + i, bytes[2]);
            EXPECT_EQ(i, output.events[static_cast<std::size_t>(i)].GetTimeStamp());
        }
        filter->ComputeOutputData();
        filter->UpdateOutputData();
        // What the module found at the start of the block: no events left
        // over from the one before, in either queue.
        EXPECT_EQ(0.0, filter->GetOutputParamsValues().GetValue(0));
        // Input events: only the first block had any.
        EXPECT_EQ(block == 0, filter->GetOutputParamsValues().GetValue(1) > 0.0);
    }
}

// The private copy of a module lives exactly as long as the module is loaded:
// a new script or the filter's end removes it.
TEST_F(CHalvaneFilterScriptTest, ModuleCopyIsGoneAfterUnload)
{
    // Counts by the prefix "Hlv" that the private copies carry in the temporary folder. A copy
    // made there under another name would not be counted, so the checks for 1 below also guard the
    // prefix.
    const auto copies = [this] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(Temp().Path() / "tmp"))
            count += entry.path().filename().string().rfind("Hlv", 0) == 0 ? 1 : 0;
        return count;
    };
    {
        auto filter = Loaded("gain.x64");
        ASSERT_TRUE(filter->IsScriptOk());
        EXPECT_EQ(1, copies());
        Load(*filter, "%FACTORY_SCRIPTS_PATH%/gain.cxx");
        // The load may still be running after the request. This second application is behind it,
        // so the count that follows sees the finished state.
        Apply(*filter, [](auto&) {});
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        EXPECT_EQ(0, copies());

        // Going back from a script to a module makes a new copy, again exactly one.
        Load(*filter, "%FACTORY_SCRIPTS_PATH%/midi.x64");
        Apply(*filter, [](auto&) {});
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        EXPECT_EQ(1, copies());
    }
    // The filter ended with its module still loaded, and its destructor removed the last copy.
    EXPECT_EQ(0, copies());
}

// What scripts and modules print while a block runs reaches the log file
// through the log's audio-thread queue, at the next output pass.
TEST_F(CHalvaneFilterScriptTest, PrintsOfABlockReachTheLogAtTheNextOutputPass)
{
    WriteScript("prints.cxx", "void processBlock(BlockData& d) { print(\"enter\"); print(\"leave\"); }");
    for (const char* script : {"prints.cxx", "print.x64"})
    {
        SCOPED_TRACE(script);
        auto filter = Loaded(script, 2, 2, 16);
        ASSERT_TRUE(filter->IsScriptOk());
        // Taken before the block and compared by difference, because the log of the load may
        // already contain the words searched for.
        const std::string before = LogText(*filter);
        Run(*filter, 2, 2, 16);
        const std::string after = LogText(*filter);
        EXPECT_EQ(Count(before, "enter") + 1, Count(after, "enter")) << after;
        EXPECT_EQ(Count(before, "leave") + 1, Count(after, "leave")) << after;
        // Looks for the last occurrence of each word, which belongs to the block just run: the
        // queue must keep the order of the prints.
        EXPECT_LT(after.rfind("enter"), after.rfind("leave")) << after;
    }
}

TEST_F(CHalvaneFilterScriptTest, InputStringsReachTheScript)
{
    // Only the first string is given a name, but both are usable: the declared count decides. The
    // persistency entries, 1 and 0, come back as values for the host.
    WriteScript("strings.cxx", R"(
        array<string> inputStrings(2);
        array<string> inputStringsNames = {"First"};
        array<int> inputStringsPersistency = {1, 0};
        array<string> outputStrings(1);
        void processBlock(BlockData& d) { outputStrings[0] = inputStrings[0] + "|" + inputStrings[1]; })");
    auto filter = Loaded("strings.cxx");
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    Apply(*filter, [](auto& properties) {
        // String 0 holds the script file, so the script's own strings begin at 1.
        SetString(properties, 1, "one");
        SetString(properties, 2, "two");
    });
    Run(*filter, 2, 2, 8);
    filter->UpdateOutputData();
    EXPECT_EQ("one|two", OutputString(*filter, filter->GetOutputPositions().firstScriptOutputString));
    EXPECT_EQ(1.0, filter->GetInputStringPersistent(0)->GetValue());
    EXPECT_EQ(0.0, filter->GetInputStringPersistent(1)->GetValue());
}

// A global initialiser runs when the script loads: one that never ends is
// stopped there like any other call, and the load fails.
TEST_F(CHalvaneFilterScriptTest, ARunawayGlobalInitializerFailsTheLoad)
{
    // The initialiser calls a function that never returns. A load is allowed 5000 ms where a block
    // gets 500, so this test needs at least those five seconds.
    WriteScript("spins.cxx", "int spin() { while (true) {} return 0; } int value = spin();"
                             "void processBlock(BlockData& d) {}");
    auto filter = Loaded("spins.cxx");
    EXPECT_FALSE(filter->IsScriptOk());
    const std::string log = LogText(*filter);
    EXPECT_NE(std::string::npos, log.find("Error: script call stopped after 5000 ms")) << log;
    EXPECT_NE(std::string::npos, log.find("Error: failed to initialize script")) << log;
}

// ---------------------------------------------------------------------------
// Operations

// A filter whose loads wait until the test lets them go on.
class CHeldLoadFilter : public CHalvaneFilter
{
public:
    // Takes a shared future, so that one release lets go any number of loads this filter makes.
    CHeldLoadFilter(const FilterSetup& setup, std::shared_future<void> release)
        : CHalvaneFilter(setup, 2, 2), m_release(std::move(release))
    {
    }

protected:
    // Waits at the point where the script's implementation would be made. The load has begun by
    // then but has no script yet, which is the state the tests want to look at.
    IDSPScriptImpl* CreateScriptImpl(const char* path) override
    {
        m_release.wait();
        return CHalvaneFilter::CreateScriptImpl(path);
    }

private:
    std::shared_future<void> m_release;
};

TEST_F(CHalvaneFilterScriptTest, WhileLoadingBlocksPassThroughAndTheStatusSaysSo)
{
    // Declared before the filter and so destroyed after it: the promise is still there when the
    // filter ends.
    std::promise<void> release;
    CHeldLoadFilter filter(ScriptSetup(), release.get_future().share());
    Prepare(filter, 2, 2, 16);
    // With false the request returns at once. It would otherwise wait for a load that is released
    // only further down.
    filter.RequestLoad("%FACTORY_SCRIPTS_PATH%/gain.cxx", false);
    EXPECT_TRUE(filter.IsLoading());
    filter.ComputeOutputData();
    filter.UpdateOutputData();
    EXPECT_EQ(3, Status(filter));
    EXPECT_EQ("Loading script file", OutputString(filter, 0));
    // The blocks go on while the load is held: there is no script to call, so the input comes out
    // unchanged.
    const auto out = Run(filter, 2, 2, 16);
    EXPECT_EQ(In(1, 9), Samples(out->GetStream(1), 16)[9]);

    release.set_value();
    // An empty application is enough to get behind the released load; after it the filter is
    // loaded and initialised.
    Apply(filter, [](auto&) {});
    EXPECT_FALSE(filter.IsLoading());
    EXPECT_TRUE(filter.IsInitialized());
    filter.ComputeOutputData();
    EXPECT_EQ(0, Status(filter));
}

TEST_F(CHalvaneFilterScriptTest, SilenceAndTailFollowTheScript)
{
    WriteScript("tail.cxx", "int getTailSize() { return -1; } void processSample(array<double>& io) {}");
    WriteScript("quiet.cxx", "bool wantSilence() { return false; } void processBlock(BlockData& d) {}");
    struct Case
    {
        const char* script;
        bool wantsSilence;
        int tail;
    };
    // The second column says whether the filter still wants to run on silent input. quiet.cxx
    // declines through wantSilence, and tail.cxx has an endless tail, given as -1, and must go on.
    const Case cases[] = {
        {"gain-sample.cxx", false, 0},
        {"gain.cxx", true, 0},
        {"quiet.cxx", false, 0},
        {"tail.cxx", true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        auto filter = Loaded(c.script);
        ASSERT_TRUE(filter->IsScriptOk());
        const int tail = filter->GetTailSize();
        // The script's tail and that of the meters are normally added. For -1 this must not
        // happen, or endless would turn into a large finite number. For the other scripts the
        // meters alone decide, so only the sign is checked.
        if (c.tail < 0)
            EXPECT_EQ(-1, tail) << "the meters add nothing to an endless tail";
        else
            EXPECT_GE(tail, 0);
        // Carries no streams at all, the plainest form of a block without signal.
        DSP::FilterProcessData silent;
        EXPECT_EQ(c.wantsSilence, filter->NeedsProcessing(silent));
    }
}

// A filter that always runs the same script, as a player does.
class COneScriptFilter : public CHalvaneFilter
{
public:
    using CHalvaneFilter::CHalvaneFilter;

protected:
    bool RunsOneScript() const override { return true; }
};

// Both properties at once: a single script for the filter's whole life, and a load that waits for
// the test.
class COneScriptHeldLoadFilter : public CHeldLoadFilter
{
public:
    using CHeldLoadFilter::CHeldLoadFilter;

protected:
    bool RunsOneScript() const override { return true; }
};

// Only a script's latency query reports latency: the host's delay lines
// need room only for a script that has one, or one that is still coming,
// and only where no other script can come while blocks run.
TEST_F(CHalvaneFilterScriptTest, TheLatencyBoundFollowsTheLoadedScript)
{
    WriteScript("late.cxx", "int getLatency() { return 12; } void processBlock(BlockData& d) {}");
    WriteScript("broken.cxx", "int getLatency() { this is not code }");
    struct Case
    {
        const char* script;
        int bound;
    };
    // 0 promises that no latency will come, -1 that nothing can be promised. late.cxx has a
    // latency query and gets -1 although it answers 12, since its answer may change. The script
    // that does not compile has no query to ask, so 0 is right for it.
    const Case cases[] = {{"gain.cxx", 0}, {"late.cxx", -1}, {"broken.cxx", 0}, {"gain-sample.cxx", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        COneScriptFilter filter(ScriptSetup(), 2, 2);
        Prepare(filter, 2, 2, 64);
        Load(filter, std::string("%FACTORY_SCRIPTS_PATH%/") + c.script);
        EXPECT_EQ(c.bound, filter.GetLatencyBound());
        EXPECT_EQ(-1, Loaded(c.script)->GetLatencyBound()) << "a filter that may load another script";
    }
    // Before its first load the filter cannot know whether the script will have a latency query,
    // so it must not promise 0.
    const COneScriptFilter unloaded(ScriptSetup(), 2, 2);
    EXPECT_EQ(-1, unloaded.GetLatencyBound()) << "no load has told yet";

    std::promise<void> release;
    COneScriptHeldLoadFilter filter(ScriptSetup(), release.get_future().share());
    Prepare(filter, 2, 2, 16);
    filter.RequestLoad("%FACTORY_SCRIPTS_PATH%/gain.cxx", false);
    // The bound may not fall to 0 before the load has ended, even though this script turns out to
    // have no latency.
    EXPECT_EQ(-1, filter.GetLatencyBound()) << "a load runs";
    release.set_value();
    Apply(filter, [](auto&) {});
    EXPECT_FALSE(filter.IsLoading());
    EXPECT_EQ(0, filter.GetLatencyBound());
}

// The latency and tail queries ask a script that has them at every call: its
// answers may change from one call to the next. A script without them, or
// one that did not build, reports no latency and the output meter's tail
// alone; loads of either kind follow one another in one filter.
TEST_F(CHalvaneFilterScriptTest, TheLatencyAndTailQueriesFollowEachLoadedScript)
{
    // The latency query counts its own calls and the tail query shows the count without raising
    // it, so an answer kept from an earlier call would be seen.
    WriteScript("moving.cxx", "int calls = 0; int getLatency() { return ++calls; }\n"
                              "int getTailSize() { return 100 + calls; } void processBlock(BlockData& d) {}");
    WriteScript("broken.cxx", "int getLatency() { this is not code }");
    // The output meter's own tail at 48 kHz with its default ballistics.
    constexpr int kMeterTail = 264000;
    struct Case
    {
        const char* script;
        bool asks;
    };
    // The script that answers comes back after each of the others, so a query left over from the
    // script before, or one that stays switched off, fails in the next round.
    const Case cases[] = {{"moving.cxx", true}, {"gain.cxx", false},   {"moving.cxx", true},
                          {"broken.cxx", false}, {"moving.cxx", true}, {"gain-sample.cxx", false}};
    CHalvaneFilter filter(ScriptSetup(), 2, 2);
    Prepare(filter, 2, 2, 64);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        Load(filter, std::string("%FACTORY_SCRIPTS_PATH%/") + c.script);
        Apply(filter, [](auto&) {});
        ASSERT_FALSE(filter.IsLoading());
        if (!c.asks)
        {
            for (int call = 0; call < 2; ++call)
            {
                EXPECT_EQ(0, filter.GetLatency());
                EXPECT_EQ(kMeterTail, filter.GetTailSize());
            }
            continue;
        }
        ASSERT_TRUE(filter.IsInitialized());
        // Taken as it comes and not expected to be 1, because the load may already have asked.
        // From there each call adds one: if first is 2, the next answers are 3, a tail of 100 + 3
        // + 264000, then 4, and a tail of 100 + 4 + 264000.
        const int first = filter.GetLatency();
        EXPECT_GT(first, 0);
        EXPECT_EQ(first + 1, filter.GetLatency()) << "asked again";
        EXPECT_EQ(100 + first + 1 + kMeterTail, filter.GetTailSize());
        EXPECT_EQ(first + 2, filter.GetLatency());
        EXPECT_EQ(100 + first + 2 + kMeterTail, filter.GetTailSize());
    }
    // Meters off: a tail of the script's own, or none.
    Apply(filter, [](auto& properties) { SetParam(properties, 1, 0.0); });
    // The last script loaded has no tail query, so without the meters nothing is left to add.
    EXPECT_EQ(0, filter.GetTailSize());
}

TEST_F(CHalvaneFilterScriptTest, ASampleRateChangeReloadsAtTheNextPropertyApplication)
{
    // Writes the sample rate into the first sample, scaled so that 48000 gives 0.48 and 96000
    // gives 0.96.
    WriteScript("rate.cxx", "void processBlock(BlockData& d) { d.samples[0][0] = sampleRate / 100000; }");
    auto filter = Loaded("rate.cxx", 2, 2, 16);
    EXPECT_FLOAT_EQ(0.48f, Samples(Run(*filter, 2, 2, 16)->GetStream(0), 16)[0]);

    Prepare(*filter, 2, 2, 16, 96000.0);
    // Between the new set-up and the next application the loaded script still belongs to the old
    // rate. It must not run with it, so the input, 0.25, passes through.
    EXPECT_EQ(In(0, 0), Samples(Run(*filter, 2, 2, 16)->GetStream(0), 16)[0]) << "not run for the new layout";
    // The changed parameter makes this a real application, and that starts the load the new rate
    // calls for.
    Apply(*filter, [](auto& properties) { SetParam(properties, kReserved, 10.0); });
    // That load did not wait: the next application is behind it.
    Apply(*filter, [](auto&) {});
    EXPECT_FLOAT_EQ(0.96f, Samples(Run(*filter, 2, 2, 16)->GetStream(0), 16)[0]);
    // The first load's line is gone with its section, so one line remains after two loads.
    EXPECT_EQ(1u, Count(LogText(*filter), "Loading script file: ")) << "a new section";
}

// The set-up's load of the same text takes the first load's build back: the
// globals start over for the new set-up and the build's warning is still
// reported; a text edited in between is built anew.
TEST_F(CHalvaneFilterScriptTest, ASetUpsLoadOfTheSameTextStartsItOverAndAnEditedOneIsBuilt)
{
    // The negative value given to an unsigned global makes the compiler warn without failing the
    // build. Level, rate and a block counter all go into the first sample, so one number shows
    // which text ran, for which rate and since when.
    const auto script = [](const char* level) {
        return std::string("uint wrapped = -1; double level = ") + level +
               "; int blocks = 0;\n"
               "void processBlock(BlockData& d) { d.samples[0][0] = level * sampleRate / 100000 + blocks++; }";
    };
    WriteScript("level.cxx", script("1"));
    auto filter = Loaded("level.cxx", 2, 2, 16);
    EXPECT_FLOAT_EQ(0.48f, Samples(Run(*filter, 2, 2, 16)->GetStream(0), 16)[0]);
    // The counter has moved on by one, so globals live from block to block as long as nothing is
    // loaded.
    EXPECT_FLOAT_EQ(1.48f, Samples(Run(*filter, 2, 2, 16)->GetStream(0), 16)[0]);
    filter->ComputeOutputData();
    EXPECT_EQ(1, Status(*filter)) << "loaded with a warning\n" << LogText(*filter);

    // Each a new set-up: the rate changes.
    struct Case
    {
        const char* level;
        double rate;
        float first;
    };
    // Each row expects level * rate / 100000 with the counter back at 0: 1 at 96000 gives 0.96, 3
    // at 48000 gives 1.44, 3 at 96000 gives 2.88. Rows one and three meet the text of the load
    // before, row two an edited one.
    const Case cases[] = {{"1", 96000.0, 0.96f}, {"3", 48000.0, 1.44f}, {"3", 96000.0, 2.88f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        // The file is written anew in each round, also when the text is the same, so the
        // comparison has to go by content.
        WriteScript("level.cxx", script(c.level));
        Prepare(*filter, 2, 2, 16, c.rate);
        // A parameter's change is what the host's next application brings.
        Apply(*filter, [](auto& properties) { SetParam(properties, kReserved, 10.0); });
        Apply(*filter, [](auto&) {});
        ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
        EXPECT_FLOAT_EQ(c.first, Samples(Run(*filter, 2, 2, 16)->GetStream(0), 16)[0]);
        filter->ComputeOutputData();
        // A build that is taken back compiles nothing, yet the warning of its first compilation
        // must be in the new section and in the status.
        EXPECT_EQ(1, Status(*filter)) << LogText(*filter);
        EXPECT_NE(std::string::npos, LogText(*filter).find("Warning: ")) << LogText(*filter);
    }
}

// A filter that counts its script loads and the implementations they made.
class CCountedLoadFilter : public CHalvaneFilter
{
public:
    explicit CCountedLoadFilter(const FilterSetup& setup) : CHalvaneFilter(setup, 2, 2) {}
    int Loads() const { return m_loads; }
    int Implementations() const { return m_implementations; }

protected:
    // Counts and then hands on to the filter's own load, so its behaviour stays the same. A load
    // can reuse the implementation it has, and the two counters therefore differ.
    void LoadScript() override
    {
        ++m_loads;
        CHalvaneFilter::LoadScript();
    }
    IDSPScriptImpl* CreateScriptImpl(const char* path) override
    {
        ++m_implementations;
        return CHalvaneFilter::CreateScriptImpl(path);
    }

private:
    // Plain integers: the tests read them after an application has returned behind the load.
    int m_loads = 0;
    int m_implementations = 0;
};

// A script is built again only when the file asked for, or what the script
// sees of the processing setup, changed, or when "Reload" asks for it.
TEST_F(CHalvaneFilterScriptTest, AScriptLoadsAgainOnlyWhenItsFileOrItsSetupChanged)
{
    WriteScript("other.cxx", "void processBlock(BlockData& d) {}");
    struct Case
    {
        const char* name;
        std::function<void(CHalvaneFilter&)> change;
        int loads;
    };
    // The last column counts loads beyond the first. Naming the same file in another way or
    // repeating the set-up costs none, while rate, block size, layout or file cost one each.
    const Case cases[] = {
        {"the same text with macros again",
         [this](CHalvaneFilter& filter) { Load(filter, "%FACTORY_SCRIPTS_PATH%/gain.cxx"); }, 0},
        {"the resolved path of the same file", [this](CHalvaneFilter& filter) { Load(filter, Factory() + "/gain.cxx"); },
         0},
        {"the same processing setup again", [](CHalvaneFilter& filter) { Prepare(filter, 2, 2, 16); }, 0},
        {"another sample rate", [](CHalvaneFilter& filter) { Prepare(filter, 2, 2, 16, 96000.0); }, 1},
        {"another block size", [](CHalvaneFilter& filter) { Prepare(filter, 2, 2, 32); }, 1},
        {"another channel layout", [](CHalvaneFilter& filter) { Prepare(filter, 1, 2, 16); }, 1},
        // The script waits for the setup with a block size.
        {"a provisional setup without a block size, then another",
         [this](CHalvaneFilter& filter) {
             // A block size of -1 makes the set-up provisional. The application after it must not
             // load for 44100 Hz, so that the full set-up that follows costs one load and not two.
             Prepare(filter, 2, 2, -1, 44100.0);
             Apply(filter, [](auto& properties) { SetParam(properties, kReserved, 20.0); });
             EXPECT_FALSE(filter.IsInitialized()) << "not run for the provisional setup";
             Prepare(filter, 2, 2, 16, 96000.0);
         },
         1},
        {"another file", [this](CHalvaneFilter& filter) { Load(filter, "%FACTORY_SCRIPTS_PATH%/other.cxx"); }, 1},
        // On, then off with the next set: each turn of the toggle reloads.
        {"Reload", [this](CHalvaneFilter& filter) { Reload(filter); }, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh filter for each row, so the counts start at 0 and no row depends on the one
        // before.
        CCountedLoadFilter filter(ScriptSetup());
        Prepare(filter, 2, 2, 16);
        Load(filter, "%FACTORY_SCRIPTS_PATH%/gain.cxx");
        // The host's next sets flag "Script File" again, unchanged.
        Load(filter, "%FACTORY_SCRIPTS_PATH%/gain.cxx");
        ASSERT_EQ(1, filter.Loads());
        c.change(filter);
        // A parameter moves; whatever that started has ended before the
        // next application returns.
        Apply(filter, [](auto& properties) { SetParam(properties, kReserved, 10.0); });
        Apply(filter, [](auto&) {});
        // Reload, for instance, ends with 1 + 2 = 3 loads, one for each turn of the toggle.
        EXPECT_EQ(1 + c.loads, filter.Loads());
        EXPECT_TRUE(filter.IsScriptOk()) << LogText(filter);
        EXPECT_TRUE(filter.IsInitialized());
    }
}

// A script that loads again over the engine its implementation keeps starts
// afresh: the old script's shutdown runs first, none of its globals or
// objects remain, what a load registers follows the new script and layout,
// and a script that does not compile fails with the compiler's messages.
TEST_F(CHalvaneFilterScriptTest, ReloadsOverTheKeptEngineStartAfresh)
{
    // Four scripts that differ in kind: a block counter, a frame script writing ten times its
    // frame number plus the channel, one that does not compile, and one that changes the last
    // channel only and also declares a function called before each block.
    WriteScript("count.cxx", "int blocks = 0;\n"
                             "void processBlock(BlockData& d) {\n"
                             "    blocks++;\n"
                             "    for (uint c = 0; c < d.samples.length(); ++c) d.samples[c][0] = blocks;\n"
                             "}");
    WriteScript("frames.cxx", "int frames = 0;\n"
                              "void processSample(array<double>& io) {\n"
                              "    frames++;\n"
                              "    for (uint c = 0; c < io.length(); ++c) io[c] = frames * 10 + c;\n"
                              "}");
    WriteScript("broken.cxx", "void processBlock(BlockData& d) { undeclared = 1; }");
    WriteScript("blocks.cxx", "void updateInputParametersForBlock(const TransportInfo@ t) {}\n"
                              "void processBlock(BlockData& d) { d.samples[d.samples.length() - 1][0] = 7; }");
    CCountedLoadFilter filter(ScriptSetup());
    Prepare(filter, 2, 2, 16);
    Load(filter, "%FACTORY_SCRIPTS_PATH%/count.cxx");
    ASSERT_TRUE(filter.IsScriptOk()) << LogText(filter);
    // Brings the counter to 3, so that a global surviving the reload would show as 4 and not 1.
    for (int k = 0; k < 3; ++k)
        Run(filter, 2, 2, 16);

    // A reload for the new rate: the block counter starts again.
    Prepare(filter, 2, 2, 16, 96000.0);
    Apply(filter, [](auto& properties) { SetParam(properties, kReserved, 10.0); });
    // That load did not wait: the next application is behind it.
    Apply(filter, [](auto&) {});
    ASSERT_TRUE(filter.IsScriptOk()) << LogText(filter);
    EXPECT_FLOAT_EQ(1.0f, Samples(Run(filter, 2, 2, 16)->GetStream(1), 16)[0]);

    struct Step
    {
        const char* script;
        int inputs;
        bool ok;
        float frame0channel0;
        int lastChannel;
        float lastChannelFrame0;
    };
    // The expected values are those of the first frame. frames.cxx gives 1 * 10 + 0 and 1 * 10 +
    // 1. After broken.cxx the inputs 0.25 and 0.5 pass through, and blocks.cxx leaves channel 0
    // alone and puts 7 into channel 1.
    const Step steps[] = {
        // From a block script to a frame script, on another layout: the
        // frame array has the new channel count.
        {"frames.cxx", 1, true, 10.0f, 1, 11.0f},   {"broken.cxx", 2, false, In(0, 0), 1, In(1, 0)},
        {"blocks.cxx", 2, true, In(0, 0), 1, 7.0f}, {"frames.cxx", 2, true, 10.0f, 1, 11.0f},
        {"count.cxx", 2, true, 1.0f, 1, 1.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.script);
        Prepare(filter, step.inputs, 2, 16);
        Load(filter, std::string("%FACTORY_SCRIPTS_PATH%/") + step.script);
        // Loads for a new layout and a new file end behind this application, so the checks below
        // see the step's own script.
        Apply(filter, [](auto&) {});
        EXPECT_EQ(step.ok, filter.IsScriptOk()) << LogText(filter);
        const auto out = Run(filter, step.inputs, 2, 16);
        EXPECT_FLOAT_EQ(step.frame0channel0, Samples(out->GetStream(0), 16)[0]);
        EXPECT_FLOAT_EQ(step.lastChannelFrame0, Samples(out->GetStream(step.lastChannel), 16)[0]);
        const std::string log = LogText(filter);
        if (!step.ok)
        {
            // The failing script is built over an engine that has already run others, and its
            // messages still have to name this file and this symbol.
            EXPECT_NE(std::string::npos, log.find("Error: No matching symbol 'undeclared'")) << log;
            EXPECT_NE(std::string::npos, log.find("broken.cxx(1:")) << log;
            EXPECT_NE(std::string::npos, log.find("Error: failed to initialize script")) << log;
        }
        else
            EXPECT_EQ(std::string::npos, log.find("Error")) << log;
        if (step.ok && OrvexTest::AllocationCountingAvailable())
        {
            // What the load resized over the kept engine is ready before the
            // blocks: they allocate nothing.
            auto in = MakeStreams(step.inputs, 16, [](int c, int k) { return 0.01 * (k + c); });
            auto zero = MakeZeroStreams(2, 16);
            auto block = MakeBlock(in.get(), zero.get(), 16);
            // One block outside the count takes whatever a first block still has to set up; the
            // eight after it must not allocate.
            filter.Process(block);
            OrvexTest::CScopedAllocationCounter counter;
            for (int i = 0; i < 8; ++i)
                filter.Process(block);
            counter.Stop();
            EXPECT_EQ(0, counter.Count());
        }
    }
    EXPECT_EQ(1, filter.Implementations()) << "every load after the first reused the engine";
    // One load for count.cxx, one for the new rate and one for each of the five steps. A change of
    // layout together with a new file still costs a single load.
    EXPECT_EQ(7, filter.Loads());
}

// The old script ends before the next one loads over the kept engine: its
// shutdown runs and the objects its globals held are destroyed.
TEST_F(CHalvaneFilterScriptTest, AReloadEndsTheOldScriptFirst)
{
    // The script leaves its traces in a file of its own, because it is gone, and the log begins a
    // new section, by the time the test can look. Appending keeps the order of the two marks.
    WriteScript("witness.cxx",
                "void Mark(const string &in text) {\n"
                "    file f;\n"
                "    if (f.open(scriptFilePath + \".marks\", \"a\") >= 0) { f.writeString(text); f.close(); }\n"
                "}\n"
                "class Witness { ~Witness() { Mark(\"witness gone;\"); } }\n"
                "Witness@ witness = Witness();\n"
                "void shutdown() { Mark(\"shutdown;\"); }\n"
                "void processBlock(BlockData& d) {}");
    auto filter = Loaded("witness.cxx", 2, 2, 16);
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    Load(*filter, "%FACTORY_SCRIPTS_PATH%/gain.cxx");
    Apply(*filter, [](auto&) {});
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    std::ifstream file(Factory() + "/witness.cxx.marks");
    // If no mark was written the file does not exist and the text is empty, which fails the
    // comparison.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The order matters: shutdown may still use the objects held by globals, so they are destroyed
    // after it.
    EXPECT_EQ("shutdown;witness gone;", text);
}

TEST_F(CHalvaneFilterScriptTest, TheStandaloneVariantOffersItsLayoutsAndAlwaysRuns)
{
    PluginsFilters::CHalvaneStandalone standalone(ScriptSetup());
    std::unique_ptr<DSP::IFilter> clone(standalone.Clone());
    // A clone made by the base class alone would be a plain filter with fewer layouts, so the type
    // is checked first.
    ASSERT_NE(nullptr, dynamic_cast<PluginsFilters::CHalvaneStandalone*>(clone.get()));
    // The original and its clone go through the same checks, as the host may run either.
    for (DSP::IFilter* filter : {static_cast<DSP::IFilter*>(&standalone), clone.get()})
    {
        const DSP::IProcessInfo* info = filter->GetProcessInfo();
        const auto& list = info->GetIOConfigurations();
        ASSERT_EQ(26, list.GetCount());
        // The default is an index into the list, so the layout at that place has to remain the
        // stereo one.
        EXPECT_EQ(1, info->GetDefaultIOConfiguration());
        EXPECT_STREQ("Stereo", list.GetAt(1)->GetName());
        int sideChains = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            sideChains += std::string(list.GetAt(i)->GetName()) == "SC Srnd" ? 1 : 0;
        EXPECT_EQ(6, sideChains);
        // Layout 24 takes nine inputs for eight outputs, one with a channel more on the way in
        // than on the way out.
        EXPECT_EQ(9, list.GetAt(24)->GetInputs().GetCount());
        EXPECT_EQ(8, list.GetAt(24)->GetOutputs().GetCount());
        DSP::FilterProcessData silent;
        // Unlike the plain filter, which follows the script here, this variant runs on silent
        // input without any script loaded.
        EXPECT_TRUE(filter->NeedsProcessing(silent));
    }
    const CHalvaneFilter plain(ScriptSetup(), 2, 2);
    EXPECT_EQ(9, plain.GetProcessInfo()->GetIOConfigurations().GetCount());
}

TEST_F(CHalvaneFilterScriptTest, MetersFollowTheBlocksUntilTheyAreSwitchedOff)
{
    // A stereo filter's levels sit in the filter, more meter channels' in
    // storage of their own: meters wider than the layout measure what it has.
    for (const int meterChannels : {2, 8})
    {
        SCOPED_TRACE(meterChannels);
        // The two numbers are the meter channels, given apart from the stereo layout that Prepare
        // sets.
        auto filter = std::make_unique<CHalvaneFilter>(ScriptSetup(), meterChannels, meterChannels);
        Prepare(*filter, 2, 2, 64);
        Load(*filter, "%FACTORY_SCRIPTS_PATH%/gain.cxx");
        ExpectMetersFollowTheBlocks(*filter, meterChannels);
    }
}

void CHalvaneFilterScriptTest::ExpectMetersFollowTheBlocks(CHalvaneFilter& filter, int meterChannels)
{
    const auto level = [&filter](bool output, int channel) {
        const auto& positions = filter.GetOutputPositions();
        const int first = output ? positions.firstOutputLevel : positions.firstInputLevel;
        // Levels lie two places apart, so channel c is found at the first level plus 2 * c.
        return filter.GetPrivateOutputParamsValues().GetValue(first + 2 * channel);
    };
    // 50 % of the gain's range 0..2: unity, near enough.
    Apply(filter, [](auto& properties) { SetParam(properties, kReserved, 50.0); });
    Run(filter, 2, 2, 64);
    filter.ComputeOutputData();
    // The last frame of channel 1 is 0.25 * 2 + 0.063 = 0.563, which is about -4.99 dB; channel 0
    // ends at 0.313, about -10.09 dB.
    const double peak = 20.0 * std::log10(In(1, 63));
    // The input rises every sample: its level is the last sample's, exactly
    // (published linear, converted by the output pass, whose decibels agree
    // with the library's to far better than 1e-9).
    EXPECT_NEAR(20.0 * std::log10(static_cast<double>(In(1, 63))), level(false, 1), 1e-9);
    EXPECT_NEAR(20.0 * std::log10(static_cast<double>(In(0, 63))), level(false, 0), 1e-9);
    // The output is held to half a decibel only, because the gain is near unity and not exactly 1.
    EXPECT_NEAR(peak, level(true, 1), 0.5);
    // Channels the layout does not have stay at the floor of -60 dB, on both sides; with two meter
    // channels this loop has nothing to do.
    for (int channel = 2; channel < meterChannels; ++channel)
    {
        EXPECT_EQ(-60.0, level(false, channel)) << channel;
        EXPECT_EQ(-60.0, level(true, channel)) << channel;
    }

    // Off, on again and off again: the levels come back with the meters,
    // and go to the floor each time they are switched off, for as many
    // blocks as they stay off.
    for (const bool on : {false, true, false})
    {
        Apply(filter, [on](auto& properties) {
            SetParam(properties, kReserved, 50.0);
            SetParam(properties, 1, on ? 1.0 : 0.0);
        });
        // Three blocks, since a level that is right after the first one could still drift, or come
        // back while the meters are off.
        for (int block = 0; block < 3; ++block)
        {
            Run(filter, 2, 2, 64);
            filter.ComputeOutputData();
            if (on)
            {
                EXPECT_NEAR(20.0 * std::log10(static_cast<double>(In(1, 63))), level(false, 1), 1e-9) << block;
                EXPECT_NEAR(peak, level(true, 1), 0.5) << block;
            }
            else
            {
                EXPECT_EQ(-60.0, level(false, 1)) << block;
                EXPECT_EQ(-60.0, level(true, 1)) << block;
            }
        }
    }
}

TEST_F(CHalvaneFilterScriptTest, AClonePicksUpTheScriptAtItsFirstPropertyApplication)
{
    auto filter = Loaded("gain.cxx", 2, 2, 16);
    std::unique_ptr<DSP::IFilter> copy(filter->Clone());
    // The cast to a reference throws if the clone were of another type, so the test cannot go on
    // with a wrong object.
    auto& clone = dynamic_cast<CHalvaneFilter&>(*copy);
    EXPECT_FALSE(clone.HasScriptImpl());
    // 25 % of the range 0..2: half.
    Apply(clone, [](auto& properties) { SetParam(properties, kReserved, 25.0); });
    ASSERT_TRUE(clone.IsScriptOk()) << LogText(clone);
    const auto out = Run(clone, 2, 2, 16);
    EXPECT_NEAR(In(1, 6) * 0.5, Samples(out->GetStream(1), 16)[6], 1e-6);
}

// ---------------------------------------------------------------------------
// Examples

TEST_F(CHalvaneFilterScriptTest, TheSineSynthPlaysNote69At440HzAndStopsAtItsRelease)
{
    auto filter = Loaded("sine-synth.cxx", 2, 2, 480);
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    Apply(*filter, [](auto& properties) { SetParam(properties, kReserved, 100.0); });

    // The events live in a local target that the block points to, so the block has to run before
    // the lambda returns.
    const auto play = [&](std::uint8_t status, std::uint8_t velocity) {
        Orvex::Audio::MIDI::CBufferMIDITarget midi(4);
        midi.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(status, 69, velocity, 0.0));
        DSP::FilterProcessData block;
        block.midiInput = &midi.GetBlockEvents();
        return Run(*filter, 2, 2, 480, &block);
    };
    std::vector<float> signal;
    for (int block = 0; block < 10; ++block)
    {
        // The note starts with the first block; the nine after it carry no events, and the tone
        // has to go on without a break. At 48 kHz ten blocks of 480 frames make 4800 samples.
        const auto out = block == 0 ? play(0x90, 127) : Run(*filter, 2, 2, 480);
        const std::vector<float> samples = Samples(out->GetStream(1), 480);
        signal.insert(signal.end(), samples.begin(), samples.end());
    }
    int rising = 0;
    float peak = 0.0f;
    for (std::size_t k = 1; k < signal.size(); ++k)
    {
        // Counts steps from below zero to zero or above, one for each period. Whether the periods
        // at both ends count depends on the phase, which the tolerance of 1 allows for.
        rising += signal[k - 1] < 0.0f && signal[k] >= 0.0f ? 1 : 0;
        peak = std::max(peak, std::fabs(signal[k]));
    }
    // 0.1 s of 440 Hz: 44 periods.
    EXPECT_NEAR(44, rising, 1);
    EXPECT_NEAR(1.0f, peak, 1e-3);

    // The output of the block with the release is not looked at; the one after it has to be
    // exactly zero.
    play(0x80, 0);
    const std::vector<float> after = Samples(Run(*filter, 2, 2, 480)->GetStream(0), 480);
    for (float sample : after)
        ASSERT_EQ(0.0f, sample);
}

// ---------------------------------------------------------------------------
// Resources

#if defined(__x86_64__)
// Denormal samples are zeros to the script in both forms, and the caller's
// floating-point mode comes back whatever it was.
TEST_F(CHalvaneFilterScriptTest, BlocksFlushDenormalsAndRestoreTheCallersMode)
{
    // Both scripts write 0.5 where a sample equals zero and 0.25 elsewhere, so a single denormal
    // that reaches a script shows in the output.
    WriteScript("zero-block.cxx", R"(
        void processBlock(BlockData& d)
        {
            for (uint c = 0; c < d.samples.length(); ++c)
                for (uint i = 0; i < d.samplesToProcess; ++i)
                    d.samples[c][i] = d.samples[c][i] == 0 ? 0.5 : 0.25;
        })");
    WriteScript("zero-sample.cxx", R"(
        void processSample(array<double>& io)
        {
            for (uint c = 0; c < io.length(); ++c)
                io[c] = io[c] == 0 ? 0.5 : 0.25;
        })");
    constexpr unsigned int kDefaultMode = 0x1F80u;
    // Adds the two bits of the SSE control register that flush denormal results and read denormal
    // operands as zero. Both modes are tried, because a filter that simply set the default
    // afterwards would pass with the first alone.
    constexpr unsigned int kFlushingMode = kDefaultMode | 0x8040u;
    for (const char* script : {"zero-block.cxx", "zero-sample.cxx"})
        for (const unsigned int callerMode : {kDefaultMode, kFlushingMode})
        {
            SCOPED_TRACE(std::string(script) + " " + std::to_string(callerMode));
            auto filter = Loaded(script, 2, 2, 16);
            ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
            const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
            // Makes sure that the input really is denormal; with plain zeros the test would pass
            // without proving anything.
            ASSERT_EQ(FP_SUBNORMAL, std::fpclassify(denormal));
            auto in = MakeStreams(2, 16, [denormal](int, int) { return static_cast<double>(denormal); });
            auto out = MakeZeroStreams(2, 16);
            const unsigned int saved = _mm_getcsr();
            _mm_setcsr(callerMode);
            filter->Process(MakeBlock(in.get(), out.get(), 16));
            const unsigned int after = _mm_getcsr();
            // The test's own mode comes back before anything is checked, so the comparisons do not
            // run in the mode under test.
            _mm_setcsr(saved);
            EXPECT_EQ(callerMode, after);
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(std::vector<float>(16, 0.5f), Samples(*out->GetStreams().GetAt(c), 16));
        }
}
#endif

// What a block script leaves that is not a normal float goes out as +0:
// values too large for a float, zeros of either sign, subnormals and NaN.
TEST_F(CHalvaneFilterScriptTest, BlockOutputsThatAreNotNormalFloatsGoOutAsPositiveZero)
{
    // Nine listed values and a NaN make ten, and the frames go through them in a circle: frame 12
    // holds the third value again.
    WriteScript("odd-values.cxx", R"(
        void processBlock(BlockData& data)
        {
            array<double> values = {0.5, -1.5, 1e300, -1e300, 0, -0.0, 1e-40, -1e-40, 3e38};
            values.insertLast(sqrt(-1.0));
            for (uint c = 0; c < data.samples.length(); ++c)
                for (uint i = 0; i < data.samplesToProcess; ++i)
                    data.samples[c][i] = values[i % values.length()];
        })");
    auto filter = Loaded("odd-values.cxx", 2, 2, 16);
    ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
    auto in = MakeStreams(2, 16, [](int, int) { return 0.0; });
    auto out = MakeZeroStreams(2, 16);
    filter->Process(MakeBlock(in.get(), out.get(), 16));
    // 1e300 is beyond a float's range and 1e-40 is subnormal as a float, so both become 0. 3e38 is
    // still below the largest float, about 3.4e38, and has to come through.
    const float expected[] = {0.5f, -1.5f, 0, 0, 0, 0, 0, 0, 3e38f, 0};
    for (int c = 0; c < 2; ++c)
    {
        const std::vector<float> samples = Samples(*out->GetStreams().GetAt(c), 16);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(expected[i % 10], samples[static_cast<std::size_t>(i)]) << c << " " << i;
            // A comparison takes -0 and +0 as equal, so the sign of the zeros needs this check of
            // its own.
            EXPECT_FALSE(std::signbit(samples[static_cast<std::size_t>(i)]) &&
                         samples[static_cast<std::size_t>(i)] == 0)
                << c << " " << i;
        }
    }
}

TEST_F(CHalvaneFilterScriptTest, SteadyBlocksAllocateNothingOnAnyThread)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    WriteScript("transport.cxx", R"(
        array<double> inputParameters(1);
        double tempo = 0;
        void updateInputParametersForBlock(const TransportInfo@ info) { if (info !is null) tempo = info.bpm; }
        void processBlock(BlockData& d) { d.samples[0][0] = tempo; })");
    // The list covers block scripts, per-sample scripts, one that reads the transport, and native
    // modules, each with a small and a large block.
    for (const char* script : {"gain.cxx", "gain-sample.cxx", "biquad-lowpass.cxx", "biquad-lowpass-sample.cxx",
                               "sine-synth.cxx", "transport.cxx", "gain.bin", "midi.x64"})
        for (const int n : {64, 512})
        {
            SCOPED_TRACE(std::string(script) + " " + std::to_string(n));
            auto filter = Loaded(script, 2, 2, n);
            ASSERT_TRUE(filter->IsScriptOk()) << LogText(*filter);
            auto in = MakeStreams(2, n, [](int c, int k) { return std::sin(0.01 * k + c); });
            auto out = MakeZeroStreams(2, n);
            Orvex::Audio::MIDI::CBufferMIDITarget midi(8);
            Halvane::Testing::CFakeTransport transport;
            // Built once and used for all blocks, as its pointers go to objects that live through
            // the whole round.
            auto block = MakeBlock(in.get(), out.get(), n);
            block.midiInput = &midi.GetBlockEvents();
            block.transport = &transport;
            // Notes alternate between on and off and the transport moves by one block, so the
            // script has new input to handle. The events are cleared after the block, or the
            // target would fill up.
            const auto run = [&](int i) {
                midi.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(i % 2 == 0 ? 0x90 : 0x80, 60, 100, 1.0));
                transport.position += n;
                filter->Process(block);
                midi.Clear();
            };
            // Four blocks outside the count, enough for a note-on and a note-off twice, take the
            // first-time work; the thousand that follow must run without an allocation.
            for (int i = 0; i < 4; ++i)
                run(i);
            OrvexTest::CScopedAllocationCounter counter;
            for (int i = 0; i < 1000; ++i)
                run(i);
            counter.Stop();
            EXPECT_TRUE(filter->IsScriptOk()) << LogText(*filter);
            EXPECT_EQ(0, counter.Count());
        }
}

// Blocks run on whichever thread calls Process, other calls and reloads on the
// worker: the script's globals follow it from thread to thread, and every
// output is the one a single thread gives.
TEST_F(CHalvaneFilterScriptTest, BlocksOnChangingThreadsKeepTheGlobalsAndOutputsOfOneThread)
{
    // Block count and tail count go into every sample, so a global that is lost, or seen late by
    // another thread, changes the output.
    WriteScript("counter.cxx", R"(
        double blocks = 0;
        double tails = 0;
        int getTailSize() { tails += 1; return 0; }
        void processBlock(BlockData& d)
        {
            blocks += 1;
            for (uint c = 0; c < d.samples.length(); ++c)
                for (uint i = 0; i < d.samplesToProcess; ++i)
                    d.samples[c][i] = d.samples[c][i] * 0.5 + blocks + 10 * tails;
        })");
    using Outputs = std::vector<std::vector<float>>;
    const auto block = [](CHalvaneFilter& filter) {
        auto out = Run(filter, 2, 2, 16);
        return Outputs{Samples(*out->GetStreams().GetAt(0), 16), Samples(*out->GetStreams().GetAt(1), 16)};
    };
    // Three blocks, a call on the worker, three blocks, a reload, three blocks.
    const auto play = [&](CHalvaneFilter& filter, const std::function<Outputs(const std::function<Outputs()>&)>& on) {
        std::vector<Outputs> all;
        for (int phase = 0; phase < 3; ++phase)
        {
            all.push_back(on([&] {
                Outputs outputs;
                for (int i = 0; i < 3; ++i)
                    for (auto& channel : block(filter))
                        outputs.push_back(channel);
                return outputs;
            }));
            // The tail query raises a global from outside the blocks: the first sample of the next
            // phase is 0.125 + 4 + 10 = 14.125 and shows it.
            if (phase == 0)
                filter.GetTailSize();
            if (phase == 1)
                Reload(filter);
        }
        return all;
    };
    auto single = Loaded("counter.cxx", 2, 2, 16);
    ASSERT_TRUE(single->IsScriptOk()) << LogText(*single);
    const auto expected = play(*single, [](const std::function<Outputs()>& blocks) { return blocks(); });
    auto moving = Loaded("counter.cxx", 2, 2, 16);
    // Each phase is a task of its own, and waiting for its result keeps blocks from overlapping:
    // the threads change, but nothing runs side by side.
    const auto actual = play(
        *moving, [](const std::function<Outputs()>& blocks) { return std::async(std::launch::async, blocks).get(); });
    // Compared sample for sample without a tolerance: the thread must make no difference at all.
    EXPECT_EQ(expected, actual);
    EXPECT_TRUE(moving->IsScriptOk()) << LogText(*moving);
    // The reload started the script afresh: its first block counts one again.
    EXPECT_FLOAT_EQ(0.5f * In(0, 0) + 1.0f, expected[2][0][0]);
}

// Four filters on four threads at once (run under ThreadSanitizer by make
// tsan), each block followed by an output pass on the filter's worker: every
// filter's blocks come out as they do alone.
TEST_F(CHalvaneFilterScriptTest, FourFiltersOnFourThreadsGiveTheirSingleThreadOutputs)
{
    const std::vector<std::string> scripts = {"gain.cxx", "gain-sample.cxx", "biquad-lowpass.cxx",
                                              "biquad-lowpass-sample.cxx"};
    // Gives one flat list of 50 blocks * 2 channels * 32 frames = 3200 samples. The output pass
    // after each block adds work on the filter's worker between the blocks.
    const auto play = [](CHalvaneFilter& filter) {
        std::vector<float> all;
        for (int i = 0; i < 50; ++i)
        {
            auto out = Run(filter, 2, 2, 32);
            filter.ComputeOutputData();
            for (int c = 0; c < 2; ++c)
                for (const float sample : Samples(*out->GetStreams().GetAt(c), 32))
                    all.push_back(sample);
        }
        return all;
    };
    std::vector<std::vector<float>> expected;
    std::vector<std::unique_ptr<CHalvaneFilter>> filters;
    for (const auto& script : scripts)
    {
        // The reference comes from a second filter with the same script, because the filters run
        // later have to start with fresh state; a lowpass remembers its past samples.
        expected.push_back(play(*Loaded(script, 2, 2, 32)));
        filters.push_back(Loaded(script, 2, 2, 32));
    }
    std::vector<std::future<std::vector<float>>> actual;
    // The tasks hold references into the vector, which is complete by now and no longer grows.
    for (auto& filter : filters)
        actual.push_back(std::async(std::launch::async, [&play, &filter] { return play(*filter); }));
    for (std::size_t k = 0; k < scripts.size(); ++k)
    {
        SCOPED_TRACE(scripts[k]);
        // Waits for the thread before the filter is asked anything, so the checks below do not run
        // beside its blocks.
        EXPECT_EQ(expected[k], actual[k].get());
        EXPECT_TRUE(filters[k]->IsScriptOk()) << LogText(*filters[k]);
    }
}

TEST_F(CHalvaneFilterScriptTest, AHundredFiltersWithScriptsComeAndGo)
{
    // Goes through the whole life of a filter a hundred times, alternating a block script with a
    // per-sample one, to see that nothing of one filter stands in the way of the next.
    for (int i = 0; i < 100; ++i)
    {
        auto filter = Loaded(i % 2 == 0 ? "gain.cxx" : "biquad-lowpass-sample.cxx", 2, 2, 32);
        ASSERT_TRUE(filter->IsScriptOk());
        Run(*filter, 2, 2, 32);
        filter->ComputeOutputData();
        filter->UpdateOutputData();
    }
    // Each filter's log removed its file, so none of the hundred remains. is_empty throws if the
    // folder does not exist, so this also shows that it was made.
    EXPECT_TRUE(fs::is_empty(Documents() + "/Tollan Audio/Halvane/Logs"));
}

// Properties (script changes among them), blocks and output passes from three
// threads at once (run under ThreadSanitizer by make tsan).
TEST_F(CHalvaneFilterScriptTest, PropertiesBlocksAndOutputsFromThreeThreads)
{
    for (const bool native : {false, true})
    {
        SCOPED_TRACE(native ? "modules" : "scripts");
        RunThreeThreads(native ? std::vector<std::string>{"gain.x64", "midi.x64", "empty.bin"}
                               : std::vector<std::string>{"gain.cxx", "gain-sample.cxx", "biquad-lowpass.cxx"});
    }
}

void CHalvaneFilterScriptTest::RunThreeThreads(const std::vector<std::string>& scripts)
{
    // The first script is loaded before the threads start, so the early blocks have a script to
    // run.
    auto filter = Loaded(scripts[0], 2, 2, 32);
    std::atomic<bool> stop{false};
    // Calls Process with no pause and the same buffers. The samples are not compared, because
    // which script runs at a given block depends on timing.
    std::thread audio([&] {
        auto in = MakeStreams(2, 32, [](int, int k) { return 0.01 * k; });
        auto out = MakeZeroStreams(2, 32);
        const auto block = MakeBlock(in.get(), out.get(), 32);
        while (!stop.load())
            filter->Process(block);
    });
    std::thread outputs([&] {
        while (!stop.load())
        {
            filter->ComputeOutputData();
            filter->UpdateOutputData();
        }
    });
    // The test's own thread applies the properties. Each round moves a parameter, and each fifth
    // one also changes the script: i = 0, 5, 10, 15, 20, 25 picks 0, 1, 2, 0, 1, 2.
    for (int i = 0; i < 30; ++i)
    {
        Apply(*filter, [&](auto& properties) {
            SetParam(properties, kReserved, i);
            if (i % 5 == 0)
                SetString(properties, 0, "%FACTORY_SCRIPTS_PATH%/" + scripts[static_cast<std::size_t>(i / 5) % 3]);
        });
    }
    // Both threads end before the last application, so the final state is read with nothing else
    // running.
    stop.store(true);
    audio.join();
    outputs.join();
    // The last script change may still be loading; the filter has to come to rest behind it with a
    // working script.
    Apply(*filter, [](auto&) {});
    EXPECT_FALSE(filter->IsLoading());
    EXPECT_TRUE(filter->IsScriptOk()) << LogText(*filter);
}

} // namespace CHalvaneFilterScriptTests
