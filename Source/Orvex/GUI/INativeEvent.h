#pragma once

#include "Orvex/GUI/IEvent.h"
#include "Platform/Windowing/Message.h"

namespace Orvex::GUI
{

// One message with its parameters and the answer the window procedure gives.
class INativeEvent : public virtual IEvent
{
public:
    virtual Platform::Windowing::MessageId GetMessage() const = 0;
    virtual Platform::Windowing::WParam GetWParam() const = 0;
    virtual Platform::Windowing::LParam GetLParam() const = 0;
    virtual Platform::Windowing::WindowHandle GetHandle() const = 0;
    virtual Platform::Windowing::LResult GetResult() const = 0;
    virtual void SetResult(Platform::Windowing::LResult result) = 0;
};

} // namespace Orvex::GUI
