#pragma once

#include "Orvex/Containers/IConstVector.h"

namespace Orvex::Audio::MIDIIO
{

class IMIDIDevice;

// The process-wide MIDI system (MIDISystemInstance). GUI thread.
class IMIDISystem
{
public:
    // Opens the MIDI driver layer and builds the lists; true when the driver
    // layer is initialised. The network MIDI devices are listed either way.
    virtual bool Initialize() = 0;
    // Closes it and empties the lists; true when no longer initialised.
    virtual bool Terminate() = 0;
    virtual bool IsInitialized() const = 0;
    // Driver devices first, then one network MIDI device per network audio device.
    virtual const Containers::IConstVector<IMIDIDevice>& GetDevices() const = 0;
    // The inputs, then the outputs, in the order of GetDevices.
    virtual const Containers::IConstVector<IMIDIDevice>& GetInputDevices() const = 0;
    virtual const Containers::IConstVector<IMIDIDevice>& GetOutputDevices() const = 0;
    virtual ~IMIDISystem() = default;
};

} // namespace Orvex::Audio::MIDIIO
