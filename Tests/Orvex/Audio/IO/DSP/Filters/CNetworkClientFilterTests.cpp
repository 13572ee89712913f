/*
 * Drives the network send filter against loopback sockets and in-process buffers, checking what a
 * receiver gets, which status text the filter shows, and that a stalled receiver does not hold up
 * the caller. CRecordingServer logs decoded messages on its own thread and wakes the waiting test.
 * CSendFilterRig sets properties, applies them and pushes blocks through Process, while the
 * filter's own task connects and sends. Since these threads run independently, the tests wait for
 * messages or status text with a limit instead of assuming a timing. The last tests stall the
 * connection in three ways and time how long removing the filter takes.
 */
#include "Orvex/Audio/IO/DSP/Filters/CNetworkClientFilter.h"

#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/IO/TCPIO/CLightTCPServer.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamRegistry.h"
#include "Orvex/Audio/IO/TCPIO/HostilePeerSupport.h"
#include "Orvex/Audio/IO/TCPIO/NetworkTestSupport.h"
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"
#include "Orvex/Audio/IO/TCPIO/ThreadedTCPAudioMIDIServer.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace TCPIO = Orvex::Audio::IO::TCPIO;
namespace DSP = Orvex::Audio::DSP;
using DSP::Filters::CNetworkClientFilter;
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using Orvex::Serialization::CMemDataObject;

namespace
{

// Upper limit for waits that normally end much sooner; a passing run does not use it up.
constexpr auto kSendTestWait = std::chrono::seconds(20);

// What the recording server saw of one message.
struct SRecordedMessage
{
    std::string kind;
    std::string client;
    bool sendName = false;
    // The -1 defaults mark values that were not read from the message, so they differ from a count
    // of 0 that was really sent.
    std::int64_t samples = -1;
    std::int32_t channels = -1;
    // Both lists run in channel order with one entry per channel read, so the same index in each
    // means the same channel.
    std::vector<bool> silent;
    std::vector<bool> hasSamples;
    std::int32_t midiCount = -1;
};

// A receiver on a free loopback port that records every message, answers
// Connect and "sendName" with its name, and can be told to stop reading.
class CRecordingServer
{
public:
    // Returns once the server is listening, so GetPort then gives the bound port, or when the time
    // limit is over. Port 0 lets the system pick a free one, which keeps parallel test runs apart.
    // The handlers are installed before the thread starts, because Listen works on that other
    // thread.
    CRecordingServer()
    {
        m_server.SetReadTimeout({10, 0});
        m_server.SetWriteTimeout({10, 0});
        m_server.SetStreamHandler([this](Platform::OS::IByteStream& stream) { return Handle(stream); });
        m_server.SetListeningNotifier([this] { Notify(); });
        m_server.Arm();
        m_thread = std::thread([this] { m_server.Listen("127.0.0.1", 0, 0); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kSendTestWait, [this] { return m_server.IsListening(); });
    }

    // Resume has to come first: a handler waiting for m_held to clear would not return, and join
    // would wait for it without end. Stop then ends Listen, which lets the thread finish.
    ~CRecordingServer()
    {
        Resume();
        m_server.Stop();
        m_thread.join();
    }

    int GetPort() const { return m_server.GetBoundPort(); }

    // Takes effect with the next reply, since Handle copies the name under the same mutex for each
    // message it records.
    void SetName(const char* name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = name;
    }

    // Runs on the server thread between reading a Connect and answering it.
    void SetBeforeConnectReply(std::function<void()> hook) { m_beforeReply = std::move(hook); }

    // The server stops reading until Resume.
    void Hold()
    {
        // Handle looks at the flag only before it reads a frame, so a frame already being read is
        // still recorded after Hold.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    void Resume()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

    // The count is the total since construction, not the number of new messages. A false result
    // means that the time limit passed first.
    bool WaitForMessages(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kSendTestWait, [&] { return m_messages.size() >= count; });
    }
    // The caller chooses the limit, so it can push another block and try again instead of sitting
    // out the long wait.
    bool WaitForMessagesWithin(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_messages.size() >= count; });
    }
    // What is counted are frame reads that failed, which is how Handle notices a closed
    // connection.
    bool WaitForClosedConnections(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kSendTestWait, [&] { return m_closed >= count; });
    }

    // Hands out a copy, so the caller can go through it while the server thread keeps appending.
    std::vector<SRecordedMessage> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    std::vector<SRecordedMessage> Streams()
    {
        std::vector<SRecordedMessage> streams;
        for (const SRecordedMessage& message : Messages())
            if (message.kind == "Stream")
                streams.push_back(message);
        return streams;
    }

private:
    // Nothing is changed under the lock, yet it is needed: without it the signal could fall
    // between a waiter's check of its condition and its going to sleep, and be lost.
    void Notify()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }

    // Missing text and null text both become an empty string. The array that ReadString hands over
    // is copied and then released here.
    static std::string ReadText(const CMemDataObject& object, const char* name)
    {
        char* text = nullptr;
        if (!object.ReadString(name, text) || text == nullptr)
            return std::string();
        std::string value(text);
        delete[] text;
        return value;
    }

    // Flattens a decoded message into a record. The nested audio and MIDI objects are read through
    // small local adaptors, because ReadObject needs an IDeSerialize to fill. Values that are not
    // filled in keep the record's defaults.
    static SRecordedMessage Record(const CMemDataObject& message)
    {
        SRecordedMessage record;
        record.kind = ReadText(message, "msgType");
        record.client = ReadText(message, "client");
        message.ReadBool("sendName", record.sendName);
        struct SAudioPeek : public Orvex::Serialization::IDeSerialize
        {
            bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
            {
                stream.ReadInt64("samplesCount", record->samples);
                stream.ReadInt("channelsCount", record->channels);
                // The channel count comes from the message itself, so the loop is capped at 64.
                // With the default of -1 it does not run at all.
                for (std::int32_t c = 0; c < record->channels && c < 64; ++c)
                {
                    const std::string prefix = "audioChannel" + std::to_string(c);
                    bool silent = false;
                    stream.ReadBool((prefix + "Silent").c_str(), silent);
                    record->silent.push_back(silent);
                    // No destination is passed, because only the result matters: it records
                    // whether the channel carried samples, not what they were.
                    std::size_t size = 0;
                    record->hasSamples.push_back(
                        stream.ReadBytes((prefix + "Samples").c_str(), static_cast<void*>(nullptr), size));
                }
                return true;
            }
            SRecordedMessage* record = nullptr;
        } audio;
        // The adaptor writes straight into the record, so the pointer has to be set before
        // ReadObject calls it.
        audio.record = &record;
        message.ReadObject("audio", audio);
        struct SMidiPeek : public Orvex::Serialization::IDeSerialize
        {
            bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
            {
                return stream.ReadInt("count", *count);
            }
            std::int32_t* count = nullptr;
        } midi;
        midi.count = &record.midiCount;
        message.ReadObject("midi", midi);
        return record;
    }

    // Handles one frame per call on the server thread. A frame that cannot be decoded is skipped
    // and still returns true; false comes from a failed read, or from a reply that could not be
    // encoded or written.
    bool Handle(Platform::OS::IByteStream& stream)
    {
        {
            // While held, the thread waits here and leaves incoming bytes unread, so the sender's
            // data backs up. The wait gives up the mutex, which lets the test still call Messages
            // and Resume.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_held; });
        }
        TCPIO::FrameBuffer frame;
        if (TCPIO::ReadFrame(stream, frame) < 0)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_closed;
            m_changed.notify_all();
            return false;
        }
        CMemDataObject message;
        if (!TCPIO::DecodeMessage(frame, message))
            return true;
        const SRecordedMessage record = Record(message);
        const bool reply = record.kind == "Connect" || record.sendName;
        // The hook runs before the Connect is recorded. Once a test sees that message, the hook
        // has finished and whatever it captured can be read.
        if (record.kind == "Connect" && m_beforeReply)
            m_beforeReply();
        std::string name;
        {
            // The record is appended and the name copied under one lock, which is released before
            // the reply is written. A slow socket therefore does not block a test that calls
            // Messages.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(record);
            name = m_name;
            m_changed.notify_all();
        }
        if (reply && (!TCPIO::EncodeNameReply(name.c_str(), frame) || TCPIO::WriteFrame(stream, frame) < 0))
            return false;
        return true;
    }

    TCPIO::CLightTCPServer m_server;
    // Joined in the destructor's body, before any member is destroyed; the handlers running on it
    // use this object.
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SRecordedMessage> m_messages;
    std::string m_name = "Recorder";
    // Read and called without the mutex. It therefore has to be set before a client connects, and
    // it may itself call functions that take the lock.
    std::function<void()> m_beforeReply;
    bool m_held = false;
    int m_closed = 0;
};

// A send filter at 48 kHz with two inputs, its property set and its blocks.
class CSendFilterRig
{
public:
    explicit CSendFilterRig(std::int32_t blockSize = 256, std::int32_t channels = 2) : m_blockSize(blockSize)
    {
        DSP::ProcessingSetup setup;
        setup.initialize = true;
        setup.maxBlockSize = blockSize;
        setup.inputsCount = channels;
        filter.SetProcessingSetup(48000.0, setup);
        // Loading the defaults and then clearing the flags means that the first Apply marks as
        // changed only what a test has set itself.
        m_properties.LoadDefaults(filter);
        m_properties.ClearDirty();
        // The streams hold at least 8192 samples whatever the block size, so Block can fill them
        // without resizing.
        m_inputs.Resize(channels, std::max(blockSize, 8192));
        m_midi = std::make_unique<CBufferMIDITarget>(16);
    }

    // Only records the change and marks it; the filter learns of it at the next Apply. Several
    // settings can so be handed over together.
    void SetParam(std::int32_t index, double value)
    {
        m_properties.GetParamValues().SetValue(index, value);
        m_properties.GetDirtyFlags(DSP::kFilterParams).GetAt(index)->SetDirty();
    }

    // Release gives up the reference held since the item was created, so that the stored string
    // value is what keeps it alive.
    void SetString(std::int32_t index, const char* text)
    {
        auto* item = new Orvex::Core::MTRefCountItem<const char*, Orvex::Core::CCharString>(text);
        m_properties.GetStringValues().SetValue(index, item);
        item->Release();
        m_properties.GetDirtyFlags(DSP::kFilterStrings).GetAt(index)->SetDirty();
    }

    // Clearing the flags afterwards keeps a change from being reported again by the next Apply.
    void Apply()
    {
        filter.ApplyProperties(m_properties);
        m_properties.ClearDirty();
    }

    // Sends over TCP (Local Machine) to the port.
    void SendTo(int port, std::int32_t scope = CNetworkClientFilter::kScopeLocalMachine)
    {
        // Port, scope and the send switch go over in one Apply, together with any string set
        // before it. Switching on first would start the filter on its default port, 8080.
        SetParam(CNetworkClientFilter::kSendPort, port);
        SetParam(CNetworkClientFilter::kSendScope, scope);
        SetParam(CNetworkClientFilter::kSend, 1.0);
        Apply();
    }

    // One block of a sine on every channel, with the MIDI events given.
    void Block(std::int32_t count = -1, const std::vector<CMIDIEvent>& events = {})
    {
        // A negative count means a full block, while 0 is a real request for an empty one, which
        // WaitForSendingTo relies on.
        const std::int32_t n = count < 0 ? m_blockSize : count;
        for (std::int32_t c = 0; c < m_inputs.GetCount(); ++c)
        {
            float* samples = m_inputs.Get(c)->GetWriteSamples();
            // The values climb from -0.25 to just below 0.25 over 64 samples and then start again.
            // m_sample carries the phase on, so the pattern runs across block borders without a
            // break.
            for (std::int32_t k = 0; k < n; ++k)
                samples[k] = 0.25F * static_cast<float>(((m_sample + k) % 64) - 32) / 32.0F;
        }
        m_sample += n;
        // The target is emptied for each block, so events from the previous one are not sent
        // twice.
        m_midi->Clear();
        for (const CMIDIEvent& event : events)
            m_midi->ReceiveEvent(event);
        DSP::FilterProcessData data;
        data.inputs = &m_inputs;
        data.samplesCount = n;
        data.midiInput = &m_midi->GetBlockEvents();
        filter.Process(data);
    }

    // The output data is refreshed before the text is read, otherwise the text of an earlier
    // refresh would come back. A null value reads as empty.
    std::string SendingTo()
    {
        filter.UpdateOutputData();
        const char* text = filter.GetOutputStringsValues().GetValue(0);
        return text != nullptr ? text : "";
    }

    // Polls the output string (refreshing it) until it reads `expected`.
    // Each poll runs an empty block, as a host's next period would: settings
    // that found the connection task's queue busy wait for a block to reach
    // it, and an empty one sends nothing.
    bool WaitForSendingTo(const std::string& expected)
    {
        const auto end = std::chrono::steady_clock::now() + kSendTestWait;
        while (std::chrono::steady_clock::now() < end)
        {
            if (SendingTo() == expected)
                return true;
            Block(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Pushes blocks until the server has recorded one more Stream message
    // (a block may be dropped by a handshake that completes after it).
    bool BlockUntilStream(CRecordingServer& server, const std::vector<CMIDIEvent>& events = {})
    {
        // Counted before the first block, so that only a new Stream ends the loop. Each attempt
        // waits up to a second for one more message of any kind: a Connect arriving first wakes
        // the wait but fails the Stream check, and the next attempt pushes another block.
        const std::size_t before = server.Streams().size();
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            const std::size_t messages = server.Messages().size();
            Block(-1, events);
            if (server.WaitForMessagesWithin(messages + 1, std::chrono::milliseconds(1000)) &&
                server.Streams().size() > before)
                return true;
        }
        return false;
    }

    // Pushes blocks until the server has recorded a message (a failed
    // attempt is retried at the next block).
    bool BlockUntilMessage(CRecordingServer& server)
    {
        // The target is the first message overall, so a server that has already recorded one
        // satisfies the wait at the first attempt.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            Block();
            if (server.WaitForMessagesWithin(1, std::chrono::milliseconds(1000)))
                return true;
        }
        return false;
    }

    CNetworkClientFilter filter;

private:
    std::int32_t m_blockSize;
    DSP::CFilterProperties m_properties;
    TCPIO::CDynamicStreamSet m_inputs;
    std::unique_ptr<CBufferMIDITarget> m_midi;
    std::int64_t m_sample = 0;
};

TEST(NetworkClientFilter, DescribesItselfAsTheNetworkSender)
{
    CNetworkClientFilter filter;
    EXPECT_STREQ("NetSend Filter", filter.GetProductInfo().GetName());
    EXPECT_EQ(-1, filter.GetTailSize());
    ASSERT_NE(nullptr, filter.GetProcessInfo());
    ASSERT_EQ(6, filter.GetInputParamsInfos().GetCount());
    const char* names[] = {"Send", "Send Scope", "Send Port", "Send Packet", "Send Audio", "Send MIDI"};
    // Names and defaults are checked by position. Sending is off until it is asked for, while
    // audio and MIDI are both on, so switching on the first parameter is enough to send both.
    const double defaults[] = {0.0, 0.0, 8080.0, 0.0, 1.0, 1.0};
    for (std::int32_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(names[i], filter.GetInputParamsInfos().GetAt(i)->GetName());
        EXPECT_EQ(defaults[i], filter.GetInputParamsInfos().GetAt(i)->GetDefault());
    }
    EXPECT_STREQ("Anonymous", filter.GetInputStringsInfos().GetAt(0)->GetDefault());
    EXPECT_STREQ("localhost", filter.GetInputStringsInfos().GetAt(1)->GetDefault());
    EXPECT_STREQ("Sending To", filter.GetOutputStringsInfos().GetAt(0)->GetName());
    // The clone belongs to the caller and has to describe the same six parameters as its source.
    std::unique_ptr<DSP::IFilter> copy(filter.Clone());
    EXPECT_EQ(6, copy->GetInputParamsInfos().GetCount());
}

TEST(NetworkClientFilter, AutoPacketsSendOneStreamPerBlock)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SetString(CNetworkClientFilter::kNickname, "Alice");
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(rig.BlockUntilStream(server));
    const std::vector<SRecordedMessage> messages = server.Messages();
    // Six Streams were awaited one by one, and the Connect before them makes at least seven
    // messages.
    ASSERT_GE(messages.size(), 7u);
    EXPECT_EQ("Connect", messages[0].kind);
    EXPECT_EQ("Alice", messages[0].client);
    // Each block was awaited before the next one was pushed, so none were joined and each packet
    // holds exactly one block of 256 samples.
    for (const SRecordedMessage& stream : server.Streams())
    {
        EXPECT_EQ(256, stream.samples);
        EXPECT_EQ(2, stream.channels);
        EXPECT_EQ("Alice", stream.client);
    }
    EXPECT_EQ("Recorder", rig.SendingTo());
}

TEST(NetworkClientFilter, FixedPacketsCarryTheRestOver)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    // 128-sample blocks: a packet of 1000 is longer than four blocks.
    CSendFilterRig rig(128);
    rig.SetParam(CNetworkClientFilter::kSendPacket, 1000.0);
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(server.WaitForMessages(0));
    // The first block brings about the Connect. Waiting for the receiver's name afterwards makes
    // sure that the handshake is over before the blocks below are counted.
    rig.Block();
    ASSERT_TRUE(server.WaitForMessages(1));
    ASSERT_TRUE(rig.WaitForSendingTo("Recorder"));
    // Blocks of 128 until three packets have gone: each is exactly 1000
    // samples, the rest of a block carried into the next packet. A completed
    // packet is awaited, so the pending half never overflows. (A block that
    // meets the task inside its take may be lost on a loaded machine; the
    // packets stay exact, only later.)
    std::int32_t pushed = 0;
    // 200 blocks are 25600 samples where three packets need 3000. That leaves ample room for lost
    // blocks and still ends the loop if no packet arrives.
    for (int block = 0; block < 200 && server.Streams().size() < 3; ++block)
    {
        rig.Block();
        pushed += 128;
        // True for the block that crosses a multiple of 1000, when a packet becomes due. Seven
        // blocks are 896 samples and do not match; eight are 1024, which leaves 24 and does. The
        // next crossings are at 2048 and 3072.
        if (pushed % 1000 < 128)
            server.WaitForMessagesWithin(server.Messages().size() + 1, std::chrono::milliseconds(2000));
    }
    const std::vector<SRecordedMessage> streams = server.Streams();
    ASSERT_EQ(3u, streams.size());
    for (const SRecordedMessage& stream : streams)
        EXPECT_EQ(1000, stream.samples);
}

TEST(NetworkClientFilter, PacketChangeSendsConnectBeforeTheNextStream)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server));
    // 256 equals the block size, so each block still fills one packet. The change of the setting
    // alone has to cause the new Connect.
    rig.SetParam(CNetworkClientFilter::kSendPacket, 256.0);
    rig.Apply();
    ASSERT_TRUE(rig.BlockUntilStream(server));
    const std::vector<SRecordedMessage> messages = server.Messages();
    std::vector<std::string> kinds;
    for (const SRecordedMessage& message : messages)
        kinds.push_back(message.kind);
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ("Connect", kinds.front());
    // After the first Stream, a second Connect comes before the next Stream.
    std::size_t firstStream = 1;
    // The search starts at 1 because message 0 is the Connect checked above. For Connect, Stream,
    // Connect, Stream it stops at index 1, and index 2 has to be the second Connect.
    while (firstStream < kinds.size() && kinds[firstStream] != "Stream")
        ++firstStream;
    // Amounts to firstStream + 1 < kinds.size(), so the element read next exists.
    ASSERT_LT(firstStream + 2, kinds.size() + 1);
    EXPECT_EQ("Connect", kinds[firstStream + 1]);
    EXPECT_EQ("Stream", kinds.back());
}

TEST(NetworkClientFilter, LocalMachineIgnoresTheHostname)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    // The recorder cannot be reached under this host name, so a Connect that arrives shows that
    // the local scope went to the loopback address instead.
    rig.SetString(CNetworkClientFilter::kHostname, "192.0.2.1");
    rig.SendTo(server.GetPort(), CNetworkClientFilter::kScopeLocalMachine);
    ASSERT_TRUE(rig.BlockUntilMessage(server));
    EXPECT_EQ("Connect", server.Messages()[0].kind);
}

TEST(NetworkClientFilter, NetworkScopeConnectsToTheHostname)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SetString(CNetworkClientFilter::kHostname, "127.0.0.1");
    rig.SendTo(server.GetPort(), CNetworkClientFilter::kScopeNetwork);
    ASSERT_TRUE(rig.BlockUntilMessage(server));
    EXPECT_EQ("Connect", server.Messages()[0].kind);
}

TEST(NetworkClientFilter, SendOffShowsNotConnectedAndClosesTheSocket)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server));
    rig.SetParam(CNetworkClientFilter::kSend, 0.0);
    rig.Apply();
    // One more block follows Apply, so that a setting which found the task's queue busy still
    // reaches it.
    rig.Block();
    EXPECT_TRUE(server.WaitForClosedConnections(1));
    EXPECT_TRUE(rig.WaitForSendingTo(CNetworkClientFilter::kStatusNotConnected));
}

TEST(NetworkClientFilter, AudioOffSendsSilentChannelsWhileMidiFlows)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SetParam(CNetworkClientFilter::kSendAudio, 0.0);
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server, {CMIDIEvent(0x90, 60, 100, 10.0)}));
    const SRecordedMessage stream = server.Streams().back();
    // Switching audio off keeps both channels in the message. They are marked silent and sent
    // without sample data, so the receiver still sees the same channel count.
    ASSERT_EQ(2u, stream.silent.size());
    for (std::size_t c = 0; c < 2; ++c)
    {
        EXPECT_TRUE(stream.silent[c]);
        EXPECT_FALSE(stream.hasSamples[c]);
    }
    // One event per block (the task may have joined blocks into one packet).
    EXPECT_EQ(stream.samples / 256, stream.midiCount);
}

TEST(NetworkClientFilter, AudioOnSendsSamplesAndMidiOffSendsNoEvents)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SetParam(CNetworkClientFilter::kSendMIDI, 0.0);
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server, {CMIDIEvent(0x90, 60, 100, 10.0)}));
    const SRecordedMessage stream = server.Streams().back();
    ASSERT_EQ(2u, stream.silent.size());
    EXPECT_FALSE(stream.silent[0]);
    EXPECT_TRUE(stream.hasSamples[0]);
    // The count is 0 and not the default -1: with MIDI off the message still has its MIDI object,
    // only with no events in it.
    EXPECT_EQ(0, stream.midiCount);
}

TEST(NetworkClientFilter, AskForTheNameEveryTwoSecondsOfAudio)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    // Large blocks reach two seconds of audio in few sends: 23 blocks are 94208 samples, still
    // below 96000, and 24 are 98304.
    CSendFilterRig rig(4096);
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server));
    // The handshake is already over, so the new name can reach the filter only through the reply
    // to a later name request.
    server.SetName("Renamed");
    // 96000 samples after the handshake: the 24th block of 4096 reaches it.
    while (server.Streams().size() < 24)
        ASSERT_TRUE(rig.BlockUntilStream(server));
    const std::vector<SRecordedMessage> streams = server.Streams();
    for (std::size_t i = 0; i < streams.size(); ++i)
        EXPECT_EQ(i == 23, streams[i].sendName) << i;
    EXPECT_TRUE(rig.WaitForSendingTo("Renamed"));
}

TEST(NetworkClientFilter, SendingToShowsConnectingAndThenTheReceiver)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    std::string duringHandshake;
    // Runs on the server thread while the filter still waits for its reply, so the receiver's name
    // cannot be known yet. The check for empty text keeps the first reading if another Connect
    // should follow.
    server.SetBeforeConnectReply([&] {
        if (duringHandshake.empty())
            duringHandshake = rig.SendingTo();
    });
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilMessage(server));
    EXPECT_EQ(CNetworkClientFilter::kStatusConnecting, duringHandshake);
    EXPECT_TRUE(rig.WaitForSendingTo("Recorder"));
}

TEST(NetworkClientFilter, ApplicationScopeOnAHeldPortSendsNothing)
{
    HalvaneTests::CWatchdog watchdog;
    TCPIO::CNetworkStreamRegistry& registry = TCPIO::GetNetworkStreamRegistry();
    // The test itself holds the buffer for this port, so the filter cannot get it for the length
    // of the test.
    TCPIO::CNetworkStreamBuffer* held = registry.Acquire(47011);
    ASSERT_NE(nullptr, held);
    held->Prepare(2, 1024);
    held->SetServerName("Held");
    CSendFilterRig rig;
    rig.SendTo(47011, CNetworkClientFilter::kScopeApplication);
    for (int i = 0; i < 20; ++i)
        rig.Block();
    EXPECT_TRUE(rig.WaitForSendingTo(CNetworkClientFilter::kStatusNotConnected));
    // The buffer has room and a name, so a fill of 0 after 20 blocks shows that the filter stayed
    // away from it.
    EXPECT_EQ(0, held->GetFill());
    registry.Release(held);
}

TEST(NetworkClientFilter, ApplicationScopePushesIntoTheRegistryBuffer)
{
    HalvaneTests::CWatchdog watchdog;
    TCPIO::CNetworkStreamRegistry& registry = TCPIO::GetNetworkStreamRegistry();
    // A buffer kept in the registry, named so the filter's output shows it.
    TCPIO::CNetworkStreamBuffer* buffer = registry.Acquire(47012);
    ASSERT_NE(nullptr, buffer);
    // The keep flag lets the buffer outlive the Release below. The filter then finds this same
    // prepared and named buffer under the port.
    buffer->SetKeepOnRelease(true);
    buffer->Prepare(2, 4096);
    buffer->SetServerName("InProc");
    registry.Release(buffer);
    {
        CSendFilterRig rig;
        rig.SetString(CNetworkClientFilter::kNickname, "Local");
        rig.SendTo(47012, CNetworkClientFilter::kScopeApplication);
        ASSERT_TRUE(rig.WaitForSendingTo("InProc"));
        rig.Block();
        rig.Block();
        // Both blocks of 256 arrived in full. The empty blocks that WaitForSendingTo may have run
        // before them add nothing to the fill.
        EXPECT_EQ(512, buffer->GetFill());
        EXPECT_STREQ("Local", buffer->GetClientName().GetString());
        // Null because the filter still holds the buffer; a port has one holder at a time.
        EXPECT_EQ(nullptr, registry.Acquire(47012));
    }
    // Leaving the scope destroyed the rig, which gave the buffer back, so the same pointer can be
    // acquired again. Clearing the keep flag before the last Release means that the test no longer
    // asks the registry to keep it.
    ASSERT_EQ(buffer, registry.Acquire(47012));
    buffer->SetKeepOnRelease(false);
    registry.Release(buffer);
}

TEST(NetworkClientFilter, BlocksNeverAllocateOrWaitWhileTheReceiverStalls)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SendTo(server.GetPort());
    ASSERT_TRUE(rig.BlockUntilStream(server));
    server.Hold();
    // Built before the counter starts, so that only the work of the 1000 blocks is measured.
    const std::vector<CMIDIEvent> events = {CMIDIEvent(0x90, 60, 100, 3.0)};
    OrvexTest::CThreadAllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
        rig.Block(-1, events);
    counter.Stop();
    server.Resume();
    // Without a counting build a count of 0 would prove nothing, so the test is reported as
    // skipped and not as passed. The blocks have run against the stalled receiver by then in
    // either case.
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    EXPECT_EQ(0, counter.Count());
}

TEST(NetworkClientFilter, SetupChangesWhileTheTaskSends)
{
    HalvaneTests::CWatchdog watchdog;
    CRecordingServer server;
    CSendFilterRig rig;
    rig.SendTo(server.GetPort());
    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 20; ++i)
            rig.Block();
        // Even rounds set 256 samples at 44100 Hz and odd ones 512 at 48000 Hz, so each call
        // changes something while earlier packets may still be on their way. The blocks pushed
        // stay at 256, within both limits.
        DSP::ProcessingSetup setup;
        setup.maxBlockSize = 256 + (round % 2) * 256;
        setup.inputsCount = 2;
        // The rate changes too: the task reads it for every packet.
        rig.filter.SetProcessingSetup(round % 2 == 0 ? 44100.0 : 48000.0, setup);
    }
    // A new Stream after the last change shows that the filter still connects and sends.
    ASSERT_TRUE(rig.BlockUntilStream(server));
}

// One way of taking the filter away from its running task. The function gets the owning pointer,
// so it can destroy the rig as well as change it in place.
struct SRemovalCase
{
    const char* name;
    std::function<void(std::unique_ptr<CSendFilterRig>&)> remove;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the object.
void PrintTo(const SRemovalCase& param, std::ostream* out)
{
    *out << param.name;
}

// How the receiver stalls the filter's connection task.
enum class EStall
{
    // Takes the Connect and trickles a reply that never ends, each byte well
    // within the sender's read time-out.
    TrickledReply,
    // Never answers the connection request (its queue is full).
    UnansweredConnect,
    // A running receiver, held by another sender that trickles its frame.
    BusyReceiver,
};

// The returned text also goes into the generated test names, so each stall needs its own.
const char* StallName(EStall stall)
{
    switch (stall)
    {
    case EStall::TrickledReply:
        return "TrickledReply";
    case EStall::UnansweredConnect:
        return "UnansweredConnect";
    case EStall::BusyReceiver:
        return "BusyReceiver";
    }
    return "";
}

void PrintTo(EStall stall, std::ostream* out)
{
    *out << StallName(stall);
}

// Pairs each stall with each way of removal: three times two gives six tests.
class NetworkClientFilterStalledReceiver : public ::testing::TestWithParam<std::tuple<EStall, SRemovalCase>>
{
};

// Removing the filter, or changing its set-up (which replaces its task), must
// not wait for the receiver, whatever it does.
TEST_P(NetworkClientFilterStalledReceiver, RemovalReturnsWithinASecond)
{
    HalvaneTests::CWatchdog watchdog;
    const EStall stall = std::get<0>(GetParam());
    NetworkTests::CLoopbackListener listener;
    ASSERT_GT(listener.GetPort(), 0);
    // Done before the rig exists, so that the filter's connection attempt already finds the queue
    // full.
    if (stall == EStall::UnansweredConnect)
        listener.FillQueue();
    std::unique_ptr<TCPIO::ThreadedTCPAudioMIDIServer> receiver;
    std::unique_ptr<NetworkTests::CTricklingWriter> trickler;
    int port = listener.GetPort();
    if (stall == EStall::BusyReceiver)
    {
        receiver = std::make_unique<TCPIO::ThreadedTCPAudioMIDIServer>("127.0.0.1", 0, 48000.0);
        receiver->GetStreamBuffer()->Prepare(2, 4096);
        ASSERT_TRUE(receiver->Start());
        receiver->Activate();
        port = receiver->GetBoundPort();
        // A valid Connect from another sender is trickled at 200 ms steps. It is started before
        // the rig is created, so the receiver is in the middle of this frame when the filter's own
        // connection arrives.
        TCPIO::FrameBuffer connect;
        ASSERT_TRUE(TCPIO::EncodeConnectMessage("Trickler", connect));
        std::vector<unsigned char> bytes = NetworkTests::ToFrameBytes(connect);
        const Platform::OS::SocketHandle socket = NetworkTests::ConnectLoopback(port);
        ASSERT_NE(Platform::OS::kInvalidSocket, socket);
        trickler = std::make_unique<NetworkTests::CTricklingWriter>(socket, std::move(bytes), 1,
                                                                     std::chrono::milliseconds(200));
    }
    auto rig = std::make_unique<CSendFilterRig>();
    rig->SetString(CNetworkClientFilter::kHostname, "127.0.0.1");
    rig->SendTo(port, CNetworkClientFilter::kScopeNetwork);
    // A single block gives the settings another chance to reach the connection task and lets it
    // begin its attempt.
    rig->Block();
    if (stall == EStall::TrickledReply)
    {
        Platform::OS::SocketHandle socket = listener.Accept(std::chrono::milliseconds(20000));
        ASSERT_NE(Platform::OS::kInvalidSocket, socket);
        Platform::OS::CSocketStream stream(socket, {20, 0}, {5, 0});
        TCPIO::FrameBuffer connect;
        const bool gotConnect = TCPIO::ReadFrame(stream, connect) > 0;
        // The header announces a frame of 1 << 20 bytes, but only 4096 follow and they are
        // trickled at 300 ms steps. The reply therefore cannot become complete while the test
        // runs.
        std::vector<unsigned char> reply = NetworkTests::MakeFrameHeader(1 << 20);
        reply.resize(reply.size() + 4096, 0);
        trickler = std::make_unique<NetworkTests::CTricklingWriter>(socket, std::move(reply), 1,
                                                                     std::chrono::milliseconds(300));
        ASSERT_TRUE(gotConnect);
        const auto end = std::chrono::steady_clock::now() + kSendTestWait;
        // Waits until the reply is under way, so that the removal meets the filter in the middle
        // of receiving and not while it is still connecting.
        while (trickler->Sent() < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(trickler->Sent(), 2u);
    }
    else
    {
        // In the other two stalls nothing comes back to the filter, so its status text is the sign
        // that the attempt has begun.
        ASSERT_TRUE(rig->WaitForSendingTo(CNetworkClientFilter::kStatusConnecting));
    }
    // The trickled frame takes seconds: the filter still waits for its reply.
    if (receiver != nullptr)
    {
        // Twelve steps of 200 ms are about 2.4 seconds. A slower start fails here, instead of
        // going on to time the removal against a receiver that may have become free.
        ASSERT_LT(trickler->Sent(), 12u);
    }

    std::promise<void> removed;
    std::future<void> done = removed.get_future();
    // The removal runs on a thread of its own, so one that hangs shows as a missed limit instead
    // of blocking the test before it can stop the trickle.
    std::thread remover([&] {
        std::get<1>(GetParam()).remove(rig);
        removed.set_value();
    });
    // An EXPECT and not an ASSERT: returning here would destroy a std::thread that has not been
    // joined, which ends the whole program. The trickle has to be stopped before the join, as a
    // removal that waits for the peer can finish only then.
    EXPECT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(1)));
    // Whatever happened, the trickle ends here and the removal with it.
    if (trickler != nullptr)
        trickler->Stop();
    remover.join();
}

INSTANTIATE_TEST_SUITE_P(
    Removals, NetworkClientFilterStalledReceiver,
    ::testing::Combine(
        ::testing::Values(EStall::TrickledReply, EStall::UnansweredConnect, EStall::BusyReceiver),
        ::testing::Values(SRemovalCase{"Destroyed", [](std::unique_ptr<CSendFilterRig>& rig) { rig.reset(); }},
                          SRemovalCase{"NewSampleRate",
                                       [](std::unique_ptr<CSendFilterRig>& rig) {
                                           // Block size and input count repeat the rig's own
                                           // values, while the rate goes from 48000 to 44100. The
                                           // rig itself stays alive here, unlike in the first
                                           // case.
                                           DSP::ProcessingSetup setup;
                                           setup.maxBlockSize = 256;
                                           setup.inputsCount = 2;
                                           rig->filter.SetProcessingSetup(44100.0, setup);
                                       }})),
    [](const ::testing::TestParamInfo<std::tuple<EStall, SRemovalCase>>& info) {
        // Gives names such as TrickledReplyDestroyed. GoogleTest requires them to be unique and
        // made of letters, digits and underscores, so the name of a new stall or removal case has
        // to keep to that.
        return std::string(StallName(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

} // namespace
