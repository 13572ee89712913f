#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/CRGBColor.h"

namespace Orvex::Graphics
{

// Reads and writes single pixels of a bitmap (mouse-mask hit tests,
// scripts). Points outside the bitmap read black and write nothing.
class IRGBPixelAccess
{
public:
    // Fills `color` and returns it.
    virtual Orvex::Core::CRGBColor& GetPixel(Orvex::Core::CRGBColor& color, const Orvex::Core::C2DPoint& point) = 0;
    virtual void SetPixel(const Orvex::Core::C2DPoint& point, const Orvex::Core::CRGBColor& color) = 0;
    virtual ~IRGBPixelAccess() = default;
};

} // namespace Orvex::Graphics
