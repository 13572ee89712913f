/*
 * Runs the receiving end of a network audio link on its own thread. Start launches that thread and
 * waits until the socket listens or the thread ends; Run then blocks in Listen, which hands the
 * connection's stream to HandleFrame one frame at a time. Frames stay unread until Activate has
 * been called. A decoded frame may set the client name, trigger a name reply and pass its audio
 * and MIDI to QueueAudio, which converts them to the local rate and pushes them into
 * m_streamBuffer. m_stateMutex and m_stateChanged tie the callers' threads to the server thread,
 * while settings such as speed and quality cross over as atomics.
 */
#include "Orvex/Audio/IO/TCPIO/ThreadedTCPAudioMIDIServer.h"

#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/IO/TCPIO/CAudioDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/CMIDIDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/CMultiChannelResampler.h"
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace Orvex::Audio::IO::TCPIO
{

namespace
{
constexpr float kServerThreadPriority = 0.9F;
constexpr Platform::OS::SSocketTimeout kServerStreamTimeout{1, 0};

// Keeps the events timed within the packet's samples, in their order. One
// timed far ahead would sit in the stream buffer's queue until its time came,
// and enough of them would fill it for every later sender.
void KeepEventsWithin(MIDI::CBufferMIDITarget& events, double samples)
{
    MIDI::CBufferMIDITarget::EventArray& array = events.GetEventArray();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < array.GetCount(); ++i)
    {
        const double time = array[i].GetTimeStamp();
        // The negated test also drops NaN times, which fail both comparisons. With 480 samples,
        // 479.5 stays and 480.0 goes.
        if (!(time >= 0.0 && time < samples))
            continue;
        // Survivors move down over dropped entries: times 10, 900, 20 in 480 samples leave 10, 20
        // and a count of 2.
        if (kept != i)
            array[kept] = array[i];
        ++kept;
    }
    array.SetCount(kept);
}
} // namespace

ThreadedTCPAudioMIDIServer::ThreadedTCPAudioMIDIServer(const char* host, std::int32_t port, double localSampleRate)
    : m_thread(&ThreadedTCPAudioMIDIServer::RunThread, this, false), m_streamBuffer(port),
      m_localSampleRate(localSampleRate), m_port(port), m_host(host != nullptr ? host : "")
{
}

// The order matters: the flag goes up first, so a handler woken from its activation wait sees it
// and ends the connection, then Stop ends Listen. The thread must be gone before the members it
// uses are destroyed.
ThreadedTCPAudioMIDIServer::~ThreadedTCPAudioMIDIServer()
{
    {
        // Setting the flag under the mutex keeps a waiter from testing its condition just before
        // the change and then sleeping through the notification.
        const std::lock_guard<std::mutex> guard(m_stateMutex);
        m_stopping.store(true);
    }
    m_stateChanged.notify_all();
    m_server.Stop();
    if (m_thread.GetThreadId() != 0)
        m_thread.Wait(-1);
}

bool ThreadedTCPAudioMIDIServer::RunThread(void* self)
{
    static_cast<ThreadedTCPAudioMIDIServer*>(self)->Run();
    return true;
}

void ThreadedTCPAudioMIDIServer::Run()
{
    m_server.SetReadTimeout(kServerStreamTimeout);
    m_server.SetWriteTimeout(kServerStreamTimeout);
    m_server.SetStreamHandler([this](Platform::OS::IByteStream& stream) { return HandleFrame(stream); });
    // Taking the mutex before notifying means Start is either already waiting or has yet to test
    // IsListening, so the wake-up cannot fall between its test and its sleep.
    m_server.SetListeningNotifier([this] {
        const std::lock_guard<std::mutex> guard(m_stateMutex);
        m_stateChanged.notify_all();
    });
    m_server.Listen(m_host.GetString(), m_port, 0);
    const std::lock_guard<std::mutex> guard(m_stateMutex);
    // Reached when Listen returns, whether it failed at once or served for hours. Clearing both
    // flags in one locked step lets a waiting Start wake and report false.
    m_started.store(false);
    m_threadRunning = false;
    m_stateChanged.notify_all();
}

bool ThreadedTCPAudioMIDIServer::Start()
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    if (m_started.load() || m_threadRunning || m_stopping.load())
        return m_started.load();
    // Both flags are set before the thread exists, because Run clears them at its end. Set
    // afterwards, they could overwrite the result of a Listen that had already failed.
    m_started.store(true);
    m_threadRunning = true;
    m_server.Arm();
    lock.unlock();
    if (!m_thread.Start(kServerThreadPriority))
    {
        lock.lock();
        m_started.store(false);
        m_threadRunning = false;
        return false;
    }
    lock.lock();
    // The wait gives up the mutex, which the listening notifier and the end of Run both need. If
    // the thread ended first, m_started is already false and becomes the result.
    m_stateChanged.wait(lock, [this] { return m_server.IsListening() || !m_threadRunning; });
    return m_started.load();
}

// Nothing in the class clears m_active again, so one call holds for the life of the object.
void ThreadedTCPAudioMIDIServer::Activate()
{
    {
        const std::lock_guard<std::mutex> guard(m_stateMutex);
        m_active.store(true);
    }
    m_stateChanged.notify_all();
}

CNetworkStreamBuffer* ThreadedTCPAudioMIDIServer::GetActiveStreamBuffer()
{
    // Also null again once the server thread has ended, since Run clears m_started.
    return m_active.load() && m_started.load() ? &m_streamBuffer : nullptr;
}

double ThreadedTCPAudioMIDIServer::GetSpeedFactor() const
{
    return m_speedFactorEnabled.load() ? m_speedFactor.load() : 1.0;
}

void ThreadedTCPAudioMIDIServer::SetResamplingQuality(int quality)
{
    // Out-of-range values are pulled in, so 7 becomes 2 and -1 becomes 0. An existing resampler is
    // replaced when QueueAudio converts its next packet and finds the quality changed.
    m_resamplingQuality.store(std::clamp(quality, 0, 2));
}

bool ThreadedTCPAudioMIDIServer::WaitForActivation()
{
    // While inactive the pending bytes stay unread; waiting here (instead of
    // returning at once) keeps the serving loop from spinning on them.
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_stateChanged.wait_for(lock, std::chrono::milliseconds(kServerStreamTimeout.ToMilliseconds()),
                            [this] { return m_active.load() || m_stopping.load(); });
    // The wait can end by activation, shutdown or time-out, so both flags are read again. After a
    // time-out HandleFrame returns true and the connection stays open for another try.
    return m_active.load() && !m_stopping.load();
}

bool ThreadedTCPAudioMIDIServer::SendNameReply(Platform::OS::IByteStream& stream)
{
    const Core::CCharString server = m_streamBuffer.GetServerName();
    // The reply is encoded over the received frame in m_frameBuffer, so this must come after the
    // frame has been decoded.
    return EncodeNameReply(server.GetString(), m_frameBuffer) && WriteFrame(stream, m_frameBuffer) >= 0;
}

void ThreadedTCPAudioMIDIServer::TakeClientName(const Serialization::CMemDataObject& message)
{
    char* text = nullptr;
    // A message without the key keeps the current client name, while a null string under the key
    // sets an empty one.
    if (!message.ReadString(MessageKeys::kClient, text))
        return;
    const std::unique_ptr<char[]> owned(text);
    m_streamBuffer.SetClientName(text != nullptr ? text : "");
}

bool ThreadedTCPAudioMIDIServer::HandleFrame(Platform::OS::IByteStream& stream)
{
    if (m_stopping.load())
        return false;
    if (!m_active.load() && !WaitForActivation())
        return !m_stopping.load();
    if (ReadFrame(stream, m_frameBuffer, kDefaultMaxFramePayload, m_server.GetFrameReadBounds()) < 0)
        return false;
    Serialization::CMemDataObject message;
    // The whole frame has been read by now, so an undecodable message or one without a kind is
    // skipped and the connection goes on with the next frame.
    if (!DecodeMessage(m_frameBuffer, message))
        return true;
    const char* kind = ReadMessageKind(message);
    if (kind == nullptr)
        return true;
    bool replied = true;
    if (std::strcmp(kind, MessageKeys::kConnect) == 0)
    {
        TakeClientName(message);
        m_streamBuffer.Reset();
        // Nothing queued by an earlier sender belongs to this one's stream.
        m_streamBuffer.ClearMIDI();
        replied = SendNameReply(stream);
        // Back to the neutral ratio until the new sender's first accepted packet sets its own.
        m_rateRatio = 1.0;
        return replied;
    }
    // Any kind other than Connect is handled as a stream message from here on.
    TakeClientName(message);
    bool sendName = false;
    // A failed reply does not hold back this packet's audio; it is queued first, and the false
    // result then ends the connection.
    if (message.ReadBool(MessageKeys::kSendName, sendName) && sendName)
        replied = SendNameReply(stream);
    CAudioDataSerializer audio;
    message.ReadObject(MessageKeys::kAudio, audio);
    std::unique_ptr<CAudioData> data(audio.DetachReadData());
    if (data != nullptr)
    {
        CMIDIDataSerializer midi(m_packetEvents);
        if (message.ReadObject(MessageKeys::kMidi, midi))
            QueueAudio(*data);
        // Cleared even when reading the MIDI failed, so events left from this packet cannot join
        // the next one. The push has returned by then, so the block no longer needs them.
        m_packetEvents.Clear();
    }
    return replied;
}

void ThreadedTCPAudioMIDIServer::QueueAudio(CAudioData& data)
{
    const double remote = data.GetSampleRate();
    // The unsigned sample count is checked before it is narrowed to 32 bits. A rejected packet
    // leaves m_rateRatio and the resampler as they were.
    if (!std::isfinite(remote) || remote < kMinRemoteRate || remote > kMaxRemoteRate ||
        data.GetSamplesCount() > static_cast<std::uint64_t>(kMaxPacketFrames))
        return;
    DSP::SanitizeStreams(data.GetStreams());
    const std::int32_t count = static_cast<std::int32_t>(data.GetSamplesCount());
    // Filtering happens while the times still count the sender's samples; they are scaled to local
    // samples further down.
    KeepEventsWithin(m_packetEvents, count);
    m_rateRatio = m_localSampleRate / remote;
    const bool speedEnabled = m_speedFactorEnabled.load();
    NetworkPushBlock block;
    block.midiEvents = &m_packetEvents.GetBlockEvents();
    // Equal rates pass straight through, but only with the speed factor disabled; an enabled
    // factor of 1.0 still goes through the resampler. Dropping the resampler here makes a later
    // conversion start without history from before the gap.
    if (!speedEnabled && remote == m_localSampleRate)
    {
        m_resampler.reset();
        block.inputs = &data.GetStreams();
        block.count = count;
        m_streamBuffer.Push(block);
        return;
    }
    const std::int32_t quality = m_resamplingQuality.load();
    if (m_resampler != nullptr && m_resampler->GetQuality() != quality)
        m_resampler.reset();
    const std::int32_t channels = std::min(data.GetChannelsCount(), m_streamBuffer.GetChannelsCount());
    if (m_resampler == nullptr || m_resampler->GetChannelsCount() < channels)
    {
        // Built for all the stream buffer's channels, not just this packet's, so a later packet
        // with more channels can keep the same resampler and its history.
        m_resampler = std::make_unique<CMultiChannelResampler>(m_streamBuffer.GetChannelsCount(), quality);
        m_resampler->Prime();
        m_resamplerCreations.fetch_add(1);
    }
    const double ratio = speedEnabled ? m_rateRatio * m_speedFactor.load() : m_rateRatio;
    // For 512 frames from 44100 to 48000 Hz the ratio is about 1.0884, giving 557.28 and so room
    // for 558 frames.
    const double frames = std::ceil(static_cast<double>(count) * ratio);
    // SetSpeedFactor stores any value, so the product may be NaN, negative or huge. The test
    // stands before the cast to a 32-bit integer, which is undefined for such values.
    if (!(frames >= 0.0) || frames > kMaxPacketFrames)
        return;
    m_resampled.Resize(channels, static_cast<std::int32_t>(frames));
    const std::int32_t generated = m_resampler->Process(data.GetStreams(), m_resampled, count, ratio);
    // Events are stretched by the same ratio as the audio to stay aligned with it: at 1.0884,
    // sample 100 becomes 108.84.
    for (MIDI::CMIDIEvent& event : m_packetEvents.GetEventArray())
        event.SetTimeStamp(event.GetTimeStamp() * ratio);
    block.inputs = &m_resampled;
    // The block carries the number of frames the resampler delivered, which need not equal the
    // room reserved.
    block.count = generated;
    m_streamBuffer.Push(block);
}

} // namespace Orvex::Audio::IO::TCPIO
