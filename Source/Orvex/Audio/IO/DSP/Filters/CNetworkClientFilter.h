#pragma once

#include "Orvex/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Orvex/Audio/DSP/CDynamicStringsValues.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/IO/DSP/Filters/CNetworkSendQueue.h"
#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CDirty.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CWorkerThreadsPool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Orvex::System
{
class IPoolWorkerTask;
}

namespace Orvex::Audio::IO::TCPIO
{
class CLightTCPClient;
class CNetworkStreamBuffer;
} // namespace Orvex::Audio::IO::TCPIO

namespace Orvex::Audio::DSP::Filters
{

// Sends the audio and MIDI it is given to another instance: over TCP to a
// network audio session on this machine ("Local Machine", always "localhost")
// or on the network ("Network", the "Hostname" string), or in-process
// ("Application") into the registry's stream buffer of "Send Port". It
// produces no audio.
//
// The audio thread only queues blocks (trying its locks, never waiting, never
// allocating) and signals the connection task, which runs on the filter's own
// one-thread pool (priority 0.9): it connects, shakes hands, sends one Stream
// message per packet and asks for the receiver's name about every two seconds
// of audio. "Sending To" shows the state.
class CNetworkClientFilter : public CBaseCoreDSPFilter
{
public:
    enum EParam : std::int32_t
    {
        kSend = 0,
        kSendScope,
        kSendPort,
        kSendPacket,
        kSendAudio,
        kSendMIDI,
        kParamsCount
    };
    enum EString : std::int32_t
    {
        kNickname = 0,
        kHostname,
        kStringsCount
    };
    enum EScope : std::int32_t
    {
        kScopeApplication = 0,
        kScopeLocalMachine = 1,
        kScopeNetwork = 2
    };
    static constexpr const char* kStatusNotConnected = "[NOT CONNECTED]";
    static constexpr const char* kStatusConnecting = "[CONNECTING...]";

    // I/O configurations 1 to `configurations` inputs, no outputs.
    explicit CNetworkClientFilter(std::int32_t configurations = 2);
    // The same I/O description, fresh state.
    CNetworkClientFilter(const CNetworkClientFilter& other);
    CNetworkClientFilter& operator=(const CNetworkClientFilter&) = delete;
    // Stops the connection task (waiting for it), closes the connection and
    // gives the registry buffer back.
    ~CNetworkClientFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo* GetProcessInfo() const override { return &m_processInfo; }
    // Audio thread: never waits, never allocates.
    void ApplyProperties(const IConstFilterProperties& properties) override;
    std::int32_t GetTailSize() const override { return -1; }
    bool HandlesBypass(const FilterProcessData&) const override { return false; }
    // Refreshes "Sending To". Not on the audio thread (it may allocate).
    void UpdateOutputData() override;
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override
    {
        return m_outputStrings;
    }
    ChangedFlags& GetOutputStringsChanged() override { return m_outputStringsChanged; }

protected:
    void Prepare(const ProcessingSetup& setup, bool changed) override;
    void Reset() override;
    void DoProcess(const FilterProcessData& data) override;

private:
    using StreamBuffer = Audio::IO::TCPIO::CNetworkStreamBuffer;

    void OnProcessingSetupChanged();
    // Ends a pending socket wait of the task (its client is aborted), then
    // deletes the task, which waits for the run in progress.
    void StopConnectionTask();
    // The task's client swap; none is made once stopping.
    void ReplaceClient(bool makeNew);
    void ReleaseStreamBuffer();
    // Audio thread: the values it needs itself.
    void TakeParameterValues(const IConstFilterProperties& properties);
    void ForwardProperties(const IConstFilterProperties& properties);

    // The connection task.
    void RunConnection();
    void ApplyConnectionSettings(CFilterProperties& properties, Core::CCharString& status);
    void Handshake(Core::CCharString& status);
    void SendPacket(CNetworkSendQueue::SHalf& packet, Core::CCharString& status);
    void ReadNameReply(Core::CCharString& status);

    CProcessInfo m_processInfo;
    CNetworkSendQueue m_sendQueue;
    std::atomic<bool> m_stopping{false};
    Core::TCommand<CNetworkClientFilter> m_connectionCommand{this, &CNetworkClientFilter::RunConnection};
    System::CCriticalSection m_lock;
    StreamBuffer* m_streamBuffer = nullptr;
    bool m_streamBufferFresh = false;
    // Audio thread.
    bool m_sendMIDI = true;
    bool m_sendAudio = true;
    std::int32_t m_packetSize = 0;
    std::atomic<bool> m_inProcessScope{false};
    // Changes not yet handed to the queue (its lock was busy).
    CFilterProperties m_localProperties;
    // The connection task's; swapped by it under m_clientMutex, which the
    // stopping thread takes to abort it.
    std::unique_ptr<Audio::IO::TCPIO::CLightTCPClient> m_client;
    std::mutex m_clientMutex;
    std::int32_t m_samplesSinceNameRequest = 0;
    // Set while no task runs (setup change).
    double m_taskSampleRate = 0.0;
    bool m_sendEnabled = false;
    std::int32_t m_scope = -1;
    std::int32_t m_port = -1;
    Core::CCharString m_host;
    Audio::IO::TCPIO::FrameBuffer m_frameBuffer;
    bool m_connected = false;
    Core::CCharString m_nickname;
    // Guarded by the queue's status lock.
    Core::CCharString m_statusText;
    std::atomic<std::int32_t> m_packetSizeForTask{0};
    System::IPoolWorkerTask* m_connectionTask = nullptr;
    CDynamicStringsValues m_outputStrings;
    CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_outputStringsChanged;
    System::CWorkerThreadsPool m_pool;
};

} // namespace Orvex::Audio::DSP::Filters
