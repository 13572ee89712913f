#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Engine/CTransportInfo.h"
#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/DSP/StreamReferences.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::IO
{
class IAudioSession;
}

namespace Orvex::Audio::MIDIIO
{
class IMIDIInputSession;
class IMIDIOutputSession;
} // namespace Orvex::Audio::MIDIIO

namespace Orvex::Audio::Plugin
{
class IAudioProcessor;
}

namespace OrvexExt::StandAlonePlugin
{

class IMIDICallback;

// The audio session's callback in the standalone program: per chunk it maps
// the device channels onto the processor's channels (summing outputs that
// share a device channel, silencing device channels nothing serves), copies
// the transport, collects the MIDI input, lets the tap tempo see it, runs the
// processor and queues its MIDI output for a worker thread (priority 1.0,
// alive as long as this object) that sends it to the MIDI outputs.
//
// Threads: Process runs on the session's audio thread and never allocates,
// waits or takes a lock another thread may hold: it only tries the routing
// lock (keeping the previous chunk's routing when the GUI holds it), the MIDI
// input lock (leaving the events in their sessions for the next chunk) and
// the output queue lock (keeping the events for the next chunk). Everything
// else belongs to the GUI thread. Attach runs while no session calls Process.
class CProcessorAudioIOCallback : public virtual Orvex::Audio::IO::IAudioIOCallback
{
public:
    static constexpr std::int32_t kReadEvents = 2048;
    static constexpr std::int32_t kChunkEvents = 4096;
    static constexpr std::int32_t kQueuedEvents = 8192;

    explicit CProcessorAudioIOCallback(IMIDICallback* midiCallback);
    // Stops the worker, then closes the MIDI sessions.
    ~CProcessorAudioIOCallback() override;
    CProcessorAudioIOCallback(const CProcessorAudioIOCallback&) = delete;
    CProcessorAudioIOCallback& operator=(const CProcessorAudioIOCallback&) = delete;

    // Stops the worker (waiting for a delivery in progress); the engine calls
    // it before the commands the worker runs go.
    void StopWorker() { m_worker.Stop(); }

    // Takes the session's rate, latencies, block size and output count (all
    // 0 for null), sizes the buffers and resets the transport position.
    void Attach(const Orvex::Audio::IO::IAudioSession* session);

    // Set while no session calls Process.
    void SetProcessor(Orvex::Audio::Plugin::IAudioProcessor* processor) { m_processor = processor; }
    Orvex::Audio::Plugin::IAudioProcessor* GetProcessor() const { return m_processor; }

    // Channel maps: plug-in channel -> device channel, -1 none. GUI thread.
    // Resizing keeps the first entries and fills new ones with -1.
    void ResizeMaps(std::int32_t inputs, std::int32_t outputs);
    void SetInputIdentity(std::int32_t count);
    void SetOutputIdentity(std::int32_t count);
    std::int32_t GetInputMapSize() const;
    std::int32_t GetOutputMapSize() const;
    // -1 for an index beyond the map; setters ignore such indexes.
    std::int32_t GetInputChannel(std::int32_t index) const;
    std::int32_t GetOutputChannel(std::int32_t index) const;
    void SetInputChannel(std::int32_t index, std::int32_t channel);
    void SetOutputChannel(std::int32_t index, std::int32_t channel);

    // MIDI sessions (taken over; GUI thread). Close waits for a chunk that
    // reads the inputs and for a delivery to the outputs in progress, so no
    // session is deleted while in use.
    void AddMIDIInputSession(std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIInputSession> session);
    void AddMIDIOutputSession(std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIOutputSession> session);
    void CloseMIDISessions();
    std::int32_t GetMIDIInputSessionsCount() const;
    std::int32_t GetMIDIOutputSessionsCount() const;

    CTransportState& GetTransport() { return m_transport; }
    const CTransportState& GetTransport() const { return m_transport; }
    double GetSampleRate() const { return m_sampleRate; }

    bool Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                 Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs, std::int32_t frameCount,
                 const Orvex::Audio::IO::CAudioIOTimeInfo* times) override;

    // The worker's task: hands the queued output to every output session,
    // then runs the tempo command when a tap asked for it.
    void DeliverMIDIOutput();
    // Not owned; set while no session runs. Run on the worker thread after
    // RequestTempoNotification, so listeners never run on the audio thread.
    void SetTempoCommand(Orvex::Core::ICommand* command) { m_tempoCommand = command; }
    // Audio thread: never waits.
    void RequestTempoNotification();

private:
    // Under the routing lock: the maps turned into this chunk's routing.
    void TakeRouting();
    void RouteStreams(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                      Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs);
    void CollectMIDIInput(double chunkStart, std::int32_t frames);
    void QueueMIDIOutput(double now, std::int32_t frames);
    void FinishOutputs(Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs, std::int32_t frames);
    bool IsSharedChannel(std::int32_t channel) const;

    // The routing lock: the maps and the state Attach sets.
    mutable Orvex::System::CCriticalSection m_lock;
    std::vector<std::int32_t> m_inputMap;
    std::vector<std::int32_t> m_outputMap;
    CTransportState m_transport;
    Orvex::Audio::Plugin::IAudioProcessor* m_processor = nullptr;
    IMIDICallback* m_midiCallback;

    // Audio thread (sized by Attach): the routing of the last chunk that got
    // the routing lock, and what the processor sees.
    std::vector<std::int32_t> m_inputRoute;
    std::vector<std::int32_t> m_outputRoute;
    std::vector<std::int32_t> m_outputUsage;
    Orvex::Audio::DSP::CInputStreamReferences m_pluginInputs;
    Orvex::Audio::DSP::COutputStreamReferences m_pluginOutputs;
    Orvex::Audio::DSP::CEmptyStreams m_silentInputs{1, 0};
    std::vector<std::unique_ptr<Orvex::Audio::DSP::CDynamicAudioStream>> m_scratchOutputs;
    std::int64_t m_chunkStart = 0;
    double m_sampleRate = 0.0;
    double m_inputLatency = 0.0;
    double m_outputLatency = 0.0;

    // MIDI input: the sessions under their lock, tried by the audio thread.
    mutable Orvex::System::CCriticalSection m_inputSessionsLock;
    std::vector<std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIInputSession>> m_inputSessions;
    Orvex::Audio::MIDI::CBufferMIDITarget m_readBuffer{kReadEvents};
    Orvex::Audio::MIDI::CBufferMIDITarget m_chunkInput{kChunkEvents};
    Orvex::Audio::MIDI::CBufferMIDITarget m_chunkOutput{kChunkEvents};

    // MIDI output: the queue under its lock (audio thread tries, the worker
    // takes it briefly); the sessions under theirs (the worker and the GUI).
    Orvex::System::CCriticalSection m_queueLock;
    Orvex::Audio::MIDI::CBufferMIDITarget m_outputQueue{kQueuedEvents};
    mutable Orvex::System::CCriticalSection m_outputSessionsLock;
    std::vector<std::unique_ptr<Orvex::Audio::MIDIIO::IMIDIOutputSession>> m_outputSessions;
    std::atomic<std::int32_t> m_outputSessionsCount{0};
    Orvex::Audio::MIDI::CBufferMIDITarget m_transfer{kQueuedEvents};
    Orvex::Core::ICommand* m_tempoCommand = nullptr;
    std::atomic<bool> m_tempoNotificationPending{false};
    Orvex::Core::TCommand<CProcessorAudioIOCallback> m_deliveryCommand{this,
                                                                       &CProcessorAudioIOCallback::DeliverMIDIOutput};
    // Last: built after, and stopped before, everything its task uses.
    Orvex::System::CWorkerThread m_worker;
};

} // namespace OrvexExt::StandAlonePlugin
