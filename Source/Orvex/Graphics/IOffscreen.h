#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

class IDrawSurface;

// A back buffer that is drawn into and then copied to the screen. GUI thread
// only.
class IOffscreen
{
public:
    // Null when none.
    virtual NativeBitmap GetNativeBitmap() const = 0;
    // (0, 0) without a bitmap.
    virtual Orvex::Core::C2DSize GetSize() const = 0;
    // A new surface drawing into the buffer, owned by the caller, or null.
    // The reference surface does not change the result.
    virtual IDrawSurface* CreateDrawSurface(IDrawSurface* reference) = 0;
    virtual ~IOffscreen() = default;
};

} // namespace Orvex::Graphics
