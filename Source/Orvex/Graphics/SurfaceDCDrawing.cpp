/*
 * Brackets native drawing on a cairo surface: the first function flushes, saves the state and
 * takes over cairo's origin and clip, and the second restores that state and marks the surface
 * dirty.
 */
#include "Orvex/Graphics/SurfaceDCDrawing.h"

#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Raster/DeviceContexts.h"

namespace Orvex::Graphics
{

NativeDC BeginSurfaceDCDrawing(IDrawSurface& surface, int& saved)
{
    auto dc = static_cast<NativeDC>(surface.GetObject(kDrawSurfaceDCId));
    if (dc == nullptr)
        return nullptr;
    // Pending cairo drawing lands before the native drawing.
    surface.Flush();
    // Saved before origin and clip change, so that EndSurfaceDCDrawing undoes both.
    saved = Platform::Raster::SaveDC(dc);
    if (auto* context = static_cast<cairo_t*>(surface.GetObject(kDrawSurfaceContextId)))
    {
        SyncDCOrigin(context, dc);
        ClipDCToContext(context, dc);
    }
    return dc;
}

void EndSurfaceDCDrawing(IDrawSurface& surface, NativeDC dc, int saved)
{
    Platform::Raster::RestoreDC(dc, saved);
    surface.MarkDirty();
}

} // namespace Orvex::Graphics
