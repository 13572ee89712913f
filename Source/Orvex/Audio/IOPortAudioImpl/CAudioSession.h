#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/System/CCriticalSection.h"

#include <portaudio.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::IO
{
class IAudioDevice;
}

namespace Orvex::Audio::IOPortAudioImpl
{

// One open PortAudio stream (32-bit float, one buffer per channel). Its
// stream callback cuts every driver buffer into chunks of at most the block
// size and hands each to the callback with the chunk's times. Output frames
// the callback did not render (no callback, a refused chunk) are zeroed.
class CAudioSession : public IO::IAudioSession
{
public:
    // A new session, opened and stopped, or null (a rate of 0 or NaN, a
    // negative block size, or PortAudio refusing). A channel count of -1 takes
    // every channel of the device; below 1, or a null device, none.
    static CAudioSession* Open(const IO::IAudioDevice* input, const IO::IAudioDevice* output,
                               std::int32_t inputChannels, std::int32_t outputChannels, double sampleRate,
                               std::int32_t blockSize);
    // Whether every channel of both devices could run at the rate; false for
    // a rate of 0 or NaN without asking PortAudio.
    static bool IsFormatSupported(const IO::IAudioDevice* input, const IO::IAudioDevice* output, double sampleRate);

    ~CAudioSession() override;
    CAudioSession(const CAudioSession&) = delete;
    CAudioSession& operator=(const CAudioSession&) = delete;

    std::int32_t GetInputChannelsCount() const override { return static_cast<std::int32_t>(m_inputStreams.size()); }
    std::int32_t GetOutputChannelsCount() const override { return static_cast<std::int32_t>(m_outputStreams.size()); }
    void SetCallback(IO::IAudioIOCallback* callback) override;
    bool Start() override;
    bool Stop() override;
    bool Abort() override;
    bool IsRunning() const override;
    double GetSampleRate() const override;
    double GetInputLatency() const override;
    double GetOutputLatency() const override;
    std::int32_t GetBlockSize() const override { return m_blockSize; }
    // The stream time of PortAudio; 0 without a stream.
    double GetTime() const override;

    // PortAudio's CPU load of the stream (a fraction); 0 without a stream.
    double GetCpuLoad() const;

    const IO::IAudioDevice* GetInputDevice() const { return m_inputDevice; }
    const IO::IAudioDevice* GetOutputDevice() const { return m_outputDevice; }

private:
    CAudioSession(const IO::IAudioDevice* input, const IO::IAudioDevice* output);

    static int StreamCallback(const void* input, void* output, unsigned long frameCount,
                              const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                              void* userData);
    // Audio thread: allocates nothing and never waits. While SetCallback
    // holds the lock the buffer is played as silence.
    int ProcessBuffer(const float* const* input, float* const* output, std::int32_t frameCount,
                      const PaStreamCallbackTimeInfo* timeInfo);
    // Zeroes frames [first, frameCount) of every output buffer.
    void ZeroOutputs(float* const* output, std::int32_t first, std::int32_t frameCount) const;
    void Attach(PaStream* stream, std::int32_t inputChannels, std::int32_t outputChannels, std::int32_t blockSize);

    PaStream* m_stream = nullptr;
    IO::IAudioIOCallback* m_callback = nullptr;
    System::CCriticalSection m_lock;
    std::vector<DSP::CAudioStream> m_inputStreams;
    std::vector<DSP::CAudioStream> m_outputStreams;
    // Views over the stream records, handed to the callback without copying.
    std::unique_ptr<DSP::CAudioStreams> m_inputView;
    std::unique_ptr<DSP::CAudioStreams> m_outputView;
    std::int32_t m_blockSize = 0;
    // The stream's rate as PortAudio opened it, read once at opening: the
    // callback advances the chunk times with it.
    double m_streamRate = 0.0;
    const IO::IAudioDevice* m_inputDevice;
    const IO::IAudioDevice* m_outputDevice;
};

} // namespace Orvex::Audio::IOPortAudioImpl
