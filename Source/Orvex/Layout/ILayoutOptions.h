#pragma once

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Layout
{

// The placement wishes of one child in its group cell. Every setter notifies
// the change event only when the stored value changes.
class ILayoutOptions
{
public:
    // 0 left, 1 center, 2 right; used when no explicit x is set.
    virtual void SetHAlign(std::int32_t align) = 0;
    virtual std::int32_t GetHAlign() const = 0;
    // 0 top, 1 center, 2 bottom; used when no explicit y is set.
    virtual void SetVAlign(std::int32_t align) = 0;
    virtual std::int32_t GetVAlign() const = 0;
    // Explicit positions from the group's outer top-left corner; setting one
    // makes it apply.
    virtual void SetHPosition(std::int32_t x) = 0;
    virtual std::int32_t GetHPosition() const = 0;
    virtual bool IsHPositionSet() const = 0;
    virtual void SetVPosition(std::int32_t y) = 0;
    virtual std::int32_t GetVPosition() const = 0;
    virtual bool IsVPositionSet() const = 0;
    // Fractions of the group's inner size; negative means not used.
    virtual void SetRelativeWidth(float fraction) = 0;
    virtual double GetRelativeWidth() const = 0;
    virtual void SetRelativeHeight(float fraction) = 0;
    virtual double GetRelativeHeight() const = 0;
    // Share of the spare space.
    virtual void SetFlex(float flex) = 0;
    virtual double GetFlex() const = 0;
    virtual Core::IEventProvider& GetChangeEvent() = 0;
    virtual ~ILayoutOptions() = default;
};

} // namespace Orvex::Layout
