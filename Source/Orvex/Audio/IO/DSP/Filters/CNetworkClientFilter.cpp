/*
 * Streams incoming audio and MIDI to a receiver, split between the audio thread and a connection
 * task. DoProcess pushes each block straight into an in-process stream buffer when it holds one,
 * and otherwise offers it to the send queue and triggers the task. RunConnection takes packets
 * with their property changes from the queue, applies the settings, shakes hands and sends. The
 * stream buffer pointer is shared under m_lock and the status text under the queue's status lock.
 * A setup change or destruction must set m_stopping and end the task before the client and the
 * buffer are released.
 */
#include "Orvex/Audio/IO/DSP/Filters/CNetworkClientFilter.h"

#include "Orvex/Audio/CAudioData.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/Audio/IO/TCPIO/CAudioDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/CLightTCPClient.h"
#include "Orvex/Audio/IO/TCPIO/CMIDIDataSerializer.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamRegistry.h"
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CParamValueToTextWithOffThreshold.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/IPoolWorkerTask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Orvex::Audio::DSP::Filters
{

namespace
{

namespace TCPIO = Audio::IO::TCPIO;
namespace Objects = DataModel::Objects;
using FilterGuard = Core::TScopedLock<System::CCriticalSection>;

constexpr float kSendPoolPriority = 0.9F;
constexpr std::int32_t kSendMinimumBlock = 4096;
constexpr std::int32_t kSendBlocksOfCapacity = 4;
// Absolute sample value, about -200 dB relative to a full scale of 1.0.
constexpr float kSendSilenceThreshold = 1e-10F;
constexpr std::int32_t kStatusReserve = 256;
// Packets sent by one run of the task before it hands the thread back (and
// triggers itself again): the loop stays bounded when blocks keep coming.
constexpr std::int32_t kPacketsPerRun = 64;

const std::vector<Objects::CParamInfo>& SendParamInfos()
{
    // Entries stand in EParam order, because the constructor copies entry i to parameter i. A new
    // parameter needs its entry at the same position as its enum value.
    static const std::vector<Objects::CParamInfo> infos = [] {
        std::vector<Objects::CParamInfo> list;
        list.emplace_back(Objects::kParamBoolean, 0.0, 1.0, 0.0, "Send", nullptr, nullptr,
                          new Objects::CEnumToText("Off;On"));
        list.emplace_back(Objects::kParamInteger, 0.0, 2.0, 0.0, "Send Scope", nullptr, nullptr,
                          new Objects::CEnumToText("Application;Local Machine;Network"));
        list.emplace_back(Objects::kParamInteger, 0.0, 65535.0, 8080.0, "Send Port", nullptr, nullptr,
                          new Objects::CParamValueToText("%.0f", false, "{value}"));
        list.emplace_back(Objects::kParamReal, 0.0, 4096.0, 0.0, "Send Packet", nullptr, nullptr,
                          new Objects::CParamValueToTextWithOffThreshold(0.0, "%.0f", "auto", false, "{value}"));
        list.emplace_back(Objects::kParamBoolean, 0.0, 1.0, 1.0, "Send Audio", nullptr, nullptr,
                          new Objects::CEnumToText("Off;On"));
        list.emplace_back(Objects::kParamBoolean, 0.0, 1.0, 1.0, "Send MIDI", nullptr, nullptr,
                          new Objects::CEnumToText("Off;On"));
        return list;
    }();
    return infos;
}

// Half away from zero; 0 for what is not a finite number.
std::int32_t RoundSendParam(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The clamp keeps the cast inside the int32 range, outside of which converting a double is
    // undefined. 2.5 gives 3, -2.5 gives -3 and 1e12 gives 2147483647.
    const double rounded = std::round(std::clamp(value, -2147483648.0, 2147483647.0));
    return static_cast<std::int32_t>(rounded);
}

// An index past the end reads as 0.0, so with a set that has no values yet the switches count as
// off.
double ParamValue(const IConstFilterProperties& properties, std::int32_t index)
{
    const auto& values = properties.GetParamValues();
    return index < values.GetCount() ? values.GetValue(index) : 0.0;
}

bool IsParamDirty(const IConstFilterProperties& properties, std::int32_t kind, std::int32_t index)
{
    const auto& flags = properties.GetDirtyFlags(kind);
    const Core::IDirty* flag = index < flags.GetCount() ? flags.GetAt(index) : nullptr;
    return flag != nullptr && flag->IsDirty();
}

// Turns a missing item or a null text into "", so callers can pass the result on without a null
// check.
const char* StringValue(const IConstFilterProperties& properties, std::int32_t index)
{
    const auto& values = properties.GetStringValues();
    const StringItem* item = index < values.GetCount() ? values.GetValue(index) : nullptr;
    const char* text = item != nullptr ? item->Get() : nullptr;
    return text != nullptr ? text : "";
}

// The stream's own flag settles it without touching samples. Otherwise a single sample above the
// threshold is enough to count as sound, and a count of 0 is silence.
bool IsBelowSilence(const IAudioStream& stream, std::int32_t count)
{
    if (stream.IsSilent())
        return true;
    const float* samples = stream.GetSamples();
    for (std::int32_t k = 0; k < count; ++k)
        if (std::fabs(samples[k]) > kSendSilenceThreshold)
            return false;
    return true;
}

// Raises the flags of every property kind and leaves the values alone, so a following merge treats
// the full state as changed.
void MarkEverythingChanged(CFilterProperties& properties)
{
    for (std::int32_t kind = 0; kind < kFilterPropertyKindsCount; ++kind)
    {
        auto& flags = properties.GetDirtyFlags(kind);
        for (std::int32_t i = 0; i < flags.GetCount(); ++i)
            if (Core::IDirty* flag = flags.GetAt(i))
                flag->SetDirty();
    }
}

} // namespace

CNetworkClientFilter::CNetworkClientFilter(std::int32_t configurations)
    : m_processInfo(MakeProcessInfo(std::max(configurations, 1))), m_outputStrings(1), m_pool(1, kSendPoolPriority)
{
    auto& params = GetEditableInputParams().GetStorage();
    const std::vector<Objects::CParamInfo>& infos = SendParamInfos();
    params.SetSize(kParamsCount, true);
    for (std::int32_t i = 0; i < kParamsCount; ++i)
        params[i] = infos[static_cast<std::size_t>(i)];
    auto& strings = GetEditableInputStrings().GetStorage();
    strings.SetSize(kStringsCount, true);
    strings[kNickname] = Objects::CStringInfo("Nickname", nullptr, "Anonymous");
    strings[kHostname] = Objects::CStringInfo("Hostname", nullptr, "localhost");
    auto& outputs = GetEditableOutputStrings().GetStorage();
    outputs.SetSize(1, true);
    outputs[0] = Objects::CStringInfo("Sending To");
    m_outputStringsChanged.GetStorage().SetSize(1, true);
    m_outputStrings.SetValue(0, "");
    m_host.Reserve(kStatusReserve);
    m_statusText.Reserve(kStatusReserve);
}

// The queue, task, client and stream buffer are not taken from the other filter. They start from
// their own initial values, so a clone connects for itself after its own setup.
CNetworkClientFilter::CNetworkClientFilter(const CNetworkClientFilter& other)
    : CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo), m_outputStrings(1), m_pool(1, kSendPoolPriority)
{
    m_outputStringsChanged.GetStorage().SetSize(1, true);
    m_outputStrings.SetValue(0, "");
    m_host.Reserve(kStatusReserve);
    m_statusText.Reserve(kStatusReserve);
}

CNetworkClientFilter::~CNetworkClientFilter()
{
    // The flag must be set before the task is stopped, or a run in progress could still make a new
    // client. The client and the buffer go last, when no run can be using them.
    m_stopping.store(true);
    StopConnectionTask();
    ReplaceClient(false);
    ReleaseStreamBuffer();
}

IFilter* CNetworkClientFilter::Clone() const
{
    return new CNetworkClientFilter(*this);
}

const IConstFilterProductInfo& CNetworkClientFilter::GetProductInfo() const
{
    static const CFilterProductInfo info("Halvane", "NetSend Filter", "0.1", "Copyright Halvane", "Network Send", 12,
                                         "");
    return info;
}

void CNetworkClientFilter::StopConnectionTask()
{
    {
        // m_stopping is already set: the task makes no new client after this.
        const std::lock_guard<std::mutex> guard(m_clientMutex);
        if (m_client != nullptr)
            m_client->Abort();
    }
    // Done after the mutex is released: deleting waits for the current run, and that run may
    // itself need m_clientMutex in ReplaceClient. Holding it here would deadlock.
    delete m_connectionTask;
    m_connectionTask = nullptr;
}

void CNetworkClientFilter::ReplaceClient(bool makeNew)
{
    std::unique_ptr<TCPIO::CLightTCPClient> fresh;
    // The client is built before the lock is taken, so a stopping thread that wants to abort the
    // current one does not wait for the construction.
    if (makeNew && !m_stopping.load())
        fresh = std::make_unique<TCPIO::CLightTCPClient>(m_host.GetString(), m_port);
    // Declared outside the locked block so that the previous client is destroyed after
    // m_clientMutex is free again.
    std::unique_ptr<TCPIO::CLightTCPClient> old;
    {
        const std::lock_guard<std::mutex> guard(m_clientMutex);
        // Checked again under the lock: a stop that began meanwhile has
        // already looked for a client to abort.
        if (fresh != nullptr && m_stopping.load())
            fresh.reset();
        old = std::move(m_client);
        m_client = std::move(fresh);
    }
}

void CNetworkClientFilter::ReleaseStreamBuffer()
{
    StreamBuffer* buffer = nullptr;
    {
        // Clearing the pointer under the lock ends the audio thread's use of the buffer: DoProcess
        // and Reset touch it only while holding m_lock. The registry call follows outside the lock
        // to keep the locked time short.
        const FilterGuard guard(m_lock);
        buffer = m_streamBuffer;
        m_streamBuffer = nullptr;
        m_streamBufferFresh = false;
    }
    TCPIO::GetNetworkStreamRegistry().Release(buffer);
}

void CNetworkClientFilter::Prepare(const ProcessingSetup& setup, bool changed)
{
    (void)setup;
    // The missing task covers the first call, when the setup may be reported as unchanged but
    // nothing has been started yet.
    if (changed || m_connectionTask == nullptr)
        OnProcessingSetupChanged();
}

void CNetworkClientFilter::OnProcessingSetupChanged()
{
    // The order matters from here to the end: the old task is gone before the queue, rate, port
    // and host it reads are rewritten, and the new one is created last, after m_stopping is
    // cleared, since a run returns at once while that flag is set.
    m_stopping.store(true);
    StopConnectionTask();
    ReplaceClient(false);
    ReleaseStreamBuffer();
    // A maximum block of 512 gives 4096 * 4 = 16384 samples, one of 8192 gives 32768.
    const std::int32_t block = std::max(GetMaxBlockSize(), kSendMinimumBlock) * kSendBlocksOfCapacity;
    m_sendQueue.Setup(*this, GetInputsCount(), block, block);
    // The task's own copy: the base's rate is rewritten by the next setup
    // change before this filter gets to stop the task.
    m_taskSampleRate = GetSampleRate();
    // Everything known so far goes to the new task, which starts from nothing.
    m_localProperties.Resize(*this);
    MarkEverythingChanged(m_localProperties);
    m_sendQueue.TryMergeProperties(m_localProperties);
    m_connected = false;
    // ApplyConnectionSettings clamps the scope to 0 to 2, so -1 differs from every setting and its
    // first call takes over port, host and scope.
    m_scope = -1;
    m_port = -1;
    m_host.Clear();
    m_stopping.store(false);
    m_connectionTask = m_pool.CreateTask(&m_connectionCommand, false);
}

void CNetworkClientFilter::Reset()
{
    // Gives up when the lock is busy instead of waiting; the buffer then keeps its contents.
    if (!m_lock.TryLock())
        return;
    if (m_streamBuffer != nullptr)
        m_streamBuffer->Reset();
    m_lock.Unlock();
}

void CNetworkClientFilter::TakeParameterValues(const IConstFilterProperties& properties)
{
    if (IsParamDirty(properties, kFilterParams, kSendPacket))
    {
        // Kept twice: the plain value for DoProcess, the atomic one for the task, which reads it
        // at each TakePacket.
        m_packetSize = RoundSendParam(ParamValue(properties, kSendPacket));
        m_packetSizeForTask.store(m_packetSize);
    }
    m_sendMIDI = ParamValue(properties, kSendMIDI) > 0.5;
    m_sendAudio = ParamValue(properties, kSendAudio) > 0.5;
    // Read by both threads: DoProcess uses it to choose between buffer and queue, RunConnection to
    // see whether a buffer has to be acquired.
    m_inProcessScope.store(RoundSendParam(ParamValue(properties, kSendScope)) == kScopeApplication);
}

void CNetworkClientFilter::ForwardProperties(const IConstFilterProperties& properties)
{
    TakeParameterValues(properties);
    // Changes add up here until a merge into the queue succeeds, so a busy queue lock does not
    // lose them.
    m_localProperties.CopyChangedFrom(properties);
}

void CNetworkClientFilter::ApplyProperties(const IConstFilterProperties& properties)
{
    if (GetSampleRate() == 0.0 || !IsAnyDirty(properties))
        return;
    ForwardProperties(properties);
    // When the merge fails the changes stay in m_localProperties, and the next DoProcess tries
    // again.
    if (m_sendQueue.TryMergeProperties(m_localProperties) && m_connectionTask != nullptr)
        m_connectionTask->Trigger();
}

void CNetworkClientFilter::DoProcess(const FilterProcessData& data)
{
    bool changes = false;
    if (data.propertyChanges != nullptr)
    {
        const IConstFilterProperties& current = data.propertyChanges->GetCurrentProperties();
        const IConstFilterProperties& next = data.propertyChanges->GetNextProperties();
        // Noted before forwarding, so the task is triggered below even if the merge has to wait
        // for a later block.
        changes = IsAnyDirty(current) || IsAnyDirty(next);
        ForwardProperties(current);
        ForwardProperties(next);
    }
    if (IsAnyDirty(m_localProperties) && m_sendQueue.TryMergeProperties(m_localProperties))
        changes = true;
    const std::int32_t count = data.samplesCount;
    bool held = false;
    bool missingBuffer = false;
    if (m_inProcessScope.load())
    {
        // The lock may be held by the task or by UpdateOutputData. The block then takes the queue
        // path below rather than making the audio thread wait.
        if (m_lock.TryLock())
        {
            if (m_streamBuffer != nullptr)
            {
                held = true;
                // First block since the task published this buffer: it is reset once more right
                // before the first push, on the thread that does the pushing.
                if (m_streamBufferFresh)
                {
                    m_streamBufferFresh = false;
                    m_streamBuffer->Reset();
                }
                m_streamBuffer->SetAudioEnabled(m_sendAudio);
                m_streamBuffer->SetMIDIEnabled(m_sendMIDI);
                Audio::IO::TCPIO::NetworkPushBlock block;
                block.inputs = data.inputs;
                block.count = count;
                block.midiEvents = data.midiInput;
                m_streamBuffer->Push(block);
            }
            m_lock.Unlock();
        }
        // Triggers the task even without property changes, so that it retries acquiring a buffer
        // for as long as none is held.
        missingBuffer = !held;
    }
    bool appended = false;
    if (!held)
    {
        // With blocks of 512 samples a packet size of 0 gives a cap of 1024, and a packet size of
        // 2048 gives 4096.
        const std::int32_t cap = 2 * std::max(count, m_packetSize);
        appended = m_sendQueue.TryAppend(data.inputs, count, data.midiInput, cap);
    }
    if ((changes || missingBuffer || appended) && m_connectionTask != nullptr)
        m_connectionTask->Trigger();
}

void CNetworkClientFilter::UpdateOutputData()
{
    Core::CCharString text;
    bool held = false;
    {
        // This waits for the lock, unlike the audio thread. The text is copied out so that the
        // comparison and the update below run unlocked.
        const FilterGuard guard(m_lock);
        held = m_streamBuffer != nullptr;
        if (held)
            text = m_streamBuffer->GetServerName();
    }
    if (!held)
    {
        const FilterGuard status(m_sendQueue.GetStatusLock());
        text = m_statusText;
    }
    const char* current = m_outputStrings.GetValue(0);
    // The flag is raised only for a text that differs, so repeated calls in a steady state report
    // no change.
    if (current == nullptr || std::strcmp(current, text.GetString()) != 0)
    {
        m_outputStrings.SetValue(0, text.GetString());
        m_outputStringsChanged.GetStorage()[0].SetDirty();
    }
}

// ---------------------------------------------------------------------------
// The connection task

void CNetworkClientFilter::RunConnection()
{
    if (m_stopping.load())
        return;
    // Taken before the loop so that the first round already sees the newest properties along with
    // the queued audio.
    m_sendQueue.TakePacket(m_packetSizeForTask.load());
    Core::CCharString status;
    {
        const FilterGuard guard(m_sendQueue.GetStatusLock());
        // The rounds work on this copy and publish it at their end, so the status lock is not held
        // during network calls.
        status = m_statusText;
    }
    for (std::int32_t round = 0;; ++round)
    {
        CFilterProperties& properties = m_sendQueue.GetPacketProperties();
        CNetworkSendQueue::SHalf& packet = m_sendQueue.GetPacket();
        bool needsBuffer = false;
        if (m_inProcessScope.load())
        {
            const FilterGuard guard(m_lock);
            needsBuffer = m_streamBuffer == nullptr;
        }
        if (IsAnyDirty(properties) || needsBuffer)
            ApplyConnectionSettings(properties, status);
        // Read without m_clientMutex, because while a run is active only this task swaps the
        // client. In the application scope or with sending off there is no client, and a taken
        // packet goes unsent.
        if (m_client != nullptr && !m_stopping.load())
        {
            if (!m_connected)
                Handshake(status);
            if (m_connected && packet.count > 0)
                SendPacket(packet, status);
        }
        // The settings of this round are applied by now. Flags left set would make the next round
        // apply them again.
        properties.ClearDirty();
        {
            const FilterGuard guard(m_sendQueue.GetStatusLock());
            m_statusText = status;
        }
        if (m_stopping.load())
            return;
        m_sendQueue.TakePacket(m_packetSizeForTask.load());
        // Ending here loses nothing: a block appended later triggers the task again.
        if (m_sendQueue.GetPacket().count == 0 && !IsAnyDirty(m_sendQueue.GetPacketProperties()))
            return;
        if (round + 1 >= kPacketsPerRun)
        {
            // What was taken waits in the packet: the next run sends it.
            m_connectionTask->Trigger();
            return;
        }
    }
}

void CNetworkClientFilter::ApplyConnectionSettings(CFilterProperties& properties, Core::CCharString& status)
{
    const bool sendEnabled = ParamValue(properties, kSend) > 0.5;
    const std::int32_t scope = std::clamp(RoundSendParam(ParamValue(properties, kSendScope)), 0, 2);
    const std::int32_t port = RoundSendParam(ParamValue(properties, kSendPort));
    // The hostname string counts in the network scope alone; a change to it in another scope does
    // not drop the connection.
    const char* host = scope == kScopeNetwork ? StringValue(properties, kHostname) : "localhost";
    m_sendEnabled = sendEnabled;
    // Sending switched off also takes this branch, which closes the connection and gives the
    // buffer back. Port, host and scope are still stored, so switching on again finds them equal
    // and goes straight to making a client or acquiring a buffer.
    if (port != m_port || !(m_host == host) || scope != m_scope || !sendEnabled)
    {
        m_port = port;
        m_host.Assign(host);
        m_scope = scope;
        ReplaceClient(false);
        ReleaseStreamBuffer();
        m_connected = false;
        status.Assign(kStatusNotConnected);
    }
    // Forces a new handshake over the existing client, in this same round.
    if (IsParamDirty(properties, kFilterParams, kSendPacket))
        m_connected = false;
    // TCP messages carry the nickname from m_nickname, whereas an in-process buffer that is
    // already held has to be told here.
    if (IsParamDirty(properties, kFilterStrings, kNickname))
    {
        m_nickname.Assign(StringValue(properties, kNickname));
        const FilterGuard guard(m_lock);
        if (m_streamBuffer != nullptr)
            m_streamBuffer->SetClientName(m_nickname.GetString());
    }
    if (!sendEnabled)
        return;
    if (scope == kScopeApplication)
    {
        bool held = false;
        {
            const FilterGuard guard(m_lock);
            held = m_streamBuffer != nullptr;
        }
        if (held)
            return;
        StreamBuffer* buffer = TCPIO::GetNetworkStreamRegistry().Acquire(m_port);
        // Not final: DoProcess keeps triggering the task while no buffer is held, and each run
        // asks the registry again.
        if (buffer == nullptr)
            return;
        buffer->Reset();
        buffer->SetClientName(m_nickname.GetString());
        // Published after the reset and the naming, so the audio thread cannot see a half-prepared
        // buffer. The registry was called before taking the lock, which spares the audio thread
        // failed attempts.
        const FilterGuard guard(m_lock);
        m_streamBuffer = buffer;
        m_streamBufferFresh = true;
        return;
    }
    if (m_client == nullptr)
    {
        ReplaceClient(true);
        // Happens when a stop began meanwhile, since ReplaceClient makes no client then.
        if (m_client == nullptr)
            return;
        if (scope == kScopeLocalMachine)
            m_client->SetTimeouts({1, 0}, {1, 0}, {1, 0});
        else
            m_client->SetTimeouts({5, 0}, {2, 0}, {2, 0});
        m_connected = false;
    }
}

void CNetworkClientFilter::Handshake(Core::CCharString& status)
{
    m_samplesSinceNameRequest = 0;
    status.Assign(kStatusConnecting);
    {
        // Shown while the attempt waits for the receiver.
        const FilterGuard guard(m_sendQueue.GetStatusLock());
        m_statusText = status;
    }
    // One frame buffer serves both directions: it holds the connect message for sending and then
    // the reply, from which the receiver's name is read.
    if (TCPIO::EncodeConnectMessage(m_nickname.GetString(), m_frameBuffer) && m_client->SendFrame(m_frameBuffer) &&
        m_client->ReceiveFrame(m_frameBuffer))
    {
        m_connected = true;
        // Audio that piled up while waiting for the reply is dropped, including the packet in
        // hand. Otherwise the stream would begin with that backlog and run late.
        m_sendQueue.ClearPending();
        m_sendQueue.GetPacket().Clear();
        TCPIO::ReadServerName(m_frameBuffer, status);
        return;
    }
    // m_connected is still false, so the next round or run tries again; the status keeps showing
    // the connecting text.
    m_client->Close();
}

void CNetworkClientFilter::SendPacket(CNetworkSendQueue::SHalf& packet, Core::CCharString& status)
{
    Serialization::CMemDataObject message;
    message.WriteString(TCPIO::MessageKeys::kType, TCPIO::MessageKeys::kStream);
    message.WriteString(TCPIO::MessageKeys::kClient, m_nickname.GetString());
    m_samplesSinceNameRequest += packet.count;
    const double rate = m_taskSampleRate;
    bool sendName = false;
    // At 48000 Hz the limit is 96000 samples: with packets of 1024 the 94th packet reaches 96256
    // and asks for the name, after which the count restarts at 0.
    if (m_samplesSinceNameRequest >= 2.0 * rate)
    {
        sendName = true;
        m_samplesSinceNameRequest = 0;
        message.WriteBool(TCPIO::MessageKeys::kSendName, true);
    }
    const CFilterProperties& properties = m_sendQueue.GetPacketProperties();
    const bool sendAudio = ParamValue(properties, kSendAudio) > 0.5;
    const bool sendMIDI = ParamValue(properties, kSendMIDI) > 0.5;
    CAudioData audio;
    audio.SetSampleRate(rate);
    audio.SetSamplesCount(static_cast<std::uint64_t>(packet.count));
    audio.SetChannelsCount(packet.streams.GetCount());
    for (std::int32_t c = 0; c < packet.streams.GetCount(); ++c)
    {
        IAudioStream& source = *packet.streams.Get(c);
        CAudioStream& stream = audio.GetStream(c);
        stream.SetBuffer(source.GetWriteSamples(), 0, false);
        stream.SetLength(packet.count);
        stream.SetIncrement(1);
        // A muted or silent channel stays in the message and is only flagged, so the number of
        // channels does not depend on the content or on the audio switch.
        if (!sendAudio || IsBelowSilence(source, packet.count))
        {
            // Lazy: the packet's samples stay as they are; nothing reads them.
            stream.SetLazyClear(true);
            stream.SetSilent(true);
        }
    }
    // Stands in when MIDI is off, so the message has its MIDI part either way.
    MIDI::CBufferMIDITarget noEvents(0);
    TCPIO::CAudioDataSerializer audioWriter(&audio, false);
    TCPIO::CMIDIDataSerializer midiWriter(sendMIDI ? *packet.midi : noEvents);
    // A message that cannot be built costs this one packet; the connection stays open.
    if (!message.WriteObject(TCPIO::MessageKeys::kAudio, audioWriter) ||
        !message.WriteObject(TCPIO::MessageKeys::kMidi, midiWriter) || !TCPIO::EncodeMessage(message, m_frameBuffer))
        return;
    // On failure the client object is kept and only closed. The next round finds m_connected false
    // and repeats the handshake with it.
    if (!m_client->SendFrame(m_frameBuffer))
    {
        m_connected = false;
        m_client->Close();
        return;
    }
    // Read only after a request. Waiting for a reply that was not asked for would hold the task in
    // ReceiveFrame.
    if (sendName)
        ReadNameReply(status);
}

void CNetworkClientFilter::ReadNameReply(Core::CCharString& status)
{
    if (m_client->ReceiveFrame(m_frameBuffer))
    {
        TCPIO::ReadServerName(m_frameBuffer, status);
        return;
    }
    // A missing reply is handled like a failed send. The status keeps the last name until the next
    // handshake overwrites it.
    m_connected = false;
    m_client->Close();
}

} // namespace Orvex::Audio::DSP::Filters
