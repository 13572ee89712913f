/*
 * Drives the engine's audio callback chunk by chunk through a fake session and compares what the
 * recording processor was given with what reached the device channels and the MIDI port. OpenWith
 * sets up the devices and starts the engine before it returns the session. RunChunk moves the
 * session's clock on, so a test reads GetTime before the chunk whose times it checks. Records are
 * indexed by chunk, counted from the test's first. MIDI output leaves on a worker thread, so tests
 * wait for it with RunUntilSent. The last test checks the transport arithmetic with no engine at
 * all.
 */
#include "Common/OrvexExt/StandAlonePlugin/Engine/CProcessorAudioIOCallback.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/CTransportInfo.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace EngineTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

constexpr double kRate = 48000.0;

// An engine at 48 kHz, 64-frame blocks, on a device of the given channels.
class CallbackFixture : public EngineFixture
{
protected:
    // The audio device and the MIDI port are added before the engine is made and opened. A test
    // that doesn't call this has to set subSystem itself, and midiPort stays null.
    OrvexTest::CFakeAudioSession& OpenWith(int inputs, int outputs)
    {
        subSystem = &audio.AddSubSystem("Fake");
        subSystem->AddDevice("Fake Input Output", inputs, outputs);
        midiPort = &midi.AddDevice("port", true, true);
        CAudioMIDIEngine& e = MakeEngine();
        e.SetSampleRate(kRate);
        e.SetBufferSize(64);
        e.SetMIDIOutputsMode(CAudioMIDIEngine::kMIDIAll);
        e.Open();
        e.Start();
        return Session(*subSystem);
    }
    // Events that found the output worker taking the queue go with the next
    // chunk, at the same times: empty chunks follow until the port has sent
    // the count.
    bool RunUntilSent(OrvexTest::CFakeAudioSession& session, std::size_t count)
    {
        // Each miss costs a second and one empty chunk, so this gives up after about six seconds,
        // or at once if a chunk fails. The empty chunks also add records and move the session's
        // time on.
        for (int chunk = 0; chunk < 5; ++chunk)
        {
            if (midiPort->lastOutput->WaitUntilSent(count, std::chrono::seconds(1)))
                return true;
            if (!session.RunChunk(64))
                return false;
        }
        return midiPort->lastOutput->WaitUntilSent(count, std::chrono::seconds(1));
    }

    OrvexTest::CFakeAudioSubSystem* subSystem = nullptr;
    OrvexTest::CFakeMIDIDevice* midiPort = nullptr;
};

using CallbackChannels = CallbackFixture;

// Equal addresses show that the processor wrote straight into the device's buffers, with no copy
// between. The fake device's input channels carry 0.5 and 1.5, which pass-through brings to the
// outputs.
TEST_F(CallbackChannels, IdentityMapsUseTheDeviceStreamsDirectly)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    processor.passThrough = true;
    ASSERT_TRUE(session.RunChunk(64));
    const auto& chunk = processor.records[0];
    EXPECT_EQ(chunk.frames, 64);
    EXPECT_EQ(chunk.firstInput0, 0.5F);
    EXPECT_EQ(chunk.outputSamples[0], session.GetOutput(0).data());
    EXPECT_EQ(chunk.outputSamples[1], session.GetOutput(1).data());
    EXPECT_EQ(session.GetOutput(0)[63], 0.5F);
    EXPECT_EQ(session.GetOutput(1)[0], 1.5F);
}

// The processor writes 1 to output 0 and 2 to output 1. With a channel each, the third device
// channel is left at 0; with both on channel 0 it carries 1 + 2 = 3 and channel 1 falls silent.
TEST_F(CallbackChannels, OutputsSharingAChannelAreSummedAndUnusedChannelsSilenced)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 3);
    ASSERT_TRUE(session.RunChunk(64));
    EXPECT_EQ(session.GetOutput(0)[10], 1.0F);
    EXPECT_EQ(session.GetOutput(1)[10], 2.0F);
    EXPECT_EQ(session.GetOutput(2)[10], 0.0F);

    // The new map applies from the next chunk, without opening the session again.
    engine->SetOutputChannel(1, 0);
    ASSERT_TRUE(session.RunChunk(64));
    // The first, a middle and the last frame, to show that the sum and the silence cover the whole
    // block.
    for (int s : {0, 31, 63})
    {
        EXPECT_EQ(session.GetOutput(0)[static_cast<std::size_t>(s)], 3.0F) << s;
        EXPECT_EQ(session.GetOutput(1)[static_cast<std::size_t>(s)], 0.0F) << s;
        EXPECT_EQ(session.GetOutput(2)[static_cast<std::size_t>(s)], 0.0F) << s;
    }
    // Both went to scratch streams, neither to the shared device channel.
    EXPECT_NE(processor.records[1].outputSamples[0], session.GetOutput(0).data());
    EXPECT_NE(processor.records[1].outputSamples[1], session.GetOutput(0).data());
}

TEST_F(CallbackChannels, InputsMappedToNoChannelReadSilence)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    // One below the range, the first past the device's two channels, and one far past them.
    for (const int channel : {-1, 2, 99})
    {
        engine->SetInputChannel(0, channel);
        // The count before the run is the index of the record the run will write: 0, 1 and 2 here,
        // which leaves record 3 for the check after the loop.
        const int chunk = processor.chunks.load();
        ASSERT_TRUE(session.RunChunk(64));
        EXPECT_EQ(processor.records[static_cast<std::size_t>(chunk)].firstInput0, 0.0F) << channel;
        EXPECT_TRUE(processor.records[static_cast<std::size_t>(chunk)].input0Silent) << channel;
    }
    // A valid channel brings the input back, here with channel 1's value of 1.5.
    engine->SetInputChannel(0, 1);
    ASSERT_TRUE(session.RunChunk(64));
    EXPECT_EQ(processor.records[3].firstInput0, 1.5F);
}

// The engine has no processor and is never started, but the chunk must still succeed and leave
// zeros in the device's buffers.
TEST_F(CallbackChannels, WithoutAProcessorEveryOutputIsSilenced)
{
    subSystem = &audio.AddSubSystem("Fake");
    subSystem->AddDevice("Fake Input Output", 2, 2);
    CAudioMIDIEngine& e = MakeEngine(false);
    e.Open();
    OrvexTest::CFakeAudioSession& session = Session(*subSystem);
    ASSERT_TRUE(session.RunChunk(64));
    EXPECT_EQ(session.GetOutput(0)[5], 0.0F);
    EXPECT_EQ(session.GetOutput(1)[5], 0.0F);
}

using CallbackMIDI = CallbackFixture;

TEST_F(CallbackMIDI, InputBeforeTheChunkArrivesAtItsStart)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    ASSERT_NE(midiPort->lastInput, nullptr);
    // The fake session's first chunk starts its input at -64 / rate.
    const double inputTime = -64.0 / kRate;
    // 2 ms is 96 frames at 48 kHz, so this note falls before the chunk and is moved to frame 0
    // rather than dropped or given a negative time.
    midiPort->lastInput->Push(NoteOn(1, 60, inputTime - 0.002));
    midiPort->lastInput->Push(NoteOn(1, 62, inputTime + 20.0 / kRate));
    ASSERT_TRUE(session.RunChunk(64));
    const auto& chunk = processor.records[0];
    ASSERT_EQ(chunk.eventCount, 2);
    EXPECT_EQ(chunk.events[0].GetTimeStamp(), 0.0);
    // Input times are in seconds and the processor gets frames, so the conversion may leave a
    // small rounding error.
    EXPECT_NEAR(chunk.events[1].GetTimeStamp(), 20.0, 1e-6);
}

// A 64-frame chunk covers frames 0 to 63, so a note at frame 70 is held back and arrives in the
// next chunk at 70 - 64 = 6.
TEST_F(CallbackMIDI, InputBeyondTheChunkWaitsForTheNextOne)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    const double inputTime = -64.0 / kRate;
    midiPort->lastInput->Push(NoteOn(1, 60, inputTime + 70.0 / kRate));
    ASSERT_TRUE(session.RunChunk(64));
    EXPECT_EQ(processor.records[0].eventCount, 0);
    ASSERT_TRUE(session.RunChunk(64));
    ASSERT_EQ(processor.records[1].eventCount, 1);
    EXPECT_NEAR(processor.records[1].events[0].GetTimeStamp(), 6.0, 1e-6);
}

TEST_F(CallbackMIDI, OutputIsSentAtItsAbsoluteTime)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    ASSERT_NE(midiPort->lastOutput, nullptr);
    processor.EmitNext({NoteOn(1, 64, 10.0)});
    // Read before the chunk runs, as this is the time its frame 0 stands for. The note at frame 10
    // is due 10 / 48000 s later.
    const double t1 = session.GetTime();
    ASSERT_TRUE(session.RunChunk(64));
    ASSERT_TRUE(RunUntilSent(session, 1));
    const auto sent = midiPort->lastOutput->WaitForSent(1);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_DOUBLE_EQ(sent[0].GetTimeStamp(), t1 + 10.0 / kRate);
    EXPECT_EQ(sent[0].GetData()[1], 64);

    // Gone from the chunk: the next chunks send nothing more.
    processor.EmitNext({NoteOn(1, 65, 0.0)});
    const double t2 = session.GetTime();
    ASSERT_TRUE(session.RunChunk(64));
    // The port's list of sent events keeps growing, so the second note is awaited as a count of 2
    // and found at index 1.
    ASSERT_TRUE(RunUntilSent(session, 2));
    const auto after = midiPort->lastOutput->WaitForSent(2);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[1].GetData()[1], 65);
    EXPECT_DOUBLE_EQ(after[1].GetTimeStamp(), t2);
}

TEST_F(CallbackMIDI, OutputBeyondTheChunkIsQueuedWithTheChunkItFallsIn)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    // Frame 100 lies past this 64-frame chunk, so the note is kept and falls at 100 - 64 = 36 in
    // the next one.
    processor.EmitNext({NoteOn(1, 64, 100.0)});
    ASSERT_TRUE(session.RunChunk(64));
    // Emitted later but due earlier, so the order of sending shows that events go out by time and
    // not by emission.
    processor.EmitNext({NoteOn(1, 66, 0.0)});
    const double t2 = session.GetTime();
    ASSERT_TRUE(session.RunChunk(64));
    ASSERT_TRUE(RunUntilSent(session, 2));
    const auto sent = midiPort->lastOutput->WaitForSent(2);
    ASSERT_EQ(sent.size(), 2U);
    // Queued in the second chunk, at 36 in it, after the event at 0.
    EXPECT_EQ(sent[0].GetData()[1], 66);
    EXPECT_EQ(sent[1].GetData()[1], 64);
    EXPECT_DOUBLE_EQ(sent[1].GetTimeStamp(), t2 + 36.0 / kRate);
}

using CallbackTransport = CallbackFixture;

// Each record holds the position at the start of its chunk: 0, 64, then 128. Once playing stops,
// the next two chunks both report 128, while tempo and signature changes still come through.
TEST_F(CallbackTransport, AStoppedTransportHoldsItsPositionAndReportsTempo)
{
    OrvexTest::CFakeAudioSession& session = OpenWith(2, 2);
    ASSERT_TRUE(session.RunChunk(64));
    ASSERT_TRUE(session.RunChunk(64));
    EXPECT_EQ(processor.records[1].position, 64);
    engine->GetEngineControl().SetPlaying(false);
    engine->SetTempo(97.0);
    engine->SetTimeSigTop(3);
    ASSERT_TRUE(session.RunChunk(64));
    ASSERT_TRUE(session.RunChunk(64));
    EXPECT_EQ(processor.records[2].position, 128);
    EXPECT_EQ(processor.records[3].position, 128);
    EXPECT_FALSE(processor.records[3].playing);
    EXPECT_EQ(processor.records[3].tempo, 97.0);
    EXPECT_EQ(processor.records[3].top, 3);
    // Never set in this test, so this is the engine's default.
    EXPECT_EQ(processor.records[3].bottom, 4);
    EXPECT_EQ(engine->GetEngineControl().GetPosition(), 128);

    // A new session starts the transport again from 0.
    engine->Open();
    EXPECT_EQ(engine->GetEngineControl().GetPosition(), 0);
}

TEST(TransportInfo, QuarterNotesAndBarsFollowTheSignature)
{
    struct Case
    {
        double tempo;
        std::int32_t top;
        std::int32_t bottom;
        std::int64_t position;
        double seconds;
        double quarters;
        double barStart;
    };
    // Quarters are seconds times tempo / 60, and a bar is top * 4 / bottom quarters. At 60 in 7/8,
    // 9 s give 4.5 from a 9-second run counted in eighth-based bars of 3.5, so the last bar began
    // at 3.5. A zero in the signature puts the bar start at 0.
    const Case cases[] = {
        {120.0, 6, 8, 48000, 1.0, 1.0, 0.0},
        {120.0, 4, 4, 48000 * 3, 3.0, 6.0, 4.0},
        {120.0, 3, 4, 48000 * 3, 3.0, 6.0, 6.0},
        {0.0, 4, 4, 48000, 1.0, 0.0, 0.0},
        {120.0, 0, 4, 48000, 1.0, 2.0, 0.0},
        {120.0, 4, 0, 48000, 1.0, 2.0, 0.0},
        {60.0, 7, 8, 48000 * 9, 9.0, 4.5, 3.5},
    };
    for (const Case& c : cases)
    {
        OrvexExt::StandAlonePlugin::CTransportInfo info;
        info.tempo = c.tempo;
        info.top = c.top;
        info.bottom = c.bottom;
        info.position = c.position;
        info.sampleRate = 48000.0;
        EXPECT_DOUBLE_EQ(info.GetPositionInSeconds(), c.seconds);
        EXPECT_DOUBLE_EQ(info.GetPositionInQuarterNotes(), c.quarters) << c.tempo << " " << c.top << "/" << c.bottom;
        EXPECT_DOUBLE_EQ(info.GetLastBarStartInQuarterNotes(), c.barStart)
            << c.tempo << " " << c.top << "/" << c.bottom;
        EXPECT_FALSE(info.IsLooping());
        EXPECT_FALSE(info.IsRecording());
    }
    // With no sample rate set, the position in seconds is expected to be 0 whatever the sample
    // count.
    OrvexExt::StandAlonePlugin::CTransportInfo noRate;
    noRate.position = 100;
    EXPECT_EQ(noRate.GetPositionInSeconds(), 0.0);
}

} // namespace
} // namespace EngineTests
