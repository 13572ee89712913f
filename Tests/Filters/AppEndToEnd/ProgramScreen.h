// The test's own connection to the X server the program shows on: windows
// found by title, their places and children, what the server shows of them.
#pragma once

#include "Filters/AppEndToEnd/Waiting.h"
#include "Support/X11TestDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HalvaneEndToEnd
{

// A rectangle of the screen.
struct ScreenRect
{
    ::Window xid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The test's own X connection: windows found by title, their places, their
// pictures read back from the root window.
class CScreen
{
public:
    explicit CScreen(const char* display) : m_display(XOpenDisplay(display))
    {
        // The program's windows come and go while we look: a window gone
        // between two requests is an error to pass over.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~CScreen()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    ::Display* Display() const { return m_display; }

    // Whether the keyboard focus lies in that window or below it: a key the
    // server sends before the program gave the focus goes elsewhere.
    bool HasFocusIn(::Window top)
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        const ::Window root = DefaultRootWindow(m_display);
        while (focus != 0 && focus != PointerRoot && focus != root)
        {
            if (focus == top)
                return true;
            ::Window rootReturn = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, focus, &rootReturn, &parent, &children, &count))
                return false;
            if (children != nullptr)
                XFree(children);
            focus = parent;
        }
        return false;
    }

    // The viewable top-level window of that title.
    std::optional<ScreenRect> FindTopLevel(const std::string& title)
    {
        for (const ScreenRect& window : Children(DefaultRootWindow(m_display)))
            if (Title(window.xid) == title)
                return window;
        return std::nullopt;
    }
    std::optional<ScreenRect> WaitTopLevel(const std::string& title, std::chrono::milliseconds limit)
    {
        std::optional<ScreenRect> found;
        WaitFor([&] { return (found = FindTopLevel(title)).has_value(); }, limit);
        return found;
    }

    // The top-most viewable top-level window without a title (a popup menu,
    // a list's drop-down), larger than a tool tip.
    std::optional<ScreenRect> TopPopup()
    {
        std::optional<ScreenRect> popup;
        for (const ScreenRect& window : Children(DefaultRootWindow(m_display)))
            if (Title(window.xid).empty() && window.width > 40 && window.height > 40)
                popup = window;
        return popup;
    }

    // The viewable children of a window, bottom first, in root coordinates.
    std::vector<ScreenRect> Children(::Window parent)
    {
        XSync(m_display, False);
        std::vector<ScreenRect> found;
        ::Window root = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
            return found;
        for (unsigned k = 0; k < count; ++k)
        {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(m_display, children[k], &attributes) || attributes.map_state != IsViewable)
                continue;
            ScreenRect rect{children[k], 0, 0, attributes.width, attributes.height};
            ::Window ignored = 0;
            XTranslateCoordinates(m_display, children[k], root, 0, 0, &rect.x, &rect.y, &ignored);
            found.push_back(rect);
        }
        XFree(children);
        return found;
    }

    // Every viewable window below one, depth first.
    std::vector<ScreenRect> Descendants(::Window parent)
    {
        std::vector<ScreenRect> found;
        for (const ScreenRect& child : Children(parent))
        {
            found.push_back(child);
            const std::vector<ScreenRect> below = Descendants(child.xid);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    std::string Title(::Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name != nullptr)
            title = name;
        if (name != nullptr)
            XFree(name);
        return title;
    }

    // What the server shows over the rectangle, 0xRRGGBB words.
    std::vector<std::uint32_t> Picture(const ScreenRect& area)
    {
        XSync(m_display, False);
        std::vector<std::uint32_t> pixels;
        XImage* image =
            XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int row = 0; row < area.height; ++row)
            for (int column = 0; column < area.width; ++column)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }

    // The window manager's close: WM_DELETE_WINDOW.
    void AskToClose(::Window window) { HalvaneTests::SendWindowManagerClose(m_display, window); }

private:
    ::Display* m_display = nullptr;
};

} // namespace HalvaneEndToEnd
