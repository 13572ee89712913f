#pragma once

namespace Orvex::Core
{

class IEventProvider;

// An object whose value has a change event. The event is reachable from a
// const object so that readers can subscribe to it.
class IValueChangedEventProvider
{
public:
    virtual IEventProvider& GetValueChangedEvent() const = 0;
    virtual ~IValueChangedEventProvider() = default;
};

} // namespace Orvex::Core
