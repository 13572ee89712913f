#pragma once

// Internal to the windowing layer: what WindowSystem knows of one window.
// Guarded by WindowSystem's mutex.

#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Windowing
{

struct ThreadQueue;

struct WindowRecord
{
    std::string className;
    WindowProcedure procedure = nullptr;
    void* userData = nullptr;
    WindowHandle parent;
    // In creation order.
    std::vector<WindowHandle> children;
    // The same children, topmost first.
    std::vector<WindowHandle> zChildren;
    std::thread::id owner;
    // The owner's queue, which receives the window's messages and timers.
    std::shared_ptr<ThreadQueue> queue;
    bool messageOnly = false;
    // Set when destruction starts; the window then takes no new posts, sends
    // from other threads or timers.
    bool destroying = false;
    // The back end accepted the window and must hear of its end.
    bool backendAttached = false;

    // From the class.
    std::uint32_t classStyle = 0;
    std::uint32_t background = 0;
    CursorHandle cursor = nullptr;

    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool hasMenu = false;
    // The window rectangle in the parent's client coordinates (a child) or in
    // screen coordinates (a top-level window).
    Rect rect;
    WindowHandle ownerWindow;
    std::string text;
    std::map<std::string, void*> properties;
    std::uint8_t alpha = 255;
    // SB_HORZ and SB_VERT; kept whether or not the style shows the bars.
    ScrollInfo scrollBars[2];
    // The bar whose thumb is being dragged (-1: none) and where the drag
    // started, in client coordinates along the bar.
    int draggedBar = -1;
    std::int32_t dragStart = 0;
    std::int32_t dragStartPos = 0;
    // The bar under a held button (arrow or track presses); -1 when none.
    int pressedBar = -1;
    // What the press asks for (an SB_ code) and where the pointer is since,
    // in client coordinates: a held arrow or track repeats it while the
    // pointer stays on that part.
    unsigned pressedCode = 0;
    Point pressPoint;

    // The area waiting for WM_PAINT, client coordinates.
    RectList update;
    bool erasePending = false;
    // Listed in the queue's paint list.
    bool paintListed = false;
    // The area handed out by the BeginPaint under way (WM_ERASEBKGND's
    // default fills it), and the surface its erase was given: any other
    // context handed to WM_ERASEBKGND is someone else's.
    RectList painting;
    void* paintSurface = nullptr;
    // The back end keeps an opaque image of the client area
    // (SetOpaqueImage): nothing of the parent shows through it.
    bool opaqueImage = false;
};

} // namespace Platform::Windowing
