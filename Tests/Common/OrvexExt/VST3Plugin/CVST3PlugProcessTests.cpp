// One block through the component: parameter changes and MIDI parameters,
// host events, buffers the host leaves out, bypass and transport.
#include "Common/OrvexExt/VST3Plugin/CVST3TransportInfo.h"
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"
#include "Orvex/Audio/Support/OutputRefreshRoad.h"

#include <cmath>

namespace OrvexTest::VST3Plugin
{
namespace
{

using Orvex::Audio::MIDI::CMIDIEvent;

// Drives the component with blocks laid out as a host would give them and checks what reaches the
// filter and what comes back. A plug-in test makes the plug, activates it for 64 samples, fills a
// CHostBlock with audio, notes and parameter points, and passes host.Block(64) to process. The
// results are then read from the test filter, the output buffers or the controller. Points and
// received events outlast a block, so a test that reuses them clears them first. The transport
// test needs no plug and reads a ProcessContext directly.
constexpr Vst::ParamID kFirstController = 3 + 1 + 17;
constexpr Vst::ParamID kFirstProgram = 3 + 1 + 1;

// Channels count from 0 and take 130 parameters in a row: 0 to 127 are the controllers, 128 is
// channel pressure and 129 is pitch bend. ControllerID(3, 129) is 21 + 390 + 129 = 540, pitch bend
// on the fourth channel.
Vst::ParamID ControllerID(int channel, int controller)
{
    return kFirstController + static_cast<Vst::ParamID>(channel * 130 + controller);
}

TEST_F(VST3PlugTest, MIDIParametersBecomeEventsOnTheirChannel)
{
    struct Case
    {
        Vst::ParamID id;
        double value;
        std::uint8_t status;
        std::uint8_t data1;
        std::uint8_t data2;
    };
    // Seven-bit values round to the nearest step: 0.5 * 127 = 63.5 becomes 64. Pitch bend spreads
    // over 14 bits, low seven first, so 1.0 is 16383 and gives 0x7F, 0x7F.
    const Case cases[] = {
        // Pitch bend 0.5 is the centre (8192 = 0x40 << 7) on channel 4.
        {ControllerID(3, 129), 0.5, 0xE3, 0x00, 0x40},
        {ControllerID(0, 128), 1.0, 0xD0, 127, 0},
        {ControllerID(5, 7), 0.0, 0xB5, 7, 0},
        {ControllerID(15, 64), 0.5, 0xBF, 64, 64},
        {kFirstProgram + 2, 1.0, 0xC2, 127, 0},
        // Outside 0 .. 1 counts as the nearest end, NaN as 0.
        {ControllerID(0, 7), 1.7, 0xB0, 7, 127},
        {ControllerID(0, 7), -3.0, 0xB0, 7, 0},
        {ControllerID(0, 7), NAN, 0xB0, 7, 0},
        {ControllerID(1, 129), 1.0, 0xE1, 0x7F, 0x7F},
        {ControllerID(1, 129), 5.0, 0xE1, 0x7F, 0x7F},
        {ControllerID(1, 129), NAN, 0xE1, 0x00, 0x00},
    };
    MakePlug();
    Activate(64);
    CHostBlock host(64);
    host.FillSine(64);
    for (const Case& row : cases)
    {
        // Both lists must be emptied, or events and points from the row before would break the
        // count of one below.
        filter->received.clear();
        host.ClearLists();
        // The point's sample offset, 3, has to come back as the event's time stamp.
        host.AddPoint(row.id, 3, row.value);
        ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(64)));
        // This has to stop the test on failure, because the next line takes element 0.
        ASSERT_EQ(1U, filter->received.size()) << row.id;
        const CMIDIEvent& event = filter->received[0];
        EXPECT_EQ(row.status, event.GetData()[0]) << row.id << " " << row.value;
        EXPECT_EQ(row.data1, event.GetData()[1]) << row.id << " " << row.value;
        // Program change and channel pressure are two-byte messages, so the 0 given as data2 in
        // their rows is only a filler and is not compared.
        if (event.GetSize() > 2)
        {
            EXPECT_EQ(row.data2, event.GetData()[2]) << row.id << " " << row.value;
        }
        EXPECT_EQ(3.0, event.GetTimeStamp());
    }
    // The program-change parameter and the plug-in's output make no event.
    filter->received.clear();
    host.ClearLists();
    // ID 4 is the program-change parameter, just below the per-channel program parameters that
    // start at 5. ID 3 is the plug-in's output parameter.
    host.AddPoint(kFirstProgram - 1, 0, 1.0);
    host.AddPoint(3, 0, 1.0);
    plug->process(host.Block(64));
    EXPECT_TRUE(filter->received.empty());
    EXPECT_NE(1.0, Controller().GetOutputParams().Find(0)->GetNormalized()) << "outputs take no automation";
}

TEST_F(VST3PlugTest, ParameterMadeEventsGoFirstAtOneTime)
{
    MakePlug();
    Activate(64);
    CHostBlock host(64);
    host.FillSine(64);
    host.AddNoteOn(0, 60);
    host.AddNoteOn(10, 62);
    // The controller point is added last but shares offset 0 with the first note. It must still
    // arrive before that note, so that the note sounds with the controller already moved.
    host.AddPoint(ControllerID(0, 1), 0, 1.0);
    ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(64)));
    ASSERT_EQ(3U, filter->received.size());
    EXPECT_EQ(0xB0, filter->received[0].GetData()[0]);
    EXPECT_EQ(0x90, filter->received[1].GetData()[0]);
    EXPECT_EQ(60, filter->received[1].GetData()[1]);
    EXPECT_EQ(62, filter->received[2].GetData()[1]);
    EXPECT_EQ(10.0, filter->received[2].GetTimeStamp());
}

TEST_F(VST3PlugTest, HostAutomationMovesInputParametersAndTheBypass)
{
    MakePlug();
    Activate(64);
    CHostBlock host(64);
    host.FillSine(64);
    host.AddPoint(1, 0, 0.1);
    // Two points for one parameter in a single block: the value at offset 40 replaces the one at
    // offset 0. The filter sees the plain value, 6.0 for a normalized 0.6.
    host.AddPoint(1, 40, 0.6);
    plug->process(host.Block(64));
    EXPECT_NEAR(0.6, Controller().getParamNormalized(1), 1e-12) << "the last point counts";
    EXPECT_NEAR(6.0, filter->blockEndParam, 1e-9);

    auto& bypass = plug->GetInternals().GetBypassManager();
    // Parameter 0 is the bypass. Going to 1.0 and back to 0.0 shows that automation can also
    // switch it off again.
    for (const double value : {1.0, 0.0})
    {
        host.ClearLists();
        host.AddPoint(0, 0, value);
        plug->process(host.Block(64));
        EXPECT_EQ(value > 0.5, bypass.IsBypassed()) << value;
    }
}

TEST_F(VST3PlugTest, BuffersTheHostLeavesOutReadSilenceAndWriteAside)
{
    MakePlug();
    Activate(64);
    filter->gain = 1.0F;
    // One input channel and four output channels on the stereo buses.
    CHostBlock host(64, 1, 4);
    // Only one input channel exists to be filled; the filter's second input has no host buffer
    // behind it.
    host.FillSine(64);
    // The 9.0 marks samples nobody has written, so a 0.0 found later must have been put there by
    // process.
    for (auto& channel : host.out)
        std::fill(channel.begin(), channel.end(), 9.0F);
    ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(64)));
    for (std::int32_t k = 0; k < 64; ++k)
    {
        EXPECT_FLOAT_EQ(host.in[0][static_cast<std::size_t>(k)], host.out[0][static_cast<std::size_t>(k)]);
        EXPECT_EQ(0.0F, host.out[1][static_cast<std::size_t>(k)]) << "the missing input reads silence";
        EXPECT_EQ(0.0F, host.out[2][static_cast<std::size_t>(k)]);
        EXPECT_EQ(0.0F, host.out[3][static_cast<std::size_t>(k)]);
    }
    // The silence flags hold one bit per channel, so 0xC = binary 1100 picks channels 2 and 3, the
    // two beyond the stereo configuration.
    EXPECT_EQ(0xCULL, host.outputBus.silenceFlags & 0xCULL) << "channels past the configuration are flagged silent";

    // An inactive bus gives no audio either way; its outputs go aside.
    plug->activateBus(Vst::kAudio, Vst::kInput, 0, 0);
    plug->activateBus(Vst::kAudio, Vst::kOutput, 0, 0);
    CHostBlock idle(64);
    idle.FillSine(64);
    for (auto& channel : idle.out)
        std::fill(channel.begin(), channel.end(), 9.0F);
    ASSERT_EQ(Steinberg::kResultOk, plug->process(idle.Block(64)));
    // The marker is still there: with its output bus inactive, process succeeds but leaves the
    // host's buffer untouched.
    EXPECT_EQ(9.0F, idle.out[0][5]);
}

// The outputs reach the host and the editor at the refresh rate, only when
// the filter has something new; a refresh that finds an editor reading them
// is left for a later block instead of waiting for the lock.
TEST_F(VST3PlugTest, OutputRefreshesPublishWhatChangedAndABusyLockDefersThem)
{
    MakePlug(OrvexTest::Audio::OutputRefreshShape(DefaultShape()));
    Activate(64);
    CHostBlock block(64);
    block.FillSine(64);
    // The shared check decides when blocks run by calling the lambda, which sends the same host
    // block through process again.
    OrvexTest::Audio::CheckOutputRefreshRoad(plug->GetInternals(), *filter, [&] { plug->process(block.Block(64)); });
}

TEST_F(VST3PlugTest, AFilterWithoutOutputsPassesTheHostsAudioThrough)
{
    settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
    // Two inputs and no outputs: the filter has nothing to write, so the component has to fill the
    // host's outputs itself.
    MakePlugOver(new OrvexTest::Audio::CTestFilter(2, 0));
    Activate(64);
    CHostBlock host(64, 2, 3);
    host.FillSine(64);
    ASSERT_EQ(Steinberg::kResultOk, plug->process(host.Block(64)));
    // Exact equality is meant here, since the samples are copied and not computed.
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 64; ++k)
            ASSERT_EQ(host.in[c][k], host.out[c][k]);
    // The third output channel has no input to copy from and must be cleared.
    for (std::size_t k = 0; k < 64; ++k)
        ASSERT_EQ(0.0F, host.out[2][k]);
}

TEST(VST3TransportInfoTest, ReadsOnlyWhatTheHostMarkedValid)
{
    Vst::ProcessContext context{};
    // Only the tempo is marked valid. The time signature and bar position are filled in below
    // without their flags, so they must read as 0. The sample position needs no flag and gives
    // 96000 / 48000 = 2 seconds.
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kPlaying;
    context.tempo = 133.0;
    context.timeSigNumerator = 7;
    context.timeSigDenominator = 8;
    context.barPositionMusic = 12.0;
    context.projectTimeSamples = 96000;
    context.sampleRate = 48000.0;
    const OrvexExt::VST3Plugin::CVST3TransportInfo transport(&context);
    EXPECT_EQ(133.0, transport.GetTempo());
    EXPECT_EQ(0, transport.GetTimeSignatureNumerator());
    EXPECT_EQ(0, transport.GetTimeSignatureDenominator());
    EXPECT_EQ(0.0, transport.GetLastBarStartInQuarterNotes());
    EXPECT_TRUE(transport.IsPlaying());
    EXPECT_FALSE(transport.IsRecording());
    EXPECT_EQ(96000, transport.GetPositionInSamples());
    EXPECT_EQ(2.0, transport.GetPositionInSeconds());

    struct Rate
    {
        Steinberg::uint32 fps;
        Steinberg::uint32 flags;
        std::int32_t code;
    };
    // Flag 2 marks drop frame and turns 30 fps from code 5 into 6, while flag 1, pull-down, leaves
    // 25 fps at code 2. A rate without a code, such as 29, gives 0.
    for (const Rate& rate : {Rate{24, 0, 1}, Rate{25, 0, 2}, Rate{30, 0, 5}, Rate{30, 2, 6}, Rate{60, 0, 10},
                             Rate{29, 0, 0}, Rate{25, 1, 2}})
    {
        // The transport object made above is reused: it reads through the pointer at the time of
        // the call, so the context has to outlive it.
        context.state = Vst::ProcessContext::kSmpteValid;
        context.frameRate.framesPerSecond = rate.fps;
        context.frameRate.flags = rate.flags;
        // A subframe is 1/80 of a frame, so 80 of them make an offset of exactly 1.0.
        context.smpteOffsetSubframes = 80;
        EXPECT_EQ(rate.code, transport.GetSMPTEFrameRate()) << rate.fps;
        EXPECT_DOUBLE_EQ(1.0, transport.GetSMPTEOffsetInFrames());
    }
    // A host may give no context at all; the getters then answer with zeros and false.
    const OrvexExt::VST3Plugin::CVST3TransportInfo none(nullptr);
    EXPECT_EQ(0.0, none.GetTempo());
    EXPECT_EQ(0.0, none.GetPositionInSeconds());
    EXPECT_FALSE(none.IsPlaying());
}

} // namespace
} // namespace OrvexTest::VST3Plugin
