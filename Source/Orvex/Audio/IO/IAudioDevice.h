#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Serialization
{
class ISerializable;
}

namespace Orvex::Audio::IO
{

class IAudioSession;
class IAudioSubSystem;

// One device of a driver type. Devices belong to their system and live until
// it terminates (the network device until the process ends); callers keep
// plain pointers and never delete them. Returned texts live as long as the
// device. GUI thread.
class IAudioDevice
{
public:
    virtual const char* GetName() const = 0;
    // The device's number in its driver layer (0 for the network device).
    virtual std::int32_t GetIndex() const = 0;
    // May be null for a driver device whose driver type was not listed.
    virtual IAudioSubSystem* GetSubSystem() const = 0;
    virtual std::int32_t GetInputChannelsCount() const = 0;
    // Null when the device names no channels; callers fall back to a name of
    // their own.
    virtual const char* GetInputChannelName(std::int32_t channel) const = 0;
    virtual std::int32_t GetOutputChannelsCount() const = 0;
    virtual const char* GetOutputChannelName(std::int32_t channel) const = 0;
    virtual bool HasControlPanel() const = 0;
    // Shows the device's own settings, modally over the parent window where
    // the panel is a window of this system.
    virtual void ShowControlPanel(Platform::Windowing::WindowHandle parentWindow) const = 0;
    // Whether the device can run at that rate used for input and output.
    virtual bool IsSampleRateSupported(double sampleRate) const = 0;
    // The rate the device runs at when nothing asks for another (a JACK
    // server's own rate, which no client can change); 0 when it names none.
    virtual double GetDefaultSampleRate() const = 0;
    // As IAudioSubSystem::OpenSession with this device for input and output.
    virtual IAudioSession* OpenSession(double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                                       std::int32_t outputChannels) const = 0;
    // The device's own settings, null when it has none; writable, as the
    // engine reads them back from its settings file.
    virtual Serialization::ISerializable* GetConfiguration() const = 0;
    // Fired after the device's own settings changed; null when it has none.
    virtual Core::IEventProvider* GetConfigurationChangedEvent() const = 0;
    virtual ~IAudioDevice() = default;
};

} // namespace Orvex::Audio::IO
