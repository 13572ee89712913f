// What a careless or hostile host may hand the player: every call answers
// with a result, nothing is read out of bounds, the state stays as it was;
// and the audio thread's road allocates nothing.
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"
#include "Support/ScopedAllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace OrvexTest::VST3Plugin
{
namespace
{

// A stream whose writes fail (or come up short) from a given call on.
class CFailingStream : public Steinberg::MemoryStream
{
public:
    // Writes are counted from 1, so 1 fails the very first write and 2 lets one through.
    CFailingStream(int failingWrite, bool shortWrite) : m_failingWrite(failingWrite), m_short(shortWrite) {}

    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten = nullptr) override
    {
        if (++m_writes < m_failingWrite)
            return MemoryStream::write(buffer, numBytes, numBytesWritten);
        if (!m_short)
            return Steinberg::kResultFalse;
        // A short write keeps the base class's result, so the caller can notice it only by
        // comparing the number of bytes written with the number it asked for.
        return MemoryStream::write(buffer, numBytes / 2, numBytesWritten);
    }

private:
    int m_failingWrite;
    bool m_short;
    int m_writes = 0;
};

// The first "MIDI Controller" parameter of the test filter (P 3, O 1).
constexpr Vst::ParamID kFirstMidiControllerForSlices = 3 + 1 + 17;

// A chunk: the length word, then the bytes.
std::vector<char> Chunk(std::int32_t length, const std::string& bytes)
{
    // The length goes out with its lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The
    // cast to unsigned keeps the shift well defined for negative lengths, so -5 becomes FB FF FF
    // FF. The length need not match the bytes, which the cases below use.
    std::vector<char> chunk(4);
    for (int i = 0; i < 4; ++i)
        chunk[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(length) >> (8 * i)) & 0xFF);
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    return chunk;
}

TEST_F(VST3PlugTest, StatesTheHostCannotHaveWrittenChangeNothing)
{
    MakePlug();
    Activate();
    // 0.42 is a value the parameter would not have by itself. If a refused state had been applied
    // in part or had reset anything, it would no longer read back.
    Controller().setParamNormalized(1, 0.42);
    const std::string xml = "<?xml version=\"1.0\"?><Preset/>";
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short length word", {1, 0}},
        {"length 0", Chunk(0, "")},
        {"negative length", Chunk(-5, xml)},
        {"length word 1", Chunk(1, "<")},
        {"length past the bytes", Chunk(1000, xml)},
        {"length over 256 MiB", Chunk(0x7FFFFFF0, xml)},
        {"another plug-in's state", {'V', 'C', '2', '!', 0, 1, 2, 3, 4, 5, 6}},
        {"not XML", Chunk(6, "hello")},
    };
    for (const Case& row : cases)
    {
        // The stream works on the caller's memory and wants it writable, while the row is
        // constant, so each case gets its own copy.
        std::vector<char> bytes = row.bytes;
        Steinberg::MemoryStream stream(bytes.data(), static_cast<Steinberg::TSize>(bytes.size()));
        EXPECT_EQ(Steinberg::kInvalidArgument, plug->setState(&stream)) << row.name;
        EXPECT_NEAR(0.42, Controller().getParamNormalized(1), 1e-9) << row.name;
    }
    EXPECT_EQ(Steinberg::kInvalidArgument, plug->setState(nullptr));
    EXPECT_EQ(Steinberg::kInvalidArgument, plug->getState(nullptr));
    // Four combinations: the first or the second write, refused or cut in half. getState must
    // report failure in each, because a host would otherwise keep a truncated state.
    for (const bool shortWrite : {false, true})
        for (const int failing : {1, 2})
        {
            CFailingStream stream(failing, shortWrite);
            EXPECT_EQ(Steinberg::kResultFalse, plug->getState(&stream)) << failing << " " << shortWrite;
        }
}

TEST_F(VST3PlugTest, HostCallsWithBadArgumentsAnswerWithoutReading)
{
    MakePlug();
    Vst::BusInfo info{};
    Vst::SpeakerArrangement arrangement = 0;
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    struct Case
    {
        const char* name;
        std::function<Steinberg::tresult()> call;
        Steinberg::tresult expected;
    };
    // The calls are stored as functions and run only in the loop below, so that a wrong answer is
    // reported with the name of its case.
    const std::vector<Case> cases = {
        {"bus info at -1", [&] { return plug->getBusInfo(Vst::kAudio, Vst::kInput, -1, info); }, Steinberg::kResultFalse},
        {"bus info, direction 7", [&] { return plug->getBusInfo(Vst::kAudio, 7, 0, info); }, Steinberg::kResultFalse},
        {"activate bus -1", [&] { return plug->activateBus(Vst::kAudio, Vst::kOutput, -1, 1); }, Steinberg::kResultFalse},
        {"activate bus 3", [&] { return plug->activateBus(Vst::kAudio, Vst::kOutput, 3, 1); }, Steinberg::kResultFalse},
        {"arrangement -1", [&] { return plug->getBusArrangement(Vst::kOutput, -1, arrangement); },
         Steinberg::kResultFalse},
        {"arrangements null", [&] { return plug->setBusArrangements(nullptr, 1, &stereo, 1); },
         Steinberg::kInvalidArgument},
        {"arrangements count -1", [&] { return plug->setBusArrangements(&stereo, -1, &stereo, 1); },
         Steinberg::kInvalidArgument},
        {"query into null", [&] { return plug->queryInterface(Vst::IComponent::iid.toTUID(), nullptr); },
         Steinberg::kInvalidArgument},
        {"controller query into null",
         [&] { return Controller().queryInterface(Vst::IEditController::iid.toTUID(), nullptr); },
         Steinberg::kInvalidArgument},
        {"string of null", [&] { return Controller().getParamStringByValue(1, 0.5, nullptr); }, Steinberg::kResultFalse},
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.expected, row.call()) << row.name;
    // A typed null pointer, passed where the host would hand over its text.
    Steinberg::TChar* none = nullptr;
    Vst::ParamValue value = 0.0;
    EXPECT_EQ(Steinberg::kResultFalse, Controller().getParamValueByString(1, none, value));
    // Zero and negative rates fail a simple comparison, but NaN compares false with everything and
    // infinity is greater than zero, so both need a check of their own.
    for (const double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()})
    {
        // Everything but the rate is valid, so the rate alone can be the reason for the refusal.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 64, rate};
        EXPECT_EQ(Steinberg::kInvalidArgument, plug->setupProcessing(setup)) << rate;
    }
}

TEST_F(VST3PlugTest, BlocksTheHostCannotHaveMeantAreAnsweredSafely)
{
    MakePlug();
    CHostBlock host(256);
    host.FillSine(256);
    // The outputs start at 5.0, so silence has to be written: a process call that left them alone
    // would show up.
    for (auto& channel : host.out)
        std::fill(channel.begin(), channel.end(), 5.0F);
    // Before any set-up: silence.
    ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(64)));
    EXPECT_EQ(0.0F, host.out[0][10]);
    Activate(64);
    // Each bad block starts as a fresh good one and gets one wrong field, so that no earlier fault
    // hides the one being tried.
    Vst::ProcessData bad = host.Block(64);
    bad.numSamples = -1;
    EXPECT_EQ(Steinberg::kInvalidArgument, plug->process(bad));
    bad = host.Block(64);
    bad.inputs = nullptr;
    EXPECT_EQ(Steinberg::kInvalidArgument, plug->process(bad));
    bad = host.Block(64);
    bad.numOutputs = -2;
    EXPECT_EQ(Steinberg::kInvalidArgument, plug->process(bad));
    // Null channel pointers read as silence and write aside.
    float* nullChannels[2] = {nullptr, nullptr};
    // The bus itself and its array are valid and just the two channel pointers are null. This is
    // answered with success, unlike the missing bus array above.
    Vst::AudioBusBuffers nullBus{};
    nullBus.numChannels = 2;
    nullBus.channelBuffers32 = nullChannels;
    bad = host.Block(64);
    bad.inputs = &nullBus;
    EXPECT_EQ(Steinberg::kResultOk, plug->process(bad));
    bad = host.Block(64);
    bad.outputs = &nullBus;
    EXPECT_EQ(Steinberg::kResultOk, plug->process(bad));
    // Empty blocks still run the bracket.
    EXPECT_EQ(Steinberg::kResultOk, plug->process(host.Block(0)));
}

TEST_F(VST3PlugTest, ABlockOverThePreparedSizeRunsInSlices)
{
    MakePlug();
    Activate(64);
    // A gain other than 1 shows that every sample went through the filter exactly once: skipped
    // samples would not be halved and repeated ones would be quartered.
    filter->gain = 0.5F;
    CHostBlock host(200);
    host.FillSine(200);
    // The note is added before the controller point although it comes later in time. The filter
    // must still receive them in the order of the slices.
    host.AddNoteOn(150, 64);
    host.AddPoint(kFirstMidiControllerForSlices, 70, 1.0);
    const int before = filter->processCalls;
    ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(200)));
    // 200 samples at 64 prepared make three full slices, 192 samples, and a rest of 8.
    EXPECT_EQ(before + 4, filter->processCalls) << "64, 64, 64 and 8 samples";
    for (std::size_t k = 0; k < 200; ++k)
        ASSERT_NEAR(0.5F * host.in[0][k], host.out[0][k], 1e-6) << k;
    ASSERT_EQ(2U, filter->received.size());
    EXPECT_EQ(0xB0, filter->received[0].GetData()[0]);
    // Times are counted from the start of the slice: 70 - 64 = 6, and for the note 150 - 128 = 22.
    EXPECT_EQ(6.0, filter->received[0].GetTimeStamp()) << "70 in the second slice";
    EXPECT_EQ(0x90, filter->received[1].GetData()[0]);
    EXPECT_EQ(22.0, filter->received[1].GetTimeStamp()) << "150 in the third slice";
}

TEST_F(VST3PlugTest, ThousandBlocksAllocateNothing)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    MakePlug();
    Activate(512);
    Controller().setComponentHandler(&Handler());
    CHostBlock host(512);
    host.FillSine(512);
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kPlaying;
    context.tempo = 120.0;
    context.sampleRate = 48000.0;
    host.data.processContext = &context;
    Vst::ParameterChanges outputChanges(8, 8);
    // A first pass of every kind of block, so that lazily made things exist.
    auto run = [&](int i) {
        // Even runs have 64 samples and odd ones 512, so the block size changes on every call but
        // stays within the prepared size.
        const std::int32_t samples = i % 2 == 0 ? 64 : 512;
        // The lists are emptied on each run; otherwise they would grow with every block and
        // allocate by themselves.
        host.ClearLists();
        host.FillSine(samples, i);
        // The remainder keeps the offset inside the block, even for the short ones.
        host.AddNoteOn(i % samples, static_cast<std::int16_t>(40 + i % 40));
        host.AddPoint(1, 0, (i % 10) / 10.0);
        // A different controller on each run: the thousand counted runs go through IDs 21 to 1020,
        // so work done once per controller would be caught.
        host.AddPoint(kFirstMidiControllerForSlices + static_cast<Vst::ParamID>(i % 2080), 3, 0.5);
        host.data.outputParameterChanges = i % 3 == 0 ? &outputChanges : nullptr;
        outputChanges.clearQueue();
        // The filter's record is emptied as well, so that its growth is not counted against the
        // plug.
        filter->received.clear();
        // The latency moves now and then, up to beyond the dry path's limit.
        if (i % 50 == 0)
            filter->latency = (i / 50) % 4 == 3 ? (1 << 20) : 3 + 100 * (i / 50);
        // The latency is changed just before the block that has to cope with it. Run 0 gives 3,
        // run 50 gives 103, run 100 gives 203, and run 150 gives 1 << 20, the one beyond the
        // limit.
        plug->process(host.Block(samples));
    };
    // The audio thread is not the main thread: edits and gestures wait there
    // without allocating.
    // The output is automated: its values go to the host as edits.
    plug->GetInternals().GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(true);
    // It starts at -1, so the check for zero fails if the thread never stores a count.
    long allocations = -1;
    std::thread audio([&] {
        // What a thread makes once on its first blocks is not counted.
        for (int i = 0; i < 20; ++i)
            run(i);
        // The counter is made inside the audio thread and after the 20 warm-up runs, so neither
        // the start of the thread nor things made on first use are counted.
        OrvexTest::CThreadAllocationCounter counter;
        // The gesture is left open over all the runs. Its begin is one of the two calls looked for
        // at the end.
        Controller().GetOutputParams().Find(0)->BeginCapture();
        for (int i = 0; i < 1000; ++i)
            run(i);
        counter.Stop();
        allocations = counter.Count();
    });
    audio.join();
    EXPECT_EQ(0, allocations);
    // The audio thread has finished and its edits are still waiting, so none of them was sent to
    // the host from there.
    EXPECT_TRUE(Controller().HasWaitingNotifications());
    // The drain on the main thread then sends them.
    timers.TickAll();
    Controller().getParamNormalized(0);
    // Just the presence of the two names is checked, because edits of one parameter may be merged
    // before they are sent and their number is not fixed.
    const auto names = Handler().Names();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "begin"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "perform"));
    Controller().setComponentHandler(nullptr);
}

} // namespace
} // namespace OrvexTest::VST3Plugin
