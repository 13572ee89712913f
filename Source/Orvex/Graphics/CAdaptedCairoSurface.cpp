/*
 * Ends the drawing on a borrowed device context once. Detach flushes while the cairo context is
 * still held, releases it and hands the device context back. A second call, such as the
 * destructor's after an explicit Detach, finds m_attached false and returns null.
 */
#include "Orvex/Graphics/CAdaptedCairoSurface.h"

#include "Orvex/Graphics/CairoBridge.h"

#include <cairo.h>

namespace Orvex::Graphics
{

CAdaptedCairoSurface::CAdaptedCairoSurface(cairo_t* context, NativeDC dc) : CairoDrawSurface(context), m_dc(dc) {}

CAdaptedCairoSurface::~CAdaptedCairoSurface()
{
    Detach();
}

NativeDC CAdaptedCairoSurface::Detach()
{
    if (!m_attached)
        return nullptr;
    Flush();
    ReleaseContext();
    m_attached = false;
    NativeDC dc = m_dc;
    m_dc = nullptr;
    return dc;
}

IAdaptedDrawSurface* CreateAdaptedSurface(NativeDC dc)
{
    if (dc == nullptr)
        return nullptr;
    cairo_t* context = CreateContextForDC(dc);
    if (context == nullptr)
        return nullptr;
    auto* surface = new CAdaptedCairoSurface(context, dc);
    cairo_destroy(context);
    return surface;
}

} // namespace Orvex::Graphics
