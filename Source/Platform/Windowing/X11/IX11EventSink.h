#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Platform::Windowing::X11
{

struct KeyInput;
struct PointerInput;

// Where the X11 back end hands what its windows receive, already translated,
// on the connection's reader thread in the order the server sent it. The
// back end's own sink posts the plain messages to the window's owner; the
// window layer installs one that also keeps its key state, capture, focus,
// invalidation and closing rules (X11Backend::SetEventSink).
class IX11EventSink
{
public:
    virtual ~IX11EventSink() = default;

    virtual void Key(WindowHandle window, const KeyInput& key) = 0;
    virtual void Pointer(WindowHandle window, const PointerInput& pointer) = 0;
    // A part of the window needs painting again (already restored from the
    // back buffer when the window has been painted before).
    virtual void Exposed(WindowHandle window, int x, int y, int width, int height) = 0;
    // The window manager (or a test) asks the window to close.
    virtual void CloseRequested(WindowHandle window) = 0;
    // Keyboard focus came or went: X focus, or XEmbed's focus and
    // activation messages for an embedded window.
    virtual void FocusChanged(WindowHandle window, bool focused) = 0;
    // The host window an editor was embedded in has gone, and with it the
    // editor's native window.
    virtual void HostWindowGone(WindowHandle window) = 0;
    // Another client made a window inside ours (a plug-in's editor in a
    // hosted window): the window layer imports it as a child it never
    // destroys.
    virtual void ForeignChildCreated(WindowHandle parent, unsigned long xid) = 0;
    // Someone else (a window manager, another client) moved or sized the
    // top-level window: its rectangle on the screen now.
    virtual void GeometryChanged(WindowHandle window, const Rect& rect) = 0;
};

} // namespace Platform::Windowing::X11
