#pragma once

#include "Orvex/Containers/IConstVector.h"

namespace Orvex::Audio::IO
{

class IAudioDevice;
class IAudioSubSystem;

// The process-wide audio system (AudioSystemInstance). Lists are read after
// Initialize and become invalid at Terminate and at the next Initialize.
// GUI thread.
class IAudioSystem
{
public:
    // Opens the driver layer and builds the lists; true when initialised. A
    // second call while initialised does nothing and answers true.
    virtual bool Initialize() = 0;
    // Closes the driver layer; true when no longer initialised.
    virtual bool Terminate() = 0;
    virtual bool IsInitialized() const = 0;
    // Every driver type, the network audio sub-system last.
    virtual const Containers::IConstVector<IAudioSubSystem>& GetSubSystems() const = 0;
    // Every driver device of every driver type (not the network device).
    virtual const Containers::IConstVector<IAudioDevice>& GetDevices() const = 0;
    virtual ~IAudioSystem() = default;
};

} // namespace Orvex::Audio::IO
