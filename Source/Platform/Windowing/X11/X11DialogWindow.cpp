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
    const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
    ::Window window = 0;
    {
        X11Connection::ErrorTrap trap(connection);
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
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    return window;
}

} // namespace Platform::Windowing::X11
