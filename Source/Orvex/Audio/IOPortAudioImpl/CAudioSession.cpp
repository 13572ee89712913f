/*
 * Opens a PortAudio stream and feeds its buffers to an IAudioIOCallback in chunks. Open builds the
 * parameters of each direction, opens the stream and has Attach size the per-channel records,
 * after which Start may run it. PortAudio then calls StreamCallback, which forwards to
 * ProcessBuffer on the session given as user data. m_lock guards m_callback between SetCallback
 * and the audio thread; the records and block size are set before the stream starts and their
 * sizes stay fixed.
 */
#include "Orvex/Audio/IOPortAudioImpl/CAudioSession.h"

#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IOPortAudioImpl/PortAudioFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex::Audio::IOPortAudioImpl
{

namespace
{

bool IsUsableRate(double sampleRate)
{
    // Both values would spoil the division by the rate in Open. Negative rates pass this test and
    // are left for PortAudio to judge.
    return !std::isnan(sampleRate) && sampleRate != 0.0;
}

// Stream parameters for one direction, or false when it has no channel.
bool MakeStreamParameters(const IO::IAudioDevice* device, std::int32_t channels, std::int32_t deviceChannels,
                          PaTime latency, PaStreamParameters& parameters)
{
    if (device == nullptr)
        return false;
    // Replaced before the range test, so -1 on a device without channels in this direction becomes
    // 0 and the direction is left out.
    if (channels == -1)
        channels = deviceChannels;
    if (channels < 1)
        return false;
    parameters.device = device->GetIndex();
    parameters.channelCount = channels;
    // The non-interleaved flag makes PortAudio pass an array of channel pointers instead of one
    // mixed buffer; the casts in StreamCallback depend on it.
    parameters.sampleFormat = paFloat32 | paNonInterleaved;
    parameters.suggestedLatency = latency;
    parameters.hostApiSpecificStreamInfo = nullptr;
    return true;
}

bool MakeInputParameters(const IO::IAudioDevice* device, std::int32_t channels, PaTime latency,
                         PaStreamParameters& parameters)
{
    // The device is tested here too, because its channel count is read before MakeStreamParameters
    // gets to reject a null device.
    return MakeStreamParameters(device, channels, device != nullptr ? device->GetInputChannelsCount() : 0, latency,
                                parameters);
}

bool MakeOutputParameters(const IO::IAudioDevice* device, std::int32_t channels, PaTime latency,
                          PaStreamParameters& parameters)
{
    return MakeStreamParameters(device, channels, device != nullptr ? device->GetOutputChannelsCount() : 0, latency,
                                parameters);
}

} // namespace

CAudioSession::CAudioSession(const IO::IAudioDevice* input, const IO::IAudioDevice* output)
    : m_inputDevice(input), m_outputDevice(output)
{
}

CAudioSession::~CAudioSession()
{
    // Runs before the members are destroyed, so a stream still playing loses its callback while
    // the records and the lock exist. The pointer is null when opening failed.
    if (m_stream != nullptr)
        PortAudio().closeStream(m_stream);
}

CAudioSession* CAudioSession::Open(const IO::IAudioDevice* input, const IO::IAudioDevice* output,
                                   std::int32_t inputChannels, std::int32_t outputChannels, double sampleRate,
                                   std::int32_t blockSize)
{
    if (!IsUsableRate(sampleRate) || blockSize < 0)
        return nullptr;
    // One block's length in seconds: 256 frames at 48000 Hz suggest about 5.3 ms.
    const PaTime latency = blockSize / sampleRate;
    PaStreamParameters inputParameters{};
    PaStreamParameters outputParameters{};
    const bool hasInput = MakeInputParameters(input, inputChannels, latency, inputParameters);
    const bool hasOutput = MakeOutputParameters(output, outputChannels, latency, outputParameters);

    // The session must exist before the stream, since its address is the callback's user data. If
    // opening fails, the unique_ptr deletes it.
    std::unique_ptr<CAudioSession> session(new CAudioSession(input, output));
    PaStream* stream = nullptr;
    const PaError result = PortAudio().openStream(
        &stream, hasInput ? &inputParameters : nullptr, hasOutput ? &outputParameters : nullptr, sampleRate,
        static_cast<unsigned long>(blockSize), paNoFlag, &CAudioSession::StreamCallback, session.get());
    if (result != paNoError || stream == nullptr)
        return nullptr;
    // A newly opened stream is stopped, so no callback can run while the records are being sized.
    // Afterwards the caller owns the session.
    session->Attach(stream, hasInput ? inputParameters.channelCount : 0, hasOutput ? outputParameters.channelCount : 0,
                    blockSize);
    return session.release();
}

void CAudioSession::Attach(PaStream* stream, std::int32_t inputChannels, std::int32_t outputChannels,
                           std::int32_t blockSize)
{
    m_blockSize = blockSize;
    m_stream = stream;
    m_inputStreams.resize(static_cast<std::size_t>(inputChannels));
    m_outputStreams.resize(static_cast<std::size_t>(outputChannels));
    // The view is given the address of the vector's storage, so the vectors must not be resized
    // after this point.
    m_inputView = std::make_unique<DSP::CAudioStreams>(inputChannels, m_inputStreams.data());
    m_outputView = std::make_unique<DSP::CAudioStreams>(outputChannels, m_outputStreams.data());
    const PaStreamInfo* info = PortAudio().getStreamInfo(stream);
    // The rate actually opened may differ slightly from the one requested. Without stream
    // information it is 0, and ProcessBuffer then leaves the chunk times unadvanced.
    m_streamRate = info != nullptr ? info->sampleRate : 0.0;
}

bool CAudioSession::IsFormatSupported(const IO::IAudioDevice* input, const IO::IAudioDevice* output, double sampleRate)
{
    if (!IsUsableRate(sampleRate))
        return false;
    PaStreamParameters inputParameters{};
    PaStreamParameters outputParameters{};
    // PortAudio ignores the suggested latency in a format query, so 0 serves here.
    const bool hasInput = MakeInputParameters(input, -1, 0.0, inputParameters);
    const bool hasOutput = MakeOutputParameters(output, -1, 0.0, outputParameters);
    return PortAudio().isFormatSupported(hasInput ? &inputParameters : nullptr, hasOutput ? &outputParameters : nullptr,
                                         sampleRate) == paNoError;
}

void CAudioSession::SetCallback(IO::IAudioIOCallback* callback)
{
    // Waits for the buffer in progress, so the old callback is done with.
    m_lock.Lock();
    // Null is accepted and makes the following buffers silent.
    m_callback = callback;
    m_lock.Unlock();
}

bool CAudioSession::Start()
{
    return m_stream != nullptr && PortAudio().startStream(m_stream) == paNoError;
}

bool CAudioSession::Stop()
{
    if (m_stream == nullptr)
        return false;
    const PaError result = PortAudio().stopStream(m_stream);
    // Stopping a stream that is already stopped counts as success, whereas Abort reports success
    // only for paNoError.
    return result == paNoError || result == paStreamIsStopped;
}

bool CAudioSession::Abort()
{
    return m_stream != nullptr && PortAudio().abortStream(m_stream) == paNoError;
}

bool CAudioSession::IsRunning() const
{
    // PortAudio answers 1 for stopped, 0 for not stopped and a negative code for an error, so an
    // error reads as not running. A stream ended by its own callback does not count as stopped
    // until Stop or Abort is called, so this stays true until then.
    return m_stream != nullptr && PortAudio().isStreamStopped(m_stream) == 0;
}

double CAudioSession::GetSampleRate() const
{
    const PaStreamInfo* info = m_stream != nullptr ? PortAudio().getStreamInfo(m_stream) : nullptr;
    return info != nullptr ? info->sampleRate : 0.0;
}

double CAudioSession::GetInputLatency() const
{
    const PaStreamInfo* info = m_stream != nullptr ? PortAudio().getStreamInfo(m_stream) : nullptr;
    return info != nullptr ? info->inputLatency : 0.0;
}

double CAudioSession::GetOutputLatency() const
{
    const PaStreamInfo* info = m_stream != nullptr ? PortAudio().getStreamInfo(m_stream) : nullptr;
    return info != nullptr ? info->outputLatency : 0.0;
}

double CAudioSession::GetTime() const
{
    return m_stream != nullptr ? PortAudio().getStreamTime(m_stream) : 0.0;
}

double CAudioSession::GetCpuLoad() const
{
    return m_stream != nullptr ? PortAudio().getStreamCpuLoad(m_stream) : 0.0;
}

int CAudioSession::StreamCallback(const void* input, void* output, unsigned long frameCount,
                                  const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags, void* userData)
{
    if (userData == nullptr)
        return paAbort;
    // unsigned long has 64 bits on 64-bit Linux, so the count is capped before it is narrowed.
    const auto frames = static_cast<std::int32_t>(
        std::min<unsigned long>(frameCount, static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max())));
    return static_cast<CAudioSession*>(userData)->ProcessBuffer(static_cast<const float* const*>(input),
                                                                static_cast<float* const*>(output), frames, timeInfo);
}

int CAudioSession::ProcessBuffer(const float* const* input, float* const* output, std::int32_t frameCount,
                                 const PaStreamCallbackTimeInfo* timeInfo)
{
    // Never waits on the GUI thread: a buffer that meets SetCallback is silence.
    if (!m_lock.TryLock())
    {
        ZeroOutputs(output, 0, frameCount);
        // Skipping one buffer must not end the stream, so PortAudio is told to carry on.
        return paContinue;
    }
    bool keepGoing = true;
    std::int32_t rendered = 0;
    // A block size of 0 would give chunks of 0 frames and a loop that never ends, so such a
    // session plays silence.
    if (m_callback != nullptr && m_blockSize > 0)
    {
        const double rate = m_streamRate;
        const double duration = rate != 0.0 ? frameCount / rate : 0.0;
        IO::CAudioIOTimeInfo times;
        if (timeInfo != nullptr)
        {
            times.currentTime = timeInfo->currentTime;
            // Without input channels there is no capture time to use, so one buffer length before
            // the current time stands in; the output time likewise falls one length after. For 480
            // frames at 48000 Hz that is 10 ms each way.
            times.inputTime = !m_inputStreams.empty() ? timeInfo->inputBufferAdcTime
                                                      : (rate != 0.0 ? times.currentTime - duration : 0.0);
            times.outputTime = !m_outputStreams.empty() ? timeInfo->outputBufferDacTime
                                                        : (rate != 0.0 ? times.currentTime + duration : 0.0);
        }
        std::int32_t remaining = frameCount;
        while (remaining >= 1 && keepGoing)
        {
            // A buffer of 1000 frames with a block size of 256 gives chunks of 256, 256, 256 and
            // 232 at offsets 0, 256, 512 and 768.
            const std::int32_t chunk = std::min(remaining, m_blockSize);
            const std::int32_t offset = frameCount - remaining;
            for (std::size_t c = 0; c < m_inputStreams.size(); ++c)
            {
                const float* samples = input != nullptr ? input[c] : nullptr;
                // The callback reads inputs only; the stream record wants a
                // writable pointer for its write access.
                m_inputStreams[c].SetBuffer(const_cast<float*>(samples), samples != nullptr ? offset : 0, false);
                // The length is set anew for each chunk because the last one may be shorter. A
                // missing channel buffer keeps its record, with a null pointer and offset 0.
                m_inputStreams[c].SetLength(chunk);
                m_inputStreams[c].SetIncrement(1);
            }
            for (std::size_t c = 0; c < m_outputStreams.size(); ++c)
            {
                float* samples = output != nullptr ? output[c] : nullptr;
                m_outputStreams[c].SetBuffer(samples, samples != nullptr ? offset : 0, false);
                m_outputStreams[c].SetLength(chunk);
                m_outputStreams[c].SetIncrement(1);
            }
            keepGoing = m_callback->Process(*m_inputView, *m_outputView, chunk, &times);
            remaining -= chunk;
            rendered += chunk;
            if (rate != 0.0)
            {
                // All three times move on by the chunk just handed over, so the next chunk gets
                // the times of its own first frame: 256 frames at 48000 Hz add about 5.3 ms.
                const double step = chunk / rate;
                times.inputTime += step;
                times.currentTime += step;
                times.outputTime += step;
            }
        }
    }
    // Released before the clearing below, which touches the driver's buffers and the fixed channel
    // count but nothing SetCallback changes.
    m_lock.Unlock();
    // With no callback set, rendered is still 0 and the whole buffer is cleared; PortAudio does
    // not promise cleared output buffers.
    ZeroOutputs(output, rendered, frameCount);
    return keepGoing ? paContinue : paAbort;
}

void CAudioSession::ZeroOutputs(float* const* output, std::int32_t first, std::int32_t frameCount) const
{
    // Returns at once for an input-only stream, whose output is null, and for a fully rendered
    // buffer, where first equals frameCount.
    if (output == nullptr || first >= frameCount)
        return;
    // PortAudio passes no channel count with the buffers, so the number of records set in Attach
    // bounds the loop.
    for (std::size_t c = 0; c < m_outputStreams.size(); ++c)
    {
        if (output[c] != nullptr)
            std::fill(output[c] + first, output[c] + frameCount, 0.0F);
    }
}

} // namespace Orvex::Audio::IOPortAudioImpl
