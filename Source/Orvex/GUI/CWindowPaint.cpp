#include "Orvex/GUI/CWindowPaint.h"

#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI
{

namespace
{

// The window layer prints children into their parent's device context moved
// to each child's place (WM_PRINT with PRF_CHILDREN); contexts are the
// raster layer's.
bool ShiftRasterPrintOrigin(Platform::Windowing::WParam context, std::int32_t dx, std::int32_t dy)
{
    auto* dc = reinterpret_cast<Platform::Raster::DCHandle>(context);
    return dc != nullptr && Platform::Raster::OffsetViewportOrigin(dc, dx, dy, nullptr);
}

const bool g_rasterPrintOriginInstalled =
    (Platform::Windowing::WindowSystem::SetPrintOriginShift(&ShiftRasterPrintOrigin), true);

} // namespace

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
