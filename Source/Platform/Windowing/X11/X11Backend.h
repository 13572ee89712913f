#pragma once

#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/IFileDialogSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowFrame.h"
#include "Platform/Windowing/X11/IX11EventSink.h"
#include "Platform/Windowing/X11/X11ClipboardStore.h"
#include "Platform/Windowing/X11/X11Connection.h"
#include "Platform/Windowing/X11/X11DragDrop.h"
#include "Platform/Windowing/X11/X11FileDialogSink.h"
#include "Platform/Windowing/X11/X11HostAncestry.h"
#include "Platform/Windowing/X11/X11MessageBoxSink.h"
#include "Platform/Windowing/X11/X11PaintBuffer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Platform::Windowing
{
struct CursorRecord;
}

namespace Platform::Windowing::X11
{

// The back end that shows windows on an X display. One connection, opened
// with the back end and read by its thread until the back end goes. Windows
// become X windows (children X subwindows); what they receive is translated
// and handed to the event sink on the reader thread, in order.
class X11Backend final : public IWindowBackend
{
public:
    // A WindowBackendFactory: null when the display ($DISPLAY) cannot be
    // opened.
    static std::unique_ptr<IWindowBackend> Create();
    // The back end over a named display; null when it cannot be opened.
    static std::unique_ptr<X11Backend> Open(const char* displayName);
    ~X11Backend() override;

    const char* Name() const override { return "x11"; }

    // Owner thread. Top-level windows become X windows of the root with a
    // back buffer, children X subwindows of their parent's X window (with the
    // visual asked for by SetNextChildVisual); message-only windows stay
    // without one. False when the X server refuses.
    bool OnWindowCreated(WindowHandle window, const WindowCreateInfo& info) override;
    // Destroys the X window unless it was imported or is already gone.
    void OnWindowDestroyed(WindowHandle window) override;

    // Mirrors the window layer's state on the X window: its rectangle (the
    // X window is the window rectangle), whether it is shown, its title and,
    // for top-level windows, the owner, popup, tool and topmost hints.
    void OnWindowChanged(WindowHandle window, unsigned changes) override;
    // Capture is a pointer grab; a refused grab refuses the capture.
    bool OnCaptureChanged(WindowHandle window) override;
    // Gives the window the display's keyboard focus.
    void OnFocusChanged(WindowHandle window) override;
    // The cursor of every top-level window (children show their parent's).
    void OnCursorChanged(CursorHandle cursor) override;
    // A window paints on an image of its client area (what the raster layer
    // draws on); EndPaint composes the painted part of its top-level window's
    // tree into that window's back buffer and shows it.
    void* BeginPaint(WindowHandle window, const RectList& region) override;
    void EndPaint(WindowHandle window, const RectList& region) override;
    // Every window keeps its image; an opaque one is made or converted at the
    // next paint.
    bool SetOpaqueImage(WindowHandle window, bool opaque) override;
    bool FillBackground(WindowHandle window, const RectList& region, std::uint32_t colour) override;
    // The client area as the screen shows it (opaque).
    bool CaptureWindow(WindowHandle window, CapturedImage& image) override;
    // The screen's size.
    bool GetSystemMetric(int index, int& value) const override;

    X11MessageBoxSink& MessageBoxes() override { return m_messageBoxes; }
    X11FileDialogSink& FileDialogs() override { return m_fileDialogs; }
    X11ClipboardStore& Clipboard() override { return m_clipboard; }
    // XDND with other clients, both ways.
    X11DragDrop* ForeignDrag() override { return &m_dragDrop; }

    X11Connection& Connection() { return *m_connection; }

    // Replaces the sink of translated events (null restores the back end's
    // own, which brings them into the window layer through its input calls).
    // Returns once the reader is done with the sink replaced, which may then
    // be destroyed; a sink must not wait for the thread that replaces it.
    void SetEventSink(IX11EventSink* sink);

    // The X id of a window (0 for none): what the GL layer draws into and a
    // host embeds.
    unsigned long NativeWindow(WindowHandle window) const;
    // The window of an X id, or null.
    WindowHandle WindowOfNative(unsigned long xid) const;

    // The creating thread's next child window gets this visual (an X visual
    // id, as a GL layer chooses it); 0 goes back to the parent's.
    static void SetNextChildVisual(unsigned long visualId);

    // Moves, sizes, shows or hides the X window; for the window layer's
    // geometry and show calls (its rectangle: an embedded window's is on the
    // screen, placed in the host by where the host lies). Owner thread.
    bool SetNativeGeometry(WindowHandle window, int x, int y, int width, int height);
    bool ShowNative(WindowHandle window, bool visible);

    // Window-manager hints of a top-level window: the window it belongs to
    // (WM_TRANSIENT_FOR), popup (override-redirect, no frame), tool and
    // topmost (EWMH window type and state). No window manager is needed:
    // without one the hints are simply kept.
    struct TopLevelHints
    {
        WindowHandle owner;
        bool popup = false;
        bool tool = false;
        bool topmost = false;
    };
    bool SetTopLevelHints(WindowHandle window, const TopLevelHints& hints);

    // The opacity of a top-level window (_NET_WM_WINDOW_OPACITY, which a
    // compositing manager applies); 255 removes it. Children cannot be
    // translucent on X: false for them.
    bool SetNativeOpacity(WindowHandle window, std::uint8_t alpha);
    // Stacks the window's X window and its X siblings that are ours in the
    // window layer's z-order. Windows a window manager framed, or that sit
    // in another X parent (embedded in a host), are left to it.
    bool RestackNative(WindowHandle window);

    // The top-level window's back buffer (null for children and unknown
    // windows): what BeginPaint hands the raster layer. Present it when the
    // paint ends.
    X11PaintBuffer* PaintBuffer(WindowHandle window);
    bool Present(WindowHandle window, int x, int y, int width, int height);

    // Capture: all pointer input goes to the window until released. False
    // when the grab is refused (another client holds one, the window is not
    // viewable).
    bool GrabPointer(WindowHandle window);
    void ReleasePointer();

    // The X cursor of a cursor record shown over the window (system shapes
    // from the cursor font, images through Xcursor); null restores the
    // parent's.
    bool SetCursor(WindowHandle window, const CursorRecord* cursor);

    // Embedding: our top-level window becomes a child of a host's X window
    // with _XEMBED_INFO; the host window is never destroyed by us. False
    // when the host window does not exist. From then on the window's
    // rectangle is where it lies on the screen, told again (as from a window
    // manager) whenever the host or any window above it moves or is
    // reparented; a reparenting to the root ends the embedding.
    bool EmbedInHost(WindowHandle window, unsigned long hostWindow);

    // How many times the exposed parts of a top-level window (its children
    // included) were shown again from its back buffer: once per batch of
    // exposures however many of its X windows they name. For tests and
    // benchmarks.
    std::uint64_t ExposurePresents(WindowHandle topLevel) const;

    // Where an X window lies in its X parent; false when it is gone.
    bool NativeGeometry(unsigned long xid, int& x, int& y, int& width, int& height);

    // 32-bit ARGB words of the window's picture as the screen shows it,
    // rows top-down; empty when the window is not viewable.
    std::vector<std::uint32_t> CaptureNative(WindowHandle window, int& width, int& height);

private:
    void ReparentNative(WindowHandle window, WindowHandle parent);

    // Places the X window where the window layer has it; answers whether
    // its client area moved inside its window rectangle.
    bool PlaceNative(WindowHandle window);
    struct NativeRecord
    {
        ::Window xid = 0;
        WindowHandle parent;
        bool topLevel = false;
        // Another client's window (a host's): never destroyed by us.
        bool imported = false;
        // X destroyed it already (its host went away).
        bool gone = false;
        std::unique_ptr<X11PaintBuffer> paint;
        std::unordered_set<unsigned> keysDown;
        bool xButton1Down = false;
        bool xButton2Down = false;
        ::Cursor cursor = 0;
        // What the window paints on: its client area, kept between paints.
        cairo_surface_t* image = nullptr;
        // The image has no alpha (RGB24): SetOpaqueImage.
        bool opaqueImage = false;
        // The request serial of our last resize: a configure notice the
        // server made before it (a reparent's, say) tells an old size.
        unsigned long resizeSerial = 0;
        // Made for a visual of its own (a GL view): it draws itself, and
        // the top-level window's copies leave it alone.
        bool drawsItself = false;
        // A window manager's frame (or a host) holds the top-level window:
        // real configure notices tell its place in that, not on the screen.
        bool reparented = false;
        // A top-level window's rectangle on the screen as the window layer
        // has it (valid once placed): a configure notice that tells another
        // one is a change from outside.
        bool placed = false;
        Rect placedRect;
        // Given to a host's window by EmbedInHost, and not reparented to the
        // root since: its host's ancestry is followed.
        bool embedded = false;
        // Where an embedded window lies in its host, as last known.
        Point hostPosition;
        // The window layer's rectangle, as last given (a top-level window's).
        Rect layerRect;
        // Rectangles told to the window layer that it has not applied yet,
        // oldest first.
        std::vector<Rect> told;
        // Where the client area lies in the window rectangle when last
        // placed: the children's X windows sit in the window rectangle, so
        // they move when it does (a menu bar or scroll bar comes or goes).
        Point clientOffset;
        // Where the X window lies in its X parent as we last put it (a
        // child's): exposures find their place in the top-level's buffer
        // without asking the server.
        Point origin;
        // How many times exposures were restored from the back buffer (a
        // top-level's).
        std::uint64_t exposurePresents = 0;
    };

    // A part of a window the server asked to show again, in the window's
    // own coordinates; kept until the events read with it are handled.
    struct PendingExposure
    {
        WindowHandle window;
        Rect rect;
    };

    // One window of a top-level tree as it is composed into the back buffer.
    struct Placed
    {
        WindowHandle window;
        // The client area in the top-level X window's coordinates.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::uint32_t style = 0;
        std::uint32_t exStyle = 0;
        // The frame (a child's) and scroll bars drawn around the client area.
        std::vector<FrameBand> nonClient;
        // What of the window shows: its parent's visible client area (for
        // the top-level window, its client area and bars). Nothing of a
        // window, its frame included, is composed outside.
        Rect bounds;
    };

    class LayerSink;

    // The window's image at its client size (made, or resized keeping what
    // was drawn). m_mutex held.
    cairo_surface_t* ImageOfLocked(NativeRecord& record, int width, int height);
    static void DestroyImage(NativeRecord& record);
    // The top-level window of `window` and its visible tree, parents before
    // children, siblings bottom first. Reads the window layer: no lock held.
    static WindowHandle PlaceTree(WindowHandle window, std::vector<Placed>& placed);
    // Where the client area lies in the window's X window.
    static bool ClientOffset(WindowHandle window, int& x, int& y);

    explicit X11Backend(std::unique_ptr<X11Connection> connection);
    // OnWindowCreated for a window that stands for another client's X
    // window: recorded as imported, watched for its destruction.
    bool ImportNative(WindowHandle window, const WindowCreateInfo& info);
    void HandleEvent(XEvent& event);
    // After each batch of events: every top-level window whose back buffer
    // holds its picture shows its exposed parts again with one copy; only
    // what the buffer cannot restore (a window never painted, one that
    // draws itself) is told to the sink, once per window. Reader thread.
    void FlushExposures();
    // What a move, reparenting or destruction of a window above embedded
    // windows changes: the embedded windows now elsewhere on the screen,
    // with their rectangles. Reader thread, m_mutex held.
    std::vector<std::pair<WindowHandle, Rect>> FollowHostsLocked(const XEvent& event);
    // Keeps the rectangle the window layer is to be told and sizes the
    // window's paint buffer to it; false when it is no news.
    static bool TellPlaceLocked(NativeRecord& record, const Rect& rect);
    // Where the embedded window lies on the screen now, kept; false when the
    // server cannot tell.
    bool PlaceEmbeddedLocked(WindowHandle window, NativeRecord& record, Rect& rect);
    void HandleXEmbed(WindowHandle window, const XClientMessageEvent& message);
    IX11EventSink& SinkLocked();

    std::unique_ptr<X11Connection> m_connection;
    X11ClipboardStore m_clipboard;
    X11MessageBoxSink m_messageBoxes;
    X11FileDialogSink m_fileDialogs;
    X11DragDrop m_dragDrop;
    std::unique_ptr<LayerSink> m_layerSink;
    int m_screenWidth = 0;
    int m_screenHeight = 0;

    // Gives the focus asked for before its window was viewable, once it is.
    void GivePendingFocusLocked();

    Atom m_protocols = 0;
    Atom m_deleteWindow = 0;
    Atom m_xembed = 0;
    Atom m_xembedInfo = 0;

    // Held by the reader while it handles an event.
    std::mutex m_handling;
    // The exposures of the batch being read; m_handling held.
    std::vector<PendingExposure> m_exposed;
    mutable std::mutex m_mutex;
    IX11EventSink* m_sink = nullptr;
    std::unordered_map<WindowHandle, NativeRecord> m_windows;
    std::unordered_map<::Window, WindowHandle> m_byNative;
    // The X windows this back end destroyed last, newest at the back.
    std::deque<::Window> m_destroyedHere;
    // The windows above our embedded windows. m_mutex held.
    X11HostAncestry m_ancestry;
    // The X window we last gave the keyboard focus until the server confirms
    // it: focus notices of windows before it are stale.
    ::Window m_requestedFocus = 0;
    // A window given the focus before it could take it (not viewable yet).
    ::Window m_pendingFocus = 0;
};

} // namespace Platform::Windowing::X11
