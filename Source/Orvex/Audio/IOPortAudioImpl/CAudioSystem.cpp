/*
 * Starts and stops PortAudio and builds the lists of sub-systems and devices in between.
 * Initialize sets the JACK client name before it starts the library, then BuildLists reads host
 * APIs first and devices second, since each device is linked to a sub-system built just before.
 * The devices in the global list are separate objects from those the sub-systems hold.
 */
#include "Orvex/Audio/IOPortAudioImpl/CAudioSystem.h"

#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/IO/DeviceMessages.h"
#include "Orvex/Audio/IOPortAudioImpl/PortAudioFunctions.h"
#include "Orvex/System/CModuleInfo.h"

namespace Orvex::Audio::IOPortAudioImpl
{

CAudioSystem::CAudioSystem() : m_clientName(System::CModuleInfo().GetFileName()) {}

CAudioSystem::~CAudioSystem()
{
    if (m_initialized)
        PortAudio().terminate();
}

bool CAudioSystem::Initialize()
{
    if (m_initialized)
        return true;
    // ALSA reports every device PortAudio probes and does not find on the
    // terminal; those messages go to the device layer's log instead.
    IO::RouteAlsaMessagesToDeviceLog();
    // Only the JACK host API reads it, while PortAudio initialises.
    if (!m_clientName.empty())
        PortAudio().jackSetClientName(m_clientName.c_str());
    // A failed start leaves the flag false and the lists untouched, so Initialize can be called
    // again.
    m_initialized = PortAudio().initialize() == paNoError;
    if (!m_initialized)
        return false;
    BuildLists();
    return true;
}

void CAudioSystem::BuildLists()
{
    // PortAudio reports failure as a negative count, which makes the loops below run zero times.
    const PaHostApiIndex count = PortAudio().getHostApiCount();
    m_subSystems.clear();
    m_subSystemList.clear();
    for (PaHostApiIndex i = 0; i < count; ++i)
    {
        m_subSystems.push_back(std::make_unique<CAudioSubSystem>(i));
        m_subSystemList.push_back(m_subSystems.back().get());
    }

    const PaDeviceIndex deviceCount = PortAudio().getDeviceCount();
    m_devices.clear();
    m_deviceList.clear();
    for (PaDeviceIndex i = 0; i < deviceCount; ++i)
    {
        const PaDeviceInfo* info = PortAudio().getDeviceInfo(i);
        IO::IAudioSubSystem* subSystem = nullptr;
        // At this point position i in m_subSystemList is host API i, so hostApi serves directly as
        // the index; a missing record or an index out of range gives a device without a
        // sub-system.
        if (info != nullptr && info->hostApi >= 0 && info->hostApi < count)
            subSystem = m_subSystemList[static_cast<std::size_t>(info->hostApi)];
        m_devices.push_back(std::make_unique<CAudioDevice>(i, subSystem));
        m_deviceList.push_back(m_devices.back().get());
    }

    // Appended last so that it does not shift the host API positions used above: with 3 host APIs
    // it lands at index 3. It is not in m_subSystems, so this object does not own it.
    m_subSystemList.push_back(&IO::NetworkAudioSubSystemInstance());
}

bool CAudioSystem::Terminate()
{
    // When PortAudio refuses to terminate, the flag stays true and the result is false.
    if (m_initialized)
        m_initialized = PortAudio().terminate() != paNoError;
    return !m_initialized;
}

} // namespace Orvex::Audio::IOPortAudioImpl
