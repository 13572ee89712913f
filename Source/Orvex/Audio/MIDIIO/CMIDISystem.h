#pragma once

#include "Orvex/Audio/IO/TPointerListView.h"
#include "Orvex/Audio/MIDIIO/CMIDIDevice.h"
#include "Orvex/Audio/MIDIIO/CNetworkMIDIDevice.h"
#include "Orvex/Audio/MIDIIO/IMIDISystem.h"

#include <memory>
#include <vector>

namespace Orvex::Audio::MIDIIO
{

// The MIDI system over PortMidi: its ports in id order, then one network MIDI
// device per network audio device, listed even when PortMidi cannot start
// (no ALSA sequencer: no port, which is no error). Destroying it terminates
// it. GUI thread.
class CMIDISystem : public IMIDISystem
{
public:
    CMIDISystem() = default;
    ~CMIDISystem() override;
    CMIDISystem(const CMIDISystem&) = delete;
    CMIDISystem& operator=(const CMIDISystem&) = delete;

    // Nothing when initialised. Otherwise starts PortMidi and rebuilds every
    // list, the network MIDI devices replaced, never added twice.
    bool Initialize() override;
    // When initialised: closes PortMidi, deletes the network MIDI devices and
    // empties the lists.
    bool Terminate() override;
    bool IsInitialized() const override { return m_initialized; }
    const Containers::IConstVector<IMIDIDevice>& GetDevices() const override { return m_allView; }
    const Containers::IConstVector<IMIDIDevice>& GetInputDevices() const override { return m_inputView; }
    const Containers::IConstVector<IMIDIDevice>& GetOutputDevices() const override { return m_outputView; }

private:
    void ClearLists();

    bool m_initialized = false;
    std::vector<std::unique_ptr<CMIDIDevice>> m_devices;
    std::vector<std::unique_ptr<CNetworkMIDIDevice>> m_networkDevices;
    std::vector<IMIDIDevice*> m_allDevices;
    std::vector<IMIDIDevice*> m_inputDevices;
    std::vector<IMIDIDevice*> m_outputDevices;
    IO::TPointerListView<IMIDIDevice> m_allView{&m_allDevices};
    IO::TPointerListView<IMIDIDevice> m_inputView{&m_inputDevices};
    IO::TPointerListView<IMIDIDevice> m_outputView{&m_outputDevices};
};

} // namespace Orvex::Audio::MIDIIO
