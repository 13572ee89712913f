#pragma once

namespace Orvex::Graphics
{

class IBitmap;

// Sets a drawing surface's source or mask.
class IDrawPatternSelect
{
public:
    virtual void SetRGB(double r, double g, double b) = 0;
    virtual void SetRGBA(double r, double g, double b, double a) = 0;
    // The bitmap's point (x, y) at the user-space origin; nothing changes when
    // the bitmap cannot be drawn.
    virtual void SetBitmap(const IBitmap& bitmap, double x, double y, int extend, int filter) = 0;
    virtual ~IDrawPatternSelect() = default;
};

} // namespace Orvex::Graphics
