// The fake device systems of Tests/Support, reached through the process-wide
// accessors as the engine's tests will reach them.
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using OrvexTest::CFakeAudioSession;
using OrvexTest::CFakeAudioSystem;
using OrvexTest::CFakeMIDISystem;

// Adds 1 to each input sample into the outputs and counts the chunks.
class OffsetCallback : public Orvex::Audio::IO::IAudioIOCallback
{
public:
    // Only channels present on both sides are written. The count rises before it is compared, so
    // with refuseAfter at 3 the third call still fills its outputs and then returns false.
    bool Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                 Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs, std::int32_t frameCount,
                 const Orvex::Audio::IO::CAudioIOTimeInfo* times) override
    {
        for (std::int32_t c = 0; c < outputs.GetCount() && c < inputs.GetCount(); ++c)
        {
            const float* in = inputs.GetAt(c)->GetSamples();
            float* out = outputs.GetAt(c)->GetWriteSamples();
            for (std::int32_t k = 0; k < frameCount; ++k)
                out[k] = in[k] + 1.0F;
        }
        lastTime = times->currentTime;
        return ++chunks < refuseAfter;
    }

    int chunks = 0;
    int refuseAfter = 1000;
    double lastTime = -1.0;
};

TEST(FakeDeviceSystemsTest, InstalledAudioSystemRunsChunksThroughTheCallback)
{
    CFakeAudioSystem fake;
    auto& driver = fake.AddSubSystem("Fake Driver");
    driver.AddDevice("Duplex", 2, 2);
    Orvex::Audio::IO::SetAudioSystemForTests(&fake);
    Orvex::Audio::IO::IAudioSystem& system = Orvex::Audio::IO::AudioSystemInstance();
    // The accessor is read while the fake is installed, and the reference stays bound to it.
    // Uninstalling before the first assertion means that an early return cannot leave the
    // process-wide pointer aimed at a dead local.
    Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
    ASSERT_EQ(&system, &fake);

    ASSERT_TRUE(system.Initialize());
    ASSERT_EQ(system.GetDevices().GetCount(), 1);
    std::unique_ptr<Orvex::Audio::IO::IAudioSession> session(
        system.GetDevices().GetAt(0)->OpenSession(48000.0, 64, -1, -1));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(driver.liveSessions, 1);
    OffsetCallback callback;
    session->SetCallback(&callback);
    ASSERT_TRUE(session->Start());
    // This refers to the object that the unique_ptr owns, so it may be used only until the reset
    // at the end.
    CFakeAudioSession& fakeSession = *driver.lastSession;
    // The test drives the callback itself: a chunk has been processed by the time RunChunk
    // returns, so the checks need no waiting.
    EXPECT_TRUE(fakeSession.RunChunk(64));
    EXPECT_TRUE(fakeSession.RunChunk(100));
    EXPECT_EQ(callback.chunks, 2);
    // The callback adds 1, so the fake must have fed 1.5 as the first sample of input channel 1.
    EXPECT_FLOAT_EQ(fakeSession.GetOutput(1)[0], 2.5F);
    // The time is that of the chunk's start: the second begins after the 64 frames of the first,
    // about 1.33 ms in, and its own 100 frames do not count.
    EXPECT_DOUBLE_EQ(callback.lastTime, 64 / 48000.0);
    callback.refuseAfter = 3;
    // Two chunks have run, so this one brings the count to 3 and is refused, which also stops the
    // session.
    EXPECT_FALSE(fakeSession.RunChunk(10));
    EXPECT_FALSE(session->IsRunning());
    session.reset();
    EXPECT_EQ(driver.liveSessions, 0);
}

TEST(FakeDeviceSystemsTest, InstalledMIDISystemFeedsAndRecordsSessions)
{
    CFakeMIDISystem fake;
    // One device only receives and the other only sends, so each list below holds just one of
    // them.
    auto& keys = fake.AddDevice("Keys", true, false);
    auto& synth = fake.AddDevice("Synth", false, true);
    Orvex::Audio::MIDIIO::SetMIDISystemForTests(&fake);
    Orvex::Audio::MIDIIO::IMIDISystem& system = Orvex::Audio::MIDIIO::MIDISystemInstance();
    Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
    ASSERT_EQ(&system, &fake);
    ASSERT_TRUE(system.Initialize());
    EXPECT_EQ(system.GetInputDevices().GetCount(), 1);
    EXPECT_EQ(system.GetOutputDevices().GetAt(0), &synth);

    std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIInputSession> input(keys.OpenInputSession(16, nullptr));
    ASSERT_NE(input, nullptr);
    // A note-on for key 60 at velocity 100; the key is the second byte, hence index 1 below.
    keys.lastInput->Push(Orvex::Audio::MIDI::CMIDIEvent(0x90, 60, 100, 0.25));
    Orvex::Audio::MIDI::CMIDIEvent event;
    ASSERT_TRUE(input->ReadEvent(event));
    EXPECT_EQ(event.GetData()[1], 60);

    std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIOutputSession> output(synth.OpenOutputSession(16, nullptr, 0.0));
    ASSERT_NE(output, nullptr);
    // The event read from the input is passed on, so the recorded one has travelled through both
    // sessions.
    EXPECT_TRUE(output->ReceiveEvent(event));
    EXPECT_EQ(synth.lastOutput->sent.size(), 1U);
    // Keys was added without an output side, so opening one yields null and leaves nothing to
    // delete.
    EXPECT_EQ(keys.OpenOutputSession(16, nullptr, 0.0), nullptr);
}

} // namespace
