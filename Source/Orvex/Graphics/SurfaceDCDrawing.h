#pragma once

#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

class IDrawSurface;

// Native drawing onto a cairo drawing surface: the device context of the
// surface's target, with the surface's current origin and clip, between a
// flush of the surface's pending drawing and the notice that its pixels
// changed. The device context's state is restored afterwards. Used by the
// thread that draws on the surface.
//
// Begin gives null (and does nothing) when the surface has no device
// context; otherwise End must follow with the saved state it returned.
NativeDC BeginSurfaceDCDrawing(IDrawSurface& surface, int& saved);
void EndSurfaceDCDrawing(IDrawSurface& surface, NativeDC dc, int saved);

// Runs draw (NativeDC) between the two; false, without running it, when the
// surface has no device context.
template <typename TDraw>
bool DrawThroughSurfaceDC(IDrawSurface& surface, TDraw&& draw)
{
    int saved = 0;
    const NativeDC dc = BeginSurfaceDCDrawing(surface, saved);
    if (dc == nullptr)
        return false;
    draw(dc);
    EndSurfaceDCDrawing(surface, dc, saved);
    return true;
}

} // namespace Orvex::Graphics
