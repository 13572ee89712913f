#pragma once

#include "Orvex/Core/CDoubleRectangle.h"

namespace Orvex::Graphics
{

class IDrawClipping
{
public:
    // The clip's extents in user space.
    virtual Orvex::Core::CDoubleRectangle GetClipExtents() = 0;
    // Has no effect; answers 0.
    virtual int Reserved() = 0;
    virtual bool IsInClip(double x, double y) = 0;
    virtual ~IDrawClipping() = default;
};

} // namespace Orvex::Graphics
