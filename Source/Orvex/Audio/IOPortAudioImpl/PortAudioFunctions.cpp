/*
 * Holds the table of PortAudio entry points and lets another table replace it at run time through
 * one atomic pointer.
 */
#include "Orvex/Audio/IOPortAudioImpl/PortAudioFunctions.h"

#include <pa_jack.h>

#include <atomic>

namespace Orvex::Audio::IOPortAudioImpl
{

namespace
{

// Filled by position, so the order must match the struct's fields; closeStream, startStream,
// stopStream and abortStream share one signature, and the compiler would accept a swap.
const PortAudioFunctions kLibraryPortAudio = {
    &Pa_Initialize,     &Pa_Terminate,        &PaJack_SetClientName, &Pa_GetHostApiCount,
    &Pa_GetHostApiInfo, &Pa_GetDeviceCount,   &Pa_GetDeviceInfo,     &Pa_HostApiDeviceIndexToDeviceIndex,
    &Pa_OpenStream,     &Pa_CloseStream,      &Pa_StartStream,       &Pa_StopStream,
    &Pa_AbortStream,    &Pa_IsStreamStopped,  &Pa_IsFormatSupported, &Pa_GetStreamInfo,
    &Pa_GetStreamTime,  &Pa_GetStreamCpuLoad,
};

std::atomic<const PortAudioFunctions*> g_installedPortAudio{nullptr};

} // namespace

const PortAudioFunctions& PortAudio()
{
    // Acquire pairs with the release store below, so a thread that sees a new table also sees its
    // contents.
    const PortAudioFunctions* installed = g_installedPortAudio.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : kLibraryPortAudio;
}

void SetPortAudioFunctions(const PortAudioFunctions* functions)
{
    g_installedPortAudio.store(functions, std::memory_order_release);
}

} // namespace Orvex::Audio::IOPortAudioImpl
