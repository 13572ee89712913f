#pragma once

namespace Orvex::System
{

// A clock: the current time in seconds on the provider's own time line (an
// audio session's stream time, a MIDI session's clock). Which threads may ask
// is the implementation's to say.
class ITimeProvider
{
public:
    virtual double GetTime() const = 0;
    virtual ~ITimeProvider() = default;
};

} // namespace Orvex::System
