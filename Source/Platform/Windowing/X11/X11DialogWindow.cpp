/*
 * Builds the unmapped, fixed-size window of a dialog and moves the keyboard focus to it and back.
 * A DialogFocus made before mapping notes the current focus holder, Follow then claims the focus
 * as the dialog's events arrive, and GiveBack returns it before the window is destroyed. Requests
 * that fail when a window is gone or not viewable run under an ErrorTrap.
 */
#include "Platform/Windowing/X11/X11DialogWindow.h"

#include <algorithm>

namespace Platform::Windowing::X11
{

::Window CreateDialogWindow(X11Connection& connection, const std::string& title, int width, int height, ::Window owner)
{
    ::Display* display = connection.Display();
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
    attributes.background_pixel = WhitePixel(display, screen);
    // A 400 wide dialog on a 1920 wide screen starts at x = 760. One larger than the screen would
    // get a negative origin, so it starts at 0.
    const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
    ::Window window = 0;
    {
        X11Connection::ErrorTrap trap(connection);
        // Xlib hands out an id even when the server refuses the window, so only the trap tells
        // failure.
        window =
            XCreateWindow(display, connection.Root(), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel, &attributes);
        if (trap.Failed())
        {
            return 0;
        }
    }
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, connection.InternAtom("_NET_WM_NAME"), connection.InternAtom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    Atom deleteWindow = connection.InternAtom("WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    const Atom dialogType = connection.InternAtom("_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, window, connection.InternAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
    if (owner != 0)
    {
        XSetTransientForHint(display, window, owner);
    }
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    // Equal minimum and maximum sizes ask the window manager not to offer resizing.
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    return window;
}

DialogFocus::DialogFocus(X11Connection& connection) : m_connection(connection)
{
    // m_previous then stays 0, so HadWindow is false and GiveBack does nothing.
    if (connection.IsBroken())
    {
        return;
    }
    int revert = 0;
    XGetInputFocus(connection.Display(), &m_previous, &revert);
}

bool DialogFocus::HadWindow() const
{
    // The server may report None (0) or PointerRoot (1) instead of a window; the root does not
    // count either.
    return m_previous > PointerRoot && m_previous != m_connection.Root();
}

void DialogFocus::GiveBack(::Window dialog)
{
    // PointerRoot (1) and None name no window to give it back to.
    if (m_connection.IsBroken() || m_previous <= PointerRoot)
    {
        return;
    }
    ::Display* display = m_connection.Display();
    X11Connection::ErrorTrap trap(m_connection);
    ::Window now = 0;
    int revert = 0;
    XGetInputFocus(display, &now, &revert);
    // Still the dialog's (or nobody's): another window's focus stays.
    if (now == dialog || now == kXNone || now == PointerRoot || now == m_connection.Root())
    {
        XSetInputFocus(display, m_previous, RevertToParent, CurrentTime);
    }
    XFlush(display);
    // A window gone meanwhile cannot take it: nothing to undo.
    trap.Failed();
}

void DialogFocus::Follow(X11Connection& connection, const XEvent& event)
{
    // A window also hears of its children's mapping if it asks for it; equal fields mean its own.
    const bool mapped = event.type == MapNotify && event.xmap.window == event.xmap.event;
    if (!mapped && event.type != ButtonPress)
    {
        return;
    }
    X11Connection::ErrorTrap trap(connection);
    XSetInputFocus(connection.Display(), event.xany.window, RevertToParent, CurrentTime);
    XFlush(connection.Display());
    // Not viewable yet (a window manager maps it later): its MapNotify comes.
    trap.Failed();
}

} // namespace Platform::Windowing::X11
