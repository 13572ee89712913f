#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11InputTranslation.h"

#include <algorithm>
#include <cstring>

namespace Platform::Windowing::X11
{

namespace
{

constexpr int kDefaultSize = 100;
constexpr long kWindowEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                               FocusChangeMask | PropertyChangeMask | SubstructureNotifyMask;

// The XEmbed messages we act on (the second word of an _XEMBED message).
constexpr long kXEmbedWindowActivate = 1;
constexpr long kXEmbedWindowDeactivate = 2;
constexpr long kXEmbedFocusIn = 4;
constexpr long kXEmbedFocusOut = 5;
constexpr long kXEmbedMapped = 1;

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

thread_local unsigned long t_nextChildVisual = 0;

} // namespace

// The back end's own sink: the plain messages, posted to the window's owner.
class X11Backend::PostingSink final : public IX11EventSink
{
public:
    void Key(WindowHandle window, const KeyInput& key) override
    {
        WindowSystem::Instance().Post(window, key.message, key.wParam, key.lParam);
    }
    void Pointer(WindowHandle window, const PointerInput& pointer) override
    {
        WindowSystem::Instance().Post(window, pointer.message, pointer.wParam, pointer.lParam);
    }
    void Exposed(WindowHandle, int, int, int, int) override {}
    void CloseRequested(WindowHandle window) override
    {
        WindowSystem::Instance().Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void FocusChanged(WindowHandle window, bool focused) override
    {
        WindowSystem::Instance().Post(window, focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    }
    void HostWindowGone(WindowHandle window) override { WindowSystem::Instance().Post(window, WM_CLOSE, 0, 0); }
    // Without the window layer there is no handle to give it.
    void ForeignChildCreated(WindowHandle, unsigned long) override {}
};

std::unique_ptr<IWindowBackend> X11Backend::Create()
{
    return Open(nullptr);
}

std::unique_ptr<X11Backend> X11Backend::Open(const char* displayName)
{
    std::unique_ptr<X11Connection> connection = X11Connection::Open(displayName);
    if (!connection)
    {
        return nullptr;
    }
    std::unique_ptr<X11Backend> backend(new X11Backend(std::move(connection)));
    X11Backend* raw = backend.get();
    raw->m_connection->StartReader([raw](XEvent& event) { raw->HandleEvent(event); });
    return backend;
}

X11Backend::X11Backend(std::unique_ptr<X11Connection> connection)
    : m_connection(std::move(connection)), m_clipboard(*m_connection), m_messageBoxes(*m_connection),
      m_postingSink(std::make_unique<PostingSink>())
{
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
        for (auto& [handle, record] : m_windows)
        {
            record.paint.reset();
            if (record.cursor != 0)
            {
                XFreeCursor(display, record.cursor);
            }
        }
    }
    m_windows.clear();
}

void X11Backend::SetEventSink(IX11EventSink* sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = sink;
}

IX11EventSink& X11Backend::SinkLocked()
{
    return m_sink != nullptr ? *m_sink : *m_postingSink;
}

void X11Backend::SetNextChildVisual(unsigned long visualId)
{
    t_nextChildVisual = visualId;
}

bool X11Backend::OnWindowCreated(WindowHandle window, const WindowCreateInfo& info)
{
    if (info.messageOnly)
    {
        return true;
    }
    ::Display* display = m_connection->Display();
    const int screen = DefaultScreen(display);
    ::Window parentXid = m_connection->Root();
    bool topLevel = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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
        attributes.colormap = XCreateColormap(display, m_connection->Root(), visual, AllocNone);
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }

    // Held until the window is known, so the reader never takes the
    // creation notice of our own child for another client's window.
    std::lock_guard<std::mutex> lock(m_mutex);
    X11Connection::ErrorTrap trap(*m_connection);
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
    if (topLevel)
    {
        XSetWMProtocols(display, xid, &m_deleteWindow, 1);
        record.paint = std::make_unique<X11PaintBuffer>(display, xid, visual, depth);
        record.paint->Resize(kDefaultSize, kDefaultSize);
    }
    else
    {
        // Children show what their parent painted until they paint.
        XMapWindow(display, xid);
    }
    XFlush(display);
    m_byNative[xid] = window;
    m_windows.emplace(window, std::move(record));
    return true;
}

void X11Backend::OnWindowDestroyed(WindowHandle window)
{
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
    }
    if (m_connection->IsBroken())
    {
        record.paint.release();
        return;
    }
    ::Display* display = m_connection->Display();
    X11Connection::ErrorTrap trap(*m_connection);
    record.paint.reset();
    if (record.cursor != 0)
    {
        XFreeCursor(display, record.cursor);
    }
    if (!record.imported && !record.gone)
    {
        XDestroyWindow(display, record.xid);
    }
    // A window gone behind our back is an error we expect and ignore.
    trap.Failed();
}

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

bool X11Backend::SetNativeGeometry(WindowHandle window, int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.gone)
    {
        return false;
    }
    X11Connection::ErrorTrap trap(*m_connection);
    XMoveResizeWindow(m_connection->Display(), found->second.xid, x, y, static_cast<unsigned>(std::max(width, 1)),
                      static_cast<unsigned>(std::max(height, 1)));
    if (found->second.paint)
    {
        found->second.paint->Resize(width, height);
    }
    return !trap.Failed();
}

bool X11Backend::ShowNative(WindowHandle window, bool visible)
{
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
    }
    else
    {
        XUnmapWindow(m_connection->Display(), found->second.xid);
    }
    return !trap.Failed();
}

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
    attributes.override_redirect = hints.popup ? True : False;
    XChangeWindowAttributes(display, xid, CWOverrideRedirect, &attributes);
    const Atom type = m_connection->InternAtom(hints.popup  ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                                               : hints.tool ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                            : "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(display, xid, m_connection->InternAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    const Atom stateProperty = m_connection->InternAtom("_NET_WM_STATE");
    const Atom above = m_connection->InternAtom("_NET_WM_STATE_ABOVE");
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
    if (found->second.cursor != 0)
    {
        XFreeCursor(display, found->second.cursor);
    }
    found->second.cursor = native;
    return !trap.Failed();
}

bool X11Backend::EmbedInHost(WindowHandle window, unsigned long hostWindow)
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
    const long info[2] = {0, kXEmbedMapped};
    XChangeProperty(display, xid, m_xembedInfo, m_xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XReparentWindow(display, xid, hostWindow, 0, 0);
    XMapWindow(display, xid);
    return !trap.Failed();
}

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
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
                0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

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

void X11Backend::HandleEvent(XEvent& event)
{
    if (m_clipboard.HandleEvent(event) || m_messageBoxes.HandleEvent(event))
    {
        return;
    }
    ::Display* display = m_connection->Display();
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto native = m_byNative.find(event.xany.window);
    if (native == m_byNative.end())
    {
        return;
    }
    const WindowHandle window = native->second;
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
        if (input)
        {
            sink.Pointer(window, *input);
        }
        break;
    }
    case MotionNotify:
    {
        const PointerInput input = TranslateMotion(event.xmotion.state, record.xButton1Down, record.xButton2Down,
                                                   event.xmotion.x, event.xmotion.y);
        lock.unlock();
        sink.Pointer(window, input);
        break;
    }
    case Expose:
    {
        const XExposeEvent& expose = event.xexpose;
        // A child shows its part of the top-level window's buffer.
        NativeRecord* top = &record;
        while (!top->topLevel && top->parent)
        {
            const auto parent = m_windows.find(top->parent);
            if (parent == m_windows.end())
            {
                break;
            }
            top = &parent->second;
        }
        if (top->paint && top->paint->IsPainted())
        {
            int x = expose.x;
            int y = expose.y;
            ::Window unused = 0;
            if (top == &record ||
                XTranslateCoordinates(display, record.xid, top->xid, expose.x, expose.y, &x, &y, &unused))
            {
                top->paint->Present(x, y, expose.width, expose.height);
            }
        }
        lock.unlock();
        sink.Exposed(window, expose.x, expose.y, expose.width, expose.height);
        break;
    }
    case ConfigureNotify:
        // Children's notices come to their parent too (substructure).
        if (record.paint && event.xconfigure.window == record.xid)
        {
            record.paint->Resize(event.xconfigure.width, event.xconfigure.height);
        }
        break;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed)
        {
            lock.unlock();
            sink.FocusChanged(window, event.type == FocusIn);
        }
        break;
    case ClientMessage:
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
        if (event.xcreatewindow.parent != record.xid || m_byNative.count(created) != 0)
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
            record.paint.reset();
            lock.unlock();
            sink.HostWindowGone(window);
        }
        break;
    default: break;
    }
}

} // namespace Platform::Windowing::X11
