/*
 * Drives a network audio session over a real loopback connection: a raw client sends encoded
 * stream packets, and the tests look at what reaches the audio callback, the MIDI target and the
 * session clock. The fixture's helpers are meant to be called in order: Open builds the session,
 * Start binds its port, Connect reads that port and shakes hands, and SendAndWait then pushes one
 * packet at a time. The session works on its own while the test goes on, so the recorders guard
 * their lists with a mutex and the tests wait for results instead of reading them at once.
 */
#include "Orvex/Audio/IO/TCPIO/CNetworkAudioSession.h"

#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IO/INetworkAudioSessionMaker.h"
#include "Orvex/Audio/IO/TCPIO/CLightTCPClient.h"
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"
#include "Orvex/Audio/IO/TCPIO/ServerTestSupport.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

namespace IO = Orvex::Audio::IO;
namespace TCPIO = Orvex::Audio::IO::TCPIO;
using NetworkTests::SStreamPacket;
using Orvex::Audio::MIDI::CMIDIEvent;
using TCPIO::CNetworkAudioSession;

// An upper bound, not a delay: both waits that use it return as soon as their condition holds, so
// only a failing test spends the full time.
constexpr auto kSessionWait = std::chrono::seconds(20);

// Records every run of the callback: its frame count, times and the first
// sample of each input; writes 0.75 on every output.
class CSessionRecorder : public IO::IAudioIOCallback
{
public:
    struct Run
    {
        std::int32_t frames = 0;
        IO::CAudioIOTimeInfo times;
        float firstInput0 = 0.0F;
        float firstInput1 = 0.0F;
    };

    bool Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                 Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs, std::int32_t frameCount,
                 const IO::CAudioIOTimeInfo* times) override
    {
        Run run;
        run.frames = frameCount;
        // Copied by value, so the record doesn't depend on the caller's object once the call has
        // returned.
        run.times = *times;
        run.firstInput0 = inputs.GetCount() > 0 ? inputs.GetAt(0)->GetSamples()[0] : 0.0F;
        run.firstInput1 = inputs.GetCount() > 1 ? inputs.GetAt(1)->GetSamples()[0] : 0.0F;
        for (std::int32_t c = 0; c < outputs.GetCount(); ++c)
        {
            float* samples = outputs.GetAt(c)->GetWriteSamples();
            for (std::int32_t k = 0; k < frameCount; ++k)
                samples[k] = 0.75F;
        }
        {
            // The lock covers just the append and is released before the notification, so a woken
            // waiter can take the mutex straight away.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_runs.push_back(run);
        }
        m_changed.notify_all();
        return true;
    }

    // Returns a copy made under the lock once at least `count` runs are stored. After a timeout
    // the copy is shorter than asked, so callers check its size.
    std::vector<Run> WaitForRuns(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is tested before the first sleep, so runs recorded before this call count
        // and an early notification isn't missed.
        m_changed.wait_for(lock, kSessionWait, [&] { return m_runs.size() >= count; });
        return m_runs;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Run> m_runs;
};

// The network MIDI input's place: what the session delivers, in seconds.
class CMIDIInputRecorder : public Orvex::Audio::MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.emplace_back(event);
        return true;
    }
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) override
    {
        // Each event takes the lock inside ReceiveEvent. Holding it here as well would deadlock,
        // since std::mutex isn't recursive.
        for (std::int32_t i = 0; i < events.GetCount(); ++i)
            ReceiveEvent(*events.GetAt(i));
        return true;
    }
    std::vector<CMIDIEvent> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::vector<CMIDIEvent> m_events;
};

// A network device receiving on a port of the system's choice, sending
// nothing unless a test enables its client.
class NetworkAudioSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.SetServerPort(0);
        device.SetClientEnabled(false);
    }

    void TearDown() override
    {
        // The client goes before the session, and both go while the recorder and the device still
        // exist; Open gave the session the recorder's address.
        client.reset();
        session.reset();
    }

    // Hands back a session that isn't started yet. A second call constructs the new session first
    // and then destroys the old one, so references from an earlier Open are dead afterwards.
    CNetworkAudioSession& Open(double rate, std::int32_t blockSize, std::int32_t outputs = 2)
    {
        session = std::make_unique<CNetworkAudioSession>(device, 2, outputs, rate, blockSize);
        session->SetCallback(&recorder);
        return *session;
    }

    // Needs a started session, because a stopped one reports port -1, which the first assertion
    // catches. The reply frame is awaited so that no packet is sent before the handshake is
    // through. A failed ASSERT leaves this helper only, not the calling test.
    void Connect()
    {
        ASSERT_GT(session->GetServerPort(), 0);
        client = std::make_unique<TCPIO::CLightTCPClient>("localhost", session->GetServerPort());
        client->SetTimeouts({5, 0}, {10, 0}, {10, 0});
        TCPIO::FrameBuffer frame;
        ASSERT_TRUE(TCPIO::EncodeConnectMessage("sender", frame));
        ASSERT_TRUE(client->SendFrame(frame));
        ASSERT_TRUE(client->ReceiveFrame(frame));
    }

    // Sends one packet and waits for the run it causes.
    void SendAndWait(const SStreamPacket& packet, std::size_t runs)
    {
        // `runs` is the total recorded since the fixture was made, not the number this packet
        // causes: the third packet of a test passes 3.
        TCPIO::FrameBuffer frame;
        ASSERT_TRUE(NetworkTests::EncodeStreamPacket(packet, frame));
        ASSERT_TRUE(client->SendFrame(frame));
        ASSERT_GE(recorder.WaitForRuns(runs).size(), runs);
    }

    // The session moves its stream time on once the callback has returned,
    // so a run the recorder has seen may not have reached it yet.
    double WaitForStreamTime(double expected, double tolerance)
    {
        // Polls, and gives back the last time read even when the deadline has passed, so callers
        // compare the result with the expected value again.
        const auto end = std::chrono::steady_clock::now() + kSessionWait;
        double time = session->GetStreamTime();
        while (std::fabs(time - expected) > tolerance && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            time = session->GetStreamTime();
        }
        return time;
    }

    // Members are destroyed in reverse order, so the watchdog, declared first, outlasts the
    // client, session, recorder and device.
    HalvaneTests::CWatchdog watchdog;
    IO::CNetworkAudioDevice device;
    CSessionRecorder recorder;
    std::unique_ptr<CNetworkAudioSession> session;
    std::unique_ptr<TCPIO::CLightTCPClient> client;
};

// The block size is 512 but packets carry 128 frames, and the run follows the packet. Run i starts
// at i * 128 / 44100, so run 2 starts at 256 / 44100, about 0.0058 s. Input time lies one packet
// earlier, which makes it negative for run 0.
TEST_F(NetworkAudioSession, EachPacketRunsTheCallbackOnceInVariableMode)
{
    CNetworkAudioSession& s = Open(44100.0, 512);
    EXPECT_EQ(s.GetTime(), 0.0);
    ASSERT_TRUE(s.Start());
    EXPECT_TRUE(s.IsRunning());
    Connect();
    SStreamPacket packet;
    packet.rate = 44100.0;
    packet.samples = 128;
    for (std::size_t i = 1; i <= 4; ++i)
        SendAndWait(packet, i);
    const auto runs = recorder.WaitForRuns(4);
    ASSERT_EQ(runs.size(), 4U);
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].frames, 128) << i;
        // The two inputs begin with different values, so swapped channels would fail here.
        EXPECT_FLOAT_EQ(runs[i].firstInput0, 0.001F) << i;
        EXPECT_FLOAT_EQ(runs[i].firstInput1, 0.002F) << i;
        const double streamTime = static_cast<double>(i) * 128.0 / 44100.0;
        EXPECT_DOUBLE_EQ(runs[i].times.currentTime, streamTime) << i;
        EXPECT_DOUBLE_EQ(runs[i].times.inputTime, streamTime - 128.0 / 44100.0) << i;
    }
    EXPECT_NEAR(WaitForStreamTime(512.0 / 44100.0, 1e-12), 512.0 / 44100.0, 1e-12);
}

TEST_F(NetworkAudioSession, TheSendFilterNeedsOutputsAndTheClient)
{
    const struct
    {
        std::int32_t outputs;
        bool clientEnabled;
        bool filter;
    } cases[] = {{0, true, false}, {2, false, false}, {2, true, true}, {-1, true, true}};
    // Nothing listens there: the filter's connection attempts fail quietly.
    device.SetClientPort(1);
    // The client switch is set before the session is opened and started. A count of -1 gives the
    // default two outputs and so a filter, while 0 really means none. The filter exists only
    // between Start and Stop.
    for (const auto& c : cases)
    {
        device.SetClientEnabled(c.clientEnabled);
        CNetworkAudioSession& s = Open(48000.0, 256, c.outputs);
        EXPECT_EQ(s.GetOutputChannelsCount(), c.outputs < 0 ? 2 : c.outputs);
        ASSERT_TRUE(s.Start());
        EXPECT_EQ(s.HasSendFilter(), c.filter) << c.outputs << " " << c.clientEnabled;
        s.Stop();
        EXPECT_FALSE(s.HasSendFilter());
    }
}

// 480 frames at 48000 Hz last 0.01 s. A rate of 0 must give a latency of 0, not the result of a
// division by zero.
TEST_F(NetworkAudioSession, OutputLatencyIsOneBlock)
{
    EXPECT_DOUBLE_EQ(Open(48000.0, 480).GetOutputLatency(), 0.01);
    EXPECT_EQ(session->GetInputLatency(), 0.0);
    EXPECT_EQ(Open(0.0, 480).GetOutputLatency(), 0.0);
    EXPECT_EQ(session->GetInputChannelsCount(), 2);
}

TEST_F(NetworkAudioSession, ReceivedMIDIIsTimedOnTheSessionClock)
{
    CMIDIInputRecorder midiInput;
    device.AttachMIDIInputTarget(&midiInput);
    CNetworkAudioSession& s = Open(44100.0, 4410);
    ASSERT_TRUE(s.Start());
    Connect();
    SStreamPacket packet;
    packet.rate = 44100.0;
    packet.samples = 4410;
    // Ten packets of 4410 frames make 44100, which puts the stream clock at exactly one second.
    // The next packet's 128 frames were taken before that, so its event at frame 64 belongs at 1 -
    // 64 / 44100, about 0.99855 s.
    for (std::size_t i = 1; i <= 10; ++i)
        SendAndWait(packet, i);
    ASSERT_NEAR(WaitForStreamTime(1.0, 1e-9), 1.0, 1e-9);
    packet.samples = 128;
    packet.events = {CMIDIEvent(0x90, 60, 100, 64.0)};
    SendAndWait(packet, 11);
    const auto events = midiInput.Events();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_NEAR(events[0].GetTimeStamp(), 1.0 - 128.0 / 44100.0 + 64.0 / 44100.0, 1e-9);
    EXPECT_EQ(events[0].GetData()[1], 60);
    // The MIDI recorder is a local that dies before TearDown runs, so the session is stopped and
    // the target detached while it's still alive.
    s.Stop();
    device.AttachMIDIInputTarget(nullptr);
}

TEST_F(NetworkAudioSession, StopThenStartBindsThePortAgain)
{
    // A port known to be free: the system's choice, released.
    CNetworkAudioSession& probe = Open(48000.0, 256);
    ASSERT_TRUE(probe.Start());
    const std::int32_t port = probe.GetServerPort();
    probe.Stop();
    EXPECT_EQ(probe.GetServerPort(), -1);
    EXPECT_FALSE(probe.IsRunning());

    // The session reads its port from the device, so this comes before Start. The Open below
    // destroys the probe session, and `probe` mustn't be used after it.
    device.SetServerPort(port);
    CNetworkAudioSession& s = Open(48000.0, 256);
    // The second round shows that Stop gave the port back, as the same session has to bind it
    // again.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(s.Start()) << round;
        EXPECT_EQ(s.GetServerPort(), port);
        ASSERT_TRUE(s.Stop());
    }
}

TEST_F(NetworkAudioSession, APortInUseFailsToStart)
{
    CNetworkAudioSession& first = Open(48000.0, 256);
    ASSERT_TRUE(first.Start());
    device.SetServerPort(first.GetServerPort());
    // Built directly, because Open would replace the first session and free the port that has to
    // stay taken.
    CNetworkAudioSession second(device, 2, 2, 48000.0, 256);
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.IsRunning());
}

TEST_F(NetworkAudioSession, TheMakerOpensStoppedSessions)
{
    // An input count of -1 turns into two channels, while an output count of 0 is kept as it is.
    // The caller owns the returned session.
    std::unique_ptr<IO::IAudioSession> made(
        TCPIO::NetworkAudioSessionMaker().OpenNetworkSession(device, -1, 0, 44100.0, 128));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsRunning());
    EXPECT_EQ(made->GetInputChannelsCount(), 2);
    EXPECT_EQ(made->GetOutputChannelsCount(), 0);
    EXPECT_EQ(made->GetBlockSize(), 128);
}

} // namespace
