/*
 * Starts and stops PortMidi and keeps the device lists in step with it. The two owning vectors
 * hold the device objects, while the all, input and output lists hold plain pointers into them, so
 * rebuilding and clearing must treat the five together. Device pointers handed out earlier are
 * dead after either.
 */
#include "Orvex/Audio/MIDIIO/CMIDISystem.h"

#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/MIDIIO/PortMidiFunctions.h"

namespace Orvex::Audio::MIDIIO
{

CMIDISystem::~CMIDISystem()
{
    Terminate();
}

bool CMIDISystem::Initialize()
{
    if (m_initialized)
        return true;
    m_initialized = PortMidi().initialize() == pmNoError;
    // Needed even when the start failed: m_initialized is then still false, so the next call runs
    // through here again and would list the network devices twice.
    ClearLists();
    if (m_initialized)
    {
        const int count = PortMidi().countDevices();
        for (int id = 0; id < count; ++id)
        {
            m_devices.push_back(std::make_unique<CMIDIDevice>(id));
            m_allDevices.push_back(m_devices.back().get());
        }
    }
    const IO::CNetworkAudioSubSystem& network = IO::NetworkAudioSubSystemInstance();
    const std::int32_t networkCount = network.GetDevices().GetCount();
    for (std::int32_t i = 0; i < networkCount; ++i)
    {
        if (IO::CNetworkAudioDevice* audioDevice = network.GetDevice(i))
        {
            m_networkDevices.push_back(std::make_unique<CNetworkMIDIDevice>(*audioDevice));
            m_allDevices.push_back(m_networkDevices.back().get());
        }
    }
    // Splitting the finished list keeps its order in both halves; a device that is input and
    // output appears in each.
    for (IMIDIDevice* device : m_allDevices)
    {
        if (device->IsInput())
            m_inputDevices.push_back(device);
        if (device->IsOutput())
            m_outputDevices.push_back(device);
    }
    return m_initialized;
}

bool CMIDISystem::Terminate()
{
    if (!m_initialized)
        return true;
    // When PortMidi refuses to stop, the flag stays true and the answer is false, but the lists
    // are emptied all the same.
    m_initialized = PortMidi().terminate() != pmNoError;
    ClearLists();
    return !m_initialized;
}

void CMIDISystem::ClearLists()
{
    // The pointer lists go first, so none of them ever points at a deleted device.
    m_allDevices.clear();
    m_inputDevices.clear();
    m_outputDevices.clear();
    m_networkDevices.clear();
    m_devices.clear();
}

} // namespace Orvex::Audio::MIDIIO
