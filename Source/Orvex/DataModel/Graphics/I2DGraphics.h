#pragma once

namespace Orvex::Core
{
class C2DSize;
class IEventProvider;
} // namespace Orvex::Core

namespace Orvex::Graphics
{

// The graphics object of a control: it draws itself at a given size and asks
// for a redraw through its event. The data model only stores and hands out
// pointers to it.
class I2DGraphics
{
public:
    virtual void Draw(const Core::C2DSize& size) const = 0;
    virtual Core::IEventProvider& GetRedrawRequestEvent() const = 0;
    virtual ~I2DGraphics() = default;
};

} // namespace Orvex::Graphics
