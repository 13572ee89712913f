#pragma once

namespace Orvex::Core
{
class C2DPoint;
}

namespace Orvex::Graphics
{

class IDrawSurface;

// What draws itself on a drawing surface, in its own coordinates from (0, 0),
// and answers whether a point of it takes the mouse. GUI thread.
class I2DDrawer
{
public:
    virtual void Draw(IDrawSurface& surface) = 0;
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    // True when the drawer honours the opacity (0 to 1).
    virtual bool SetOpacity(double opacity) = 0;
    virtual ~I2DDrawer() = default;
};

} // namespace Orvex::Graphics
