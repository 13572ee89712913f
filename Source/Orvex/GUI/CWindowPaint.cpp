#include "Orvex/GUI/CWindowPaint.h"

#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI
{

CWindowPaint::CWindowPaint(Platform::Windowing::WindowHandle window) : m_window(window)
{
    namespace R = Platform::Raster;
    m_begun = Platform::Windowing::WindowSystem::Instance().BeginPaint(window, m_paint);
    if (!m_begun || m_paint.surface == nullptr)
    {
        return;
    }
    m_dc = R::CreatePaintDC(static_cast<cairo_surface_t*>(m_paint.surface));
    if (m_dc == nullptr)
    {
        return;
    }
    // Drawing outside the update area would show stale neighbours' pixels
    // as fresh.
    R::RegionHandle clip = R::CreateRectRegion(0, 0, 0, 0);
    for (const Platform::Windowing::Rect& rect : m_paint.region)
    {
        R::RegionHandle piece = R::CreateRectRegion(rect.left, rect.top, rect.right, rect.bottom);
        R::CombineRegion(clip, clip, piece, R::RegionCombine::Or);
        R::DeleteObject(piece);
    }
    R::SelectClipRegion(m_dc, clip);
    R::DeleteObject(clip);
}

CWindowPaint::~CWindowPaint()
{
    if (m_dc != nullptr)
    {
        Platform::Raster::ReleaseDC(m_dc);
    }
    if (m_begun)
    {
        Platform::Windowing::WindowSystem::Instance().EndPaint(m_window, m_paint);
    }
}

} // namespace Orvex::GUI
