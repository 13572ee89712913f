#pragma once

namespace Orvex::GUI
{

// One native window message seen as a typed event. Events are built on the
// stack of the message handling and live for one call.
class INativeEvent;

class IEvent
{
public:
    // The message behind the event, through which a listener reads its
    // parameters and sets the answer. Lives as long as the event.
    virtual INativeEvent& GetNativeEvent() const = 0;
    virtual ~IEvent() = default;
};

} // namespace Orvex::GUI
