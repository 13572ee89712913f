/*
 * Runs a plug-in processor inside an audio session's callback and translates between device
 * channels and MIDI sessions on one side and the processor's streams and events on the other.
 * Attach sizes the routes and scratch streams from the current processor and session, so the
 * processor has to be set before it, and it has to run before Process. Each Process call refreshes
 * the routing, points the streams, gathers MIDI input, runs the processor, queues its MIDI output
 * and finally silences or mixes device channels. Maps, input sessions and output queue have
 * separate locks, which the audio thread only tries; a failed try means old routing or postponed
 * events, not a wait.
 */
#include "Common/OrvexExt/StandAlonePlugin/Engine/CProcessorAudioIOCallback.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/IMIDICallback.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIOutputSession.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Core/TScopedLock.h"

#include <algorithm>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

using CallbackLock = Orvex::Core::TScopedLock<Orvex::System::CCriticalSection>;
using Orvex::Audio::DSP::IAudioStream;
using Orvex::Audio::MIDI::CMIDIEvent;

// Releases a lock taken with TryLock.
class CTriedLock
{
public:
    // The attempt may fail, so the user has to check IsHeld before touching the guarded data. The
    // result is kept because the destructor may unlock only a lock that was really obtained.
    explicit CTriedLock(Orvex::System::CCriticalSection& lock) : m_lock(lock), m_held(lock.TryLock()) {}
    ~CTriedLock()
    {
        if (m_held)
            m_lock.Unlock();
    }
    CTriedLock(const CTriedLock&) = delete;
    CTriedLock& operator=(const CTriedLock&) = delete;
    bool IsHeld() const { return m_held; }

private:
    Orvex::System::CCriticalSection& m_lock;
    bool m_held;
};

std::int32_t MapEntry(const std::vector<std::int32_t>& map, std::int32_t index)
{
    // An index outside the map gives the same -1 as an unmapped channel, so callers need one test
    // for both. With the map {2, 0}, index 1 gives 0, while 2 and -1 give -1.
    return index >= 0 && static_cast<std::size_t>(index) < map.size() ? map[static_cast<std::size_t>(index)] : -1;
}

void ResizeMap(std::vector<std::int32_t>& map, std::int32_t count)
{
    // A negative count is raised to 0 first, since the cast to size_t would turn it into an
    // enormous size.
    map.resize(static_cast<std::size_t>(std::max(count, 0)), -1);
}

void SetIdentity(std::vector<std::int32_t>& map, std::int32_t count)
{
    ResizeMap(map, count);
    // Every entry is overwritten, including those the resize kept, so earlier assignments are
    // lost.
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::int32_t>(i);
}

// Moves every event `frames` samples earlier, keeping those that fall before
// the chunk (their absolute time stays right for the next chunk).
void ShiftEvents(Orvex::Audio::MIDI::CBufferMIDITarget& buffer, std::int32_t frames)
{
    // Walks the whole array rather than the block's events, so those due after the chunk move
    // along too.
    for (CMIDIEvent& event : buffer.GetEventArray())
        event.SetTimeStamp(event.GetTimeStamp() - frames);
}

} // namespace

CProcessorAudioIOCallback::CProcessorAudioIOCallback(IMIDICallback* midiCallback)
    : m_midiCallback(midiCallback), m_worker(1.0F, false)
{
    // The array gets its full count up front because CollectMIDIInput offers it to the sessions as
    // space to fill and caps what it takes at its count.
    m_readBuffer.GetEventArray().SetCount(kReadEvents);
    m_worker.SetTask(&m_deliveryCommand, false);
    m_worker.Start();
}

CProcessorAudioIOCallback::~CProcessorAudioIOCallback()
{
    // The worker's task walks the output sessions and uses this object's buffers, so it has to end
    // before any of them go.
    m_worker.Stop();
    CloseMIDISessions();
}

void CProcessorAudioIOCallback::Attach(const Orvex::Audio::IO::IAudioSession* session)
{
    CallbackLock lock(m_lock);
    // Without a session the rate is 0, which QueueMIDIOutput checks before dividing by it.
    m_sampleRate = session != nullptr ? session->GetSampleRate() : 0.0;
    m_inputLatency = session != nullptr ? session->GetInputLatency() : 0.0;
    m_outputLatency = session != nullptr ? session->GetOutputLatency() : 0.0;
    const std::int32_t blockSize = session != nullptr ? session->GetBlockSize() : 0;
    const std::int32_t deviceOutputs = session != nullptr ? std::max(session->GetOutputChannelsCount(), 0) : 0;

    std::int32_t pluginInputs = 0;
    std::int32_t pluginOutputs = 0;
    if (m_processor != nullptr)
    {
        const Orvex::Audio::DSP::IIOConfiguration& configuration = m_processor->GetIOConfiguration();
        pluginInputs = configuration.GetInputs().GetCount();
        pluginOutputs = configuration.GetOutputs().GetCount();
    }
    m_pluginInputs.Resize(pluginInputs);
    m_pluginOutputs.Resize(pluginOutputs);
    // The routes have one entry per processor channel, whatever the size of the maps; map entries
    // that are absent come out as -1.
    m_inputRoute.assign(static_cast<std::size_t>(pluginInputs), -1);
    m_outputRoute.assign(static_cast<std::size_t>(pluginOutputs), -1);
    m_scratchOutputs.clear();
    // One scratch stream per plug-in output is created here, so that the audio thread has one
    // ready for any output that cannot write straight to the device.
    for (std::int32_t k = 0; k < pluginOutputs; ++k)
        m_scratchOutputs.push_back(std::make_unique<Orvex::Audio::DSP::CDynamicAudioStream>(std::max(blockSize, 0)));
    m_silentInputs.SetLength(std::max(blockSize, 0));
    m_outputUsage.assign(static_cast<std::size_t>(deviceOutputs), 0);
    // Needs the tables sized above and the lock already held. It gives the first chunk a valid
    // routing even if that chunk fails to get the lock.
    TakeRouting();

    m_chunkInput.Clear();
    m_chunkOutput.Clear();
    {
        // The worker may still be delivering at this point, so the queue needs its lock. The chunk
        // buffers cleared above belong to the audio thread, which is idle during Attach.
        CallbackLock queueLock(m_queueLock);
        m_outputQueue.Clear();
    }
    m_chunkStart = 0;
    // Only the position and rate are reset; the play flag is left as it was.
    m_transport.position.store(0);
    m_transport.sampleRate.store(m_sampleRate);
}

void CProcessorAudioIOCallback::ResizeMaps(std::int32_t inputs, std::int32_t outputs)
{
    CallbackLock lock(m_lock);
    ResizeMap(m_inputMap, inputs);
    ResizeMap(m_outputMap, outputs);
}

void CProcessorAudioIOCallback::SetInputIdentity(std::int32_t count)
{
    CallbackLock lock(m_lock);
    SetIdentity(m_inputMap, count);
}

void CProcessorAudioIOCallback::SetOutputIdentity(std::int32_t count)
{
    CallbackLock lock(m_lock);
    SetIdentity(m_outputMap, count);
}

std::int32_t CProcessorAudioIOCallback::GetInputMapSize() const
{
    CallbackLock lock(m_lock);
    return static_cast<std::int32_t>(m_inputMap.size());
}

std::int32_t CProcessorAudioIOCallback::GetOutputMapSize() const
{
    CallbackLock lock(m_lock);
    return static_cast<std::int32_t>(m_outputMap.size());
}

std::int32_t CProcessorAudioIOCallback::GetInputChannel(std::int32_t index) const
{
    CallbackLock lock(m_lock);
    return MapEntry(m_inputMap, index);
}

std::int32_t CProcessorAudioIOCallback::GetOutputChannel(std::int32_t index) const
{
    CallbackLock lock(m_lock);
    return MapEntry(m_outputMap, index);
}

void CProcessorAudioIOCallback::SetInputChannel(std::int32_t index, std::int32_t channel)
{
    CallbackLock lock(m_lock);
    // The channel is stored unchecked. One the device does not have is harmless here, because
    // RouteStreams gives that input the silent stream.
    if (index >= 0 && static_cast<std::size_t>(index) < m_inputMap.size())
        m_inputMap[static_cast<std::size_t>(index)] = channel;
}

void CProcessorAudioIOCallback::SetOutputChannel(std::int32_t index, std::int32_t channel)
{
    CallbackLock lock(m_lock);
    if (index >= 0 && static_cast<std::size_t>(index) < m_outputMap.size())
        m_outputMap[static_cast<std::size_t>(index)] = channel;
}

void CProcessorAudioIOCallback::AddMIDIInputSession(std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIInputSession> session)
{
    if (session == nullptr)
        return;
    CallbackLock lock(m_inputSessionsLock);
    m_inputSessions.push_back(std::move(session));
}

void CProcessorAudioIOCallback::AddMIDIOutputSession(std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIOutputSession> session)
{
    if (session == nullptr)
        return;
    CallbackLock lock(m_outputSessionsLock);
    m_outputSessions.push_back(std::move(session));
    // Mirrors the size in an atomic so that the audio thread can ask whether outputs exist without
    // the sessions lock, which the worker holds for a whole delivery.
    m_outputSessionsCount.store(static_cast<std::int32_t>(m_outputSessions.size()));
}

void CProcessorAudioIOCallback::CloseMIDISessions()
{
    {
        // The inner scope releases the input lock before the output lock is taken, so the two are
        // not held together.
        CallbackLock lock(m_inputSessionsLock);
        m_inputSessions.clear();
    }
    CallbackLock lock(m_outputSessionsLock);
    m_outputSessionsCount.store(0);
    m_outputSessions.clear();
}

std::int32_t CProcessorAudioIOCallback::GetMIDIInputSessionsCount() const
{
    CallbackLock lock(m_inputSessionsLock);
    return static_cast<std::int32_t>(m_inputSessions.size());
}

std::int32_t CProcessorAudioIOCallback::GetMIDIOutputSessionsCount() const
{
    return m_outputSessionsCount.load();
}

void CProcessorAudioIOCallback::TakeRouting()
{
    // Counts how many map entries target each device channel. The map {0, 0, 1, -1} on a
    // two-channel device gives {2, 1}: channel 0 is shared and needs mixing, channel 1 can be
    // written directly, and the last entry counts nowhere. The caller holds the routing lock. The
    // vectors are rewritten in place, without resizing, because this also runs on the audio
    // thread.
    std::fill(m_outputUsage.begin(), m_outputUsage.end(), 0);
    for (const std::int32_t channel : m_outputMap)
        if (channel >= 0 && static_cast<std::size_t>(channel) < m_outputUsage.size())
            ++m_outputUsage[static_cast<std::size_t>(channel)];
    for (std::size_t k = 0; k < m_inputRoute.size(); ++k)
        m_inputRoute[k] = MapEntry(m_inputMap, static_cast<std::int32_t>(k));
    for (std::size_t k = 0; k < m_outputRoute.size(); ++k)
        m_outputRoute[k] = MapEntry(m_outputMap, static_cast<std::int32_t>(k));
}

bool CProcessorAudioIOCallback::IsSharedChannel(std::int32_t channel) const
{
    return channel >= 0 && static_cast<std::size_t>(channel) < m_outputUsage.size() &&
           m_outputUsage[static_cast<std::size_t>(channel)] > 1;
}

void CProcessorAudioIOCallback::RouteStreams(
    const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
    Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs)
{
    // One silent stream stands in for every input that is unmapped, out of range or null on the
    // device.
    const IAudioStream* silent = static_cast<const Orvex::Audio::DSP::CEmptyStreams&>(m_silentInputs).GetAt(0);
    for (std::int32_t k = 0; k < m_pluginInputs.GetCount(); ++k)
    {
        const std::int32_t channel = m_inputRoute[static_cast<std::size_t>(k)];
        const IAudioStream* device = channel >= 0 && channel < inputs.GetCount() ? inputs.GetAt(channel) : nullptr;
        m_pluginInputs.Point(k, device != nullptr ? device : silent);
    }
    for (std::int32_t k = 0; k < m_pluginOutputs.GetCount(); ++k)
    {
        const std::int32_t channel = m_outputRoute[static_cast<std::size_t>(k)];
        IAudioStream* device = nullptr;
        // Direct output is allowed only for a channel with exactly one user, since two plug-in
        // outputs pointed at one stream would overwrite each other. Every other output renders
        // into its own scratch stream, which FinishOutputs mixes if the channel is shared; for an
        // unmapped output it just absorbs the samples.
        if (channel >= 0 && static_cast<std::size_t>(channel) < m_outputUsage.size() &&
            m_outputUsage[static_cast<std::size_t>(channel)] == 1 && channel < outputs.GetCount())
            device = outputs.GetAt(channel);
        m_pluginOutputs.Point(k, device != nullptr ? device : m_scratchOutputs[static_cast<std::size_t>(k)].get());
    }
}

bool CProcessorAudioIOCallback::Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                                        Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs,
                                        std::int32_t frameCount, const Orvex::Audio::IO::CAudioIOTimeInfo* times)
{
    // A negative frame count is treated as an empty chunk. The silent and scratch streams are set
    // to this chunk's length, which may differ from the session's block size.
    const std::int32_t frames = std::max(frameCount, 0);
    m_silentInputs.SetLength(frames);
    for (auto& scratch : m_scratchOutputs)
        scratch->SetLength(frames);

    {
        // A GUI thread changing a map keeps this chunk on the last routing.
        CTriedLock lock(m_lock);
        if (lock.IsHeld())
            TakeRouting();
    }
    RouteStreams(inputs, outputs);

    CTransportInfo transport;
    // The copy is taken before the position advances, so the processor sees the position of the
    // chunk's first frame. The live counter is then increased by an atomic add instead of being
    // written back from the copy, so a position set by the GUI in between is kept, with this
    // chunk's frames added.
    m_transport.CopyTo(transport);
    if (transport.playing)
        m_transport.position.fetch_add(frames);

    const double inputTime = times != nullptr ? times->inputTime : 0.0;
    const double currentTime = times != nullptr ? times->currentTime : 0.0;
    // Has to come before the MIDI callback and the processor, since both read the block events it
    // prepares.
    CollectMIDIInput(inputTime, frames);
    if (m_midiCallback != nullptr)
        m_midiCallback->OnMIDIInput(m_chunkStart, frames, m_sampleRate, m_chunkInput.GetBlockEvents());
    // Counts frames since Attach whether or not the transport is playing. It moves on after the
    // callback, which therefore gets the chunk's first frame.
    m_chunkStart += frames;

    if (m_processor != nullptr)
    {
        Orvex::Audio::DSP::FilterProcessData data;
        data.inputs = &m_pluginInputs;
        data.outputs = &m_pluginOutputs;
        data.samplesCount = frames;
        data.midiInput = &m_chunkInput.GetBlockEvents();
        data.midiOutput = &m_chunkOutput;
        data.transport = &transport;
        data.outputsObserved = -1;
        m_processor->Process(data);
    }

    QueueMIDIOutput(currentTime, frames);
    m_chunkInput.SetTimeLimit(-1.0);
    // Done only once the callback and the processor have read this chunk's events.
    m_chunkInput.Advance(frames);
    FinishOutputs(outputs, frames);
    return true;
}

// Gathers events from all sessions, turns their times into sample offsets, sorts them and moves
// late ones to offset 0. That last test is written as "not at least 0" so that it also catches a
// NaN time stamp, which a plain "less than 0" would let through.
void CProcessorAudioIOCallback::CollectMIDIInput(double chunkStart, std::int32_t frames)
{
    {
        // Sessions being replaced keep their events for the next chunk.
        CTriedLock lock(m_inputSessionsLock);
        if (lock.IsHeld())
        {
            auto& read = m_readBuffer.GetEvents();
            for (const auto& session : m_inputSessions)
            {
                if (session == nullptr)
                    continue;
                // The cap keeps GetAt in range should a session report more events than the buffer
                // holds.
                const std::int32_t count = std::min(session->ReadEvents(read), read.GetCount());
                for (std::int32_t i = 0; i < count; ++i)
                {
                    CMIDIEvent event(*read.GetAt(i));
                    // Converts seconds into samples from the chunk's start: at 48000 Hz, an event
                    // at 10.005 s in a chunk starting at 10.000 s gets offset 240.
                    event.SetTimeStamp((event.GetTimeStamp() - chunkStart) * m_sampleRate);
                    m_chunkInput.ReceiveEvent(event);
                }
            }
        }
    }
    // Sessions are read one after another, so their events are not yet in time order. Sorting
    // precedes the clamping below so that late events keep their order: offsets -20 and -5 both
    // become 0, but the earlier one still comes first.
    m_chunkInput.Sort();
    // Events that arrived before the chunk start it.
    for (CMIDIEvent& event : m_chunkInput.GetEventArray())
        if (!(event.GetTimeStamp() >= 0.0))
            event.SetTimeStamp(0.0);
    m_chunkInput.SetTimeLimit(frames);
}

void CProcessorAudioIOCallback::QueueMIDIOutput(double now, std::int32_t frames)
{
    // With no output session or no events nothing is queued, and the buffer just advances, so
    // events do not pile up for outputs opened later.
    if (m_outputSessionsCount.load() > 0 && m_chunkOutput.GetEventArray().GetCount() > 0)
    {
        m_chunkOutput.SetTimeLimit(frames);
        CTriedLock lock(m_queueLock);
        if (!lock.IsHeld())
        {
            // The worker is taking the queue: these events go with the next chunk.
            m_chunkOutput.SetTimeLimit(-1.0);
            // Replaces the Advance below on this path. At 48000 Hz with 480 frames, an event at 48
            // is due 1 ms after now; it becomes -432, or -9 ms, and with the next chunk's now 10
            // ms later it is due at the same moment.
            ShiftEvents(m_chunkOutput, frames);
            return;
        }
        const auto& due = m_chunkOutput.GetBlockEvents();
        for (std::int32_t i = 0; i < due.GetCount(); ++i)
        {
            CMIDIEvent event(*due.GetAt(i));
            // The reverse of the input conversion: offset 240 at 48000 Hz is due 5 ms after now.
            // With a rate of 0 the event is due at once, which avoids a division by zero.
            event.SetTimeStamp(m_sampleRate > 0.0 ? now + event.GetTimeStamp() / m_sampleRate : now);
            m_outputQueue.ReceiveEvent(event);
        }
        // The queue lock is still held until this block ends, so a worker that wakes immediately
        // waits briefly in DeliverMIDIOutput.
        m_worker.Trigger();
        m_chunkOutput.SetTimeLimit(-1.0);
    }
    m_chunkOutput.Advance(frames);
}

void CProcessorAudioIOCallback::FinishOutputs(Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs,
                                              std::int32_t frames)
{
    // Silencing has to precede mixing, because shared channels start from zero and then add up
    // their scratch streams: 0.25 and 0.5 give 0.75. A channel with one user already holds the
    // processor's output and must not be cleared. Without a processor, every channel is silenced.
    for (std::int32_t channel = 0; channel < outputs.GetCount(); ++channel)
    {
        const bool servedAlone = static_cast<std::size_t>(channel) < m_outputUsage.size() &&
                                 m_outputUsage[static_cast<std::size_t>(channel)] == 1 && m_processor != nullptr;
        if (!servedAlone)
            if (IAudioStream* stream = outputs.GetAt(channel))
                Orvex::Audio::DSP::Silence(*stream);
    }
    if (m_processor == nullptr)
        return;
    for (std::size_t k = 0; k < m_outputRoute.size(); ++k)
    {
        const std::int32_t channel = m_outputRoute[k];
        // Outputs that wrote directly or are unmapped fail this test, so only scratch streams of
        // shared channels are added.
        if (IsSharedChannel(channel) && channel < outputs.GetCount())
            if (IAudioStream* stream = outputs.GetAt(channel))
                Orvex::Audio::DSP::MixSamples(*m_scratchOutputs[k], *stream, frames);
    }
}

void CProcessorAudioIOCallback::DeliverMIDIOutput()
{
    {
        // The queue is copied out so that its lock is held only briefly. Sending under it would
        // make the audio thread's tries fail for the whole delivery.
        CallbackLock lock(m_queueLock);
        m_transfer.ReceiveEvents(m_outputQueue.GetBlockEvents());
        m_outputQueue.Clear();
    }
    {
        // Closing the sessions waits for this delivery.
        CallbackLock lock(m_outputSessionsLock);
        for (const auto& session : m_outputSessions)
            if (session != nullptr)
                session->ReceiveEvents(m_transfer.GetBlockEvents());
    }
    // Needs no lock, since only the worker's task uses this buffer.
    m_transfer.Clear();
    // The flag is cleared before the command runs, so a request made during the command sets it
    // again and is not lost. Several requests before the worker wakes result in one notification.
    if (m_tempoNotificationPending.exchange(false) && m_tempoCommand != nullptr)
        m_tempoCommand->Execute();
}

void CProcessorAudioIOCallback::RequestTempoNotification()
{
    // The flag is set before the trigger; the other way round, the worker could wake, find it
    // unset and leave the request waiting for a later trigger.
    m_tempoNotificationPending.store(true);
    m_worker.Trigger();
}

} // namespace OrvexExt::StandAlonePlugin
