/*
 * Runs an audio session whose input arrives over TCP and whose output leaves through a network
 * send filter. Start builds the server, the optional filter and the receive buffer, which notifies
 * m_worker; ProcessReceivedBlocks pulls blocks, hands them with their MIDI to the callback and
 * sends the result. Received audio drives the clock: the stream time grows by the samples pulled,
 * and GetTime adds what has elapsed since the last wake-up. m_lock guards the callback pointer,
 * while m_started gates the loop and is cleared before the transport is torn down.
 */
#include "Orvex/Audio/IO/TCPIO/CNetworkAudioSession.h"

#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/IO/DSP/Filters/CNetworkClientFilter.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IO/INetworkAudioSessionMaker.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/IO/TCPIO/ThreadedTCPAudioMIDIServer.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CPreciseCPUWatch.h"

#include <algorithm>

namespace Orvex::Audio::IO::TCPIO
{

namespace
{

using SessionLock = Core::TScopedLock<System::CCriticalSection>;
using DSP::Filters::CNetworkClientFilter;

constexpr std::int32_t kMinRingSize = 40960;
constexpr double kSessionOverflowFactor = 8.0;

// A negative count means 2 streams; zero is kept and leaves that side without streams.
std::int32_t StreamsFor(std::int32_t channels)
{
    return channels >= 0 ? channels : 2;
}

class CNetworkAudioSessionMaker : public INetworkAudioSessionMaker
{
public:
    IAudioSession* OpenNetworkSession(const CNetworkAudioDevice& device, std::int32_t inputChannels,
                                      std::int32_t outputChannels, double sampleRate, std::int32_t blockSize) override
    {
        // The session is a plain new, so whoever receives the pointer has to delete it.
        return new CNetworkAudioSession(device, inputChannels, outputChannels, sampleRate, blockSize);
    }
};

void SetPropertyString(DSP::CFilterProperties& properties, std::int32_t index, const char* text)
{
    auto* item = new Core::MTRefCountItem<const char*, Core::CCharString>(text);
    properties.GetStringValues().SetValue(index, item);
    // Gives up the creator's reference now that the item has been stored.
    item->Release();
    properties.GetDirtyFlags(DSP::kFilterStrings).GetAt(index)->SetDirty();
}

void SetPropertyParam(DSP::CFilterProperties& properties, std::int32_t index, double value)
{
    properties.GetParamValues().SetValue(index, value);
    properties.GetDirtyFlags(DSP::kFilterParams).GetAt(index)->SetDirty();
}

} // namespace

// The MIDI buffer is sized at 16 events per sample of a block, so a block size of 512 gives 8192;
// a block size below 1 still gives 16. The streams get their full capacity here, so the length
// changes made per block need no allocation.
CNetworkAudioSession::CNetworkAudioSession(const CNetworkAudioDevice& device, std::int32_t inputChannels,
                                           std::int32_t outputChannels, double sampleRate, std::int32_t blockSize)
    : m_midiBuffer(16 * std::max(blockSize, 1)), m_blockSize(blockSize), m_sampleRate(sampleRate),
      m_worker(1.0F, false), m_wholeBlocks(device.IsWholeBlocks()), m_device(device)
{
    m_inputStreams.Resize(StreamsFor(inputChannels), std::max(blockSize, 0));
    m_outputStreams.Resize(StreamsFor(outputChannels), std::max(blockSize, 0));
    m_worker.SetTask(&m_task, false);
}

CNetworkAudioSession::~CNetworkAudioSession()
{
    Stop();
}

void CNetworkAudioSession::SetCallback(IAudioIOCallback* callback)
{
    // The loop holds the same lock around Process, so this waits for a running callback; once it
    // returns to another thread, the old callback is no longer in use.
    SessionLock lock(m_lock);
    m_callback = callback;
}

void CNetworkAudioSession::DestroyTransport()
{
    m_server.reset();
    m_sendFilter.reset();
}

void CNetworkAudioSession::CreateSendFilter()
{
    m_sendFilter = std::make_unique<CNetworkClientFilter>(2);
    DSP::ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = m_blockSize;
    setup.paramSlotsCount = 2;
    setup.ioConfigIndex = -1;
    setup.inputsCount = m_outputStreams.GetCount();
    setup.outputsCount = -1;
    m_sendFilter->SetProcessingSetup(m_sampleRate, setup);

    DSP::CFilterProperties properties;
    properties.LoadDefaults(*m_sendFilter);
    // Cleared after the defaults are loaded, so that the entries set below are the ones marked
    // dirty when ApplyProperties runs.
    properties.ClearDirty();
    SetPropertyString(properties, CNetworkClientFilter::kNickname, m_device.GetDisplayName());
    SetPropertyString(properties, CNetworkClientFilter::kHostname, m_device.GetClientHostName());
    SetPropertyParam(properties, CNetworkClientFilter::kSend, 1.0);
    SetPropertyParam(properties, CNetworkClientFilter::kSendScope,
                     m_device.IsLocalClient() ? CNetworkClientFilter::kScopeLocalMachine
                                              : CNetworkClientFilter::kScopeNetwork);
    SetPropertyParam(properties, CNetworkClientFilter::kSendPort, m_device.GetClientPort());
    m_sendFilter->ApplyProperties(properties);
}

// Builds the transport anew and reports whether the session runs; when it already does, nothing is
// rebuilt. After a failure m_started stays false and the worker is not started.
bool CNetworkAudioSession::Start()
{
    if (m_started.load())
        return true;
    // A failed Start leaves its server and filter behind; they go before new ones are made.
    DestroyTransport();
    m_blockStartTime.store(0.0);
    m_blockStartCounter.store(0);
    m_streamTime.store(0.0);

    m_server = std::make_unique<ThreadedTCPAudioMIDIServer>(m_device.IsLocalServer() ? "localhost" : "0.0.0.0",
                                                            m_device.GetServerPort(), m_sampleRate);
    m_server->EnableSpeedFactor(false);
    m_server->SetResamplingQuality(m_device.GetServerResamplingQuality());
    // Set before the server starts, so that the first data to arrive can already signal the
    // worker.
    m_server->GetStreamBuffer()->SetNotifyTarget(&m_worker);

    if (m_outputStreams.GetCount() > 0 && m_device.IsClientEnabled())
        CreateSendFilter();

    if (m_server->GetActiveStreamBuffer() == nullptr && m_server->Start())
    {
        if (CNetworkStreamBuffer* buffer = m_server->GetStreamBuffer())
        {
            // Prepared before Activate, because the pull loop reaches the buffer through
            // GetActiveStreamBuffer. The ring has a floor: a block size of 512 still gets 40960.
            buffer->Prepare(m_inputStreams.GetCount(), std::max(m_blockSize, kMinRingSize));
            buffer->SetServerName(m_device.GetDisplayName());
            buffer->SetOverflowFactor(kSessionOverflowFactor);
            m_server->Activate();
            buffer->Reset();
            // Set last: until then ProcessReceivedBlocks returns at once, so it does not touch a
            // half-built transport.
            m_started.store(true);
        }
    }
    if (m_started.load())
        m_worker.Start();
    return m_started.load();
}

bool CNetworkAudioSession::Stop()
{
    // Cleared first so that the pull loop ends; the transport goes last because the loop uses
    // m_server and m_sendFilter until then.
    m_started.store(false);
    m_worker.Stop();
    // The server's thread signals the worker: it goes before the worker could
    // be signalled again.
    DestroyTransport();
    return true;
}

// Extends the stream time at the last wake-up by the counter ticks since: a start of 1.5 s and
// 20000 ticks at 1 MHz give 1.52 s. A start counter of 0 means no wake-up yet, so the stored time
// is returned as it is, and a negative difference counts as 0.
double CNetworkAudioSession::GetTime() const
{
    const std::int64_t start = m_blockStartCounter.load();
    if (start == 0)
        return m_blockStartTime.load();
    const double elapsed = static_cast<double>(System::CPreciseCPUWatch::ReadCounter() - start) /
                           static_cast<double>(System::CPreciseCPUWatch::GetCounterFrequency());
    return m_blockStartTime.load() + std::max(elapsed, 0.0);
}

std::int32_t CNetworkAudioSession::GetServerPort() const
{
    // The server may exist after a failed Start, so m_started is tested as well.
    return m_server != nullptr && m_started.load() ? m_server->GetBoundPort() : -1;
}

// Drains the receive buffer, one callback per block pulled, until Pull fails, no buffer is active
// or the session stops. Stream lengths, the MIDI buffer and the stream time are put in order at
// the end of each pass for the next one.
void CNetworkAudioSession::ProcessReceivedBlocks()
{
    if (!m_started.load() || m_sampleRate == 0.0 || m_server == nullptr)
        return;
    double streamTime = m_streamTime.load();
    m_blockStartTime.store(streamTime);
    m_blockStartCounter.store(System::CPreciseCPUWatch::ReadCounter());
    {
        // An early exit that leaves the received data in the buffer. The lock is let go again, so
        // the callback is tested once more before it is used.
        SessionLock lock(m_lock);
        if (m_callback == nullptr || m_blockSize < 1)
            return;
    }

    const bool midiIn = m_device.HasMIDIInputTarget();
    NetworkPullRequest request;
    request.outputs = &m_inputStreams;
    request.count = m_blockSize;
    if (midiIn)
    {
        m_midiBuffer.Clear();
        request.midiTarget = &m_midiBuffer;
    }
    std::int32_t delivered = 0;
    // Stop ends the loop after the block in progress, even while a sender
    // keeps the buffer filled.
    for (CNetworkStreamBuffer* buffer = m_server->GetActiveStreamBuffer(); buffer != nullptr && m_started.load();
         buffer = m_server->GetActiveStreamBuffer())
    {
        if (!buffer->Pull(request, m_wholeBlocks ? nullptr : &delivered))
            break;
        // In whole-block mode Pull gets no count pointer and n is the full block; otherwise n is
        // what Pull reported, and the streams are cut to it so the callback sees matching lengths.
        const std::int32_t n = m_wholeBlocks ? m_blockSize : delivered;
        for (std::int32_t i = 0; i < m_inputStreams.GetCount(); ++i)
            m_inputStreams.Get(i)->SetLength(n);
        for (std::int32_t i = 0; i < m_outputStreams.GetCount(); ++i)
            m_outputStreams.Get(i)->SetLength(n);
        // The block is taken to have been recorded just before the stream time: 480 samples at
        // 48000 Hz with streamTime 1.0 start at 0.99.
        const double inputTime = streamTime - n / m_sampleRate;

        if (midiIn)
        {
            // Turns sample offsets into stream seconds: with a block start of 0.99, offset 240 at
            // 48000 Hz becomes 0.995.
            for (MIDI::CMIDIEvent& event : m_midiBuffer.GetEventArray())
                event.SetTimeStamp(inputTime + event.GetTimeStamp() / m_sampleRate);
            m_device.DeliverMIDIInput(m_midiBuffer.GetBlockEvents());
            m_midiBuffer.Clear();
        }

        bool processed = false;
        {
            // Held during the whole callback, so SetCallback cannot swap it out halfway.
            SessionLock lock(m_lock);
            if (m_callback != nullptr)
            {
                const CAudioIOTimeInfo times{inputTime, streamTime, streamTime};
                processed = m_callback->Process(m_inputStreams, m_outputStreams, n, &times);
            }
        }

        // When the callback is missing or returns false, nothing is sent for this block, yet the
        // stream time still moves on.
        if (processed && m_sendFilter != nullptr)
        {
            DSP::FilterProcessData data;
            // Input and output are the same streams, so the filter works in place on what the
            // callback wrote.
            data.inputs = &m_outputStreams;
            data.outputs = &m_outputStreams;
            data.samplesCount = n;
            if (m_device.HasMIDIOutputSource())
            {
                auto& events = m_midiBuffer.GetEventArray();
                // Opens the whole capacity for ReadMIDIOutput to fill, then trims to the number
                // read; the clamp keeps a negative or too large result within the buffer.
                events.SetCount(events.GetCapacity());
                const std::int32_t read = std::clamp(m_device.ReadMIDIOutput(m_midiBuffer.GetEvents()), 0,
                                                     events.GetCount());
                events.SetCount(read);
                // The reverse of the input side: seconds become offsets from the block's start, so
                // 1.005 with streamTime 1.0 at 48000 Hz becomes 240.
                for (MIDI::CMIDIEvent& event : events)
                    event.SetTimeStamp((event.GetTimeStamp() - streamTime) * m_sampleRate);
                data.midiInput = &m_midiBuffer.GetBlockEvents();
            }
            m_sendFilter->Process(data);
            // The buffer serves both directions; without this, sent events would still be in it at
            // the next pull.
            m_midiBuffer.Clear();
        }

        // A short block cut the lengths; the next Pull asks for m_blockSize samples again and
        // needs the full room.
        for (std::int32_t i = 0; i < m_inputStreams.GetCount(); ++i)
            m_inputStreams.Get(i)->SetLength(m_blockSize);
        for (std::int32_t i = 0; i < m_outputStreams.GetCount(); ++i)
            m_outputStreams.Get(i)->SetLength(m_blockSize);
        // Advances by the samples really handled, so short blocks do not make the clock run ahead.
        streamTime += n / m_sampleRate;
        m_streamTime.store(streamTime);
        if (midiIn)
            request.midiTarget = &m_midiBuffer;
    }
}

INetworkAudioSessionMaker& NetworkAudioSessionMaker()
{
    // Built on the first call and shared by later ones; the language makes that first construction
    // thread-safe.
    static CNetworkAudioSessionMaker maker;
    return maker;
}

} // namespace Orvex::Audio::IO::TCPIO
