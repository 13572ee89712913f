#pragma once

#include <portaudio.h>

namespace Orvex::Audio::IOPortAudioImpl
{

// Every PortAudio call of the device layer goes through this table, so that
// tests can put a made-up driver in its place and drive the stream callback
// with buffers and times of their own.
struct PortAudioFunctions
{
    PaError (*initialize)();
    PaError (*terminate)();
    PaError (*jackSetClientName)(const char* name);
    PaHostApiIndex (*getHostApiCount)();
    const PaHostApiInfo* (*getHostApiInfo)(PaHostApiIndex hostApi);
    PaDeviceIndex (*getDeviceCount)();
    const PaDeviceInfo* (*getDeviceInfo)(PaDeviceIndex device);
    PaDeviceIndex (*hostApiDeviceIndexToDeviceIndex)(PaHostApiIndex hostApi, int hostApiDeviceIndex);
    PaError (*openStream)(PaStream** stream, const PaStreamParameters* inputParameters,
                          const PaStreamParameters* outputParameters, double sampleRate, unsigned long framesPerBuffer,
                          PaStreamFlags streamFlags, PaStreamCallback* streamCallback, void* userData);
    PaError (*closeStream)(PaStream* stream);
    PaError (*startStream)(PaStream* stream);
    PaError (*stopStream)(PaStream* stream);
    PaError (*abortStream)(PaStream* stream);
    PaError (*isStreamStopped)(PaStream* stream);
    PaError (*isFormatSupported)(const PaStreamParameters* inputParameters, const PaStreamParameters* outputParameters,
                                 double sampleRate);
    const PaStreamInfo* (*getStreamInfo)(PaStream* stream);
    PaTime (*getStreamTime)(PaStream* stream);
    double (*getStreamCpuLoad)(PaStream* stream);
};

// The table in use: the library's own functions unless a test installed others.
const PortAudioFunctions& PortAudio();

// Installs a table (kept, not copied; it must outlive its use), or the
// library's own functions again with null. Install while no session is open.
void SetPortAudioFunctions(const PortAudioFunctions* functions);

} // namespace Orvex::Audio::IOPortAudioImpl
