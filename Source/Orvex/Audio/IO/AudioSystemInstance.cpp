/*
 * Hands out one process-wide audio system and one network sub-system, each taken from an atomic
 * override pointer when that is set and otherwise from a function-local static.
 */
#include "Orvex/Audio/IO/AudioSystemInstance.h"

#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/IOPortAudioImpl/CAudioSystem.h"

#include <atomic>

namespace Orvex::Audio::IO
{

namespace
{
std::atomic<IAudioSystem*> g_testAudioSystem{nullptr};
std::atomic<CNetworkAudioSubSystem*> g_testNetworkSubSystem{nullptr};
} // namespace

IAudioSystem& AudioSystemInstance()
{
    if (IAudioSystem* installed = g_testAudioSystem.load())
        return *installed;
    // Constructed by the first call that finds no override, so a process that keeps one installed
    // from the start does not build this.
    static IOPortAudioImpl::CAudioSystem system;
    return system;
}

CNetworkAudioSubSystem& NetworkAudioSubSystemInstance()
{
    if (CNetworkAudioSubSystem* installed = g_testNetworkSubSystem.load())
        return *installed;
    static CNetworkAudioSubSystem subSystem;
    return subSystem;
}

void SetAudioSystemForTests(IAudioSystem* system)
{
    g_testAudioSystem.store(system);
}

void SetNetworkAudioSubSystemForTests(CNetworkAudioSubSystem* subSystem)
{
    g_testNetworkSubSystem.store(subSystem);
}

} // namespace Orvex::Audio::IO
