/*
 * Carries audio and MIDI from a pushing thread to a pulling one, so that blocks arriving unevenly
 * can be read at a steady pace. Prepare sizes the rings and the event queue and has to run before
 * a Push can store audio. Push appends equally to every ring and raises the fill; Pull picks a
 * start point behind the newest samples, copies from the shared read position and lowers the fill
 * again. A fixed pull that finds too little, or a fill grown too large, stops playback, and a
 * later Pull starts it afresh.
 */
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/IWorkerTask.h"

#include <algorithm>
#include <cmath>

namespace Orvex::Audio::IO::TCPIO
{

namespace
{
using DataGuard = Core::TScopedLock<System::CCriticalSection>;
constexpr std::int32_t kStreamNameReserve = 256;
} // namespace

CNetworkStreamBuffer::CNetworkStreamBuffer(std::int32_t port)
    : m_port(port), m_midiEvents(std::make_unique<MIDI::CBufferMIDITarget>(0))
{
    m_clientName.Reserve(kStreamNameReserve);
    m_serverName.Reserve(kStreamNameReserve);
    m_clientName.Assign(kNotConnected);
    m_serverName.Assign(kNotConnected);
}

// Defined here because the header only forward-declares CBufferMIDITarget, and unique_ptr needs
// the complete type to destroy it.
CNetworkStreamBuffer::~CNetworkStreamBuffer() = default;

void CNetworkStreamBuffer::Prepare(std::int32_t channels, std::int32_t size)
{
    const std::int32_t ringSize = Ring::RoundSize(size);
    const DataGuard guard(m_dataLock);
    m_rings.resize(static_cast<std::size_t>(std::max(channels, 0)));
    for (std::unique_ptr<Ring>& ring : m_rings)
    {
        if (ring == nullptr)
            ring = std::make_unique<Ring>(ringSize);
        ring->SetCount(ringSize);
        ring->Fill(0.0F);
    }
    // The queue is replaced only when it is too small, and the pending events are carried over
    // with their time stamps.
    if (m_midiEvents->GetEventArray().GetCapacity() < size)
    {
        auto events = std::make_unique<MIDI::CBufferMIDITarget>(std::max(size, 0));
        for (const MIDI::CMIDIEvent& event : m_midiEvents->GetEventArray())
            events->ReceiveEvent(event);
        m_midiEvents = std::move(events);
    }
    // A ring cannot hold more than its own size, so a larger fill from before is cut down.
    m_fill = std::min(m_fill, ringSize);
}

// The rings need no clearing: with the fill at 0, the next start in Pull works out a new read
// position from the write index and counts only samples pushed after this call.
void CNetworkStreamBuffer::Reset()
{
    const DataGuard guard(m_dataLock);
    m_readPosition = 0;
    m_fill = 0;
    m_targetFill = 0;
    m_started = false;
}

void CNetworkStreamBuffer::ClearMIDI()
{
    const DataGuard guard(m_dataLock);
    m_midiEvents->Clear();
}

// A block longer than the ring would only wrap over its own start: just its
// last ring-size samples are written (every ring skips the same amount, so
// they stay aligned), which keeps a huge count from costing its length.
void CNetworkStreamBuffer::WriteZeros(Ring& ring, std::int32_t count)
{
    const std::int32_t written = std::min(count, ring.GetCount());
    for (std::int32_t k = 0; k < written; ++k)
        ring.Write(0.0F);
}

void CNetworkStreamBuffer::WriteStream(Ring& ring, const DSP::IAudioStream* stream, std::int32_t count)
{
    if (stream == nullptr || stream->IsSilent())
    {
        WriteZeros(ring, count);
        return;
    }
    const float* samples = stream->GetSamples();
    const std::int32_t increment = stream->GetIncrement();
    const std::int32_t available = samples != nullptr ? std::min(count, std::max(stream->GetLength(), 0)) : 0;
    // Skips the same leading samples as WriteZeros, so each ring's write index moves equally. With
    // count 1000, a ring of 256 and a stream of 900, first is 744: samples 744 to 899 are written
    // (156), then 100 zeros, 256 in all.
    const std::int32_t first = std::max(0, count - ring.GetCount());
    for (std::int32_t k = first; k < available; ++k)
        ring.Write(samples[static_cast<std::int64_t>(k) * increment]);
    WriteZeros(ring, count - std::max(available, first));
}

void CNetworkStreamBuffer::Push(const NetworkPushBlock& block)
{
    const std::int32_t count = std::max(block.count, 0);
    {
        const DataGuard guard(m_dataLock);
        if (block.midiEvents != nullptr && m_midiEnabled.load())
        {
            // Time stamps in the block count from its first sample, which lands m_fill samples
            // after the read position: stamp 10 with 512 buffered is queued at 522. This has to
            // happen before m_fill is raised below.
            for (std::int32_t i = 0; i < block.midiEvents->GetCount(); ++i)
            {
                const MIDI::IConstMIDIEvent* source = block.midiEvents->GetAt(i);
                if (source == nullptr || !std::isfinite(source->GetTimeStamp()))
                    continue;
                MIDI::CMIDIEvent event(*source);
                event.SetTimeStamp(source->GetTimeStamp() + m_fill);
                if (!m_midiEvents->ReceiveEvent(event))
                    break;
            }
        }
        const std::int32_t channels = static_cast<std::int32_t>(m_rings.size());
        const std::int32_t streams = block.inputs != nullptr ? block.inputs->GetCount() : 0;
        if (streams > 0 && m_audioEnabled.load())
        {
            const std::int32_t n = std::min(streams, channels);
            for (std::int32_t i = 0; i < n; ++i)
                WriteStream(*m_rings[static_cast<std::size_t>(i)], block.inputs->GetAt(i), count);
            for (std::int32_t i = n; i < channels; ++i)
            {
                // n is 1 with channels left over only when the block is mono, so its one stream is
                // repeated into the others.
                if (n == 1)
                    WriteStream(*m_rings[static_cast<std::size_t>(i)], block.inputs->GetAt(0), count);
                else
                    WriteZeros(*m_rings[static_cast<std::size_t>(i)], count);
            }
        }
        else
        {
            // Zeros are still written without input or with audio disabled, because the fill grows
            // by count either way and must match what the rings hold.
            for (std::unique_ptr<Ring>& ring : m_rings)
                WriteZeros(*ring, count);
        }
        // Summed in 64 bits so it cannot overflow, then capped at the ring size, since older
        // samples have been overwritten by then.
        const std::int64_t fill = std::int64_t{m_fill} + count;
        m_fill = m_rings.empty() ? static_cast<std::int32_t>(std::min<std::int64_t>(fill, INT32_MAX))
                                 : static_cast<std::int32_t>(std::min<std::int64_t>(fill, m_rings[0]->GetCount()));
    }
    // Triggered after the data lock is released, so a consumer that wakes at once does not have to
    // wait for this thread.
    if (System::IWorkerTask* target = m_notifyTarget.load())
        target->Trigger();
}

// Works in a fixed order under the data lock: start if enough is buffered, judge the fill, copy
// audio, hand over MIDI, then advance. The MIDI target is called with that lock held, so a slow
// target also delays Push.
bool CNetworkStreamBuffer::Pull(const NetworkPullRequest& request, std::int32_t* delivered)
{
    const std::int32_t n = std::max(request.count, 0);
    const bool variable = delivered != nullptr;
    if (variable)
        *delivered = 0;
    const DataGuard guard(m_dataLock);
    // d is the fill needed to start. A fixed pull needs its whole count; a variable one takes
    // whatever is there, up to n, but with nothing buffered d stays n and playback does not start.
    std::int32_t d = n;
    if (variable)
    {
        if (m_started)
            d = 0;
        else if (m_fill > 0)
            d = std::min(m_fill, n);
    }
    if (!m_started && m_fill >= d && !m_rings.empty())
    {
        const Ring& first = *m_rings[0];
        // The write index is the slot of the newest sample, so the last d samples begin d - 1
        // slots before it. In a ring of 1024 with write index 10 and d 64, -53 is masked to 971,
        // and slots 971 to 1023 and 0 to 10 make 64.
        m_readPosition = (first.GetWriteIndex() - d + 1) & first.GetMask();
        // Anything older than the start level is skipped, for audio and MIDI alike: with 700
        // buffered and d 256, the events move on by 444 samples to stay aligned with the new read
        // position.
        m_midiEvents->Advance(m_fill - d);
        m_fill = d;
        m_targetFill = d;
        m_started = true;
    }
    const double level = std::max(std::max(m_targetFill, d), n);
    // Judged before the copy but acted on after it. With a start level and pulls of 256 and a
    // factor of 2.0, a fill of 512 plays on and 513 stops playback.
    const bool overflow = m_fill > level * m_overflowFactor;
    const std::int32_t m = variable ? std::min(n, m_fill) : n;
    if (variable)
        *delivered = m;
    const bool underrun = !variable && m_fill < n;

    if (request.outputs != nullptr)
    {
        DSP::StreamVector& outputs = *request.outputs;
        const std::int32_t outputCount = outputs.GetCount();
        std::int32_t k = std::min(outputCount, static_cast<std::int32_t>(m_rings.size()));
        // k of 0 means silence: not started, audio disabled, or a fixed pull that cannot be filled
        // completely.
        if (!m_started || !m_audioEnabled.load() || underrun)
            k = 0;
        for (std::int32_t i = 0; i < outputCount; ++i)
        {
            DSP::IAudioStream* output = outputs.GetAt(i);
            if (output == nullptr)
                continue;
            if (k == 0)
            {
                DSP::ClearSamples(*output, std::min(n, output->GetLength()));
                continue;
            }
            // A single ring feeds every output, but with two or more rings the surplus outputs are
            // left untouched.
            if (i >= k && k > 1)
                continue;
            const Ring& ring = *m_rings[static_cast<std::size_t>(i < k ? i : 0)];
            const std::int32_t length = std::min(m, output->GetLength());
            float* samples = output->GetWriteSamples();
            const std::int32_t increment = output->GetIncrement();
            const float* data = ring.GetData();
            const std::int32_t mask = ring.GetMask();
            for (std::int32_t s = 0; s < length; ++s)
                samples[static_cast<std::int64_t>(s) * increment] = data[(m_readPosition + s) & mask];
        }
    }

    if (m_started && request.midiTarget != nullptr && !underrun)
    {
        // Handed over before Advance, while the time stamps still count from the read position
        // just copied from. With MIDI disabled the events are not delivered, yet Advance still
        // moves past them.
        m_midiEvents->SetTimeLimit(m);
        if (m_midiEnabled.load())
            request.midiTarget->ReceiveEvents(m_midiEvents->GetBlockEvents());
        m_midiEvents->SetTimeLimit(-1.0);
    }

    if (m_started)
    {
        if (!m_rings.empty())
        {
            m_midiEvents->Advance(m);
            m_readPosition = (m_readPosition + m) & m_rings[0]->GetMask();
            m_fill -= m;
        }
        // Only a fixed pull can drive the fill below 0: 100 buffered and 256 asked gives -156.
        // Clearing m_started makes a later Pull find its start level again.
        if (m_fill < 0 || overflow)
        {
            m_started = false;
            m_fill = 0;
        }
    }
    // A variable pull that finds nothing returns false but does not stop playback, as its fill
    // stays at 0.
    return m_started && (m > 0 || n == 0);
}

void CNetworkStreamBuffer::SetClientName(const char* name)
{
    const DataGuard guard(*this);
    // A null name is stored as the empty text, and an unchanged name is not assigned again.
    if (!(m_clientName == (name != nullptr ? name : "")))
        m_clientName.Assign(name != nullptr ? name : "");
}

void CNetworkStreamBuffer::SetServerName(const char* name)
{
    const DataGuard guard(*this);
    if (!(m_serverName == (name != nullptr ? name : "")))
        m_serverName.Assign(name != nullptr ? name : "");
}

Core::CCharString CNetworkStreamBuffer::GetClientName()
{
    // The returned string is built before the guard is released, so a concurrent SetClientName
    // cannot change it halfway.
    const DataGuard guard(*this);
    return m_clientName;
}

Core::CCharString CNetworkStreamBuffer::GetServerName()
{
    const DataGuard guard(*this);
    return m_serverName;
}

std::int32_t CNetworkStreamBuffer::GetChannelsCount()
{
    const DataGuard guard(m_dataLock);
    return static_cast<std::int32_t>(m_rings.size());
}

std::int32_t CNetworkStreamBuffer::GetRingSize()
{
    const DataGuard guard(m_dataLock);
    return m_rings.empty() ? 0 : m_rings[0]->GetCount();
}

std::int32_t CNetworkStreamBuffer::GetFill()
{
    const DataGuard guard(m_dataLock);
    return m_fill;
}

bool CNetworkStreamBuffer::IsStarted()
{
    const DataGuard guard(m_dataLock);
    return m_started;
}

} // namespace Orvex::Audio::IO::TCPIO
