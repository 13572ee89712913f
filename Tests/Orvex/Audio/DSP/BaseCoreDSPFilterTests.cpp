/*
 * Checks how the base filter sets itself up and when it may skip work on silent input. Set-up
 * picks an input and output configuration, clamps the channel counts to it, then prepares and
 * resets the filter, which leaves it idle. An active block starts a tail, during which silent
 * blocks are still processed; after it they are answered with silent outputs. CTestFilter records
 * the calls it gets and has public switches for tail, silence and MIDI, so a test sets the
 * switches, runs blocks and reads the counters.
 */
#include "Orvex/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/DSP/CFilterPropertiesVariations.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex::Audio::DSP;
using OrvexTest::Audio::CTestFilter;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;

// The defaults leave the configuration unchosen (-1) and initialize off, so a plain set-up does
// not apply parameter defaults and leaves the update counters alone.
ProcessingSetup MakeSetup(int inputs, int outputs, int configuration = -1, int block = 256, bool initialize = false)
{
    ProcessingSetup setup;
    setup.initialize = initialize;
    setup.maxBlockSize = block;
    setup.ioConfigIndex = configuration;
    setup.inputsCount = inputs;
    setup.outputsCount = outputs;
    return setup;
}

TEST(BaseCoreDSPFilterTest, SetupClampsChannelCountsToTheConfiguration)
{
    struct Case
    {
        int inputs;
        int outputs;
        int expectedInputs;
        int expectedOutputs;
    };
    // A negative count means the configuration's own count, and a larger one is cut down to it: -5
    // and 8 both end as 2. Zero is a valid count and stays 0.
    const Case cases[] = {{-1, -1, 2, 2}, {8, 8, 2, 2}, {1, 0, 1, 0}, {-5, 1, 2, 1}};
    for (const Case& c : cases)
    {
        CTestFilter filter(2, 2);
        filter.SetProcessingSetup(48000.0, MakeSetup(c.inputs, c.outputs));
        EXPECT_EQ(filter.GetInputsCount(), c.expectedInputs) << c.inputs;
        EXPECT_EQ(filter.GetOutputsCount(), c.expectedOutputs) << c.outputs;
    }
}

TEST(BaseCoreDSPFilterTest, IdenticalSetupStillPreparesAndResets)
{
    CTestFilter filter(2, 2);
    filter.SetProcessingSetup(48000.0, MakeSetup(2, 2));
    EXPECT_TRUE(filter.lastChanged);
    auto in = MakeStreams(2, 64, [](int, int) { return 0.5; });
    auto out = MakeZeroStreams(2, 64);
    FilterProcessData block;
    block.inputs = &in->GetStreams();
    block.outputs = &out->GetStreams();
    block.samplesCount = 64;
    filter.Process(block);
    EXPECT_TRUE(filter.IsActive());
    // Nothing differs from the first set-up, so the filter is told so through lastChanged, yet
    // prepare and reset must run again. The block processed before makes the reset visible: the
    // filter was active and must be idle afterwards.
    filter.SetProcessingSetup(48000.0, MakeSetup(2, 2));
    EXPECT_EQ(filter.prepareCalls, 2);
    EXPECT_FALSE(filter.lastChanged);
    EXPECT_EQ(filter.resetCalls, 2);
    EXPECT_FALSE(filter.IsActive());
    EXPECT_EQ(filter.GetTailCounter(), 0);
    filter.SetProcessingSetup(44100.0, MakeSetup(2, 2));
    EXPECT_TRUE(filter.lastChanged);
}

TEST(BaseCoreDSPFilterTest, ConfigurationIndexOutsideTheListGivesTheMainConfiguration)
{
    const CIOConfiguration a(1, 1, "a");
    const CIOConfiguration b(2, 2, "b");
    const CIOConfiguration c(4, 4, "c");
    const IIOConfiguration* list[] = {&a, &b, &c};
    CTestFilter filter(CProcessInfo(3, list, -1));
    // Index 5 is outside the three entries, so the main configuration applies. Its 4 inputs are
    // the largest count in the list, and index 1 then selects b with 2.
    filter.SetProcessingSetup(48000.0, MakeSetup(-1, -1, 5));
    EXPECT_STREQ(filter.GetIOConfiguration()->GetName(), "Main");
    EXPECT_EQ(filter.GetInputsCount(), 4);
    filter.SetProcessingSetup(48000.0, MakeSetup(-1, -1, 1));
    EXPECT_STREQ(filter.GetIOConfiguration()->GetName(), "b");
    EXPECT_EQ(filter.GetInputsCount(), 2);
}

TEST(BaseCoreDSPFilterTest, InitializeAppliesEveryDefault)
{
    CTestFilter filter(1, 1);
    filter.Params().GetStorage().SetSize(2, true);
    filter.Params().GetStorage()[0] = Orvex::DataModel::Objects::CParamInfo(2, 0.0, 10.0, 7.5, "gain");
    filter.SetProcessingSetup(48000.0, MakeSetup(-1, -1, -1, 256, true));
    EXPECT_EQ(filter.updateCalls, 1);
    EXPECT_EQ(filter.lastFirstParam, 7.5);
    // Without initialize a repeated set-up must not send the defaults again, or it would overwrite
    // values set in the meantime.
    filter.SetProcessingSetup(48000.0, MakeSetup(-1, -1, -1, 256, false));
    EXPECT_EQ(filter.updateCalls, 1);
}

// Silent blocks after one active block, against the tail.
class SilentBlocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        filter.SetProcessingSetup(48000.0, MakeSetup(2, 2));
        block.inputs = &in->GetStreams();
        block.outputs = &out->GetStreams();
        block.samplesCount = 256;
    }

    // Runs silent blocks and answers which ones were processed.
    std::vector<bool> RunSilent(int blocks)
    {
        std::vector<bool> processed;
        for (int i = 0; i < blocks; ++i)
        {
            // Writing a sample drops the output's silent flag left by the previous round. Without
            // this, the check below could pass on an old flag although the skipped block cleared
            // nothing.
            out->GetStream(0).GetWriteSamples()[0] = 1.0F;
            processed.push_back(filter.ProcessSilentInput(block));
            if (!processed.back())
            {
                EXPECT_TRUE(out->GetStream(0).IsSilent());
            }
        }
        return processed;
    }

    CTestFilter filter{2, 2};
    std::unique_ptr<Orvex::Audio::CAudioData> in = MakeStreams(2, 256, [](int, int) { return 0.25; });
    std::unique_ptr<Orvex::Audio::CAudioData> out = MakeZeroStreams(2, 256);
    // Holds raw pointers into in and out, set in SetUp, so those two must stay alive while blocks
    // run.
    FilterProcessData block;
};

TEST_F(SilentBlocksTest, TailCountsFromTheLastActiveBlock)
{
    struct Case
    {
        int tail;
        std::vector<bool> expected;
    };
    // With a tail of 1000 and blocks of 256, the silent samples already counted are 0, 256, 512
    // and 768 before the four processed blocks; at 1024 the tail is over. A tail of 0 ends at
    // once, and -1 does not run out.
    const Case cases[] = {{1000, {true, true, true, true, false, false}},
                          {0, {false, false}},
                          {-1, {true, true, true, true, true, true, true}}};
    for (const Case& c : cases)
    {
        filter.tail = c.tail;
        // Setting up again makes the filter idle, so the active state of the previous case cannot
        // leak into this one.
        filter.SetProcessingSetup(48000.0, MakeSetup(2, 2));
        EXPECT_EQ(RunSilent(1), std::vector<bool>{false}) << "idle before any active block";
        filter.Process(block);
        EXPECT_EQ(RunSilent(static_cast<int>(c.expected.size())), c.expected) << c.tail;
        // A new active block restarts the count.
        filter.Process(block);
        EXPECT_EQ(filter.GetTailCounter(), 0);
    }
}

TEST_F(SilentBlocksTest, ProcessedSilentBlocksSeeEmptyInputs)
{
    filter.tail = -1;
    filter.Process(block);
    EXPECT_FALSE(filter.lastInputsSilent);
    // The block still points at inputs of 0.25; the filter must be given silent ones in their
    // place. The call counter then shows that this went through the same processing as an active
    // block.
    EXPECT_TRUE(filter.ProcessSilentInput(block));
    EXPECT_TRUE(filter.lastInputsSilent);
    EXPECT_EQ(filter.processCalls, 2);
}

TEST_F(SilentBlocksTest, SilenceIsProcessedWhenWantedOrForPendingMIDI)
{
    filter.wantsSilence = true;
    EXPECT_TRUE(filter.NeedsProcessing(block));
    filter.wantsSilence = false;
    Orvex::Audio::MIDI::CBufferMIDITarget midi(4);
    block.midiInput = &midi.GetBlockEvents();
    filter.midiWhenSilent = true;
    // An attached but empty event list is no reason to process. The block keeps pointing at the
    // buffer's events, so the note received next is seen without setting midiInput again.
    EXPECT_FALSE(filter.NeedsProcessing(block));
    midi.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0x90, 60, 1));
    EXPECT_TRUE(filter.NeedsProcessing(block));
    filter.midiWhenSilent = false;
    EXPECT_FALSE(filter.NeedsProcessing(block));
}

TEST_F(SilentBlocksTest, WithoutOutputsNothingHappens)
{
    filter.tail = -1;
    filter.Process(block);
    block.outputs = nullptr;
    const int calls = filter.processCalls;
    // Even an endless tail does not help without outputs: the filter is not called and the tail
    // counter stays at 0.
    EXPECT_FALSE(filter.ProcessSilentInput(block));
    EXPECT_EQ(filter.processCalls, calls);
    EXPECT_EQ(filter.GetTailCounter(), 0);
}

TEST_F(SilentBlocksTest, ClearedBlocksStillApplyTheirPropertyChanges)
{
    filter.Params().GetStorage().SetSize(1, true);
    filter.Params().GetStorage()[0] = Orvex::DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.2, "p");
    CFilterPropertiesVariations variations;
    variations.LoadDefaults(filter, 2);
    variations.GetNext().GetParamValues().SetValue(0, 0.9);
    variations.GetNext().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    block.propertyChanges = &variations;
    // The filter is idle, so the block is cleared and not processed. Its parameter changes must
    // arrive all the same, or the filter would go on with old values at its next active block.
    EXPECT_FALSE(filter.ProcessSilentInput(block));
    // The start set, then the end set.
    EXPECT_EQ(filter.updateCalls, 2);
    EXPECT_EQ(filter.lastFirstParam, 0.9);
    EXPECT_EQ(filter.skipped, 256);
    variations.ReleaseItems();
}

TEST(BaseCoreDSPFilterTest, SharedEmptyOutputsAreEmpty)
{
    CTestFilter filter(1, 1);
    EXPECT_EQ(filter.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputStringsValues().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputCurvesChanged().GetCount(), 0);
    // Equal addresses from two separate filters show one shared object; a member in each filter
    // would give two different addresses.
    EXPECT_EQ(&filter.GetOutputCurvesValues(), &CTestFilter(2, 2).GetOutputCurvesValues());
    EXPECT_EQ(filter.GetExtraIndex(), -1);
}

} // namespace
