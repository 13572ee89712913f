/*
 * Keeps the drawing state of a device context and draws pixels, copies and fills through it into
 * the selected bitmap. Logical coordinates are moved by the viewport origin into device
 * coordinates, then cut to the bitmap and to the clip, which is itself held in device coordinates.
 * Selected objects are reference counted by the context and by its saved states. A paint context
 * borrows the memory of a cairo image surface, so drawing is bracketed by a flush before the
 * pixels are touched and a dirty mark after they are written.
 */
#include "Platform/Raster/DeviceContexts.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/RasterRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Platform::Raster
{

namespace
{

// Points a counted slot at another object, or empties it when given null. The new reference is
// taken before the old one is dropped, so putting an object into the slot that already holds it
// cannot destroy it halfway.
template <typename T>
void Replace(T*& slot, T* object)
{
    if (object != nullptr)
        object->AddReference();
    if (slot != nullptr)
        slot->Release();
    slot = object;
}

bool HasPixels(const DeviceContext& dc)
{
    return dc.bitmap != nullptr && dc.bitmap->bits != nullptr;
}

// Makes cairo finish pending drawing into a lent surface, so that direct access to its memory sees
// the current pixels. Bitmaps without a lender need nothing.
void BeforeAccess(const Bitmap& bitmap)
{
    if (bitmap.lender != nullptr)
        cairo_surface_flush(bitmap.lender);
}

// Tells cairo that the lent memory changed behind its back; without this it may go on using cached
// content.
void AfterWrite(const Bitmap& bitmap)
{
    if (bitmap.lender != nullptr)
        cairo_surface_mark_dirty(bitmap.lender);
}

// Takes device coordinates. Without a clip every point passes; an empty clip with hasClip set lets
// none through. Boxes are half-open, so a point on the right or bottom edge is outside.
bool InsideClip(const DeviceContext& dc, std::int32_t x, std::int32_t y)
{
    return !dc.hasClip ||
           pixman_region32_contains_point(const_cast<pixman_region32_t*>(&dc.clip), x, y, nullptr) != 0;
}

// Calls `visit` with each device rectangle of `area` that lies inside the
// target and the clip; allocates nothing beyond pixman's own region work.
template <typename Visit>
void ForEachVisibleBox(const DeviceContext& dc, std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom, Visit visit)
{
    // The edges stay 64-bit until they are cut to the bitmap, after which the narrowing casts
    // below cannot lose anything.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, dc.bitmap->width);
    bottom = std::min<std::int64_t>(bottom, dc.bitmap->height);
    // Catches areas wholly off the bitmap as well as empty or inverted ones; the visitor is then
    // not called.
    if (right <= left || bottom <= top)
        return;
    const pixman_box32_t whole{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                               static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    if (!dc.hasClip)
    {
        visit(whole);
        return;
    }
    pixman_region32_t visible;
    pixman_region32_init(&visible);
    pixman_region32_intersect_rect(&visible, const_cast<pixman_region32_t*>(&dc.clip), whole.x1, whole.y1,
                                   static_cast<unsigned>(whole.x2 - whole.x1),
                                   static_cast<unsigned>(whole.y2 - whole.y1));
    int count = 0;
    const pixman_box32_t* found = pixman_region32_rectangles(&visible, &count);
    for (int i = 0; i < count; ++i)
        visit(found[i]);
    // The boxes in `found` belong to this region, so it is released after the last visit.
    pixman_region32_fini(&visible);
}

} // namespace

// Fills each slot with a stock object, so drawing code finds a bitmap, font and brush from the
// start. The clip region is initialised even though no clip is set, which lets it be copied,
// cleared and finalised whatever hasClip says.
DeviceContext::DeviceContext() : Object(ObjectKind::DeviceContext)
{
    pixman_region32_init(&clip);
    Replace(bitmap, StockBitmap());
    Replace(font, StockGuiFont());
    Replace(brush, StockWhiteBrush());
}

// States still on the stack were never restored, so their regions and references are given back
// here along with the context's own.
DeviceContext::~DeviceContext()
{
    for (DCState& state : saved)
    {
        pixman_region32_fini(&state.clip);
        Replace(state.font, static_cast<Font*>(nullptr));
        Replace(state.brush, static_cast<Brush*>(nullptr));
    }
    Replace(bitmap, static_cast<Bitmap*>(nullptr));
    Replace(font, static_cast<Font*>(nullptr));
    Replace(brush, static_cast<Brush*>(nullptr));
    pixman_region32_fini(&clip);
}

// The argument is ignored: the new context holds the stock bitmap until another one is selected.
DCHandle CreateCompatibleDC(DCHandle)
{
    return new DeviceContext();
}

// Differs from a memory context by the windowDC flag alone. It keeps the stock bitmap, which has
// no addressable pixels, so pixel access, copies and fills on it report failure.
DCHandle GetScreenDC()
{
    auto* dc = new DeviceContext();
    dc->windowDC = true;
    return dc;
}

// Wraps an image surface as a 32-bit bitmap without copying, so drawing lands directly in the
// surface's memory. Anything that does not match that layout is refused with null before an object
// is created.
DCHandle CreatePaintDC(cairo_surface_t* surface)
{
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // The size test comes before the stride test because BitmapRowStride answers 0 for a width out
    // of bounds. The strides must be equal, since the bitmap's rows are addressed with its own
    // stride: a surface 100 pixels wide needs 400 bytes per row.
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || !IsAllowedBitmapSize(width, height) ||
        static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) != BitmapRowStride(width, 32))
        return nullptr;
    cairo_surface_flush(surface);
    auto* bitmap = new Bitmap();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = 32;
    bitmap->stride = BitmapRowStride(width, 32);
    bitmap->bits = cairo_image_surface_get_data(surface);
    // This reference keeps the surface, and with it the memory behind `bits`, alive while the
    // bitmap uses it. It also marks the bitmap as one that needs flushing and dirty marks.
    bitmap->lender = cairo_surface_reference(surface);
    // An RGB24 surface holds what an opaque bitmap holds: drawing into it
    // keeps every pixel opaque.
    bitmap->opaque = format == CAIRO_FORMAT_RGB24;
    auto* dc = new DeviceContext();
    dc->windowDC = true;
    Replace(dc->bitmap, bitmap);
    // The context holds the only reference: the bitmap goes with it.
    bitmap->Release();
    return dc;
}

bool IsWindowDC(DCHandle dc)
{
    return dc != nullptr && dc->windowDC;
}

bool ReleaseDC(DCHandle dc)
{
    return DeleteObject(dc);
}

namespace
{

// The context's reference to the previous object goes now; the caller's
// handle of it stays valid as long as its owner keeps it.
template <typename T>
T* SelectInto(DCHandle dc, T* DeviceContext::*slot, T* object)
{
    // An object already marked deleted cannot be selected. Null means refusal here, with the slot
    // left as it was.
    if (dc == nullptr || object == nullptr || object->deleted.load())
        return nullptr;
    T* previous = dc->*slot;
    Replace(dc->*slot, object);
    return previous;
}

} // namespace

BitmapHandle SelectObject(DCHandle dc, BitmapHandle bitmap)
{
    return SelectInto(dc, &DeviceContext::bitmap, bitmap);
}

FontHandle SelectObject(DCHandle dc, FontHandle font)
{
    return SelectInto(dc, &DeviceContext::font, font);
}

BrushHandle SelectObject(DCHandle dc, BrushHandle brush)
{
    return SelectInto(dc, &DeviceContext::brush, brush);
}

BitmapHandle GetCurrentBitmap(DCHandle dc)
{
    return dc != nullptr ? dc->bitmap : nullptr;
}

FontHandle GetCurrentFont(DCHandle dc)
{
    return dc != nullptr ? dc->font : nullptr;
}

BrushHandle GetCurrentBrush(DCHandle dc)
{
    return dc != nullptr ? dc->brush : nullptr;
}

bool GetViewportOrigin(DCHandle dc, PointInt& origin)
{
    if (dc == nullptr)
        return false;
    origin = dc->origin;
    return true;
}

// Replaces the origin outright; `previous`, when given, receives the old one before it is
// overwritten.
bool SetViewportOrigin(DCHandle dc, std::int32_t x, std::int32_t y, PointInt* previous)
{
    if (dc == nullptr)
        return false;
    if (previous != nullptr)
        *previous = dc->origin;
    dc->origin = PointInt{x, y};
    return true;
}

bool OffsetViewportOrigin(DCHandle dc, std::int32_t dx, std::int32_t dy, PointInt* previous)
{
    if (dc == nullptr)
        return false;
    // The sum is formed in 64 bits so that it cannot overflow before the range test. A result
    // beyond 2^30 either way is refused and the origin stays put: 2^30 - 5 moved by 10 fails,
    // moved by 5 succeeds.
    const std::int64_t x = static_cast<std::int64_t>(dc->origin.x) + dx;
    const std::int64_t y = static_cast<std::int64_t>(dc->origin.y) + dy;
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    if (x < -kLimit || x > kLimit || y < -kLimit || y > kLimit)
        return false;
    return SetViewportOrigin(dc, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), previous);
}

// Pushes a copy of the origin, clip, colours, font and brush, and returns the new depth, which is
// the number RestoreDC accepts. The selected bitmap is not part of the saved state, so restoring
// leaves it alone. Null yields 0, which no successful save returns.
int SaveDC(DCHandle dc)
{
    if (dc == nullptr)
        return 0;
    DCState state;
    state.origin = dc->origin;
    state.hasClip = dc->hasClip;
    pixman_region32_init(&state.clip);
    pixman_region32_copy(&state.clip, &dc->clip);
    state.textColor = dc->textColor;
    state.backgroundColor = dc->backgroundColor;
    Replace(state.font, dc->font);
    Replace(state.brush, dc->brush);
    // The local state is not finalised here: its region and references pass to the stack entry,
    // and RestoreDC or the destructor gives them back.
    dc->saved.push_back(state);
    return static_cast<int>(dc->saved.size());
}

bool RestoreDC(DCHandle dc, int saved)
{
    if (dc == nullptr)
        return false;
    const int depth = static_cast<int>(dc->saved.size());
    // Positive numbers name a level, negative ones count back from the top. At depth 3, -1 gives 3
    // + -1 + 1 = 3, the latest save, and -3 gives 1. Zero and levels outside the stack are refused
    // with nothing changed.
    const int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth)
        return false;
    // Pops down to and including the target level. States above it are released without being
    // applied; at depth 3 with target 2, level 3 is dropped, level 2 is applied, and one state
    // remains.
    while (static_cast<int>(dc->saved.size()) >= target)
    {
        DCState& state = dc->saved.back();
        if (static_cast<int>(dc->saved.size()) == target)
        {
            dc->origin = state.origin;
            dc->hasClip = state.hasClip;
            pixman_region32_copy(&dc->clip, &state.clip);
            dc->textColor = state.textColor;
            dc->backgroundColor = state.backgroundColor;
            // The context takes its own references before the saved ones are released below, so
            // the font and brush survive the change of hands.
            Replace(dc->font, state.font);
            Replace(dc->brush, state.brush);
        }
        pixman_region32_fini(&state.clip);
        Replace(state.font, static_cast<Font*>(nullptr));
        Replace(state.brush, static_cast<Brush*>(nullptr));
        dc->saved.pop_back();
    }
    return true;
}

// Replaces the clip with a copy of the region, so later changes to the region do not reach the
// context. The area is taken as device coordinates, with no origin added. A null region removes
// the clip altogether, while an empty region clips everything away.
int SelectClipRegion(DCHandle dc, RegionHandle region)
{
    if (dc == nullptr)
        return 0;
    if (region == nullptr)
    {
        dc->hasClip = false;
        pixman_region32_clear(&dc->clip);
        return kSimpleRegion;
    }
    pixman_region32_copy(&dc->clip, &region->area);
    dc->hasClip = true;
    return RegionComplexity(dc->clip);
}

// Answers 1 with the clip copied out in device coordinates, 0 when no clip is set, in which case
// `region` is left untouched, and -1 for a null argument.
int GetClipRegion(DCHandle dc, RegionHandle region)
{
    if (dc == nullptr || region == nullptr)
        return -1;
    if (!dc->hasClip)
        return 0;
    pixman_region32_copy(&region->area, &dc->clip);
    return 1;
}

int IntersectClipRect(DCHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    if (dc == nullptr)
        return 0;
    // Takes logical edges in either order and moves them to device space. With origin 10, left 50
    // and right 20 become l = 30 and r = 60.
    const std::int64_t l = static_cast<std::int64_t>(std::min(left, right)) + dc->origin.x;
    const std::int64_t r = static_cast<std::int64_t>(std::max(left, right)) + dc->origin.x;
    const std::int64_t t = static_cast<std::int64_t>(std::min(top, bottom)) + dc->origin.y;
    const std::int64_t b = static_cast<std::int64_t>(std::max(top, bottom)) + dc->origin.y;
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    const auto clampEdge = [&](std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, -kLimit, kLimit)); };
    pixman_region32_t rectangle;
    const std::int32_t x1 = clampEdge(l);
    const std::int32_t y1 = clampEdge(t);
    const std::int32_t x2 = clampEdge(r);
    const std::int32_t y2 = clampEdge(b);
    pixman_region32_init_rect(&rectangle, x1, y1, static_cast<unsigned>(x2 - x1), static_cast<unsigned>(y2 - y1));
    // Without a clip the old region does not count as a limit, so the rectangle becomes the clip
    // instead of being intersected with it.
    if (dc->hasClip)
        pixman_region32_intersect(&dc->clip, &dc->clip, &rectangle);
    else
        pixman_region32_copy(&dc->clip, &rectangle);
    pixman_region32_fini(&rectangle);
    dc->hasClip = true;
    return RegionComplexity(dc->clip);
}

namespace
{

// Shared by both colour setters, which pass the member to change. It stores the low 24 bits and
// returns the former colour.
ColorRef ExchangeColor(DCHandle dc, ColorRef DeviceContext::*slot, ColorRef color)
{
    if (dc == nullptr)
        return kInvalidColor;
    const ColorRef previous = dc->*slot;
    dc->*slot = color & 0xFFFFFFu;
    return previous;
}

} // namespace

ColorRef SetTextColor(DCHandle dc, ColorRef color)
{
    return ExchangeColor(dc, &DeviceContext::textColor, color);
}

ColorRef GetTextColor(DCHandle dc)
{
    return dc != nullptr ? dc->textColor : kInvalidColor;
}

ColorRef SetBkColor(DCHandle dc, ColorRef color)
{
    return ExchangeColor(dc, &DeviceContext::backgroundColor, color);
}

ColorRef GetBkColor(DCHandle dc)
{
    return dc != nullptr ? dc->backgroundColor : kInvalidColor;
}

namespace
{

// The device pixel of a logical point when it lies in the target and the
// clip; flushes a lending paint surface first.
bool ReachPixel(DCHandle dc, std::int32_t x, std::int32_t y, PointInt& device)
{
    if (dc == nullptr || !HasPixels(*dc))
        return false;
    // Widened before adding, so a large coordinate plus the origin cannot wrap round into the
    // bitmap.
    const std::int64_t dx = static_cast<std::int64_t>(x) + dc->origin.x;
    const std::int64_t dy = static_cast<std::int64_t>(y) + dc->origin.y;
    if (dx < 0 || dy < 0 || dx >= dc->bitmap->width || dy >= dc->bitmap->height)
        return false;
    device = PointInt{static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
    if (!InsideClip(*dc, device.x, device.y))
        return false;
    BeforeAccess(*dc->bitmap);
    return true;
}

} // namespace

ColorRef GetPixel(DCHandle dc, std::int32_t x, std::int32_t y)
{
    PointInt device;
    if (!ReachPixel(dc, x, y, device))
        return kInvalidColor;
    return ReadBitmapPixel(dc->bitmap, device.x, device.y);
}

// Returns the colour read back after the write, which may differ from the one asked for when the
// bitmap's depth cannot hold it exactly.
ColorRef SetPixel(DCHandle dc, std::int32_t x, std::int32_t y, ColorRef color)
{
    PointInt device;
    if (!ReachPixel(dc, x, y, device))
        return kInvalidColor;
    WriteBitmapPixel(dc->bitmap, device.x, device.y, color & 0xFFFFFFu);
    AfterWrite(*dc->bitmap);
    return ReadBitmapPixel(dc->bitmap, device.x, device.y);
}

// Copies pixels one to one, converting between depths when needed. Destination pixels whose source
// lies outside the source bitmap keep their value, and the source context's clip is not consulted.
// A copy that is clipped away entirely still succeeds.
bool BitBlt(DCHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
            DCHandle source, std::int32_t sourceX, std::int32_t sourceY)
{
    if (destination == nullptr || source == nullptr || !HasPixels(*destination) || !HasPixels(*source) ||
        width <= 0 || height <= 0)
        return false;
    Bitmap& target = *destination->bitmap;
    Bitmap& from = *source->bitmap;
    BeforeAccess(target);
    BeforeAccess(from);
    const std::int64_t left = static_cast<std::int64_t>(x) + destination->origin.x;
    const std::int64_t top = static_cast<std::int64_t>(y) + destination->origin.y;
    // Device offset from a destination pixel to its source pixel.
    const std::int64_t shiftX = static_cast<std::int64_t>(sourceX) + source->origin.x - left;
    const std::int64_t shiftY = static_cast<std::int64_t>(sourceY) + source->origin.y - top;
    // A copy within one bitmap reads from a snapshot, so overlapping areas
    // come out as they were before the copy.
    std::vector<std::uint8_t> snapshot;
    Bitmap view;
    Bitmap* reader = &from;
    if (&target == &from)
    {
        // Copies the whole pixel block, since rows are written top-down and would otherwise
        // overwrite source rows still to be read when content moves downwards.
        snapshot.assign(from.bits, from.bits + from.stride * static_cast<std::size_t>(from.height));
        view.width = from.width;
        view.height = from.height;
        view.bitsPerPixel = from.bitsPerPixel;
        view.stride = from.stride;
        view.bits = snapshot.data();
        view.palette = from.palette;
        reader = &view;
    }
    // Same layout: bytes are copied (32-bit alpha included); indexed pixels
    // only when both colour tables agree. An opaque 32-bit source has no
    // alpha to copy: a target that keeps one gets opaque pixels.
    const bool sameDepth = target.bitsPerPixel == from.bitsPerPixel && target.bitsPerPixel >= 8 &&
                           (target.bitsPerPixel > 8 || target.palette == from.palette) &&
                           (!from.opaque || target.opaque);
    const std::size_t bytesPerPixel = static_cast<std::size_t>(target.bitsPerPixel / 8);
    const auto isTruecolour = [](const Bitmap& bitmap) { return bitmap.bitsPerPixel == 24 || bitmap.bitsPerPixel == 32; };
    const bool truecolour = isTruecolour(target) && isTruecolour(from);
    ForEachVisibleBox(*destination, left, top, left + width, top + height, [&](const pixman_box32_t& box) {
        for (std::int32_t dy = box.y1; dy < box.y2; ++dy)
        {
            const std::int64_t sy = dy + shiftY;
            if (sy < 0 || sy >= from.height)
                continue;
            // Columns whose source lies inside the source bitmap.
            const std::int64_t first = std::max<std::int64_t>(box.x1, -shiftX);
            const std::int64_t last = std::min<std::int64_t>(box.x2, from.width - shiftX);
            if (last <= first)
                continue;
            if (sameDepth)
            {
                std::memcpy(target.bits + static_cast<std::size_t>(dy) * target.stride +
                                static_cast<std::size_t>(first) * bytesPerPixel,
                            reader->bits + static_cast<std::size_t>(sy) * from.stride +
                                static_cast<std::size_t>(first + shiftX) * bytesPerPixel,
                            static_cast<std::size_t>(last - first) * bytesPerPixel);
                continue;
            }
            if (truecolour)
            {
                // 24 and 32 bits share B, G, R: what the pixel reader and
                // writer would store (opaque at 32 bits), without a call per
                // pixel. Opaque back buffers reach 32-bit windows here.
                const std::uint8_t* in = reader->bits + static_cast<std::size_t>(sy) * from.stride +
                                         static_cast<std::size_t>(first + shiftX) * (from.bitsPerPixel / 8);
                std::uint8_t* out = target.bits + static_cast<std::size_t>(dy) * target.stride +
                                    static_cast<std::size_t>(first) * bytesPerPixel;
                const auto count = static_cast<std::size_t>(last - first);
                // Two 24-bit bitmaps were already copied as bytes above, so a 24-bit source here
                // has a 32-bit target. The last branch is 32 to 32 bits, reached when an opaque
                // source meets a target that keeps alpha.
                if (from.bitsPerPixel == 24)
                    RowToARGB32<3>(in, out, count);
                else if (target.bitsPerPixel == 24)
                    RowFromARGB32<3>(in, out, count);
                else
                    RowToARGB32<4>(in, out, count);
                continue;
            }
            // Handles the remaining pairs, such as 16 to 32 bits, 1-bit bitmaps, or 8-bit ones
            // with different colour tables.
            for (std::int64_t dx = first; dx < last; ++dx)
            {
                const ColorRef color =
                    ReadBitmapPixel(reader, static_cast<std::int32_t>(dx + shiftX), static_cast<std::int32_t>(sy));
                WriteBitmapPixel(&target, static_cast<std::int32_t>(dx), dy, color);
            }
        }
    });
    AfterWrite(target);
    return true;
}

// Fills with the brush passed in, not the one selected into the context. Edges are not reordered:
// a rectangle with right at or before left paints nothing and still returns true.
bool FillRect(DCHandle dc, const RectEdges& rectangle, BrushHandle brush)
{
    if (dc == nullptr || brush == nullptr || !HasPixels(*dc))
        return false;
    BeforeAccess(*dc->bitmap);
    const std::int64_t left = static_cast<std::int64_t>(rectangle.left) + dc->origin.x;
    const std::int64_t top = static_cast<std::int64_t>(rectangle.top) + dc->origin.y;
    const std::int64_t right = static_cast<std::int64_t>(rectangle.right) + dc->origin.x;
    const std::int64_t bottom = static_cast<std::int64_t>(rectangle.bottom) + dc->origin.y;
    ForEachVisibleBox(*dc, left, top, right, bottom, [&](const pixman_box32_t& box) {
        FillBitmapRect(*dc->bitmap, RectEdges{box.x1, box.y1, box.x2, box.y2}, brush->color);
    });
    AfterWrite(*dc->bitmap);
    return true;
}

} // namespace Platform::Raster
