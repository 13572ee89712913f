/*
 * Runs a real server on loopback and checks what it does with frames a sender puts on the wire:
 * handshakes, Stream packets, foreign payloads, broken headers and peers that stall. The server
 * hands decoded audio and MIDI to its stream buffer, which triggers the latch on a push. Tests
 * wait on that latch, or on a reply, before they look at shared state, so the order of sending,
 * waiting and checking matters. Messages are handled only after Activate, which is why nearly
 * every loopback test starts with it. The last tests build their own servers for clamping, port
 * conflicts and shutdown.
 */
#include "Orvex/Audio/IO/TCPIO/ThreadedTCPAudioMIDIServer.h"

#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/IO/TCPIO/CLightTCPClient.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/IO/TCPIO/HostilePeerSupport.h"
#include "Orvex/Audio/IO/TCPIO/NetworkTestSupport.h"
#include "Orvex/Audio/IO/TCPIO/ServerTestSupport.h"
#include "Orvex/Core/CCharString.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace TCPIO = Orvex::Audio::IO::TCPIO;
using NetworkTests::CTriggerLatch;
using NetworkTests::EncodeStreamPacket;
using NetworkTests::SStreamPacket;
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using TCPIO::CLightTCPClient;
using TCPIO::FrameBuffer;
using TCPIO::ThreadedTCPAudioMIDIServer;

namespace
{

// A started, active server at 44.1 kHz on a free loopback port with a
// two-channel buffer, and a client connected to it.
class AudioMIDIServerLoopback : public ::testing::Test
{
protected:
    // Leaves the server started but not activated, so a test can look at the state in between. A
    // test that expects replies or pushes must call Activate itself.
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so tests running side by side don't collide.
        // The real number is known only after Start, through GetBoundPort.
        m_server = std::make_unique<ThreadedTCPAudioMIDIServer>("127.0.0.1", 0, 44100.0);
        m_server->GetStreamBuffer()->Prepare(2, 8192);
        // The latch is in place before Start, so no push can happen that it would miss.
        m_server->GetStreamBuffer()->SetNotifyTarget(&m_pushes);
        m_server->GetStreamBuffer()->SetServerName("Receiver");
        ASSERT_TRUE(m_server->Start());
        ASSERT_GT(m_server->GetBoundPort(), 0);
        m_client = std::make_unique<CLightTCPClient>("127.0.0.1", m_server->GetBoundPort());
        m_client->SetTimeouts({5, 0}, {10, 0}, {10, 0});
    }

    // The server holds a pointer to m_pushes, so it has to be gone before the latch is. The member
    // order gives the same sequence if this is ever removed.
    void TearDown() override
    {
        m_client.reset();
        m_server.reset();
    }

    // Sends a Connect message and returns the server name from the reply. It uses EXPECT because
    // ASSERT needs a function that returns void, so after a failure it goes on and returns
    // whatever name was read.
    Orvex::Core::CCharString Handshake(const char* name = "Alice")
    {
        FrameBuffer frame;
        EXPECT_TRUE(TCPIO::EncodeConnectMessage(name, frame));
        EXPECT_TRUE(m_client->SendFrame(frame));
        EXPECT_TRUE(m_client->ReceiveFrame(frame));
        Orvex::Core::CCharString server;
        TCPIO::ReadServerName(frame, server);
        return server;
    }

    // Returns as soon as the frame is sent, which says nothing about whether the server has
    // handled it. A test that then reads the buffer needs SendAndWait or a reply first.
    void SendPacket(const SStreamPacket& packet)
    {
        FrameBuffer frame;
        ASSERT_TRUE(EncodeStreamPacket(packet, frame));
        ASSERT_TRUE(m_client->SendFrame(frame));
    }

    // Sends a packet and waits until the server has pushed it.
    void SendAndWait(const SStreamPacket& packet)
    {
        // The count is read before sending. Read afterwards, it could already include this
        // packet's push, and the wait would then run out for a push that never comes.
        const int before = m_pushes.Count();
        SendPacket(packet);
        ASSERT_TRUE(m_pushes.WaitFor(before + 1));
    }

    // Declared first and so destroyed last, the watchdog also covers the destruction of the client
    // and the server.
    HalvaneTests::CWatchdog m_watchdog;
    CTriggerLatch m_pushes;
    std::unique_ptr<ThreadedTCPAudioMIDIServer> m_server;
    std::unique_ptr<CLightTCPClient> m_client;
};

// The second Start reports success and leaves the port as it was, so a repeated call is harmless
// to connected senders. The active buffer stays null until Activate, even though GetStreamBuffer
// already works.
TEST_F(AudioMIDIServerLoopback, PortZeroBindsAndASecondStartKeepsTheServer)
{
    const int port = m_server->GetBoundPort();
    EXPECT_TRUE(m_server->Start());
    EXPECT_EQ(port, m_server->GetBoundPort());
    EXPECT_EQ(nullptr, m_server->GetActiveStreamBuffer());
    m_server->Activate();
    EXPECT_EQ(m_server->GetStreamBuffer(), m_server->GetActiveStreamBuffer());
}

// The Connect message is sent before activation and must be kept, not lost: its answer arrives
// once Activate is called, with no second send.
TEST_F(AudioMIDIServerLoopback, MessagesWaitForActivateOnAnOpenConnection)
{
    FrameBuffer frame;
    ASSERT_TRUE(TCPIO::EncodeConnectMessage("Early", frame));
    ASSERT_TRUE(m_client->SendFrame(frame));
    EXPECT_STREQ(TCPIO::CNetworkStreamBuffer::kNotConnected, m_server->GetStreamBuffer()->GetClientName().GetString());
    m_server->Activate();
    ASSERT_TRUE(m_client->ReceiveFrame(frame));
    Orvex::Core::CCharString server;
    TCPIO::ReadServerName(frame, server);
    EXPECT_STREQ("Receiver", server.GetString());
    // Checked straight after the reply, so this also relies on the server storing the client name
    // before it answers.
    EXPECT_STREQ("Early", m_server->GetStreamBuffer()->GetClientName().GetString());
}

// The ratio is local rate over sender rate: 44100 / 48000 = 0.91875. It scales the length, 480
// samples to at most 441, and the MIDI time, 240 to 220.5, so events stay aligned with the audio.
TEST_F(AudioMIDIServerLoopback, ForeignRateIsResampledWithMidiTimesScaled)
{
    m_server->Activate();
    EXPECT_STREQ("Receiver", Handshake().GetString());
    SStreamPacket packet;
    packet.events = {CMIDIEvent(0x90, 60, 100, 240.0)};
    SendAndWait(packet);
    EXPECT_DOUBLE_EQ(44100.0 / 48000.0, m_server->GetRateRatio());
    EXPECT_TRUE(m_server->HasResampler());
    const std::int32_t fill = m_server->GetStreamBuffer()->GetFill();
    EXPECT_GT(fill, 0);
    // 441 is an upper bound and not an exact count, since a resampler may hold back some samples
    // until more input comes.
    EXPECT_LE(fill, 441);

    TCPIO::CDynamicStreamSet outputs;
    outputs.Resize(2, 512);
    CBufferMIDITarget midi(8);
    TCPIO::NetworkPullRequest request;
    request.outputs = &outputs;
    // More than can be buffered. Pull still succeeds and reports the shorter length through its
    // second argument.
    request.count = 512;
    request.midiTarget = &midi;
    std::int32_t delivered = 0;
    EXPECT_TRUE(m_server->GetStreamBuffer()->Pull(request, &delivered));
    EXPECT_EQ(fill, delivered);
    ASSERT_EQ(1, midi.GetEventArray().GetCount());
    EXPECT_DOUBLE_EQ(220.5, midi.GetEventArray()[0].GetTimeStamp());
}

// Starts with a foreign packet on purpose: only then is there a resampler whose removal the local
// packet can show.
TEST_F(AudioMIDIServerLoopback, LocalRatePassesUnchangedAndDropsTheResampler)
{
    m_server->Activate();
    Handshake();
    SStreamPacket foreign;
    SendAndWait(foreign);
    ASSERT_TRUE(m_server->HasResampler());
    // Empties the resampled audio, so the fill and the samples below come from the local packet
    // alone.
    m_server->GetStreamBuffer()->Reset();
    SStreamPacket local;
    local.rate = 44100.0;
    local.samples = 300;
    SendAndWait(local);
    EXPECT_FALSE(m_server->HasResampler());
    EXPECT_EQ(300, m_server->GetStreamBuffer()->GetFill());
    TCPIO::CDynamicStreamSet outputs;
    outputs.Resize(2, 300);
    TCPIO::NetworkPullRequest request;
    request.outputs = &outputs;
    request.count = 300;
    ASSERT_TRUE(m_server->GetStreamBuffer()->Pull(request, nullptr));
    for (std::int32_t k = 0; k < 300; ++k)
    {
        // The values are those EncodeStreamPacket wrote, for example 0.3 at k = 299 here and 0.6
        // in the second channel. Any resampling would shift them.
        ASSERT_FLOAT_EQ(0.001F * static_cast<float>(k + 1), outputs.Get(0)->GetSamples()[k]);
        ASSERT_FLOAT_EQ(0.002F * static_cast<float>(k + 1), outputs.Get(1)->GetSamples()[k]);
    }
}

// The resampler lives across packets of the same rate, so two packets make one creation. A new
// quality takes effect with the next foreign packet, which makes the second.
TEST_F(AudioMIDIServerLoopback, QualityChangeBetweenForeignPacketsRecreatesTheResampler)
{
    m_server->Activate();
    Handshake();
    SendAndWait(SStreamPacket());
    SendAndWait(SStreamPacket());
    EXPECT_EQ(1, m_server->GetResamplerCreations());
    m_server->SetResamplingQuality(0);
    SendAndWait(SStreamPacket());
    EXPECT_EQ(2, m_server->GetResamplerCreations());
}

// Covers zero, negative, non-finite, too low and too high rates. The connection must survive all
// of them, as the good packet follows on it.
TEST_F(AudioMIDIServerLoopback, UnusableRatesDropThePacket)
{
    m_server->Activate();
    Handshake();
    for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 7999.0, 768001.0,
                        std::numeric_limits<double>::infinity()})
    {
        SStreamPacket packet;
        packet.rate = rate;
        SendPacket(packet);
    }
    SStreamPacket local;
    local.rate = 44100.0;
    local.samples = 100;
    SendAndWait(local);
    // Frames on one connection are handled in order, so once the local packet is pushed the seven
    // before it are done with. One push and 100 samples mean that none of them got through.
    EXPECT_EQ(1, m_pushes.Count());
    EXPECT_EQ(100, m_server->GetStreamBuffer()->GetFill());
}

// The audio entry is a string where an object belongs, so no push can be awaited and the test
// waits for the reply instead. The name request and the client name must not depend on the audio
// being readable.
TEST_F(AudioMIDIServerLoopback, NameRequestIsAnsweredEvenWithUnreadableAudio)
{
    m_server->Activate();
    Handshake();
    Orvex::Serialization::CMemDataObject message;
    message.WriteString("msgType", "Stream");
    message.WriteString("client", "Bob");
    message.WriteBool("sendName", true);
    message.WriteString("audio", "not an object");
    FrameBuffer frame;
    ASSERT_TRUE(TCPIO::EncodeMessage(message, frame));
    ASSERT_TRUE(m_client->SendFrame(frame));
    ASSERT_TRUE(m_client->ReceiveFrame(frame));
    Orvex::Core::CCharString server;
    TCPIO::ReadServerName(frame, server);
    EXPECT_STREQ("Receiver", server.GetString());
    EXPECT_STREQ("Bob", m_server->GetStreamBuffer()->GetClientName().GetString());
}

// Both frames have valid headers and only their content is unknown, which is the difference from a
// wrong header: that one closes the connection.
TEST_F(AudioMIDIServerLoopback, UnknownKindsAndForeignPayloadsGetNoAnswerAndKeepTheConnection)
{
    m_server->Activate();
    Orvex::Serialization::CMemDataObject foo;
    foo.WriteString("msgType", "Foo");
    foo.WriteString("client", "foo-client");
    FrameBuffer frame;
    ASSERT_TRUE(TCPIO::EncodeMessage(foo, frame));
    ASSERT_TRUE(m_client->SendFrame(frame));
    FrameBuffer garbage = NetworkTests::MakeFramePayload(40);
    ASSERT_TRUE(m_client->SendFrame(garbage));
    // Replies are told apart by the name they carry. One stray reply would shift them all by one:
    // Handshake would read the stray, and the last ReceiveFrame would get "before" instead of
    // "after".
    m_server->GetStreamBuffer()->SetServerName("before");
    EXPECT_STREQ("before", Handshake("Carol").GetString());
    m_server->GetStreamBuffer()->SetServerName("after");
    SStreamPacket packet;
    packet.sendName = true;
    SendPacket(packet);
    ASSERT_TRUE(m_client->ReceiveFrame(frame));
    Orvex::Core::CCharString server;
    TCPIO::ReadServerName(frame, server);
    // A reply to either of the first two frames would have come first.
    EXPECT_STREQ("after", server.GetString());
    EXPECT_STREQ("sender", m_server->GetStreamBuffer()->GetClientName().GetString());
}

// Uses raw sockets, because the header itself has to be wrong. Length 0 stands for the wrong magic
// case; the other two have the right magic and lengths of 2^32 and 2^31.
TEST_F(AudioMIDIServerLoopback, WrongMagicOrOversizedLengthClosesTheConnection)
{
    m_server->Activate();
    for (std::uint64_t length : {std::uint64_t{0}, std::uint64_t{1} << 32, std::uint64_t{0x80000000}})
    {
        Platform::OS::SocketHandle socket =
            Platform::OS::ConnectClientSocket("127.0.0.1", m_server->GetBoundPort(), {5, 0}, true, nullptr);
        ASSERT_NE(Platform::OS::kInvalidSocket, socket);
        Platform::OS::CSocketStream stream(socket, {20, 0}, {5, 0});
        const std::vector<unsigned char> header =
            NetworkTests::MakeFrameHeader(length, length == 0 ? "XXXX" : "Otcp");
        ASSERT_EQ(12, stream.Write(header.data(), header.size()));
        unsigned char byte = 0;
        // The server closes at once: the read sees the end, not the time-out.
        EXPECT_EQ(-1, stream.Read(&byte, 1));
        Platform::OS::CloseSocket(socket);
    }
    // The server still serves the next sender.
    EXPECT_STREQ("Receiver", Handshake().GetString());
}

// Connects and sends nothing. The 30 s read time-out leaves the server time to give up first, so
// the read ends because the server closed the connection.
TEST_F(AudioMIDIServerLoopback, SilentSenderIsDropped)
{
    m_server->Activate();
    Platform::OS::SocketHandle socket =
        Platform::OS::ConnectClientSocket("127.0.0.1", m_server->GetBoundPort(), {5, 0}, true, nullptr);
    ASSERT_NE(Platform::OS::kInvalidSocket, socket);
    Platform::OS::CSocketStream stream(socket, {30, 0}, {5, 0});
    unsigned char byte = 0;
    EXPECT_EQ(-1, stream.Read(&byte, 1));
    Platform::OS::CloseSocket(socket);
}

// A packet at the server's own rate, so it is pushed as it came.
SStreamPacket LocalPacket(std::int32_t samples, std::vector<CMIDIEvent> events = {})
{
    SStreamPacket packet;
    packet.rate = 44100.0;
    packet.samples = samples;
    packet.events = std::move(events);
    return packet;
}

// Each byte arrives soon after the last, so a limit on silence alone would not catch this sender.
// The time for a whole frame has to be limited too, or one slow peer would keep the others
// waiting.
TEST_F(AudioMIDIServerLoopback, TricklingSenderIsDroppedAndTheNextIsServed)
{
    m_server->Activate();
    FrameBuffer connect;
    ASSERT_TRUE(TCPIO::EncodeConnectMessage("Trickler", connect));
    std::vector<unsigned char> bytes = NetworkTests::ToFrameBytes(connect);
    // Taken now because the bytes are moved into the writer below.
    const std::size_t frameSize = bytes.size();
    Platform::OS::SocketHandle socket = NetworkTests::ConnectLoopback(m_server->GetBoundPort());
    ASSERT_NE(Platform::OS::kInvalidSocket, socket);
    // One byte every 200 ms: the whole frame would take many seconds.
    NetworkTests::CTricklingWriter trickler(socket, std::move(bytes), 1, std::chrono::milliseconds(200));
    // Connected after the trickler, so served only once it is gone; the
    // read time-out is far below the trickled frame's time.
    m_client->SetTimeouts({5, 0}, {8, 0}, {5, 0});
    EXPECT_STREQ("Receiver", Handshake("Patient").GetString());
    EXPECT_STREQ("Patient", m_server->GetStreamBuffer()->GetClientName().GetString());
    trickler.Join();
    EXPECT_TRUE(trickler.WasDropped());
    EXPECT_LT(trickler.Sent(), frameSize);
}

TEST_F(AudioMIDIServerLoopback, QuietConnectionOutlivesOnePollTimeOut)
{
    m_server->Activate();
    Handshake();
    // Longer than the server's 1 s poll, shorter than its silent-peer drop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    SendAndWait(LocalPacket(480));
    EXPECT_EQ(480, m_server->GetStreamBuffer()->GetFill());
}

// A Connect on a connection already in use starts a new session, so audio from before it must not
// be played: the fill goes from 480 to 0.
TEST_F(AudioMIDIServerLoopback, ConnectAgainRestartsTheBuffer)
{
    m_server->Activate();
    Handshake();
    SendAndWait(LocalPacket(480));
    ASSERT_EQ(480, m_server->GetStreamBuffer()->GetFill());
    Handshake();
    EXPECT_EQ(0, m_server->GetStreamBuffer()->GetFill());
}

// Of the three packets only the last asks for the name, so the first frame the client can read
// must carry the name set just before it.
TEST_F(AudioMIDIServerLoopback, OnlyANameRequestIsAnswered)
{
    m_server->Activate();
    Handshake();
    m_server->GetStreamBuffer()->SetServerName("first");
    // "sendName" false and missing; both handled before the rename below, so
    // a reply to either would carry "first".
    for (bool writeSendName : {true, false})
    {
        SStreamPacket quiet;
        quiet.writeSendName = writeSendName;
        SendAndWait(quiet);
    }
    m_server->GetStreamBuffer()->SetServerName("second");
    SStreamPacket asking;
    asking.sendName = true;
    SendPacket(asking);
    FrameBuffer frame;
    ASSERT_TRUE(m_client->ReceiveFrame(frame));
    Orvex::Core::CCharString server;
    TCPIO::ReadServerName(frame, server);
    EXPECT_STREQ("second", server.GetString());
}

// Pulls everything buffered (starting playback) and returns the MIDI time
// stamps delivered with it.
std::vector<double> PullEventTimes(TCPIO::CNetworkStreamBuffer& buffer, std::int32_t count)
{
    TCPIO::CDynamicStreamSet outputs;
    outputs.Resize(2, count);
    CBufferMIDITarget midi(count + 16);
    TCPIO::NetworkPullRequest request;
    request.outputs = &outputs;
    request.count = count;
    request.midiTarget = &midi;
    std::int32_t delivered = 0;
    EXPECT_TRUE(buffer.Pull(request, &delivered));
    // A shorter delivery fails here, so callers have to ask for no more than is buffered.
    EXPECT_EQ(count, delivered);
    std::vector<double> times;
    for (const CMIDIEvent& event : midi.GetEventArray())
        times.push_back(event.GetTimeStamp());
    return times;
}

// An event is kept when its time lies in the half-open range from 0 up to the packet's 300
// samples. So 299.5 stays, while 300.0 and -1e-9 are dropped.
TEST_F(AudioMIDIServerLoopback, EventsTimedOutsideTheirPacketAreDropped)
{
    m_server->Activate();
    Handshake();
    SStreamPacket packet = LocalPacket(300);
    for (double time : {-1.0, -1e-9, 0.0, 10.0, 299.0, 299.5, 300.0, 3600.0 * 44100.0, 1e300})
        packet.events.emplace_back(0x90, 60, 100, time);
    SendAndWait(packet);
    EXPECT_EQ((std::vector<double>{0.0, 10.0, 299.0, 299.5}), PullEventTimes(*m_server->GetStreamBuffer(), 300));
    // Nothing from the first packet is left to come with the next one.
    SendAndWait(LocalPacket(300));
    EXPECT_EQ(std::vector<double>{}, PullEventTimes(*m_server->GetStreamBuffer(), 300));
}

TEST_F(AudioMIDIServerLoopback, FarFutureFloodLeavesRoomForLaterEvents)
{
    m_server->Activate();
    Handshake();
    // Twice as many events as the queue holds, timed an hour and far beyond.
    for (double time : {3600.0 * 44100.0, 1e300})
        SendAndWait(LocalPacket(100, std::vector<CMIDIEvent>(8192, CMIDIEvent(0x90, 60, 100, time))));
    SendAndWait(LocalPacket(100, {CMIDIEvent(0x90, 64, 90, 5.0)}));
    // Each of the three packets adds 100 samples, so the last one starts at 200 and its event at
    // 5.0 comes out at 205.0.
    EXPECT_EQ(std::vector<double>{205.0}, PullEventTimes(*m_server->GetStreamBuffer(), 300));
}

TEST_F(AudioMIDIServerLoopback, ConnectEmptiesTheMidiQueueForTheNextSender)
{
    m_server->Activate();
    Handshake("First");
    // As many events as the queue holds, none of them pulled.
    SStreamPacket flood = LocalPacket(8192);
    for (std::int32_t k = 0; k < 8192; ++k)
        flood.events.emplace_back(0x90, 60, 100, static_cast<double>(k));
    // All times lie inside the packet's 8192 samples, so none is dropped for its time and the
    // queue really is full.
    SendAndWait(flood);
    Handshake("Second");
    SendAndWait(LocalPacket(100, {CMIDIEvent(0x90, 64, 90, 5.0)}));
    // The time 5.0 shows that the audio was emptied as well. Behind the old 8192 samples the event
    // would not be within these first 100.
    EXPECT_EQ(std::vector<double>{5.0}, PullEventTimes(*m_server->GetStreamBuffer(), 100));
}

// Quality starts at 1 and is held between 0 and 2. A speed factor set while disabled is remembered
// but reads as 1.0 until it is enabled.
TEST(AudioMIDIServer, ResamplingQualityIsClamped)
{
    ThreadedTCPAudioMIDIServer server("127.0.0.1", 0, 48000.0);
    EXPECT_EQ(1, server.GetResamplingQuality());
    server.SetResamplingQuality(5);
    EXPECT_EQ(2, server.GetResamplingQuality());
    server.SetResamplingQuality(-1);
    EXPECT_EQ(0, server.GetResamplingQuality());
    EXPECT_DOUBLE_EQ(1.0, server.GetSpeedFactor());
    server.SetSpeedFactor(1.5);
    EXPECT_DOUBLE_EQ(1.0, server.GetSpeedFactor());
    server.EnableSpeedFactor(true);
    EXPECT_DOUBLE_EQ(1.5, server.GetSpeedFactor());
}

// The second server asks for the very port the system gave the first, so the conflict is certain
// and doesn't depend on a fixed number.
TEST(AudioMIDIServer, APortInUseFailsToStart)
{
    HalvaneTests::CWatchdog watchdog;
    ThreadedTCPAudioMIDIServer first("127.0.0.1", 0, 48000.0);
    ASSERT_TRUE(first.Start());
    ThreadedTCPAudioMIDIServer second("127.0.0.1", first.GetBoundPort(), 48000.0);
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(nullptr, second.GetActiveStreamBuffer());
}

TEST(AudioMIDIServer, DestroyingWhileASenderStreamsStopsPromptly)
{
    HalvaneTests::CWatchdog watchdog;
    auto server = std::make_unique<ThreadedTCPAudioMIDIServer>("127.0.0.1", 0, 48000.0);
    server->GetStreamBuffer()->Prepare(2, 4096);
    CTriggerLatch pushes;
    server->GetStreamBuffer()->SetNotifyTarget(&pushes);
    ASSERT_TRUE(server->Start());
    server->Activate();
    std::atomic<bool> done{false};
    // The port is captured by value, since the server is destroyed while this thread still runs.
    std::thread sender([port = server->GetBoundPort(), &done] {
        CLightTCPClient client("127.0.0.1", port);
        client.SetTimeouts({2, 0}, {2, 0}, {2, 0});
        FrameBuffer frame;
        SStreamPacket packet;
        packet.rate = 48000.0;
        EncodeStreamPacket(packet, frame);
        for (int i = 0; i < 100000 && !done.load(); ++i)
        {
            if (!client.SendFrame(frame))
                break;
        }
    });
    // Three pushes prove that the stream is flowing, so the server is destroyed in the middle of
    // it and not before the sender has connected.
    ASSERT_TRUE(pushes.WaitFor(3));
    server.reset();
    // Set only after the reset, so the sender keeps sending throughout the server's destruction.
    // It then ends through a failed send or through this flag, and can be joined.
    done.store(true);
    sender.join();
}

} // namespace
