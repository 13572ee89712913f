#pragma once

#include "Orvex/Audio/IO/TCPIO/AudioServerInterface.h"
#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/IO/TCPIO/CLightTCPServer.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/System/CThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Orvex::Serialization
{
class CMemDataObject;
}

namespace Orvex::Audio
{
class CAudioData;
}

namespace Orvex::Audio::IO::TCPIO
{

class CMultiChannelResampler;

// The receiver of a network audio link: a single-connection TCP server on a
// thread of its own (priority 0.9) that answers Connect and Stream messages,
// converts received audio to the local rate with libsamplerate and pushes it,
// with its MIDI, into its stream buffer.
//
// What a peer sends is checked: frames above the payload cap or with a wrong
// magic end the connection; audio comes through ReadAudioData's bounds;
// samples that are not normal numbers become 0; only finite sender rates from
// 8 kHz to 768 kHz are taken; packets longer than kMaxPacketFrames per
// channel, before or after conversion, are dropped (an increment-0 channel
// can announce billions of samples in a few bytes); MIDI events timed outside
// their packet's samples are dropped. A frame must arrive within the server's
// frame read bounds, or its sender is dropped like a silent one and the next
// is served. Connect empties the stream buffer's MIDI queue.
class ThreadedTCPAudioMIDIServer : public virtual AudioServerInterface
{
public:
    static constexpr double kMinRemoteRate = 8000.0;
    static constexpr double kMaxRemoteRate = 768000.0;
    static constexpr std::int32_t kMaxPacketFrames = 1 << 20;
    static constexpr std::int32_t kMaxPacketMIDIEvents = 16384;

    // host: "localhost" or "0.0.0.0"; port 0 lets the system choose.
    ThreadedTCPAudioMIDIServer(const char* host, std::int32_t port, double localSampleRate);
    // Stops the server (a pending accept poll or read returns at once) and
    // waits for its thread.
    ~ThreadedTCPAudioMIDIServer() override;
    ThreadedTCPAudioMIDIServer(const ThreadedTCPAudioMIDIServer&) = delete;
    ThreadedTCPAudioMIDIServer& operator=(const ThreadedTCPAudioMIDIServer&) = delete;

    bool Start() override;
    void Activate() override;
    CNetworkStreamBuffer* GetStreamBuffer() override { return &m_streamBuffer; }
    CNetworkStreamBuffer* GetActiveStreamBuffer() override;
    void SetSpeedFactor(double factor) override { m_speedFactor.store(factor); }
    double GetSpeedFactor() const override;
    void EnableSpeedFactor(bool enable) override { m_speedFactorEnabled.store(enable); }
    void SetResamplingQuality(int quality) override;

    int GetResamplingQuality() const { return m_resamplingQuality.load(); }
    // The port the server listens on once started (port 0 resolved); -1 before.
    int GetBoundPort() const { return m_server.GetBoundPort(); }
    bool IsStarted() const { return m_started.load(); }
    // Server thread only (tests read it after the traffic they sent).
    double GetRateRatio() const { return m_rateRatio; }
    bool HasResampler() const { return m_resampler != nullptr; }
    // Times the resampler was (re)created; server thread, read by tests.
    std::int32_t GetResamplerCreations() const { return m_resamplerCreations.load(); }
    CLightTCPServer& GetServer() { return m_server; }

    // One frame's handling as the server thread does it: reads a frame from
    // the stream, answers it and queues its audio. False ends the connection.
    bool HandleFrame(Platform::OS::IByteStream& stream);

private:
    static bool RunThread(void* self);
    void Run();
    bool WaitForActivation();
    bool SendNameReply(Platform::OS::IByteStream& stream);
    void TakeClientName(const Serialization::CMemDataObject& message);
    void QueueAudio(CAudioData& data);

    CLightTCPServer m_server;
    System::CThread m_thread;
    CNetworkStreamBuffer m_streamBuffer;
    std::atomic<bool> m_speedFactorEnabled{false};
    const double m_localSampleRate;
    std::atomic<double> m_speedFactor{1.0};
    std::unique_ptr<CMultiChannelResampler> m_resampler;
    const std::int32_t m_port;
    const Core::CCharString m_host;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stopping{false};
    FrameBuffer m_frameBuffer;
    std::atomic<bool> m_active{false};
    double m_rateRatio = 1.0;
    std::atomic<int> m_resamplingQuality{1};
    std::atomic<std::int32_t> m_resamplerCreations{0};

    MIDI::CBufferMIDITarget m_packetEvents{kMaxPacketMIDIEvents};
    CDynamicStreamSet m_resampled;
    // Start waits here for the listening socket or the thread's end; the
    // handler waits here for Activate while inactive.
    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_threadRunning = false;
};

} // namespace Orvex::Audio::IO::TCPIO
