#pragma once

#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvex::Audio::DSP::Filters
{
class CNetworkClientFilter;
}

namespace Orvex::Audio::IO
{
class CNetworkAudioDevice;
class INetworkAudioSessionMaker;
} // namespace Orvex::Audio::IO

namespace Orvex::Audio::IO::TCPIO
{

class ThreadedTCPAudioMIDIServer;

// The network audio device's session: a TCP audio/MIDI server receives
// another instance's stream, and every block that arrives runs the callback
// once on the session's worker thread (priority 1.0), so the sender clocks
// the session. The callback's outputs may go on to a further instance through
// a send filter (the device's client settings). MIDI crosses through the
// network MIDI sessions attached to the device.
//
// GUI thread: Start, Stop, Abort and the queries; SetCallback may come from
// any thread and waits for a block in progress. GetTime: any thread.
class CNetworkAudioSession : public IAudioSession
{
public:
    // Negative channel counts keep 2 streams; 0 outputs means no send filter.
    CNetworkAudioSession(const CNetworkAudioDevice& device, std::int32_t inputChannels, std::int32_t outputChannels,
                         double sampleRate, std::int32_t blockSize);
    ~CNetworkAudioSession() override;
    CNetworkAudioSession(const CNetworkAudioSession&) = delete;
    CNetworkAudioSession& operator=(const CNetworkAudioSession&) = delete;

    std::int32_t GetInputChannelsCount() const override { return m_inputStreams.GetCount(); }
    std::int32_t GetOutputChannelsCount() const override { return m_outputStreams.GetCount(); }
    void SetCallback(IAudioIOCallback* callback) override;
    // Builds the server (and the send filter) from the device's settings and
    // listens; false when the port cannot be bound.
    bool Start() override;
    // Stops the worker (after its block), then destroys the server and the
    // send filter.
    bool Stop() override;
    bool Abort() override { return Stop(); }
    bool IsRunning() const override { return m_started.load(); }
    double GetSampleRate() const override { return m_sampleRate; }
    double GetInputLatency() const override { return 0.0; }
    double GetOutputLatency() const override { return m_sampleRate > 0.0 ? m_blockSize / m_sampleRate : 0.0; }
    std::int32_t GetBlockSize() const override { return m_blockSize; }
    // The start of the block in progress plus the time spent in it; 0 before
    // the first block.
    double GetTime() const override;

    // The port the server listens on while started (the system's choice for
    // port 0); -1 when stopped.
    std::int32_t GetServerPort() const;
    bool HasSendFilter() const { return m_sendFilter != nullptr; }
    // The duration of every block processed so far.
    double GetStreamTime() const { return m_streamTime.load(); }

    // The worker's task; public for the session's tests.
    void ProcessReceivedBlocks();

private:
    void DestroyTransport();
    void CreateSendFilter();

    IAudioIOCallback* m_callback = nullptr;
    System::CCriticalSection m_lock;
    CDynamicStreamSet m_inputStreams;
    CDynamicStreamSet m_outputStreams;
    MIDI::CBufferMIDITarget m_midiBuffer;
    const std::int32_t m_blockSize;
    const double m_sampleRate;
    std::unique_ptr<ThreadedTCPAudioMIDIServer> m_server;
    std::unique_ptr<DSP::Filters::CNetworkClientFilter> m_sendFilter;
    Core::TCommand<CNetworkAudioSession> m_task{this, &CNetworkAudioSession::ProcessReceivedBlocks};
    System::CWorkerThread m_worker;
    std::atomic<double> m_blockStartTime{0.0};
    // The counter when the block in progress started; 0 before the first.
    std::atomic<std::int64_t> m_blockStartCounter{0};
    std::atomic<double> m_streamTime{0.0};
    const bool m_wholeBlocks;
    const CNetworkAudioDevice& m_device;
    std::atomic<bool> m_started{false};
};

// The maker the engine installs with CNetworkAudioDevice::SetSessionMaker:
// opens CNetworkAudioSessions. Process-wide, never destroyed before exit.
INetworkAudioSessionMaker& NetworkAudioSessionMaker();

} // namespace Orvex::Audio::IO::TCPIO
