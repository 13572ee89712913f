#pragma once

#include "Orvex/Audio/IO/IAudioSystem.h"
#include "Orvex/Audio/IO/TPointerListView.h"
#include "Orvex/Audio/IOPortAudioImpl/CAudioDevice.h"
#include "Orvex/Audio/IOPortAudioImpl/CAudioSubSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::IOPortAudioImpl
{

// The audio system over PortAudio: one sub-system per host API, then the
// network audio sub-system; every PortAudio device in global index order.
// Destroying it terminates PortAudio when still initialised. GUI thread.
class CAudioSystem : public IO::IAudioSystem
{
public:
    CAudioSystem();
    ~CAudioSystem() override;
    CAudioSystem(const CAudioSystem&) = delete;
    CAudioSystem& operator=(const CAudioSystem&) = delete;

    // Names the JACK client after the program, initialises PortAudio and
    // rebuilds every list.
    bool Initialize() override;
    // The lists keep their entries, stale until the next Initialize.
    bool Terminate() override;
    bool IsInitialized() const override { return m_initialized; }
    const Containers::IConstVector<IO::IAudioSubSystem>& GetSubSystems() const override { return m_subSystemView; }
    const Containers::IConstVector<IO::IAudioDevice>& GetDevices() const override { return m_deviceView; }

    // The name PortAudio's JACK host API gives its client: the program's file name.
    const char* GetClientName() const { return m_clientName.c_str(); }

private:
    void BuildLists();

    bool m_initialized = false;
    // PortAudio keeps the pointer it is given, so the text lives here.
    std::string m_clientName;
    std::vector<std::unique_ptr<CAudioSubSystem>> m_subSystems;
    std::vector<IO::IAudioSubSystem*> m_subSystemList;
    IO::TPointerListView<IO::IAudioSubSystem> m_subSystemView{&m_subSystemList};
    std::vector<std::unique_ptr<CAudioDevice>> m_devices;
    std::vector<CAudioDevice*> m_deviceList;
    IO::TPointerListView<IO::IAudioDevice, CAudioDevice> m_deviceView{&m_deviceList};
};

} // namespace Orvex::Audio::IOPortAudioImpl
