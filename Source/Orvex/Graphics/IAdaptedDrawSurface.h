#pragma once

#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

// A drawing surface over a device context lent for one paint.
class IAdaptedDrawSurface : public virtual IDrawSurface, public virtual Orvex::Runtime::IDynamicObject
{
public:
    // Completes the drawing and gives the device context back (null after a
    // first call). Afterwards only destruction is allowed.
    virtual NativeDC Detach() = 0;
    ~IAdaptedDrawSurface() override = default;
};

} // namespace Orvex::Graphics
