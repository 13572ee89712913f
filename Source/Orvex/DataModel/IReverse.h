#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::DataModel
{

// A mapping that can be turned upside down within its target range.
class IReverse
{
public:
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReverse() const = 0;
    virtual Core::IEventProvider& GetReverseChangedEvent() const = 0;
    virtual ~IReverse() = default;
};

} // namespace Orvex::DataModel
