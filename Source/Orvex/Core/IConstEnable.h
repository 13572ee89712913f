#pragma once

namespace Orvex::Core
{

class IEventProvider;

// Read side of an enable state. The event is reachable from a const object so
// that readers can subscribe to it.
class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    virtual IEventProvider& GetEnabledChangedEvent() const = 0;
    virtual ~IConstEnable() = default;
};

} // namespace Orvex::Core
