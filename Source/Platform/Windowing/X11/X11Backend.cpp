/*
 * Maps the window layer's windows onto X windows and carries traffic both ways. On the
 * connection's reader thread HandleEvent turns X events into sink calls, which LayerSink passes to
 * the WindowSystem unless another sink was set; the layer's own calls, such as OnWindowCreated,
 * OnWindowChanged and EndPaint, go out as X requests. Both directions share m_windows and
 * m_byNative under m_mutex, and the sink is called with that mutex released. Windows are drawn
 * into cairo images, which EndPaint composes into the top-level window's paint buffer; exposures
 * are answered from that buffer where it can be.
 */
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowFrame.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11InputTranslation.h"

#include <algorithm>
#include <cstring>

namespace Platform::Windowing::X11
{

namespace
{

constexpr int kDefaultSize = 100;
// SubstructureNotifyMask reports the windows that other clients create inside ours. It also
// repeats the children's notices to their parent, so the configure, reparent and destroy cases of
// HandleEvent compare the notice's window with the record's own before they act.
constexpr long kWindowEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                               FocusChangeMask | PropertyChangeMask | SubstructureNotifyMask;

// The XEmbed messages we act on (the second word of an _XEMBED message).
constexpr long kXEmbedWindowActivate = 1;
constexpr long kXEmbedWindowDeactivate = 2;
constexpr long kXEmbedFocusIn = 4;
constexpr long kXEmbedFocusOut = 5;
// Not a message but the flag word that EmbedInHost writes into _XEMBED_INFO, after the version.
constexpr long kXEmbedMapped = 1;

// Rectangles told to the window layer and not applied yet: more in flight
// than this are stale.
constexpr std::size_t kMostToldPlaces = 16;

// Cursor font shapes of the system cursor kinds, in their order.
constexpr unsigned kSystemCursorShapes[kSystemCursorKinds] = {
    XC_left_ptr,
    XC_hand2,
    XC_crosshair,
    XC_watch,
    XC_sb_up_arrow,
    XC_fleur,
    XC_sb_h_double_arrow,
    XC_sb_v_double_arrow,
    XC_top_left_corner,
    XC_top_right_corner,
    XC_X_cursor,
    XC_watch,
    XC_xterm,
};

// Set by SetNextChildVisual and used up by the next OnWindowCreated on the same thread that makes
// an X window. A top-level window clears it without using it; message-only and imported windows
// return earlier and leave it waiting.
thread_local unsigned long t_nextChildVisual = 0;

} // namespace

// The back end's own sink: what the windows receive goes into the window
// layer's input calls, which route it as on every back end.
class X11Backend::LayerSink final : public IX11EventSink
{
public:
    explicit LayerSink(X11Backend& backend) : m_backend(backend) {}

    void Key(WindowHandle, const KeyInput& key) override
    {
        ::Platform::Windowing::KeyInput input;
        input.key = key.virtualKey;
        input.down = key.down;
        // The scan code is bits 16 to 23 of lParam: 0x011E0001 shifted by 16 is 0x011E, and the
        // mask leaves 0x1E. The extended flag lies outside those bits and is tested by itself.
        input.scanCode = static_cast<std::uint8_t>((static_cast<std::uint32_t>(key.lParam) >> 16) & 0xFF);
        input.extended = (static_cast<std::uint32_t>(key.lParam) & kKeyExtendedBit) != 0;
        // The X layout knows the text: no text means the key types none.
        input.hasText = true;
        // The text goes over as UTF-16. A value that is no character (0, a lone surrogate, or
        // above 0x10FFFF) matches neither branch and leaves the text empty, which the layer reads
        // as a key that types nothing.
        if (key.character >= 0x10000 && key.character <= 0x10FFFF)
        {
            // A character above the 16-bit range becomes a surrogate pair. U+1F600 leaves 0xF600
            // here: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
            const char32_t above = key.character - 0x10000;
            input.text.push_back(static_cast<char16_t>(0xD800 + (above >> 10)));
            input.text.push_back(static_cast<char16_t>(0xDC00 + (above & 0x3FF)));
        }
        else if (key.character != 0 && (key.character < 0xD800 || key.character > 0xDFFF) &&
                 key.character < 0x10000)
        {
            input.text.push_back(static_cast<char16_t>(key.character));
        }
        WindowSystem::Instance().InputKey(input);
    }

    // Turns one translated pointer message into the matching input call of the layer. A leave is
    // handled first because it carries no position; the others need a screen point, and messages
    // outside the switch are dropped.
    void Pointer(WindowHandle window, const PointerInput& pointer) override
    {
        WindowSystem& system = WindowSystem::Instance();
        if (pointer.message == WM_MOUSELEAVE)
        {
            system.InputPointerLeave();
            return;
        }
        // The server's screen position, not the window's place as the layer
        // knows it: a move of the window (into a host, say) may still wait
        // in its owner's queue, ahead of this input, and the input is routed
        // when taken, after it.
        Point screen{pointer.rootX, pointer.rootY};
        // Without a root position the point is rebuilt from the window's rectangle in the layer: a
        // window at (100, 50) and a pointer at (7, 3) in it give (107, 53). A window the layer has
        // no rectangle for drops the input.
        if (!pointer.hasRoot)
        {
            Rect rect;
            if (!system.GetWindowRect(window, rect))
            {
                return;
            }
            screen = Point{rect.left + pointer.x, rect.top + pointer.y};
        }
        // The high word of wParam names the extra button. It is worked out for each message but
        // means something only in the two XBUTTON cases; in a wheel message the same bits hold the
        // turn.
        const auto extra = (pointer.wParam >> 16) == XBUTTON1 ? PointerButton::Extra1 : PointerButton::Extra2;
        switch (pointer.message)
        {
        case WM_MOUSEMOVE: system.InputPointerMove(screen, pointer.timeMs); break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // The turn is the high word read as a signed number, so the narrowing cast is what
            // keeps the direction: 0xFF88 becomes -120, where the unsigned value would be a huge
            // turn the other way.
            system.InputPointerWheel(screen, static_cast<std::int16_t>(pointer.wParam >> 16),
                                     pointer.message == WM_MOUSEHWHEEL, pointer.timeMs, window);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            system.InputPointerButton(screen, PointerButton::Left, pointer.message == WM_LBUTTONDOWN, pointer.timeMs,
                                      window);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            system.InputPointerButton(screen, PointerButton::Right, pointer.message == WM_RBUTTONDOWN, pointer.timeMs,
                                      window);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            system.InputPointerButton(screen, PointerButton::Middle, pointer.message == WM_MBUTTONDOWN,
                                      pointer.timeMs, window);
            break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            system.InputPointerButton(screen, extra, pointer.message == WM_XBUTTONDOWN, pointer.timeMs, window);
            break;
        default: break;
        }
    }

    // X counts an exposure from the corner of the X window, while the layer invalidates in client
    // coordinates, so the client offset is taken off: with an offset of 4, an exposure at x 10
    // invalidates from x 6. A window the layer cannot place is skipped.
    void Exposed(WindowHandle window, int x, int y, int width, int height) override
    {
        int clientX = 0;
        int clientY = 0;
        if (ClientOffset(window, clientX, clientY))
        {
            const Rect rect{x - clientX, y - clientY, x - clientX + width, y - clientY + height};
            WindowSystem::Instance().InvalidateRect(window, &rect, true);
        }
    }

    void CloseRequested(WindowHandle window) override { WindowSystem::Instance().InputCloseRequest(window); }
    void FocusChanged(WindowHandle window, bool focused) override
    {
        WindowSystem::Instance().InputDisplayFocus(window, focused);
    }
    void HostWindowGone(WindowHandle window) override { WindowSystem::Instance().InputNativeWindowGone(window); }
    void GeometryChanged(WindowHandle window, const Rect& rect) override
    {
        WindowSystem::Instance().InputNativeGeometry(window, rect);
    }
    // The owner thread imports it where it lies in the parent's client area.
    void ForeignChildCreated(WindowHandle parent, unsigned long xid) override
    {
        // The server is asked for the child's geometry, which it gives relative to the parent's X
        // window; taking off the parent's client offset makes it a client rectangle. A child
        // already gone again when asked fails here, and nothing is told.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int clientX = 0;
        int clientY = 0;
        if (m_backend.NativeGeometry(xid, x, y, width, height) && ClientOffset(parent, clientX, clientY))
        {
            const Rect rect{x - clientX, y - clientY, x - clientX + width, y - clientY + height};
            WindowSystem::Instance().InputForeignChild(parent, rect, xid);
        }
    }

private:
    X11Backend& m_backend;
};

// X11GL.cpp: the back end's GL hook, registered with the GL layer.
extern const bool g_x11WindowGLRegistered;

std::unique_ptr<IWindowBackend> X11Backend::Create()
{
    // A volatile read keeps the reference, and so the hook's object file,
    // in every link: a plain (void) use is dropped by the optimiser.
    (void)*static_cast<const volatile bool*>(&g_x11WindowGLRegistered);
    return Open(nullptr);
}

// Null when there is no connection to be had. The reader starts only after the back end is built,
// since its callbacks reach into the members through a raw pointer; that pointer holds because the
// destructor stops the reader before it touches anything else.
std::unique_ptr<X11Backend> X11Backend::Open(const char* displayName)
{
    std::unique_ptr<X11Connection> connection = X11Connection::Open(displayName);
    if (!connection)
    {
        return nullptr;
    }
    std::unique_ptr<X11Backend> backend(new X11Backend(std::move(connection)));
    X11Backend* raw = backend.get();
    // Both callbacks hold m_handling for their whole run. That is what SetEventSink waits on, and
    // it keeps m_exposed, which HandleEvent fills and FlushExposures empties, to one user at a
    // time.
    raw->m_connection->StartReader(
        [raw](XEvent& event) {
            std::lock_guard<std::mutex> handling(raw->m_handling);
            raw->HandleEvent(event);
        },
        [raw] {
            std::lock_guard<std::mutex> handling(raw->m_handling);
            raw->FlushExposures();
        });
    return backend;
}

// The callbacks differ in locking. Those given to the file dialogs and to drag and drop go through
// NativeWindow and WindowOfNative, which lock m_mutex, so they must not run while it is held. The
// one given to m_ancestry reads m_byNative bare, so calls into m_ancestry are made with m_mutex
// held.
X11Backend::X11Backend(std::unique_ptr<X11Connection> connection)
    : m_connection(std::move(connection)), m_clipboard(*m_connection), m_messageBoxes(*m_connection),
      m_fileDialogs(*m_connection, m_messageBoxes, [this](WindowHandle window) { return NativeWindow(window); }),
      m_dragDrop(
          *m_connection, [this](WindowHandle window) { return static_cast<::Window>(NativeWindow(window)); },
          [this](::Window xid) { return WindowOfNative(xid); }),
      m_layerSink(std::make_unique<LayerSink>(*this)),
      m_ancestry(*m_connection, [this](::Window xid) { return m_byNative.count(xid) != 0; })
{
    // Taken once, at the start; GetSystemMetric answers from these two numbers without asking the
    // server.
    m_screenWidth = DisplayWidth(m_connection->Display(), DefaultScreen(m_connection->Display()));
    m_screenHeight = DisplayHeight(m_connection->Display(), DefaultScreen(m_connection->Display()));
    m_protocols = m_connection->InternAtom("WM_PROTOCOLS");
    m_deleteWindow = m_connection->InternAtom("WM_DELETE_WINDOW");
    m_xembed = m_connection->InternAtom("_XEMBED");
    m_xembedInfo = m_connection->InternAtom("_XEMBED_INFO");
    // Held keys repeat as presses alone, so a repeat is a press of a key
    // that is already down.
    XkbSetDetectableAutoRepeat(m_connection->Display(), True, nullptr);
}

X11Backend::~X11Backend()
{
    // The reader stops first: nothing reaches the windows' records after.
    m_connection->StopReader();
    ::Display* display = m_connection->Display();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connection->IsBroken())
    {
        // Frees what hangs on the records. The X windows are not destroyed one by one: the server
        // takes down a client's windows when its connection closes.
        for (auto& [handle, record] : m_windows)
        {
            DestroyImage(record);
            record.paint.reset();
            if (record.cursor != 0)
            {
                XFreeCursor(display, record.cursor);
            }
        }
    }
    m_windows.clear();
}

// A null sink brings back the layer's own. On return from another thread the old sink is no longer
// in use, so the caller may destroy it; called from the reader thread, the old sink may still be
// further up the stack.
void X11Backend::SetEventSink(IX11EventSink* sink)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sink = sink;
    }
    // The reader calls the sink it took with no lock held: the event it is
    // handling runs out before the replaced sink may go.
    if (!m_connection->IsReaderThread())
    {
        // Taking the mutex once is the whole wait. The reader thread must not do this: it holds
        // m_handling already and would wait for itself without end.
        std::lock_guard<std::mutex> handled(m_handling);
    }
}

// Needs m_mutex held, as m_sink is swapped under it. Callers take the reference, release the lock
// and only then call the sink, which is free to call back into methods here that lock.
IX11EventSink& X11Backend::SinkLocked()
{
    return m_sink != nullptr ? *m_sink : *m_layerSink;
}

void X11Backend::SetNextChildVisual(unsigned long visualId)
{
    t_nextChildVisual = visualId;
}

// Makes the X window for a new window of the layer, or adopts an existing one when the info names
// it. False means that nothing was recorded, so a later call for that handle finds no window and
// does nothing.
bool X11Backend::OnWindowCreated(WindowHandle window, const WindowCreateInfo& info)
{
    // A message-only window gets no record at all. That is success, and OnWindowChanged and
    // OnWindowDestroyed later return early for it.
    if (info.messageOnly)
    {
        return true;
    }
    if (info.nativeWindow != 0)
    {
        return ImportNative(window, info);
    }
    ::Display* display = m_connection->Display();
    const int screen = DefaultScreen(display);
    ::Window parentXid = m_connection->Root();
    bool topLevel = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A parent without a record here, such as a message-only window, leaves the new window a
        // child of the root and so a top-level one with its own paint buffer.
        if (info.parent)
        {
            const auto found = m_windows.find(info.parent);
            if (found != m_windows.end())
            {
                parentXid = found->second.xid;
                topLevel = false;
            }
        }
    }

    Visual* visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    XSetWindowAttributes attributes{};
    attributes.event_mask = kWindowEvents;
    // No background: the back buffer repaints, so X never clears to a
    // colour in between (no flicker).
    attributes.background_pixmap = kXNone;
    unsigned long mask = CWEventMask | CWBackPixmap;
    // Cleared whether it is used or not, so that a visual meant for one child cannot reach a later
    // window. Top-level windows keep the screen's default visual.
    const unsigned long wantedVisual = topLevel ? 0 : t_nextChildVisual;
    t_nextChildVisual = 0;
    if (wantedVisual != 0)
    {
        XVisualInfo pattern{};
        pattern.visualid = wantedVisual;
        int count = 0;
        XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &pattern, &count);
        if (found == nullptr)
        {
            return false;
        }
        visual = found->visual;
        depth = found->depth;
        XFree(found);
        // A window whose visual differs from its parent's needs a colormap of that visual and a
        // border pixel of its own. Left to the defaults, both would be copied from the parent and
        // the server would refuse the window with BadMatch.
        attributes.colormap = XCreateColormap(display, m_connection->Root(), visual, AllocNone);
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }

    {
    // Held until the window is known, so the reader never takes the
    // creation notice of our own child for another client's window.
    std::lock_guard<std::mutex> lock(m_mutex);
    X11Connection::ErrorTrap trap(*m_connection);
    // Starts at 0, 0 with the default size. The true place, size and visibility come from the
    // OnWindowChanged call at the end, which reads them from the layer.
    const ::Window xid = XCreateWindow(display, parentXid, 0, 0, kDefaultSize, kDefaultSize, 0, depth, InputOutput,
                                       visual, mask, &attributes);
    if (trap.Failed() || xid == 0)
    {
        return false;
    }
    NativeRecord record;
    record.xid = xid;
    record.parent = info.parent;
    record.topLevel = topLevel;
    record.drawsItself = wantedVisual != 0;
    // Only a top-level window gets a paint buffer; the pictures of its children are composed into
    // it by EndPaint. The other methods therefore test `paint` for null before they resize or
    // show.
    if (topLevel)
    {
        // With WM_DELETE_WINDOW announced, a window manager asks for the close by a client
        // message, which HandleEvent hands on as CloseRequested. Without it the manager would cut
        // the whole connection.
        XSetWMProtocols(display, xid, &m_deleteWindow, 1);
        m_dragDrop.MarkAware(xid);
        record.paint = std::make_unique<X11PaintBuffer>(display, xid, visual, depth);
        record.paint->Resize(kDefaultSize, kDefaultSize);
    }
    XFlush(display);
    // The two maps are filled together and must stay in step: events go from X number to handle
    // through m_byNative, the layer's calls from handle to record through m_windows. The locked
    // block ends right after, because OnWindowChanged takes m_mutex itself.
    m_byNative[xid] = window;
    m_windows.emplace(window, std::move(record));
    }
    // The window layer has its rectangle, styles and text already.
    OnWindowChanged(window, kWindowGeometryChanged | kWindowVisibilityChanged | kWindowTextChanged |
                                kWindowStyleChanged | kWindowOwnerChanged);
    return true;
}

void X11Backend::OnWindowDestroyed(WindowHandle window)
{
    // The record is moved out of the maps under the lock and torn down after it. From that moment
    // the reader finds no window for late events, so none of them can reach a record half taken
    // apart.
    NativeRecord record;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found == m_windows.end())
        {
            return;
        }
        record = std::move(found->second);
        m_windows.erase(found);
        m_byNative.erase(record.xid);
        // Kept for a while: the reader may still read notices about it. An
        // imported window's number is another client's, which the server may
        // give to a later client.
        constexpr std::size_t kKeptDestroyed = 64;
        if (!record.imported)
        {
            // The list holds the last 64 numbers, the oldest dropped first. HandleEvent looks a
            // created child up here to tell a short-lived window of ours from a foreign one.
            m_destroyedHere.push_back(record.xid);
            if (m_destroyedHere.size() > kKeptDestroyed)
            {
                m_destroyedHere.pop_front();
            }
        }
        if (record.embedded)
        {
            m_ancestry.Forget(window, false);
        }
        // The focus marks name a window by its number. Left standing, m_requestedFocus would make
        // HandleEvent go on dropping the focus notices of other windows while it waits for one
        // that cannot come.
        if (m_requestedFocus == record.xid)
        {
            m_requestedFocus = 0;
        }
        if (m_pendingFocus == record.xid)
        {
            m_pendingFocus = 0;
        }
    }
    // The image lives in this process's memory and needs no server, so it is freed even when the
    // connection is broken.
    DestroyImage(record);
    if (m_connection->IsBroken())
    {
        // release() gives the buffer up without running its destructor, which must not work on a
        // broken connection.
        record.paint.release();
        return;
    }
    ::Display* display = m_connection->Display();
    X11Connection::ErrorTrap trap(*m_connection);
    // The buffer was made for this X window, so it goes before the window does.
    record.paint.reset();
    if (record.cursor != 0)
    {
        XFreeCursor(display, record.cursor);
    }
    // An imported window belongs to its own program, and one marked `gone` is destroyed already.
    // What is left is a live window of ours.
    if (!record.imported && !record.gone)
    {
        XDestroyWindow(display, record.xid);
    }
    // A window gone behind our back is an error we expect and ignore.
    trap.Failed();
}

// Adopts a window that another program made: it gets a record and a number in m_byNative but no
// paint buffer. OnWindowDestroyed later forgets it without destroying it.
bool X11Backend::ImportNative(WindowHandle window, const WindowCreateInfo& info)
{
    const auto xid = static_cast<::Window>(info.nativeWindow);
    ::Display* display = m_connection->Display();
    std::lock_guard<std::mutex> lock(m_mutex);
    // One X window stands for one handle. A second import of the same number would turn the events
    // of the first handle over to the second, so it is refused. The lock is held from this test to
    // the insertion, which keeps two threads from both passing it.
    if (m_byNative.count(xid) != 0)
    {
        return false;
    }
    // Told when its program destroys it; a window already gone refuses the
    // import.
    X11Connection::ErrorTrap trap(*m_connection);
    // This sets our own event mask on the window; what other clients selected on it stays as it
    // is. The structure notices bring the DestroyNotify that HandleEvent reports as
    // HostWindowGone.
    XSelectInput(display, xid, StructureNotifyMask);
    if (trap.Failed())
    {
        return false;
    }
    NativeRecord record;
    record.xid = xid;
    record.parent = info.parent;
    record.imported = true;
    m_byNative[xid] = window;
    m_windows.emplace(window, std::move(record));
    return true;
}

// Asks the server for a window's size and its place inside its X parent, not on the screen. It
// takes no lock and needs no record, so it works for windows of other clients too. On failure the
// out values are left untouched.
bool X11Backend::NativeGeometry(unsigned long xid, int& x, int& y, int& width, int& height)
{
    ::Window root = 0;
    int xPosition = 0;
    int yPosition = 0;
    unsigned xWidth = 0;
    unsigned xHeight = 0;
    unsigned border = 0;
    unsigned depth = 0;
    X11Connection::ErrorTrap trap(*m_connection);
    if (!XGetGeometry(m_connection->Display(), xid, &root, &xPosition, &yPosition, &xWidth, &xHeight, &border,
                      &depth) ||
        trap.Failed())
    {
        return false;
    }
    x = xPosition;
    y = yPosition;
    width = static_cast<int>(xWidth);
    height = static_cast<int>(xHeight);
    return true;
}

// Gives 0 for a window without an X window, which callers use as the test for one. It locks
// m_mutex and so must not be called with it held; the same goes for WindowOfNative below.
unsigned long X11Backend::NativeWindow(WindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? 0 : found->second.xid;
}

WindowHandle X11Backend::WindowOfNative(unsigned long xid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_byNative.find(xid);
    return found == m_byNative.end() ? WindowHandle() : found->second;
}

// Moves and sizes the X window for the layer. Children are placed in their X parent and go
// straight to the request; for a top-level window the code first sorts out whether the server has
// the place already and, when embedded, where it lies in the host.
bool X11Backend::SetNativeGeometry(WindowHandle window, int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return false;
    }
    NativeRecord& record = found->second;
    // As X has it: no window is smaller than a pixel.
    const Rect rect{x, y, x + std::max(width, 1), y + std::max(height, 1)};
    Point at{x, y};
    if (record.topLevel)
    {
        // A place told from outside comes back from the layer: X has it.
        const auto told = std::find(record.told.begin(), record.told.end(), rect);
        // Without this the layer and the server would echo each other's moves. Reports older than
        // the match are dropped with it: with A, B and C told, a request for B erases A and B,
        // sends nothing to X and leaves C to come back later.
        if (told != record.told.end())
        {
            record.told.erase(record.told.begin(), told + 1);
            record.layerRect = rect;
            return true;
        }
        const Rect before = record.layerRect;
        record.layerRect = rect;
        // The window was last put exactly here, so a second request is spared.
        if (record.placed && record.placedRect == rect)
        {
            return true;
        }
        // Worked through: the window sits at (0, 0) in its host and the layer last had it at x 300
        // on the screen. A request for x 310 moves it by 10, so it goes to x 10 inside the host,
        // not to x 310.
        if (record.embedded && record.placed)
        {
            // On the screen, where the host may have moved since the layer
            // last heard: what it asks is a move by as much inside the host.
            record.hostPosition.x += rect.left - before.left;
            record.hostPosition.y += rect.top - before.top;
            at = record.hostPosition;
        }
        record.placed = true;
        record.placedRect = rect;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    // Serial and request together: no other thread's request comes between.
    XLockDisplay(m_connection->Display());
    // Notes the number the next request will have. HandleEvent skips a ConfigureNotify with a
    // lower serial, because it tells of a size from before this request and would set the buffer
    // and the layer back to it.
    found->second.resizeSerial = NextRequest(m_connection->Display());
    XMoveResizeWindow(m_connection->Display(), found->second.xid, at.x, at.y, static_cast<unsigned>(std::max(width, 1)),
                      static_cast<unsigned>(std::max(height, 1)));
    XUnlockDisplay(m_connection->Display());
    // The position inside the X parent. FlushExposures adds these up on the way from a child to
    // its top-level window.
    found->second.origin = at;
    if (found->second.paint)
    {
        found->second.paint->Resize(width, height);
    }
    return !trap.Failed();
}

// Maps or unmaps the X window. The owned windows are gathered first, before m_mutex is taken, so
// the layer is not called with it held; for a child or for hiding the list stays empty.
bool X11Backend::ShowNative(WindowHandle window, bool visible)
{
    // Raised, a window would cover the shown windows it owns (a menu bar
    // shown with its frame, a tool window): they go back over it, as
    // owned windows stay above their owner.
    std::vector<WindowHandle> owned;
    WindowSystem& system = WindowSystem::Instance();
    if (visible && !system.Parent(window))
    {
        for (WindowHandle other = system.GetWindow(window, GW_HWNDFIRST); other;
             other = system.GetWindow(other, GW_HWNDNEXT))
        {
            if (system.GetWindow(other, GW_OWNER) == window && system.IsWindowVisible(other))
            {
                owned.push_back(other);
            }
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return false;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    if (visible)
    {
        XMapRaised(m_connection->Display(), found->second.xid);
        // Bottom first, so they keep their order among themselves.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        {
            // The layer lists the topmost first. For a menu above a tool window the list is {menu,
            // tool}; walked backwards, the tool is raised first and the menu last, which leaves
            // the menu on top again.
            const auto ownedRecord = m_windows.find(*it);
            if (ownedRecord != m_windows.end() && !ownedRecord->second.gone)
            {
                XRaiseWindow(m_connection->Display(), ownedRecord->second.xid);
            }
        }
    }
    else
    {
        XUnmapWindow(m_connection->Display(), found->second.xid);
    }
    return !trap.Failed();
}

// Tells the window manager what kind of top-level window this is: its owner, type and stacking
// state. OnWindowChanged calls this before it shows the window, since a manager reads these hints
// when the window is mapped.
bool X11Backend::SetTopLevelHints(WindowHandle window, const TopLevelHints& hints)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || !found->second.topLevel || found->second.gone)
    {
        return false;
    }
    ::Display* display = m_connection->Display();
    const ::Window xid = found->second.xid;
    X11Connection::ErrorTrap trap(*m_connection);
    if (hints.owner)
    {
        const auto owner = m_windows.find(hints.owner);
        if (owner != m_windows.end())
        {
            XSetTransientForHint(display, xid, owner->second.xid);
        }
    }
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from framing or placing a popup. It is looked at
    // when the window is mapped, so changing it on a shown window has no effect until the next
    // mapping.
    attributes.override_redirect = hints.popup ? True : False;
    XChangeWindowAttributes(display, xid, CWOverrideRedirect, &attributes);
    const Atom type = m_connection->InternAtom(hints.popup  ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                                               : hints.tool ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                            : "_NET_WM_WINDOW_TYPE_NORMAL");
    // Format-32 property data are handed to Xlib as longs. An Atom is an unsigned long, so the
    // address of one can be passed as it is.
    XChangeProperty(display, xid, m_connection->InternAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    const Atom stateProperty = m_connection->InternAtom("_NET_WM_STATE");
    const Atom above = m_connection->InternAtom("_NET_WM_STATE_ABOVE");
    // The property covers a window that is not mapped yet: the manager takes its first state from
    // it. Topmost is the one state written here, so deleting the property is how it is taken back.
    if (hints.topmost)
    {
        XChangeProperty(display, xid, stateProperty, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&above), 1);
    }
    else
    {
        XDeleteProperty(display, xid, stateProperty);
    }
    // A mapped window tells a running window manager by message too.
    XEvent message{};
    // In the EWMH message data.l[0] is the action (1 adds the state, 0 removes it), l[1] the state
    // and l[3] the kind of sender, 1 for an ordinary application. It goes to the root with the
    // substructure masks, where a window manager listens.
    message.xclient.type = ClientMessage;
    message.xclient.window = xid;
    message.xclient.message_type = stateProperty;
    message.xclient.format = 32;
    message.xclient.data.l[0] = hints.topmost ? 1 : 0;
    message.xclient.data.l[1] = static_cast<long>(above);
    message.xclient.data.l[3] = 1;
    XSendEvent(display, m_connection->Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    return !trap.Failed();
}

// Null for a window without a buffer, as children are. The buffer belongs to the record: it is
// freed when the window is destroyed by either side, so the pointer must not be kept past that.
X11PaintBuffer* X11Backend::PaintBuffer(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second.paint.get();
}

bool X11Backend::Present(WindowHandle window, int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || !found->second.paint || found->second.gone)
    {
        return false;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    // From here on FlushExposures may answer exposures from the buffer instead of asking for a
    // repaint.
    found->second.paint->MarkPainted();
    found->second.paint->Present(x, y, width, height);
    return !trap.Failed();
}

bool X11Backend::GrabPointer(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return false;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    // With owner_events False the pointer events named here come to this window wherever the
    // pointer is, counted from its corner, as a mouse capture needs. A grab the server turns down,
    // for a window that is not viewable or while another client has the pointer, comes back in the
    // status and not as an X error, hence both tests.
    const int status =
        XGrabPointer(m_connection->Display(), found->second.xid, False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask,
                     GrabModeAsync, GrabModeAsync, kXNone, kXNone, CurrentTime);
    return !trap.Failed() && status == GrabSuccess;
}

void X11Backend::ReleasePointer()
{
    X11Connection::ErrorTrap trap(*m_connection);
    XUngrabPointer(m_connection->Display(), CurrentTime);
    trap.Failed();
}

// Gives the window a cursor from the system table or from the record's own pixels. A null cursor,
// or one that fits neither form, leaves `native` at 0, and defining that makes the window show its
// parent's cursor.
bool X11Backend::SetCursor(WindowHandle window, const CursorRecord* cursor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return false;
    }
    ::Display* display = m_connection->Display();
    ::Cursor native = 0;
    // The range test guards the table lookup. Anything outside it is tried as a picture, which
    // must have exactly width times height pixels: 32 by 32 needs 1024, and another count would
    // make the copy below overrun the image or leave part of it unset.
    if (cursor != nullptr && cursor->systemKind >= 0 && cursor->systemKind < kSystemCursorKinds)
    {
        native = XCreateFontCursor(display, kSystemCursorShapes[cursor->systemKind]);
    }
    else if (cursor != nullptr && cursor->width > 0 && cursor->height > 0 &&
             cursor->pixels.size() ==
                 static_cast<std::size_t>(cursor->width) * static_cast<std::size_t>(cursor->height))
    {
        XcursorImage* image = XcursorImageCreate(cursor->width, cursor->height);
        if (image == nullptr)
        {
            return false;
        }
        image->xhot = static_cast<XcursorDim>(cursor->hotSpotX);
        image->yhot = static_cast<XcursorDim>(cursor->hotSpotY);
        // Both are premultiplied ARGB words.
        std::copy(cursor->pixels.begin(), cursor->pixels.end(), image->pixels);
        native = XcursorImageLoadCursor(display, image);
        XcursorImageDestroy(image);
    }
    X11Connection::ErrorTrap trap(*m_connection);
    XDefineCursor(display, found->second.xid, native);
    // The old cursor is freed only after the new one is in place. The record owns the cursor it
    // holds, and OnWindowDestroyed or the destructor frees the last one.
    if (found->second.cursor != 0)
    {
        XFreeCursor(display, found->second.cursor);
    }
    found->second.cursor = native;
    return !trap.Failed();
}

// Puts a top-level window inside another program's window by the XEmbed protocol. On failure the
// record stays unembedded and false is returned.
bool X11Backend::EmbedInHost(WindowHandle window, unsigned long hostWindow)
{
    // Held over the whole change, so the reader cannot handle the ReparentNotify before `embedded`
    // is set. It would otherwise take the host for a window manager's frame and not follow it.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || !found->second.topLevel || found->second.gone)
    {
        return false;
    }
    ::Display* display = m_connection->Display();
    const ::Window xid = found->second.xid;
    X11Connection::ErrorTrap trap(*m_connection);
    const long info[2] = {0, kXEmbedMapped};
    // Version 0 and the mapped flag, written before the reparenting so that the host finds them
    // when the window arrives.
    XChangeProperty(display, xid, m_xembedInfo, m_xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XReparentWindow(display, xid, hostWindow, 0, 0);
    XMapWindow(display, xid);
    if (trap.Failed())
    {
        return false;
    }
    // The reader, told of the reparenting, finds where that is on the screen.
    found->second.embedded = true;
    // The reparenting asked for this corner. SetNativeGeometry adds the layer's moves to it, and
    // PlaceEmbeddedLocked replaces it with what m_ancestry finds.
    found->second.hostPosition = Point{0, 0};
    return true;
}

// Books a place that came from outside and says whether the layer must hear of it. True obliges
// the caller to pass the rectangle to GeometryChanged once the lock is released: the entry in
// `told` waits for the layer to send the same rectangle back through SetNativeGeometry.
bool X11Backend::TellPlaceLocked(NativeRecord& record, const Rect& rect)
{
    // Before the layer has placed the window there is nothing to correct, and a place already
    // known is no news. The second test also ends the chain when a notice merely confirms our own
    // request.
    if (!record.placed || rect == record.placedRect)
    {
        return false;
    }
    record.placedRect = rect;
    record.told.push_back(rect);
    // The seventeenth entry pushes out the oldest, so reports the layer never answers cannot pile
    // up.
    if (record.told.size() > kMostToldPlaces)
    {
        record.told.erase(record.told.begin());
    }
    // The buffer takes the size before the layer hears of it, whichever
    // notice told it (an embedded window's size is the server's at the time
    // the notice is read, which a host may have widened since): a paint for
    // that size that came first would land in the old buffer, and what it
    // painted beyond it would stay unpainted, since no later notice tells
    // the same size again.
    if (record.paint)
    {
        record.paint->Resize(rect.Width(), rect.Height());
    }
    return true;
}

// Gets the screen rectangle of an embedded window and, beside it, its position inside the host.
// When the place cannot be had the record keeps its last position, and callers then tell the layer
// nothing.
bool X11Backend::PlaceEmbeddedLocked(WindowHandle window, NativeRecord& record, Rect& rect)
{
    Point inHost;
    if (!m_ancestry.Place(window, record.xid, rect, inHost))
    {
        return false;
    }
    record.hostPosition = inHost;
    return true;
}

// Finds the embedded windows that moved on the screen because something above them moved. Their
// own X windows get no notice of that, as their place in the host is unchanged, so the notices of
// the followed ancestors are used. The result holds the windows whose rectangle really changed,
// for HandleEvent to tell once it has released the lock.
std::vector<std::pair<WindowHandle, Rect>> X11Backend::FollowHostsLocked(const XEvent& event)
{
    std::vector<std::pair<WindowHandle, Rect>> moved;
    // Only a window's own notices: those of its children come to windows
    // of ours that select their substructure.
    ::Window xid = 0;
    bool reparented = false;
    switch (event.type)
    {
    case ConfigureNotify:
        if (event.xconfigure.event == event.xconfigure.window)
        {
            xid = event.xconfigure.window;
        }
        break;
    case ReparentNotify:
        if (event.xreparent.event == event.xreparent.window)
        {
            xid = event.xreparent.window;
            reparented = true;
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.event == event.xdestroywindow.window)
        {
            const ::Window destroyed = event.xdestroywindow.window;
            const auto native = m_byNative.find(destroyed);
            const auto record = native == m_byNative.end() ? m_windows.end() : m_windows.find(native->second);
            if (record != m_windows.end() && record->second.embedded)
            {
                // Taken down with its host: some of the ancestors may be gone
                // too, and are never named again.
                m_ancestry.Forget(record->first, true);
                // HandleEvent goes on with the same notice afterwards and marks the record gone.
                // With `embedded` cleared, no later step tries to place the window in a host that
                // is no more.
                record->second.embedded = false;
            }
            m_ancestry.Destroyed(destroyed);
        }
        return moved;
    default: return moved;
    }
    for (const WindowHandle window : m_ancestry.FollowedBelow(xid))
    {
        const auto found = m_windows.find(window);
        if (found == m_windows.end() || found->second.gone)
        {
            continue;
        }
        NativeRecord& record = found->second;
        if (reparented)
        {
            // The host's ancestry changed above it (a window manager framed
            // its top-level window, say): watched again from the host up.
            m_ancestry.Follow(window, m_ancestry.HostOf(window));
        }
        Rect rect;
        // Both must hold: the place could be found, and it differs from the one last known. A host
        // that was configured without moving or resizing anything adds no entry.
        if (PlaceEmbeddedLocked(window, record, rect) && TellPlaceLocked(record, rect))
        {
            moved.emplace_back(window, rect);
        }
    }
    return moved;
}

// Reads the window's pixels back from the server, row by row from the top, without a gap between
// rows. An empty result with width and height 0 stands for each kind of failure. Only the number
// is taken under the lock; the slow transfer runs without it, and a window destroyed meanwhile
// ends in the trap.
std::vector<std::uint32_t> X11Backend::CaptureNative(WindowHandle window, int& width, int& height)
{
    width = height = 0;
    std::vector<std::uint32_t> pixels;
    ::Window xid = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found == m_windows.end() || found->second.gone)
        {
            return pixels;
        }
        xid = found->second.xid;
    }
    ::Display* display = m_connection->Display();
    X11Connection::ErrorTrap trap(*m_connection);
    XWindowAttributes attributes{};
    // XGetImage on a window that is not viewable is a BadMatch error, so the state is looked at
    // first.
    if (!XGetWindowAttributes(display, xid, &attributes) || attributes.map_state != IsViewable)
    {
        return pixels;
    }
    XImage* image = XGetImage(display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (trap.Failed() || image == nullptr)
    {
        if (image != nullptr)
        {
            XDestroyImage(image);
        }
        return pixels;
    }
    width = attributes.width;
    height = attributes.height;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            // The low 24 bits are the colour; the top byte carries no alpha for such a window and
            // is set to opaque, so 0x00336699 is stored as 0xFF336699.
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
                0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

// Turns the focus and activation messages of an XEmbed host into FocusChanged; other opcodes are
// ignored. It locks m_mutex itself, so HandleEvent releases its lock before the call.
void X11Backend::HandleXEmbed(WindowHandle window, const XClientMessageEvent& message)
{
    const long opcode = message.data.l[1];
    bool focused = false;
    if (opcode == kXEmbedFocusIn || opcode == kXEmbedWindowActivate)
    {
        focused = true;
    }
    else if (opcode != kXEmbedFocusOut && opcode != kXEmbedWindowDeactivate)
    {
        return;
    }
    // Activation says that the host's top-level window became active and is only reported.
    // Focus-in passes the keyboard over, so here the X focus must really move, or the keys would
    // go on to the host.
    if (opcode == kXEmbedFocusIn)
    {
        // The host hands us the keyboard: keys now come to our window.
        X11Connection::ErrorTrap trap(*m_connection);
        XSetInputFocus(m_connection->Display(), message.window, RevertToParent, CurrentTime);
        trap.Failed();
    }
    IX11EventSink* sink = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = &SinkLocked();
    }
    sink->FocusChanged(window, focused);
}

// Answers a batch of exposures. Where the top-level window's buffer holds a picture, the uncovered
// parts are copied from it with no repaint; the other windows are told to paint. Collecting first
// lets one Present per top-level window stand for many exposures.
void X11Backend::FlushExposures()
{
    if (m_exposed.empty())
    {
        return;
    }
    std::vector<PendingExposure> exposed;
    exposed.swap(m_exposed);
    // Per top-level window, the parts its buffer shows again (in its X
    // window's coordinates); per window, what it must paint itself.
    std::vector<std::pair<NativeRecord*, RectList>> restored;
    std::vector<std::pair<WindowHandle, Rect>> told;
    IX11EventSink* sink = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = &SinkLocked();
        for (const PendingExposure& part : exposed)
        {
            const auto found = m_windows.find(part.window);
            if (found == m_windows.end() || found->second.gone)
            {
                continue;
            }
            NativeRecord* top = &found->second;
            Point offset{0, 0};
            // Climbs to the top-level window and adds up the offsets. For a child at (5, 5) inside
            // another at (20, 10), an exposure at its corner lies at (25, 15) in the buffer. If
            // the chain breaks at a parent without a record, the window reached is not top-level
            // and the exposed one is told instead.
            while (!top->topLevel && top->parent)
            {
                const auto parent = m_windows.find(top->parent);
                if (parent == m_windows.end())
                {
                    break;
                }
                offset.x += top->origin.x;
                offset.y += top->origin.y;
                top = &parent->second;
            }
            // A buffer that was not painted yet would show nothing useful, so until the first
            // paint the window itself is asked.
            const bool restorable = top->topLevel && top->paint && top->paint->IsPainted();
            if (restorable)
            {
                auto entry = std::find_if(restored.begin(), restored.end(),
                                          [top](const auto& candidate) { return candidate.first == top; });
                if (entry == restored.end())
                {
                    entry = restored.insert(restored.end(), {top, RectList{}});
                }
                entry->second.push_back(part.rect.Offset(offset.x, offset.y));
            }
            // A window that draws itself has its own content outside the buffer, so it is told
            // even when the buffer has been shown around it.
            if (!restorable || found->second.drawsItself)
            {
                auto entry = std::find_if(told.begin(), told.end(),
                                          [&part](const auto& candidate) { return candidate.first == part.window; });
                if (entry == told.end())
                {
                    told.emplace_back(part.window, part.rect);
                }
                else
                {
                    // One window gets one call with the box around its parts: (0, 0) to (10, 10)
                    // and (20, 0) to (30, 10) become (0, 0) to (30, 10).
                    entry->second = BoundingRect(RectList{entry->second, part.rect});
                }
            }
        }
        // The record pointers gathered above point into m_windows, so they are used up before the
        // lock is released.
        for (auto& [top, parts] : restored)
        {
            top->paint->Present(parts);
            // Counts one for each batch shown from the buffer, however many rectangles it had;
            // ExposurePresents reads it.
            ++top->exposurePresents;
        }
    }
    // Handles are used here rather than records, since the lock is gone and a window may be
    // destroyed before its turn.
    for (const auto& [window, rect] : told)
    {
        sink->Exposed(window, rect.left, rect.top, rect.Width(), rect.Height());
    }
}

std::uint64_t X11Backend::ExposurePresents(WindowHandle topLevel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(topLevel);
    return found == m_windows.end() ? 0 : found->second.exposurePresents;
}

// Runs on the reader thread for each event. The helpers look at it first and may keep it; then
// embedded windows are moved along with their hosts; what is left goes by the window it was
// reported to. Events for windows without a record end there.
void X11Backend::HandleEvent(XEvent& event)
{
    // Drag and drop first: its selection is not the clipboard's.
    if (m_dragDrop.HandleEvent(event) || m_clipboard.HandleEvent(event) || m_messageBoxes.HandleEvent(event) ||
        m_fileDialogs.HandleEvent(event))
    {
        return;
    }
    ::Display* display = m_connection->Display();
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::vector<std::pair<WindowHandle, Rect>> moved = FollowHostsLocked(event);
    if (!moved.empty())
    {
        IX11EventSink& sink = SinkLocked();
        lock.unlock();
        for (const auto& [window, rect] : moved)
        {
            sink.GeometryChanged(window, rect);
        }
        // The window is looked up only after locking again, because the sink may have destroyed it
        // or others in between.
        lock.lock();
    }
    const auto native = m_byNative.find(event.xany.window);
    if (native == m_byNative.end())
    {
        return;
    }
    const WindowHandle window = native->second;
    // This reference is good only while the lock is held. The cases below take what they need from
    // the record, unlock, and call the sink with local values.
    NativeRecord& record = m_windows[window];
    IX11EventSink& sink = SinkLocked();
    // The sink runs with the lock released; the records may change meanwhile.
    switch (event.type)
    {
    case KeyPress:
    case KeyRelease:
    {
        const bool down = event.type == KeyPress;
        const unsigned keyCode = event.xkey.keycode;
        // Read before the set changes: a press of a key that is already in it is a repeat. With 38
        // pressed, pressed and released, wasDown is false, true and true.
        const bool wasDown = record.keysDown.count(keyCode) != 0;
        if (down)
        {
            record.keysDown.insert(keyCode);
        }
        else
        {
            record.keysDown.erase(keyCode);
        }
        lock.unlock();
        // Two symbols are needed: `base` is what the key bears without modifiers and names the
        // key, `typed` is what it gives under the present state. Shift with the A key yields `a`
        // and `A`.
        const KeySym base = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keyCode), 0, 0);
        unsigned int consumed = 0;
        KeySym typed = NoSymbol;
        XkbLookupKeySym(display, static_cast<KeyCode>(keyCode), event.xkey.state, &consumed, &typed);
        sink.Key(window, TranslateKey(base, typed, keyCode, event.xkey.state, down, wasDown));
        break;
    }
    case ButtonPress:
    case ButtonRelease:
    {
        const bool press = event.type == ButtonPress;
        const XButtonEvent& button = event.xbutton;
        // The X state word has bits for buttons 1 to 5 only, so the record remembers 8 and 9. It
        // is read here before it is updated, which matches the state word: that too describes the
        // buttons just before this event.
        const std::optional<PointerInput> input =
            TranslateButton(button.button, press, button.state, record.xButton1Down, record.xButton2Down, button.x,
                            button.y, button.x_root, button.y_root);
        if (button.button == 8)
        {
            record.xButton1Down = press;
        }
        else if (button.button == 9)
        {
            record.xButton2Down = press;
        }
        lock.unlock();
        // Some buttons translate to no message. For the rest the server's root position is passed
        // along, which LayerSink prefers to a place worked out from the layer's rectangles.
        if (input)
        {
            PointerInput placed = *input;
            placed.x = button.x;
            placed.y = button.y;
            placed.rootX = button.x_root;
            placed.rootY = button.y_root;
            placed.hasRoot = true;
            placed.timeMs = static_cast<std::uint32_t>(button.time);
            sink.Pointer(window, placed);
        }
        break;
    }
    case MotionNotify:
    {
        // A motion needs the remembered state of buttons 8 and 9 too, and it is read before the
        // lock is released.
        PointerInput input = TranslateMotion(event.xmotion.state, record.xButton1Down, record.xButton2Down,
                                             event.xmotion.x, event.xmotion.y);
        input.x = event.xmotion.x;
        input.y = event.xmotion.y;
        input.rootX = event.xmotion.x_root;
        input.rootY = event.xmotion.y_root;
        input.hasRoot = true;
        input.timeMs = static_cast<std::uint32_t>(event.xmotion.time);
        lock.unlock();
        sink.Pointer(window, input);
        break;
    }
    case Expose:
    {
        // An uncovered window brings one exposure per X window of its tree:
        // they are shown again together once the batch is read.
        const XExposeEvent& expose = event.xexpose;
        m_exposed.push_back(PendingExposure{
            window, Rect{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height}});
        break;
    }
    case ConfigureNotify:
    {
        // Children's notices come to their parent too (substructure).
        const XConfigureEvent& configure = event.xconfigure;
        // Skips windows without a buffer, notices about other windows, and stale ones: after a
        // request with serial 120 a notice with serial 118 still tells the old size, while one
        // with 120 is its answer and is taken.
        if (!record.paint || configure.window != record.xid || configure.serial < record.resizeSerial)
        {
            break;
        }
        Rect told;
        if (record.embedded)
        {
            // Told in the host, which may lie anywhere: the server says
            // where that is on the screen, and the size it has now, which a
            // host's later request may have changed since this notice.
            if (!PlaceEmbeddedLocked(window, record, told))
            {
                // The place cannot be had, but the notice's size still can, so the buffer at least
                // follows that.
                record.paint->Resize(configure.width, configure.height);
                break;
            }
            // Needed although TellPlaceLocked resizes too: that one returns before it touches the
            // buffer when the place is no news or the window was not placed yet.
            record.paint->Resize(told.Width(), told.Height());
            if (!TellPlaceLocked(record, told))
            {
                break;
            }
        }
        else
        {
            record.paint->Resize(configure.width, configure.height);
            // A window manager tells the place on the screen by a synthetic
            // notice; a real one tells it only when the root holds the window.
            const bool placeKnown = configure.send_event || !record.reparented;
            // In a window manager's frame a real notice might say (4, 24), the place inside the
            // frame. Taken as a screen position it would throw the window into the corner, so the
            // last known place is kept and just the size is used.
            const int x = placeKnown ? configure.x : record.placedRect.left;
            const int y = placeKnown ? configure.y : record.placedRect.top;
            told = Rect{x, y, x + configure.width, y + configure.height};
            if (!TellPlaceLocked(record, told))
            {
                break;
            }
        }
        lock.unlock();
        sink.GeometryChanged(window, told);
        break;
    }
    // Which window was mapped does not matter: the notice may be for a child, or for a parent
    // whose mapping made the waiting window viewable. GivePendingFocusLocked asks the server about
    // the waiting one itself.
    case MapNotify:
        GivePendingFocusLocked();
        break;
    case ReparentNotify:
    {
        const XReparentEvent& reparent = event.xreparent;
        if (reparent.window != record.xid)
        {
            break;
        }
        // True inside a window manager's frame as well as inside a host. The ConfigureNotify case
        // uses it to judge whether a real notice tells a screen position.
        record.reparented = reparent.parent != m_connection->Root();
        if (!record.embedded)
        {
            break;
        }
        Rect told;
        if (record.reparented)
        {
            // Into the host (or from it into another window): its ancestry
            // is followed from there.
            m_ancestry.Follow(window, reparent.parent);
            if (!PlaceEmbeddedLocked(window, record, told))
            {
                break;
            }
        }
        else
        {
            // Given back to the root: a top-level window again, where put.
            record.embedded = false;
            m_ancestry.Forget(window, false);
            // A reparenting notice carries a position but no size, so the last known size is kept.
            told = Rect{reparent.x, reparent.y, reparent.x + record.placedRect.Width(),
                        reparent.y + record.placedRect.Height()};
        }
        if (!TellPlaceLocked(record, told))
        {
            break;
        }
        lock.unlock();
        sink.GeometryChanged(window, told);
        break;
    }
    case LeaveNotify:
        // Into a child is no leave; grabs move the pointer nowhere.
        if (record.topLevel && event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior)
        {
            lock.unlock();
            PointerInput leave;
            leave.message = WM_MOUSELEAVE;
            sink.Pointer(window, leave);
        }
        break;
    case FocusIn:
    case FocusOut:
    {
        // Only the window the focus itself moves to or from: not its
        // ancestors told in passing, nor the pointer's window.
        const int detail = event.xfocus.detail;
        // Modes NotifyGrab and NotifyUngrab are left out, as a keyboard grab moves the focus only
        // for a time. NotifyWhileGrabbed is let in, being a real change of focus that happens
        // during a grab.
        if ((event.xfocus.mode != NotifyNormal && event.xfocus.mode != NotifyWhileGrabbed) ||
            (detail != NotifyAncestor && detail != NotifyNonlinear && detail != NotifyInferior))
        {
            break;
        }
        if (event.type == FocusOut && detail == NotifyInferior)
        {
            // Into a child, which hears of it itself.
            break;
        }
        // While a focus we asked for is on its way, older notices are stale.
        if (m_requestedFocus != 0)
        {
            // Say the focus was asked for B while notices about A are still queued. A's are
            // dropped, as are further losses, until B's own FocusIn arrives and clears the mark.
            // Passing them on would make the layer move the focus back to A.
            if (event.type == FocusOut || m_requestedFocus != record.xid)
            {
                break;
            }
            m_requestedFocus = 0;
        }
        lock.unlock();
        sink.FocusChanged(window, event.type == FocusIn);
        break;
    }
    case ClientMessage:
        // WM_PROTOCOLS carries several kinds of message, told apart by the first data word, so
        // both atoms are compared.
        if (event.xclient.message_type == m_protocols && static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
        {
            lock.unlock();
            sink.CloseRequested(window);
        }
        else if (event.xclient.message_type == m_xembed)
        {
            lock.unlock();
            HandleXEmbed(window, event.xclient);
        }
        break;
    case CreateNotify:
    {
        const ::Window created = event.xcreatewindow.window;
        // A window made and destroyed here before its notice was read is
        // no foreign child: asking the server about it would only fail.
        const bool destroyedHere =
            std::find(m_destroyedHere.begin(), m_destroyedHere.end(), created) != m_destroyedHere.end();
        if (event.xcreatewindow.parent != record.xid || destroyedHere || m_byNative.count(created) != 0)
        {
            break;
        }
        lock.unlock();
        sink.ForeignChildCreated(window, created);
        break;
    }
    case DestroyNotify:
        if (event.xdestroywindow.window == record.xid)
        {
            // Still ours, yet destroyed: its host took it down.
            record.gone = true;
            // The record stays until the layer destroys the window. Meanwhile `gone` makes the
            // other methods return early instead of sending requests for a number the server has
            // given up. Imported windows closed by their own program come this way too.
            record.paint.reset();
            lock.unlock();
            sink.HostWindowGone(window);
        }
        break;
    default: break;
    }
}

// ---- The window layer's calls ----

// A child the layer moved under another parent (an editor moved from the
// window it was measured in into a host's): its X window follows, placed by
// the geometry that comes with the move. Top-level windows stay where they
// are.
void X11Backend::ReparentNative(WindowHandle window, WindowHandle parent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    // Leaves alone an empty parent, unknown, top-level or gone windows, and a child whose X parent
    // is the right one already. The last is the usual case, since OnWindowChanged calls this at
    // each change of geometry.
    if (!parent || found == m_windows.end() || found->second.topLevel || found->second.gone ||
        found->second.parent == parent)
    {
        return;
    }
    const auto newParent = m_windows.find(parent);
    if (newParent == m_windows.end() || newParent->second.gone)
    {
        return;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    XReparentWindow(m_connection->Display(), found->second.xid, newParent->second.xid, 0, 0);
    found->second.origin = Point{0, 0};
    if (!trap.Failed())
    {
        // Changed only when the server agreed. After a failure the old parent stays on record, so
        // the next geometry change finds a difference and tries again.
        found->second.parent = parent;
    }
}

// Puts the X window where the layer has it. The result is not success: true means that the client
// area moved inside the window, so the children's X windows need placing again. The layer gives
// the rectangles in screen coordinates, which is why the parent's corner is taken off.
bool X11Backend::PlaceNative(WindowHandle window)
{
    WindowSystem& system = WindowSystem::Instance();
    Rect rect;
    Rect parentRect;
    Point offset;
    const WindowHandle parent = system.Parent(window);
    if (!system.GetWindowRect(window, rect) || (parent && !system.GetWindowRect(parent, parentRect)) ||
        !ClientOffset(window, offset.x, offset.y))
    {
        return false;
    }
    // A child's X window lies in its parent's X window, which is the
    // parent's window rectangle.
    const Rect placed = parent ? rect.Offset(-parentRect.left, -parentRect.top) : rect;
    // A child at (130, 90) on the screen in a parent whose window starts at (100, 50) is placed at
    // (30, 40). The call locks m_mutex itself, so the lock below is taken after it.
    SetNativeGeometry(window, placed.left, placed.top, placed.Width(), placed.Height());
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.clientOffset == offset)
    {
        return false;
    }
    // Remembered so that the next call can see a change, for example when a menu bar or a border
    // appears and pushes the client area down.
    found->second.clientOffset = offset;
    return true;
}

// Brings the X window in line with what changed in the layer. The order counts: a new parent comes
// before the place that is measured from it, and the window manager's hints come before the
// mapping that makes them read. The values are read from the layer at this moment, not passed in.
void X11Backend::OnWindowChanged(WindowHandle window, unsigned changes)
{
    WindowSystem& system = WindowSystem::Instance();
    if (NativeWindow(window) == 0)
    {
        return;
    }
    if ((changes & kWindowGeometryChanged) != 0)
    {
        ReparentNative(window, system.Parent(window));
    }
    if ((changes & kWindowGeometryChanged) != 0 && PlaceNative(window))
    {
        // The children's handles are copied out first, as PlaceNative takes the lock for each. One
        // level is enough: grandchildren lie in their parent's X window and move along with it.
        std::vector<WindowHandle> children;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& [handle, record] : m_windows)
            {
                if (record.parent == window && !record.gone)
                {
                    children.push_back(handle);
                }
            }
        }
        for (const WindowHandle child : children)
        {
            PlaceNative(child);
        }
    }
    const std::uint32_t style = system.GetStyle(window);
    const std::uint32_t exStyle = system.GetExStyle(window);
    if ((changes & (kWindowStyleChanged | kWindowOwnerChanged)) != 0 && !system.Parent(window))
    {
        TopLevelHints hints;
        hints.owner = system.GetOwner(window);
        hints.popup = (style & WS_POPUP) != 0;
        hints.tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
        hints.topmost = (exStyle & WS_EX_TOPMOST) != 0;
        SetTopLevelHints(window, hints);
    }
    if ((changes & kWindowTextChanged) != 0)
    {
        const std::string text = system.GetWindowText(window);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found != m_windows.end() && found->second.topLevel && !found->second.gone)
        {
            ::Display* display = m_connection->Display();
            X11Connection::ErrorTrap trap(*m_connection);
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            const int length = static_cast<int>(text.size());
            // Written twice: _NET_WM_NAME as UTF-8 for window managers that know it, and the older
            // WM_NAME for those that do not.
            XChangeProperty(display, found->second.xid, m_connection->InternAtom("_NET_WM_NAME"),
                            m_connection->InternAtom("UTF8_STRING"), 8, PropModeReplace, bytes, length);
            XChangeProperty(display, found->second.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
            trap.Failed();
        }
    }
    if ((changes & kWindowOpacityChanged) != 0 && !system.Parent(window))
    {
        // A window without the layered style counts as fully opaque whatever alpha it once had, so
        // taking the style away also removes the opacity property.
        SetNativeOpacity(window, (exStyle & WS_EX_LAYERED) != 0 ? system.GetLayeredAlpha(window) : 255);
    }
    if ((changes & kWindowZOrderChanged) != 0)
    {
        RestackNative(window);
    }
    // Visibility is a style bit here, so a change of style may show or hide the window as well.
    if ((changes & (kWindowVisibilityChanged | kWindowStyleChanged)) != 0)
    {
        ShowNative(window, (style & WS_VISIBLE) != 0);
    }
    if ((changes & kWindowNonClientChanged) != 0)
    {
        // The bars lie outside the client area, in the picture composed
        // around it: the tree is composed again over them.
        RectList bars;
        for (const int bar : {SB_VERT, SB_HORZ})
        {
            Rect rect;
            if (system.GetScrollBarRect(window, bar, rect))
            {
                bars.push_back(rect);
            }
        }
        if (!bars.empty())
        {
            EndPaint(window, bars);
        }
    }
}

bool X11Backend::SetNativeOpacity(WindowHandle window, std::uint8_t alpha)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || !found->second.topLevel || found->second.gone)
    {
        return false;
    }
    ::Display* display = m_connection->Display();
    const Atom opacity = m_connection->InternAtom("_NET_WM_WINDOW_OPACITY");
    X11Connection::ErrorTrap trap(*m_connection);
    if (alpha == 255)
    {
        // A missing property means opaque, so it is removed rather than written with the highest
        // value.
        XDeleteProperty(display, found->second.xid, opacity);
    }
    else
    {
        // 0 to 255 spread over 0 to 0xFFFFFFFF; format-32 data are longs.
        const long value = static_cast<long>(alpha * 0x01010101UL);
        XChangeProperty(display, found->second.xid, opacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    return !trap.Failed();
}

// Puts the X windows into the layer's z-order. The layer's siblings need not be X siblings: a
// window manager sets each top-level window into a frame of its own, and an embedded one lies in
// its host. The server is therefore asked who shares the X parent.
bool X11Backend::RestackNative(WindowHandle window)
{
    // The layer's siblings, topmost first, as X windows of ours.
    WindowSystem& system = WindowSystem::Instance();
    std::vector<::Window> wanted;
    for (WindowHandle sibling = system.GetWindow(window, GW_HWNDFIRST); sibling;
         sibling = system.GetWindow(sibling, GW_HWNDNEXT))
    {
        const ::Window xid = NativeWindow(sibling);
        if (xid != 0)
        {
            wanted.push_back(xid);
        }
    }
    const ::Window own = NativeWindow(window);
    // With fewer than two windows there is nothing to order. That is success as long as the window
    // has an X window.
    if (own == 0 || wanted.size() < 2)
    {
        return own != 0;
    }
    // Only true X siblings can be restacked together: one request with a
    // window of another parent would fail as a whole.
    ::Display* display = m_connection->Display();
    X11Connection::ErrorTrap trap(*m_connection);
    ::Window root = 0;
    ::Window xParent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // The first query serves to learn the X parent, and its list of children is freed unused. The
    // second asks that parent for its children, which are the X siblings of the window.
    if (!XQueryTree(display, own, &root, &xParent, &children, &count))
    {
        return false;
    }
    XFree(children);
    children = nullptr;
    ::Window grandParent = 0;
    if (!XQueryTree(display, xParent, &root, &grandParent, &children, &count))
    {
        return false;
    }
    const std::unordered_set<::Window> siblings(children, children + count);
    XFree(children);
    std::vector<::Window> order;
    for (const ::Window xid : wanted)
    {
        // Keeps the layer's order: from {A, B, C} with B in another frame, {A, C} is left.
        if (siblings.count(xid) != 0)
        {
            order.push_back(xid);
        }
    }
    if (order.size() >= 2)
    {
        // Takes the list topmost first: the first window stays where it is and the others are put
        // below it in turn.
        XRestackWindows(display, order.data(), static_cast<int>(order.size()));
    }
    return !trap.Failed();
}

bool X11Backend::OnCaptureChanged(WindowHandle window)
{
    if (!window)
    {
        ReleasePointer();
        return true;
    }
    return GrabPointer(window);
}

void X11Backend::OnFocusChanged(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new wish replaces an old one that is still waiting, even when the new window turns out to
    // be unknown or gone.
    m_pendingFocus = 0;
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    XSetInputFocus(m_connection->Display(), found->second.xid, RevertToParent, CurrentTime);
    // A window that is not viewable yet (a hidden window's child focused while
    // it is built) cannot take it: it gets it when it maps.
    const bool failed = trap.Failed();
    // At most one of the two marks is set. A request that went through is awaited by the FocusIn
    // case of HandleEvent; a refused one waits for a MapNotify, which tries it again through
    // GivePendingFocusLocked.
    m_requestedFocus = failed ? 0 : found->second.xid;
    m_pendingFocus = failed ? found->second.xid : 0;
}

void X11Backend::GivePendingFocusLocked()
{
    if (m_pendingFocus == 0)
    {
        return;
    }
    XWindowAttributes attributes{};
    X11Connection::ErrorTrap trap(*m_connection);
    // A window is viewable only when its ancestors are mapped too, so one MapNotify may not be
    // enough. The wish is kept, and the next one looks again.
    if (XGetWindowAttributes(m_connection->Display(), m_pendingFocus, &attributes) == 0 ||
        attributes.map_state != IsViewable)
    {
        trap.Failed();
        return;
    }
    XSetInputFocus(m_connection->Display(), m_pendingFocus, RevertToParent, CurrentTime);
    // On success the wish turns into a request under way, just as OnFocusChanged leaves it; on
    // failure it keeps waiting.
    if (!trap.Failed())
    {
        m_requestedFocus = m_pendingFocus;
        m_pendingFocus = 0;
    }
}

// Sets the cursor on the top-level windows only. Their children made here get none of their own,
// and X then shows the parent's. The handles are copied out first because SetCursor takes the
// lock.
void X11Backend::OnCursorChanged(CursorHandle cursor)
{
    std::vector<WindowHandle> topLevels;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [handle, record] : m_windows)
        {
            if (record.topLevel)
            {
                topLevels.push_back(handle);
            }
        }
    }
    for (const WindowHandle window : topLevels)
    {
        SetCursor(window, cursor);
    }
}

// Measures how far the client area starts inside the window's rectangle, from the layer's numbers
// alone: a window at (100, 50) with its client origin at (104, 74) gives (4, 24). It calls into
// the layer, so it is used without m_mutex held.
bool X11Backend::ClientOffset(WindowHandle window, int& x, int& y)
{
    WindowSystem& system = WindowSystem::Instance();
    Rect rect;
    Point origin{0, 0};
    if (!system.GetWindowRect(window, rect) || !system.ClientToScreen(window, origin))
    {
        return false;
    }
    x = origin.x - rect.left;
    y = origin.y - rect.top;
    return true;
}

// Lists the visible tree around a window in the order it must be drawn, parents before children
// and lower siblings before higher ones. Positions are those of the client areas, counted from the
// corner of the top-level window's rectangle, which is also the corner of its buffer. Returns the
// top-level window, or an empty handle when it has no rectangle.
WindowHandle X11Backend::PlaceTree(WindowHandle window, std::vector<Placed>& placed)
{
    WindowSystem& system = WindowSystem::Instance();
    WindowHandle top = window;
    while (system.Parent(top))
    {
        top = system.Parent(top);
    }
    Rect topRect;
    if (!system.GetWindowRect(top, topRect))
    {
        return {};
    }
    // A lambda cannot call itself by name, so it gets itself as `self`. Null bounds mark the
    // top-level window; a child gets the part of its parent that shows.
    const auto place = [&](WindowHandle handle, const Rect* bounds, auto& self) -> void {
        Point origin{0, 0};
        Rect client;
        // A window the layer cannot measure is left out together with its children, as the walk
        // does not go below it.
        if (!system.ClientToScreen(handle, origin) || !system.GetClientRect(handle, client))
        {
            return;
        }
        Placed part{handle, origin.x - topRect.left, origin.y - topRect.top, client.Width(), client.Height(),
                    system.GetStyle(handle), system.GetExStyle(handle), {}, Rect{}};
        const Rect area{part.x, part.y, part.x + part.width, part.y + part.height};
        // A top-level window's frame is the window manager's; its bars are ours.
        part.nonClient = system.NonClientBands(handle, area, handle != top);
        if (bounds != nullptr)
        {
            part.bounds = *bounds;
        }
        else
        {
            // The top-level window shows whole: its client area and its bars.
            RectList shown{area};
            for (const FrameBand& band : part.nonClient)
            {
                shown.push_back(band.rect);
            }
            part.bounds = BoundingRect(shown);
        }
        // What of this window shows bounds its children: a child moved
        // past its parent's edge (a scrolled content) shows only inside.
        const Rect visible = area.Intersect(part.bounds);
        placed.push_back(std::move(part));
        std::vector<WindowHandle> children;
        for (WindowHandle child = system.GetWindow(handle, GW_CHILD); child;
             child = system.GetWindow(child, GW_HWNDNEXT))
        {
            children.push_back(child);
        }
        // Topmost first in the z-order: composed bottom first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
        {
            // A hidden child takes its whole subtree out of the picture. EndPaint then does not
            // find a window below it in the list and shows nothing.
            if ((system.GetStyle(*it) & WS_VISIBLE) != 0)
            {
                self(*it, &visible, self);
            }
        }
    };
    place(top, nullptr, place);
    return top;
}

// Gives the window's picture in the asked size, making or converting it when size or format
// differ. The record owns it; a surface handed out earlier is destroyed by such a change and must
// not be used after it. Null for an empty size or when cairo fails, and then the old picture stays
// as it was.
cairo_surface_t* X11Backend::ImageOfLocked(NativeRecord& record, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return nullptr;
    }
    const cairo_format_t format = record.opaqueImage ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    if (record.image != nullptr && cairo_image_surface_get_width(record.image) == width &&
        cairo_image_surface_get_height(record.image) == height && cairo_image_surface_get_format(record.image) == format)
    {
        return record.image;
    }
    cairo_surface_t* made = cairo_image_surface_create(format, width, height);
    // cairo hands back a surface in an error state rather than null, so the status is what counts,
    // and even that surface is destroyed properly.
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(made);
        return nullptr;
    }
    if (record.image != nullptr)
    {
        // Resizing or converting keeps what was drawn, anchored top-left.
        cairo_t* context = cairo_create(made);
        cairo_set_source_surface(context, record.image, 0, 0);
        // SOURCE copies the pixels with their alpha instead of blending them. Growing from 100 to
        // 150 wide, the first 100 columns are kept and the rest stay cleared.
        cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
        cairo_paint(context);
        cairo_destroy(context);
        cairo_surface_destroy(record.image);
    }
    record.image = made;
    return made;
}

void X11Backend::DestroyImage(NativeRecord& record)
{
    if (record.image != nullptr)
    {
        cairo_surface_destroy(record.image);
        record.image = nullptr;
    }
}

// Hands out the window's own picture, a cairo surface in client coordinates, for the caller to
// draw on. The region is not used, since the whole picture is kept between paints. Nothing reaches
// the screen until EndPaint; null means there is nothing to paint on.
void* X11Backend::BeginPaint(WindowHandle window, const RectList&)
{
    Rect client;
    if (!WindowSystem::Instance().GetClientRect(window, client))
    {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return nullptr;
    }
    return ImageOfLocked(found->second, client.Width(), client.Height());
}

bool X11Backend::SetOpaqueImage(WindowHandle window, bool opaque)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return false;
    }
    // Only notes the wish. The picture is converted the next time ImageOfLocked is asked for it,
    // because the format then no longer matches.
    found->second.opaqueImage = opaque;
    return true;
}

// Shows what was painted: lays out the tree, composes the touched part of it into the top-level
// window's buffer and presents that part. The region is in the painted window's client
// coordinates. Everything that asks the layer comes before m_mutex is taken.
void X11Backend::EndPaint(WindowHandle window, const RectList& region)
{
    std::vector<Placed> placed;
    const WindowHandle top = PlaceTree(window, placed);
    // The window may be missing from the list when it or a parent is hidden. Its picture keeps
    // what was painted and is composed once the window shows and something is painted around it.
    const auto self = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.window == window; });
    if (!top || self == placed.end() || region.empty())
    {
        return;
    }
    // The painted area in the top-level window, bounded.
    Rect bounds = region.front();
    // One box around the region is enough: rectangles from x 0 to 10 and 40 to 60 are composed as
    // 0 to 60. The Offset below moves it from the window's client area into the top-level window.
    for (const Rect& rect : region)
    {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    bounds = bounds.Offset(self->x, self->y);
    if (window == top && !self->nonClient.empty())
    {
        // A top-level window's bars lie in its own X window, beside the
        // client area: shown again with each of its paints.
        RectList shown{bounds};
        for (const FrameBand& band : self->nonClient)
        {
            shown.push_back(band.rect);
        }
        bounds = BoundingRect(shown);
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    const auto topRecord = m_windows.find(top);
    if (topRecord == m_windows.end() || !topRecord->second.paint || topRecord->second.gone)
    {
        return;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    // The raster layer may have written the pixels through another surface.
    const auto painted = m_windows.find(window);
    if (painted != m_windows.end() && painted->second.image != nullptr)
    {
        cairo_surface_mark_dirty(painted->second.image);
    }
    // The window's tree is composed again over the painted area, so
    // children stay over what their parent painted under them.
    cairo_t* context = cairo_create(topRecord->second.paint->Surface());
    cairo_rectangle(context, bounds.left, bounds.top, bounds.Width(), bounds.Height());
    // Limits the composing to the painted box. The rest of the buffer keeps its earlier picture,
    // so windows outside the box cost nothing to draw.
    cairo_clip(context);
    std::vector<Rect> selfDrawn;
    for (const Placed& part : placed)
    {
        const Rect client{part.x, part.y, part.x + part.width, part.y + part.height};
        const Rect visible = client.Intersect(part.bounds);
        const auto found = m_windows.find(part.window);
        // Gathered over the whole tree before any part is skipped, because SetSelfDrawn below
        // receives the full list and not merely what lies in the painted box.
        if (found != m_windows.end() && (found->second.drawsItself || found->second.imported) && !visible.IsEmpty())
        {
            selfDrawn.push_back(visible);
        }
        if (part.bounds.IsEmpty())
        {
            continue;
        }
        // The clip of a part narrows the one before it and cannot be widened again, so each part
        // saves the state and restores it for the next.
        cairo_save(context);
        cairo_rectangle(context, part.bounds.left, part.bounds.top, part.bounds.Width(), part.bounds.Height());
        cairo_clip(context);
        // The top-level window's picture replaces the old one; children go
        // over it.
        cairo_set_operator(context, part.window == top ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        // A child's frame and bars lie in its parent's client area, drawn
        // when that is composed.
        for (const FrameBand& band : part.nonClient)
        {
            // The band colours have red in the high byte: 0xFF8000 gives red 255, green 128 and
            // blue 0. FillBackground reads its colour the other way round.
            cairo_set_source_rgb(context, ((band.colour >> 16) & 0xFF) / 255.0, ((band.colour >> 8) & 0xFF) / 255.0,
                                 (band.colour & 0xFF) / 255.0);
            cairo_rectangle(context, band.rect.left, band.rect.top, band.rect.Width(), band.rect.Height());
            cairo_fill(context);
        }
        if (found != m_windows.end() && found->second.image != nullptr && !visible.IsEmpty())
        {
            // The picture is clipped to the client area, so it cannot cover the bands drawn just
            // before. It is set at the part's origin, which may lie outside the clip when the
            // window is moved past its parent's edge.
            cairo_rectangle(context, visible.left, visible.top, visible.Width(), visible.Height());
            cairo_clip(context);
            cairo_set_source_surface(context, found->second.image, part.x, part.y);
            cairo_paint(context);
        }
        cairo_restore(context);
    }
    cairo_destroy(context);
    // The buffer now holds a true picture, so FlushExposures may use it. The list of self-drawn
    // areas is handed over before Present, so the two belong to the same layout.
    topRecord->second.paint->MarkPainted();
    topRecord->second.paint->SetSelfDrawn(selfDrawn);
    topRecord->second.paint->Present(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    trap.Failed();
}

// Fills parts of the window's picture in one colour, in client coordinates, making the picture
// first when it is missing. The screen stays as it is until EndPaint composes the result.
bool X11Backend::FillBackground(WindowHandle window, const RectList& region, std::uint32_t colour)
{
    Rect client;
    if (!WindowSystem::Instance().GetClientRect(window, client))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    cairo_surface_t* image =
        found == m_windows.end() ? nullptr : ImageOfLocked(found->second, client.Width(), client.Height());
    if (image == nullptr)
    {
        return false;
    }
    cairo_t* context = cairo_create(image);
    // The colour has red in its low byte: 0x0080FF is red 255, green 128, blue 0.
    cairo_set_source_rgb(context, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         ((colour >> 16) & 0xFF) / 255.0);
    for (const Rect& rect : region)
    {
        cairo_rectangle(context, rect.left, rect.top, rect.Width(), rect.Height());
    }
    // SOURCE sets the pixels outright, so what was there before, with its alpha, does not shine
    // through.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_fill(context);
    cairo_destroy(context);
    // Finishes cairo's pending drawing, so code that goes on to write the pixels directly finds
    // the fill in memory.
    cairo_surface_flush(image);
    return true;
}

// Takes the whole X window from the server and cuts the client area out of it. False when the
// window has no rectangle in the layer or cannot be read, for example because it is not mapped.
bool X11Backend::CaptureWindow(WindowHandle window, CapturedImage& image)
{
    Rect client;
    int offsetX = 0;
    int offsetY = 0;
    if (!WindowSystem::Instance().GetClientRect(window, client) || !ClientOffset(window, offsetX, offsetY))
    {
        return false;
    }
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = CaptureNative(window, width, height);
    // The layer's size and the server's can differ while a resize is on its way, and copying would
    // then run past the pixels. A client area of 80 by 60 at (4, 24) needs an X window of at least
    // 84 by 84.
    if (pixels.empty() || offsetX + client.Width() > width || offsetY + client.Height() > height)
    {
        return false;
    }
    image.width = client.Width();
    image.height = client.Height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int row = 0; row < image.height; ++row)
    {
        // With the client area at (4, 24), the first row starts 24 full rows and 4 pixels into the
        // source; both pictures are stored without gaps between rows.
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row + offsetY) * width + offsetX;
        std::copy(from, from + image.width,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width);
    }
    return true;
}

// Answers the two screen sizes. For other metrics it returns false and leaves the value alone, so
// the caller must look at the result first.
bool X11Backend::GetSystemMetric(int index, int& value) const
{
    if (index == SM_CXSCREEN || index == SM_CYSCREEN)
    {
        value = index == SM_CXSCREEN ? m_screenWidth : m_screenHeight;
        return true;
    }
    return false;
}

} // namespace Platform::Windowing::X11
