/*
 * Keeps a window's picture in a server-side pixmap and copies parts of it to the window on
 * request; a free function paints a plain window in one go. Cairo paints through the surface over
 * the pixmap, Resize replaces both and carries the overlap over, and the two Present overloads end
 * in a single XCopyArea. Resize and Present share one graphics context, so a clip set for a copy
 * is taken off again right after it.
 */
#include "Platform/Windowing/X11/X11PaintBuffer.h"

#include <algorithm>

namespace Platform::Windowing::X11
{

X11PaintBuffer::X11PaintBuffer(::Display* display, ::Window window, Visual* visual, int depth)
    : m_display(display), m_window(window), m_visual(visual), m_depth(depth)
{
    XGCValues values{};
    // The buffer holds the children's pictures too: copy over them.
    values.subwindow_mode = IncludeInferiors;
    // Otherwise the copies through this context would send GraphicsExpose or NoExpose events back.
    values.graphics_exposures = False;
    m_gc = XCreateGC(display, window, GCSubwindowMode | GCGraphicsExposures, &values);
    // A smallest buffer, so pixmap and surface exist before the first Resize.
    Allocate(1, 1);
}

X11PaintBuffer::~X11PaintBuffer()
{
    // The surface draws on the pixmap, so it goes first.
    cairo_surface_destroy(m_surface);
    XFreePixmap(m_display, m_pixmap);
    XFreeGC(m_display, m_gc);
}

// Overwrites the handles without freeing the old ones; Resize saves them beforehand. X refuses a
// pixmap with a zero side, hence the minimum of 1.
void X11PaintBuffer::Allocate(int width, int height)
{
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_pixmap = XCreatePixmap(m_display, m_window, static_cast<unsigned>(m_width), static_cast<unsigned>(m_height),
                             static_cast<unsigned>(m_depth));
    m_surface = cairo_xlib_surface_create(m_display, m_pixmap, m_visual, m_width, m_height);
}

void X11PaintBuffer::Resize(int width, int height)
{
    // Clamped before the comparison, so 0 by 0 matches a stored 1 by 1 and nothing is reallocated.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_width && height == m_height)
    {
        return;
    }
    cairo_surface_t* oldSurface = m_surface;
    const Pixmap oldPixmap = m_pixmap;
    const int oldWidth = m_width;
    const int oldHeight = m_height;
    Allocate(width, height);
    // Cairo may still hold drawing back; Xlib must find it in the pixmap before copying. From 300
    // by 200 to 400 by 150, 300 by 150 is kept.
    cairo_surface_flush(oldSurface);
    XCopyArea(m_display, oldPixmap, m_pixmap, m_gc, 0, 0, static_cast<unsigned>(std::min(oldWidth, m_width)),
              static_cast<unsigned>(std::min(oldHeight, m_height)), 0, 0);
    cairo_surface_destroy(oldSurface);
    XFreePixmap(m_display, oldPixmap);
}

void X11PaintBuffer::Present(int x, int y, int width, int height)
{
    // Rect takes edges, not sizes: 10, 20, 30, 40 becomes right 40 and bottom 60.
    Present(RectList{Rect{x, y, x + width, y + height}});
}

void X11PaintBuffer::Present(const RectList& parts)
{
    cairo_surface_flush(m_surface);
    const Rect buffer{0, 0, m_width, m_height};
    RectList shown;
    for (const Rect& part : parts)
    {
        const Rect inside = part.Intersect(buffer);
        if (!inside.IsEmpty())
        {
            shown.push_back(inside);
        }
    }
    if (shown.empty())
    {
        return;
    }
    // One copy spans the bounding rectangle; the region keeps the space between the parts
    // untouched.
    const Rect bounds = BoundingRect(shown);
    // One part and nothing to leave out: the copy's own rectangle clips.
    Region clip = nullptr;
    if (shown.size() > 1 || !m_selfDrawn.empty())
    {
        clip = XCreateRegion();
        for (const Rect& rect : shown)
        {
            XRectangle part{static_cast<short>(rect.left), static_cast<short>(rect.top),
                            static_cast<unsigned short>(rect.Width()), static_cast<unsigned short>(rect.Height())};
            XUnionRectWithRegion(&part, clip, clip);
        }
        if (!m_selfDrawn.empty())
        {
            Region place = XCreateRegion();
            for (const Rect& rect : m_selfDrawn)
            {
                XRectangle cut{static_cast<short>(rect.left), static_cast<short>(rect.top),
                               static_cast<unsigned short>(rect.Width()), static_cast<unsigned short>(rect.Height())};
                XUnionRectWithRegion(&cut, place, place);
            }
            // Takes the self-drawn places out of the parts, so the copy skips them.
            XSubtractRegion(clip, place, clip);
            XDestroyRegion(place);
        }
        XSetRegion(m_display, m_gc, clip);
    }
    XCopyArea(m_display, m_pixmap, m_window, m_gc, bounds.left, bounds.top, static_cast<unsigned>(bounds.Width()),
              static_cast<unsigned>(bounds.Height()), bounds.left, bounds.top);
    if (clip != nullptr)
    {
        // Left in place, the clip would also cut the next copy, in Resize or here.
        XSetClipMask(m_display, m_gc, kXNone);
        XDestroyRegion(clip);
    }
    XFlush(m_display);
}

void X11PaintBuffer::SetSelfDrawn(const std::vector<Rect>& places)
{
    if (places != m_selfDrawn)
    {
        m_selfDrawn = places;
    }
}

void DrawWindowPicture(::Display* display, ::Window window, int width, int height,
                       const std::function<void(cairo_t* cr)>& draw)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(image);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);

    const int screen = DefaultScreen(display);
    cairo_surface_t* surface =
        cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), width, height);
    cairo_t* windowCr = cairo_create(surface);
    cairo_set_source_surface(windowCr, image, 0, 0);
    // Replaces the window's pixels instead of blending with them.
    cairo_set_operator(windowCr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(windowCr);
    cairo_destroy(windowCr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(image);
    XFlush(display);
}

} // namespace Platform::Windowing::X11
