#pragma once

#include "Platform/Windowing/Geometry.h"

namespace Platform::Windowing
{

// What WindowSystem::BeginPaint hands a window procedure, and EndPaint takes
// back.
struct PaintInfo
{
    // The back end's paint surface for the window's client area: a
    // cairo_surface_t (an image surface on the headless back end), or null
    // when the back end has none. Valid until EndPaint.
    void* surface = nullptr;
    // The area to repaint, in client coordinates, and its bounding rectangle.
    RectList region;
    Rect bounds;
    // True when the background was not erased (no WM_ERASEBKGND handler or
    // class background did it): the procedure must cover the area itself.
    bool erase = false;
};

} // namespace Platform::Windowing
