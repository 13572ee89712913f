#pragma once

namespace Orvex::Core
{

// The firing side of an event.
class INotify
{
public:
    virtual void Notify() = 0;
    virtual ~INotify() = default;
};

} // namespace Orvex::Core
