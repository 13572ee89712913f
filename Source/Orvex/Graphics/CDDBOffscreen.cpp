/*
 * Makes the buffer's bitmap once, in the constructor, and hands it to the base.
 */
#include "Orvex/Graphics/CDDBOffscreen.h"

#include "Orvex/Graphics/IDrawSurface.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"

namespace Orvex::Graphics
{

namespace Raster = Platform::Raster;

CDDBOffscreen::CDDBOffscreen(const Orvex::Core::C2DSize& size, IDrawSurface* reference)
{
    if (size.width == 0 || size.height == 0)
        return;
    // The reference may have no device context to give; the screen's then stands in.
    NativeDC dc = reference != nullptr ? static_cast<NativeDC>(reference->GetObject(kDrawSurfaceDCId)) : nullptr;
    NativeDC screen = nullptr;
    if (dc == nullptr)
    {
        screen = Raster::GetScreenDC();
        dc = screen;
    }
    SetNativeBitmap(Raster::CreateCompatibleBitmap(dc, size.width, size.height));
    // Released after the bitmap is made, since dc is the same context; a reference's own context
    // is left alone.
    if (screen != nullptr)
        Raster::ReleaseDC(screen);
}

} // namespace Orvex::Graphics
