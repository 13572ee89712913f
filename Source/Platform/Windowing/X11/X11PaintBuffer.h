#pragma once

#include "Platform/Windowing/X11/XlibIncludes.h"
#include <cairo.h>

#include "Platform/Windowing/Geometry.h"

#include <functional>
#include <vector>

namespace Platform::Windowing::X11
{

// The back buffer of one top-level window: a pixmap of the window's size
// with a cairo surface over it. Painting goes into the buffer; Present copies
// a rectangle to the window (children included, as they paint into their
// top-level's buffer, except those that draw themselves), so what was
// painted once is restored on Expose without asking the window again.
//
// Used by the window's owner thread (painting) and the reader thread
// (exposure); the back end serialises the two.
class X11PaintBuffer
{
public:
    X11PaintBuffer(::Display* display, ::Window window, Visual* visual, int depth);
    ~X11PaintBuffer();

    X11PaintBuffer(const X11PaintBuffer&) = delete;
    X11PaintBuffer& operator=(const X11PaintBuffer&) = delete;

    // Keeps the part of the old picture that still fits.
    void Resize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The surface to paint on; lives until the next Resize.
    cairo_surface_t* Surface() const { return m_surface; }
    // Marks the buffer as holding a picture worth restoring.
    void MarkPainted() { m_painted = true; }
    bool IsPainted() const { return m_painted; }

    // The places (in the window) of child windows that draw themselves (GL
    // views, other clients' windows): Present leaves them alone, so a copy
    // never covers what they drew.
    void SetSelfDrawn(const std::vector<Rect>& places);

    void Present(int x, int y, int width, int height);
    // Copies the parts (window coordinates) to the window with one request.
    void Present(const RectList& parts);

private:
    void Allocate(int width, int height);

    ::Display* m_display;
    ::Window m_window;
    Visual* m_visual;
    int m_depth;
    GC m_gc = nullptr;
    Pixmap m_pixmap = 0;
    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_painted = false;
    std::vector<Rect> m_selfDrawn;
};

// Paints the whole picture of a plain window of the back end's own (a
// message box, a dialog) at once: `draw` paints on an image of the window's
// size, which then replaces what the window shows. Drawing off screen keeps a
// redraw from flickering and keeps the text's glyphs in memory: glyphs drawn
// straight onto an X window tie cairo's font cache to the connection, which
// it then never frees when the connection closes.
void DrawWindowPicture(::Display* display, ::Window window, int width, int height,
                       const std::function<void(cairo_t* cr)>& draw);

} // namespace Platform::Windowing::X11
