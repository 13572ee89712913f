#pragma once

#include "Orvex/Containers/IConstVector.h"

#include <cstdint>

namespace Orvex::Audio::IO
{

class IAudioDevice;
class IAudioSession;

// A driver type and its devices. Belongs to its system, like its devices.
// GUI thread.
class IAudioSubSystem
{
public:
    // The driver type's display name ("Network Audio" for the network one).
    virtual const char* GetName() const = 0;
    virtual const Containers::IConstVector<IAudioDevice>& GetDevices() const = 0;
    // True when a session may take its input from one device and its output
    // from another.
    virtual bool AllowsSeparateDevices() const = 0;
    // Whether a session with every channel of both devices could run at the
    // rate; either device may be null.
    virtual bool IsFormatSupported(const IAudioDevice* input, const IAudioDevice* output, double sampleRate) const = 0;
    // Opens, does not start, a session; null on failure. For the driver types
    // a channel count of -1 means every channel of the device, 0 (or a null
    // device) none in that direction. The caller owns the session.
    virtual IAudioSession* OpenSession(const IAudioDevice* input, const IAudioDevice* output, double sampleRate,
                                       std::int32_t blockSize, std::int32_t inputChannels,
                                       std::int32_t outputChannels) const = 0;
    // The driver type's default devices; null when it has none.
    virtual const IAudioDevice* GetDefaultInputDevice() const = 0;
    virtual const IAudioDevice* GetDefaultOutputDevice() const = 0;
    virtual ~IAudioSubSystem() = default;
};

} // namespace Orvex::Audio::IO
