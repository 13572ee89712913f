#pragma once

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{

// A control change as three numbers: channel 1..16 (0 before any message),
// controller number and value 0..127.
struct MIDICCValues
{
    std::int32_t channel = 0;
    std::int32_t number = 0;
    std::int32_t value = 0;
};

// The last control change received by a plug-in instance, watched by MIDI
// learn. The getters may be called from any thread.
class IConstMIDICCMessage
{
public:
    virtual std::int32_t GetChannel() const = 0;
    virtual std::int32_t GetNumber() const = 0;
    virtual std::int32_t GetValue() const = 0;
    // Fired when a setter changed a number (or was forced).
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    // Fired at the end of every setter call, changed or not.
    virtual Core::IEventProvider& GetReceivedEvent() = 0;
    virtual ~IConstMIDICCMessage() = default;
};

} // namespace Orvex::Audio::Plugin
