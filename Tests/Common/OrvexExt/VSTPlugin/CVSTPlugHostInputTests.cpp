// What a host may hand the effect that it must survive (null pointers,
// negative counts, huge sizes), and the audio thread's promise: no
// allocation in a block.
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Common/OrvexExt/VSTPlugin/VSTPluginInstance.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

namespace
{

using namespace VSTTesting;

// One block with the host's channel pointers as given; without `inputs`
// (`outputs`) the host hands no array at all.
void RunHostBlock(CVSTPlug& effect, float* in0, float* in1, float* out0, float* out1, VstInt32 n,
                  bool inputs = true, bool outputs = true)
{
    // Room for two channels only, so the effect must not have more than two inputs or outputs. A
    // null pointer inside an array and a missing array are different inputs, and the cases below
    // use both.
    float* in[2] = {in0, in1};
    float* out[2] = {out0, out1};
    // The call goes through the function pointer in the effect's record, as a host makes it, and
    // not through the C++ method.
    AEffect* record = effect.getAeffect();
    record->processReplacing(record, inputs ? in : nullptr, outputs ? out : nullptr, n);
}

// One row of the table: call makes the host's calls on a fresh, started effect, and check looks at
// what they left behind.
struct HostInputCase
{
    const char* name;
    std::function<void(VSTPlugTest&, CVSTPlug&)> call;
    std::function<void(VSTPlugTest&, CVSTPlug&)> check;
};

// The table's functions take the base fixture, so they cast down to this class to reach the
// wrappers and the stored answer. That cast holds because only tests of this fixture run them.
class VSTPlugHostInputTest : public VSTPlugTest
{
public:
    // The fixture's own helpers, for the cases' functions.
    VstIntPtr Call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0F)
    {
        return Dispatch(opcode, index, value, ptr, opt);
    }
    std::string TextOf(VstInt32 opcode, VstInt32 index) { return Text(opcode, index); }
    CShapedFilter& Filter() { return *filter; }
    // The last result stored by a case. The cases expect 0 or 1, so -99 shows that no call stored
    // anything.
    VstIntPtr answer = -99;
};

TEST_F(VSTPlugHostInputTest, HostCallsThatAreOutOfBoundsAreRefusedWithoutHarm)
{
    // The data is static so that lambdas without a capture can name it.
    static VstSpeakerArrangement stereo{kSpeakerArrStereo, 2, {}};
    // One arrangement serves as both input and output in its case.
    static VstSpeakerArrangement negative{kSpeakerArrEmpty, -3, {}};
    static float silence[64] = {};
    // The rows lie one after the other, so a fill of 128 floats from the start covers both
    // channels.
    static float written[2][64];
    // Not silent, so the filter runs.
    static float signal[64];
    std::fill(signal, signal + 64, 0.5F);
    static char refused[] = "loud";
    // Builds a case's call from one opcode and its arguments. They are captured by copy because
    // the function runs long after this one has returned.
    const auto calls = [](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt = 0.0F) {
        return [=](VSTPlugTest& test, CVSTPlug&) {
            static_cast<VSTPlugHostInputTest&>(test).answer =
                static_cast<VSTPlugHostInputTest&>(test).Call(opcode, index, value, ptr, opt);
        };
    };
    // Builds the check for cases where the dispatcher's answer is all that counts.
    const auto answers = [](VstIntPtr expected) {
        return [=](VSTPlugTest& test, CVSTPlug&) {
            EXPECT_EQ(expected, static_cast<VSTPlugHostInputTest&>(test).answer);
        };
    };
    const std::vector<HostInputCase> cases = {
        {"null input arrangement", calls(effSetSpeakerArrangement, 0, 0, &stereo),
         [](VSTPlugTest& t, CVSTPlug& e) {
             // The value argument carries the input arrangement and is 0 here, so the valid stereo
             // output alone is not enough. The refusal leaves both inputs in use.
             EXPECT_EQ(0, static_cast<VSTPlugHostInputTest&>(t).answer);
             EXPECT_EQ(2, e.GetInputsInUse());
         }},
        {"null output arrangement", calls(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&stereo), nullptr),
         [](VSTPlugTest& t, CVSTPlug& e) {
             EXPECT_EQ(0, static_cast<VSTPlugHostInputTest&>(t).answer);
             EXPECT_EQ(2, e.GetOutputsInUse());
         }},
        {"negative channel counts", calls(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&negative), &negative),
         [](VSTPlugTest&, CVSTPlug& e) {
             // A count of -3 is taken as 0 on both sides instead of staying negative, where it
             // could later serve as a loop bound or an index.
             EXPECT_EQ(0, e.GetInputsInUse());
             EXPECT_EQ(0, e.GetOutputsInUse());
         }},
        {"null event list", calls(effProcessEvents, 0, 0, nullptr), answers(1)},
        {"negative event count",
         [](VSTPlugTest&, CVSTPlug& e) {
             // The count alone is wrong here. The block after it has a signal, so the filter runs
             // and records how many events it got.
             VstEvents list{};
             list.numEvents = -7;
             e.processEvents(&list);
             RunHostBlock(e, signal, signal, written[0], written[1], 64);
         },
         [](VSTPlugTest& t, CVSTPlug&) { EXPECT_EQ(0, static_cast<VSTPlugHostInputTest&>(t).Filter().lastMIDIInputCount); }},
        {"null event entries",
         [](VSTPlugTest&, CVSTPlug& e) {
             // Null entries stand before and after a real note, so the reader must skip them one
             // by one and not stop at the first. One event is left for the filter.
             CHostEvents events(3);
             events.SetNull(0);
             events.Set(1, 0x90, 60, 1, 3);
             events.SetNull(2);
             e.processEvents(events.List());
             RunHostBlock(e, signal, signal, written[0], written[1], 64);
         },
         [](VSTPlugTest& t, CVSTPlug&) { EXPECT_EQ(1, static_cast<VSTPlugHostInputTest&>(t).Filter().lastMIDIInputCount); }},
        {"null inputs read as silence",
         [](VSTPlugTest&, CVSTPlug& e) {
             // The outputs start at 5, so a channel that nobody wrote can't pass for silence.
             std::fill(&written[0][0], &written[0][0] + 128, 5.0F);
             RunHostBlock(e, nullptr, nullptr, written[0], written[1], 64, false);
         },
         [](VSTPlugTest&, CVSTPlug&) {
             for (int k = 0; k < 64; ++k)
                 ASSERT_EQ(0.0F, written[1][k]) << k;
         }},
        {"null input channel",
         [](VSTPlugTest&, CVSTPlug& e) {
             // This time the array exists but both of its channel pointers are null.
             std::fill(&written[0][0], &written[0][0] + 128, 5.0F);
             RunHostBlock(e, nullptr, nullptr, written[0], written[1], 64);
         },
         [](VSTPlugTest&, CVSTPlug&) { EXPECT_EQ(0.0F, written[0][10]); }},
        {"null outputs are skipped",
         [](VSTPlugTest&, CVSTPlug& e) {
             std::fill(&written[0][0], &written[0][0] + 128, 5.0F);
             // First only one output channel is missing, and the other must still be written. Then
             // the whole output array is missing.
             RunHostBlock(e, silence, silence, nullptr, written[1], 64);
             RunHostBlock(e, silence, silence, nullptr, nullptr, 64, true, false);
         },
         [](VSTPlugTest&, CVSTPlug&) { EXPECT_EQ(0.0F, written[1][63]); }},
        {"negative sample count",
         [](VSTPlugTest&, CVSTPlug& e) {
             std::fill(&written[0][0], &written[0][0] + 128, 5.0F);
             // A block of -64 samples must write nothing, so the 5 stays where it was.
             RunHostBlock(e, silence, silence, written[0], written[1], -64);
         },
         [](VSTPlugTest&, CVSTPlug&) { EXPECT_EQ(5.0F, written[0][0]); }},
        {"null chunk", calls(effSetChunk, 0, 64, nullptr), answers(0)},
        {"chunk over 256 MiB", calls(effSetChunk, 0, VstIntPtr{256} * 1024 * 1024 + 1, refused), answers(0)},
        {"null chunk pointer", calls(effGetChunk, 0, 0, nullptr), answers(0)},
        {"text refused", calls(effString2Parameter, 1, 0, refused), answers(0)},
        {"text for an index outside", calls(effString2Parameter, 99, 0, refused), answers(0)},
        {"text for a negative index", calls(effString2Parameter, -1, 0, refused), answers(0)},
        {"no text asks whether texts are read", calls(effString2Parameter, 1, 0, nullptr), answers(1)},
        {"negative parameter index",
         [](VSTPlugTest&, CVSTPlug& e) {
             // The write is tried through the record and through the automation path. Neither may
             // land on parameter 0, the bypass, which the check reads back.
             e.getAeffect()->setParameter(e.getAeffect(), -1, 1.0F);
             e.setParameterAutomated(-2, 1.0F);
         },
         [](VSTPlugTest& t, CVSTPlug& e) {
             auto& test = static_cast<VSTPlugHostInputTest&>(t);
             EXPECT_EQ(0.0F, e.getAeffect()->getParameter(e.getAeffect(), -1));
             EXPECT_EQ("Unknown", test.TextOf(effGetParamName, -1));
             EXPECT_EQ("", test.TextOf(effGetParamLabel, -1));
             EXPECT_EQ("", test.TextOf(effGetParamDisplay, -1));
             EXPECT_FALSE(e.IsBypassed());
             char text[128] = {};
             // In the vendor call the index carries the inner opcode and the value carries the
             // parameter's index, here -1.
             EXPECT_EQ(0, test.Call(effVendorSpecific, effGetParamDisplay, -1, text, 0.5F));
             EXPECT_EQ(0, test.Call(effGetInputProperties, -1, 0, text));
         }},
        {"block size above the largest",
         [](VSTPlugTest& t, CVSTPlug&) {
             auto& test = static_cast<VSTPlugHostInputTest&>(t);
             // A request for 1048576 samples is cut to the largest size. The check reads the
             // prepared size, so the effect is switched on after the new size is given.
             test.Call(effSetBlockSize, 0, 1 << 20);
             test.Call(effMainsChanged, 0, 1);
         },
         [](VSTPlugTest&, CVSTPlug& e) { EXPECT_EQ(CVSTPlug::kMaxBlockSize, e.GetPreparedBlockSize()); }},
        {"block sizes of 0 and below",
         [](VSTPlugTest& t, CVSTPlug&) {
             auto& test = static_cast<VSTPlugHostInputTest&>(t);
             // Neither 0 nor -256 is taken over, and the prepared size stays at 512.
             test.Call(effSetBlockSize, 0, 0);
             test.Call(effSetBlockSize, 0, -256);
             test.Call(effMainsChanged, 0, 1);
         },
         [](VSTPlugTest&, CVSTPlug& e) { EXPECT_EQ(512, e.GetPreparedBlockSize()); }},
        {"rates that are not positive and finite",
         [](VSTPlugTest& t, CVSTPlug&) {
             auto& test = static_cast<VSTPlugHostInputTest&>(t);
             // NaN needs a case of its own: comparisons with it are false, so a test for rates of
             // 0 or less would let it pass.
             for (const float rate : {0.0F, -44100.0F, std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::quiet_NaN()})
                 test.Call(effSetSampleRate, 0, 0, nullptr, rate);
         },
         [](VSTPlugTest&, CVSTPlug& e) { EXPECT_EQ(48000.0F, e.getSampleRate()); }},
    };
    for (const HostInputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new effect, since some leave a changed state behind, such as no
        // channels in use after the negative counts.
        CVSTPlug& effect = Make();
        Start();
        answer = -99;
        c.call(*this, effect);
        c.check(*this, effect);
    }
}

TEST_F(VSTPlugHostInputTest, WithoutAHostCallbackThereIsNoEffect)
{
    // This test doesn't call Make, so it creates the settings that the environment points to.
    settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = new CPluginTestFilter(CPluginTestFilter::Shape());
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment{settings.get(), &timers};
    EXPECT_EQ(nullptr, OrvexExt::VSTPlugin::CreateVSTPlugInstance(nullptr, 1, definition, environment));
    // Creation takes the filter out of the definition even when it gives no effect. The caller
    // must not use that filter again, and the later attempt makes a new one.
    EXPECT_EQ(nullptr, definition.filter);
    // Now the callback is there but the filter is missing, which is refused as well.
    Orvex::Audio::Plugin::PluginDefinition empty;
    EXPECT_EQ(nullptr,
              OrvexExt::VSTPlugin::CreateVSTPlugInstance(&CRecordingHost::Callback, 1, empty, environment));
    definition.filter = new CPluginTestFilter(CPluginTestFilter::Shape());
    AudioEffect* effect =
        OrvexExt::VSTPlugin::CreateVSTPlugInstance(&CRecordingHost::Callback, 0x4876476E, definition, environment);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(0x4876476E, effect->getAeffect()->uniqueID);
    // Closing through the dispatcher deletes the effect, as the VST 2 SDK does, so the test
    // neither deletes it nor touches it afterwards.
    AEffect* record = effect->getAeffect();
    EXPECT_EQ(1, record->dispatcher(record, effClose, 0, 0, nullptr, 0.0F));
}

TEST_F(VSTPlugHostInputTest, AThousandBlocksAllocateNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocations are counted in sanitizer builds only";
    Shape shape;
    // At 48 kHz a block of 64 samples lasts about 1.33 ms, longer than the 1 ms between refreshes,
    // so refreshes keep falling due.
    shape.refreshRate = 1000.0;
    CVSTPlug& effect = Make(shape);
    Start(512);
    // With output 0 automated, the refreshes also have edits to post for the host, and that path
    // is counted too.
    effect.GetInternals().GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(true);
    filter->producesMIDI = true;
    filter->sendsNote = true;
    CHostBuffers buffers(2, 512);
    CHostEvents events(4);
    // Notes and controller messages alternate at offsets 0, 7, 14 and 21, all inside the shorter
    // block of 64.
    for (std::size_t i = 0; i < 4; ++i)
        events.Set(i, i % 2 == 0 ? 0x90 : 0xB0, 60 + static_cast<std::uint8_t>(i), 100, static_cast<VstInt32>(i * 7));
    // Stays -1 if the audio thread never gets as far as counting, which fails the check.
    long allocations = -1;
    std::thread audio([&] {
        // The first blocks post what waits for the main thread.
        for (int block = 0; block < 8; ++block)
            Process(buffers, 64);
        // The counter counts the thread it lives on, so it is made here, after the warm-up blocks.
        OrvexTest::CThreadAllocationCounter counter;
        // The latency changes every 50 blocks: 3, 103 and 203, then 1048576 at block 150, then 403
        // at block 200, so the large value returns at every fourth change.
        for (int block = 0; block < 1000; ++block)
        {
            effect.processEvents(events.List());
            buffers.Refill(block % 2 == 0 ? 0.5F : 0.25F);
            // The latency moves now and then, up to beyond the dry path's limit.
            if (block % 50 == 0)
                filter->latency = (block / 50) % 4 == 3 ? (1 << 20) : 3 + 100 * (block / 50);
            Process(buffers, block % 2 == 0 ? 64 : 512);
        }
        counter.Stop();
        allocations = counter.Count();
    });
    audio.join();
    EXPECT_EQ(0, allocations);
    // Everything the blocks promised really happened.
    EXPECT_EQ(120.0, filter->lastTempo);
    EXPECT_GT(host.Midi().size(), 1000u);
    // This call on the main thread runs what the audio thread left waiting. The edits are counted
    // only after it.
    Dispatch(effGetProgram);
    EXPECT_GE(host.Count(audioMasterBeginEdit), 1);
    EXPECT_GE(host.Count(audioMasterAutomate), 1);
}

// A block longer than the prepared size, bypassed with more events than the
// host list's room: slicing the events and handing them on allocate nothing.
TEST_F(VSTPlugHostInputTest, SlicedBlocksForwardingEveryEventAllocateNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocations are counted in sanitizer builds only";
    CVSTPlug& effect = Make();
    // A block of 1000 samples becomes 15 slices of 64 and a last one of 40.
    Start(64);
    filter->producesMIDI = true;
    // Parameter 0 is the bypass.
    effect.setParameter(0, 1.0F);
    CHostBuffers buffers(2, 1000);
    CHostEvents events(OrvexExt::VSTPlugin::kMaxBlockEvents);
    // The offsets go 0, 37, 74 and so on, and wrap from 999 to 36 after the 28th event. The list
    // is therefore out of time order and each slice has to pick its events from all over it.
    for (std::size_t i = 0; i < static_cast<std::size_t>(OrvexExt::VSTPlugin::kMaxBlockEvents); ++i)
        events.Set(i, 0x90, 60, 100, static_cast<VstInt32>((i * 37) % 1000));
    // One block without events runs before the count, and what the host recorded until then is
    // cleared.
    Process(buffers, 1000);
    host.Clear();
    constexpr int kBlocks = 8;
    long allocations = -1;
    std::thread audio([&] {
        OrvexTest::CThreadAllocationCounter counter;
        for (int block = 0; block < kBlocks; ++block)
        {
            effect.processEvents(events.List());
            Process(buffers, 1000);
        }
        counter.Stop();
        allocations = counter.Count();
    });
    audio.join();
    EXPECT_EQ(0, allocations);
    // No event is lost or sent twice over the eight blocks.
    EXPECT_EQ(static_cast<std::size_t>(kBlocks * OrvexExt::VSTPlugin::kMaxBlockEvents), host.Midi().size());
}

} // namespace
