#pragma once

#include "Platform/Raster/RasterHandles.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::GUI
{

// One WM_PAINT's drawing: begins the paint on construction and hands the
// back end's surface to a raster device context clipped to the update area;
// releases the context and ends the paint when it goes. The owner thread of
// the window, inside its WM_PAINT handling.
class CWindowPaint
{
public:
    explicit CWindowPaint(Platform::Windowing::WindowHandle window);
    ~CWindowPaint();
    CWindowPaint(const CWindowPaint&) = delete;
    CWindowPaint& operator=(const CWindowPaint&) = delete;

    // Null when the back end keeps no pixels for the window.
    Platform::Raster::DCHandle GetDC() const { return m_dc; }
    const Platform::Windowing::PaintInfo& GetInfo() const { return m_paint; }

private:
    Platform::Windowing::WindowHandle m_window;
    Platform::Windowing::PaintInfo m_paint;
    bool m_begun = false;
    Platform::Raster::DCHandle m_dc = nullptr;
};

} // namespace Orvex::GUI
