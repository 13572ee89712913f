#pragma once

#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>

namespace Platform::Windowing
{

class IClipboardStore;
class IFileDialogSink;
class IForeignDrag;
class IMessageBoxSink;
struct CapturedImage;
struct WindowCreateInfo;

// What changed on a window, for IWindowBackend::OnWindowChanged (bits).
enum WindowChange : unsigned
{
    kWindowGeometryChanged = 0x01,
    kWindowVisibilityChanged = 0x02,
    kWindowTextChanged = 0x04,
    kWindowStyleChanged = 0x08,
    kWindowOpacityChanged = 0x10,
    kWindowZOrderChanged = 0x20,
    kWindowOwnerChanged = 0x40,
    // The scroll bars' look (state, pushed parts): a back end that keeps the
    // composed picture draws them again (WindowSystem::NonClientBands).
    kWindowNonClientChanged = 0x80,
};

// What differs between showing windows for real and running without a
// display. WindowSystem owns the windows, queues, timers, geometry, update
// areas and message order on every back end; a back end mirrors windows
// natively, keeps their pixels and brings native events in through
// WindowSystem's input calls (InputPointerMove ... InputCloseRequest),
// InvalidateRect, Post or Send, like any other thread.
// ChooseWindowBackend picks the one in use.
//
// Every call below but GetSystemMetric is made without any windowing lock
// held, so a back end may read the window's state back through WindowSystem's
// getters.
class IWindowBackend
{
public:
    virtual ~IWindowBackend() = default;

    // A short name for logs and tests ("headless").
    virtual const char* Name() const = 0;

    // Called on the window's owner thread after the window exists (with its
    // rectangle, styles and text) and before it receives WM_CREATE. Answering
    // false refuses the window (it is removed again without any message).
    virtual bool OnWindowCreated(WindowHandle window, const WindowCreateInfo& info) = 0;

    // Called once per window that OnWindowCreated accepted, after the
    // window's last message (or, when its thread ended without ending its
    // queue, from that thread's exit).
    virtual void OnWindowDestroyed(WindowHandle window) = 0;

    // Lives as long as the back end.
    virtual IMessageBoxSink& MessageBoxes() = 0;

    // Open-file and save-file dialogs. Lives as long as the back end.
    virtual IFileDialogSink& FileDialogs() = 0;

    // The system clipboard. Lives as long as the back end.
    virtual IClipboardStore& Clipboard() = 0;

    // Drags to and from other programs; null when none cross (the default).
    // Lives as long as the back end.
    virtual IForeignDrag* ForeignDrag() { return nullptr; }

    // Owner thread, after the change and before the messages that report it
    // (WM_MOVE, WM_SIZE, WM_SHOWWINDOW) are sent. `changes`: WindowChange bits.
    virtual void OnWindowChanged(WindowHandle window, unsigned changes)
    {
        (void)window;
        (void)changes;
    }

    // Any thread. The pointer now goes to `window` whatever lies under it
    // (null: released). False refuses the capture (a grab the display
    // refused); SetCapture then fails and nothing changes.
    virtual bool OnCaptureChanged(WindowHandle window)
    {
        (void)window;
        return true;
    }

    // Owner thread. The keyboard focus moved to `window` (null: none of ours).
    virtual void OnFocusChanged(WindowHandle window) { (void)window; }

    // GUI thread. The cursor shown over our windows (null: none).
    virtual void OnCursorChanged(CursorHandle cursor) { (void)cursor; }

    // Owner thread, from BeginPaint: the surface to draw the window's client
    // area on (a cairo_surface_t), clipped by the caller to `region` (client
    // coordinates). Null when the back end keeps no pixels for the window.
    virtual void* BeginPaint(WindowHandle window, const RectList& region)
    {
        (void)window;
        (void)region;
        return nullptr;
    }

    // Owner thread. With `opaque`, asks that the window's paint surface be an
    // image without alpha (cairo's RGB24) that keeps its pixels from one paint
    // to the next (a resize keeps the top-left part), so that a window that
    // covers its whole area may draw into it as into its own back buffer;
    // without, the surface has alpha again. False when the back end keeps no
    // such image for the window.
    virtual bool SetOpaqueImage(WindowHandle window, bool opaque)
    {
        (void)window;
        (void)opaque;
        return false;
    }

    // Owner thread, from EndPaint: the region painted since BeginPaint is
    // final (a double-buffered back end shows it now).
    virtual void EndPaint(WindowHandle window, const RectList& region)
    {
        (void)window;
        (void)region;
    }

    // Owner thread, from WM_ERASEBKGND's default: fills the region (client
    // coordinates) with the class background, 0x00BBGGRR. False when the back
    // end keeps no pixels.
    virtual bool FillBackground(WindowHandle window, const RectList& region, std::uint32_t colour)
    {
        (void)window;
        (void)region;
        (void)colour;
        return false;
    }

    // Owner thread, from WindowSystem::ScrollWindow: moves the client pixels
    // of `source` (client coordinates, inside the client area) by (dx, dy).
    // False when the back end cannot; the whole area is then repainted.
    virtual bool ScrollPixels(WindowHandle window, const Rect& source, std::int32_t dx, std::int32_t dy)
    {
        (void)window;
        (void)source;
        (void)dx;
        (void)dy;
        return false;
    }

    // Any thread. The window's client area with its visible children
    // composed over it. False when the back end cannot read it back.
    virtual bool CaptureWindow(WindowHandle window, CapturedImage& image)
    {
        (void)window;
        (void)image;
        return false;
    }

    // Any thread, and the one call made with the windowing lock held: it
    // must not call back into WindowSystem. The back end's value of a system
    // metric (SM_ index); false leaves the window layer's default.
    virtual bool GetSystemMetric(int index, int& value) const
    {
        (void)index;
        (void)value;
        return false;
    }
};

} // namespace Platform::Windowing
