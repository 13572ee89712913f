/*
 * Holds each window's picture in a cairo image surface and joins the pictures into one image on
 * capture. SurfaceOfLocked is the one place that makes, resizes or converts a window's surface;
 * painting, filling and scrolling go through it, so a surface appears at the first of these. A
 * capture makes none and takes the pictures as they stand. One mutex guards the surfaces and the
 * set of opaque windows, and the methods ending in Locked expect it to be held; the metrics have
 * their own lock.
 */
#include "Platform/Windowing/Headless/HeadlessBackend.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowFrame.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <cstring>
#include <vector>

namespace Platform::Windowing
{

// HeadlessGL.cpp: the back end's GL hook, registered with the GL layer.
extern const bool g_headlessWindowGLRegistered;

std::unique_ptr<IWindowBackend> HeadlessBackend::Create()
{
    // A volatile read keeps the reference, and so the hook's object file,
    // in every link: a plain (void) use is dropped by the optimiser.
    (void)*static_cast<const volatile bool*>(&g_headlessWindowGLRegistered);
    return std::make_unique<HeadlessBackend>();
}

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::SurfaceDeleter::operator()(cairo_surface_t* surface) const
{
    cairo_surface_destroy(surface);
}

// A window's pixels are made on its first paint, at its client size then.
bool HeadlessBackend::OnWindowCreated(WindowHandle, const WindowCreateInfo&)
{
    return true;
}

// Both records go together, or a later window with an equal handle would start with the old
// picture or format.
void HeadlessBackend::OnWindowDestroyed(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_surfaces.erase(window);
    m_opaque.erase(window);
}

void HeadlessBackend::OnWindowChanged(WindowHandle window, unsigned changes)
{
    if ((changes & kWindowGeometryChanged) != 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a surface that exists is refitted. Doing it here lets a capture taken before the
        // next paint see the old picture at the new size, since composing does not resize.
        if (m_surfaces.count(window) != 0)
        {
            SurfaceOfLocked(window);
        }
    }
}

// The map keeps ownership of the returned surface. The pointer stays good until the window is
// destroyed, or until a later call finds another size or format and replaces the surface.
cairo_surface_t* HeadlessBackend::SurfaceOfLocked(WindowHandle window)
{
    Rect client;
    if (!WindowSystem::Instance().GetClientRect(window, client))
    {
        return nullptr;
    }
    const cairo_format_t format = m_opaque.count(window) != 0 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    // Indexing adds an empty slot for a window without a surface, so the failure path below has to
    // erase the entry again.
    SurfacePtr& slot = m_surfaces[window];
    if (slot != nullptr && cairo_image_surface_get_width(slot.get()) == client.Width() &&
        cairo_image_surface_get_height(slot.get()) == client.Height() &&
        cairo_image_surface_get_format(slot.get()) == format)
    {
        return slot.get();
    }
    SurfacePtr made(cairo_image_surface_create(format, client.Width(), client.Height()));
    if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS)
    {
        m_surfaces.erase(window);
        return nullptr;
    }
    if (slot != nullptr)
    {
        // Resizing or converting keeps what was drawn, anchored top-left.
        cairo_t* context = cairo_create(made.get());
        cairo_set_source_surface(context, slot.get(), 0, 0);
        // SOURCE copies alpha as it is instead of blending. Growing from 100 to 150 pixels wide
        // leaves the 50 new columns transparent, or black in an RGB24 surface.
        cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
        cairo_paint(context);
        cairo_destroy(context);
    }
    // Frees the previous surface, so this must follow the copy that reads from it.
    slot = std::move(made);
    return slot.get();
}

void* HeadlessBackend::BeginPaint(WindowHandle window, const RectList&)
{
    // The lock covers the lookup only; the caller draws on the returned surface after it is
    // released.
    std::lock_guard<std::mutex> lock(m_mutex);
    return SurfaceOfLocked(window);
}

bool HeadlessBackend::SetOpaqueImage(WindowHandle window, bool opaque)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (opaque)
    {
        m_opaque.insert(window);
    }
    else
    {
        m_opaque.erase(window);
    }
    return true;
}

void HeadlessBackend::EndPaint(WindowHandle window, const RectList&)
{
    // The paint may have written the pixels through another surface over the
    // same memory (the raster layer's bitmap): cairo must read them again.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A plain lookup, not SurfaceOfLocked: ending a paint must not make or resize a surface, and a
    // window destroyed during its paint is simply skipped.
    const auto found = m_surfaces.find(window);
    if (found != m_surfaces.end())
    {
        cairo_surface_mark_dirty(found->second.get());
    }
}

bool HeadlessBackend::FillBackground(WindowHandle window, const RectList& region, std::uint32_t colour)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    cairo_surface_t* surface = SurfaceOfLocked(window);
    if (surface == nullptr)
    {
        return false;
    }
    cairo_t* context = cairo_create(surface);
    // Red is in the lowest byte here: 0x00FF8000 gives red 0, green 128/255 and blue 1. The top
    // byte is ignored and the filled pixels become opaque.
    cairo_set_source_rgb(context, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         ((colour >> 16) & 0xFF) / 255.0);
    for (const Rect& rect : region)
    {
        cairo_rectangle(context, rect.left, rect.top, rect.Width(), rect.Height());
    }
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_fill(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    return true;
}

namespace
{

// A child's frame and scroll bars, drawn under its client area where the
// parent's picture shows through their place.
void PaintHeadlessFrame(cairo_surface_t* target, const std::vector<FrameBand>& bands)
{
    if (bands.empty())
    {
        return;
    }
    cairo_t* context = cairo_create(target);
    for (const FrameBand& band : bands)
    {
        // Band colours have red in bits 16 to 23, the reverse of FillBackground: 0x00FF8000 gives
        // red 1, green 128/255 and blue 0.
        cairo_set_source_rgb(context, ((band.colour >> 16) & 0xFF) / 255.0, ((band.colour >> 8) & 0xFF) / 255.0,
                             (band.colour & 0xFF) / 255.0);
        cairo_rectangle(context, band.rect.left, band.rect.top, band.rect.Width(), band.rect.Height());
        cairo_fill(context);
    }
    cairo_destroy(context);
}

} // namespace

// Moves the pixels of the source rectangle by (dx, dy). The strip they leave keeps its old
// contents, and whatever lands outside the surface is cut off.
bool HeadlessBackend::ScrollPixels(WindowHandle window, const Rect& source, std::int32_t dx, std::int32_t dy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    cairo_surface_t* surface = SurfaceOfLocked(window);
    if (surface == nullptr || source.IsEmpty())
    {
        // An empty source counts as scrolled, provided the window has a surface.
        return surface != nullptr;
    }
    // Through a copy: source and destination overlap.
    SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.Width(), source.Height()));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
    {
        return false;
    }
    cairo_surface_flush(surface);
    cairo_t* context = cairo_create(copy.get());
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    // The negative offset puts the source's corner at the copy's origin. For a source at (10, 20)
    // moved by (0, -5), the copy is then drawn back at (10, 15).
    cairo_set_source_surface(context, surface, -source.left, -source.top);
    cairo_paint(context);
    cairo_destroy(context);
    context = cairo_create(surface);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(context, source.left + dx, source.top + dy, source.Width(), source.Height());
    // Without the clip, painting with SOURCE would also clear everything outside the copy's
    // rectangle.
    cairo_clip(context);
    cairo_set_source_surface(context, copy.get(), source.left + dx, source.top + dy);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    return true;
}

// Draws the window's client area with its origin at (x, y) of the target, then calls itself for
// each visible child. The window's own visibility is not checked, so the caller decides that.
void HeadlessBackend::ComposeLocked(WindowHandle window, cairo_surface_t* target, std::int32_t x, std::int32_t y)
{
    WindowSystem& system = WindowSystem::Instance();
    Rect client;
    if (!system.GetClientRect(window, client))
    {
        return;
    }
    cairo_t* context = cairo_create(target);
    cairo_rectangle(context, x, y, client.Width(), client.Height());
    cairo_clip(context);
    // A window that was never painted adds no pixels of its own, but its children are still drawn.
    const auto found = m_surfaces.find(window);
    if (found != m_surfaces.end())
    {
        cairo_surface_flush(found->second.get());
        cairo_set_source_surface(context, found->second.get(), x, y);
        cairo_paint(context);
    }
    cairo_destroy(context);

    // Children bottom first, each clipped to this client area by drawing
    // into a view of it.
    std::vector<WindowHandle> children;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the list runs from top
    // to bottom and is walked backwards.
    for (WindowHandle child = system.GetWindow(window, GW_CHILD); child; child = system.GetWindow(child, GW_HWNDNEXT))
    {
        children.push_back(child);
    }
    cairo_surface_t* view = cairo_surface_create_for_rectangle(target, x, y, client.Width(), client.Height());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        // Skipping a hidden child skips its whole subtree, even descendants that have the visible
        // style themselves.
        if ((system.GetStyle(*it) & WS_VISIBLE) == 0)
        {
            continue;
        }
        Point at{0, 0};
        Point origin{0, 0};
        Rect childClient;
        system.ClientToScreen(*it, at);
        system.ClientToScreen(window, origin);
        if (system.GetClientRect(*it, childClient))
        {
            // Both origins are in screen coordinates, so their difference is the child's place in
            // this client area: a child at (130, 90) in a parent at (100, 50) is drawn at (30,
            // 40).
            const Rect placed = childClient.Offset(at.x - origin.x, at.y - origin.y);
            PaintHeadlessFrame(view, system.NonClientBands(*it, placed, true));
        }
        ComposeLocked(*it, view, at.x - origin.x, at.y - origin.y);
    }
    cairo_surface_destroy(view);
}

// Composes into a temporary surface and copies it out. The image is left untouched on failure; on
// success its pixels are cairo's ARGB32 values, with colour premultiplied by alpha and 0 where
// nothing was drawn.
bool HeadlessBackend::CaptureWindow(WindowHandle window, CapturedImage& image)
{
    Rect client;
    if (!WindowSystem::Instance().GetClientRect(window, client))
    {
        return false;
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.Width(), client.Height());
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(target);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ComposeLocked(window, target, 0, 0);
    }
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(target);
    image.width = client.Width();
    image.height = client.Height();
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    const unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (std::int32_t row = 0; row < image.height && data != nullptr; ++row)
    {
        // Copied row by row because cairo chooses the stride, while the image's rows are packed
        // without gaps.
        std::memcpy(&image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width)],
                    data + static_cast<std::ptrdiff_t>(row) * stride,
                    static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
    }
    cairo_surface_destroy(target);
    return true;
}

// Answers only for an index that a test has set; otherwise it returns false and leaves the value
// untouched.
bool HeadlessBackend::GetSystemMetric(int index, int& value) const
{
    std::lock_guard<std::mutex> lock(m_metricsMutex);
    const auto found = m_metrics.find(index);
    if (found == m_metrics.end())
    {
        return false;
    }
    value = found->second;
    return true;
}

void HeadlessBackend::SetSystemMetric(int index, int value)
{
    std::lock_guard<std::mutex> lock(m_metricsMutex);
    m_metrics[index] = value;
}

void HeadlessBackend::ClearSystemMetrics()
{
    std::lock_guard<std::mutex> lock(m_metricsMutex);
    m_metrics.clear();
}

} // namespace Platform::Windowing
