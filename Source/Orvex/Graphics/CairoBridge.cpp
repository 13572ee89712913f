#include "Orvex/Graphics/CairoBridge.h"

#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/CBitmapAdapter.h"
#include "Orvex/Graphics/CCairoBitmap.h"
#include "Orvex/Graphics/IBitmap.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Orvex::Graphics
{

namespace Raster = Platform::Raster;

namespace
{

// One key per use. The surface-DC key holds a plain device context; the
// others hold a DCBinding.
const cairo_user_data_key_t kBitmapCopyKey{};
const cairo_user_data_key_t kBitmapWithDCCopyKey{};
const cairo_user_data_key_t kBitmapWithDCImageKey{};
const cairo_user_data_key_t kNativeBitmapCopyKey{};
const cairo_user_data_key_t kSurfaceDCKey{};

// A memory device context that selects the bitmap behind a surface, living as
// long as the surface; with the 32-bit copy a surface draws into for depths
// cairo lacks.
struct DCBinding
{
    NativeDC dc = nullptr;
    NativeBitmap previous = nullptr;
    NativeBitmap bitmap = nullptr;
    std::uint8_t* copy = nullptr;
    std::size_t stride = 0;
    // The part of the bitmap the copy holds and writes back: all of it, or
    // the clip box of the device context the copy was made for.
    Raster::RectEdges area;
    bool writeBack = false;
};

void WriteBack(const DCBinding& binding)
{
    if (binding.copy != nullptr && binding.writeBack)
        Raster::WriteARGB32RectToBitmap(binding.copy, binding.stride, binding.bitmap, binding.area);
}

void ReleaseBinding(void* data)
{
    auto* binding = static_cast<DCBinding*>(data);
    WriteBack(*binding);
    std::free(binding->copy);
    if (binding->previous != nullptr)
        Raster::SelectObject(binding->dc, binding->previous);
    Raster::DeleteObject(binding->dc);
    delete binding;
}

DCBinding* NewBinding(NativeBitmap bitmap)
{
    auto* binding = new DCBinding();
    binding->bitmap = bitmap;
    binding->dc = Raster::CreateCompatibleDC(nullptr);
    binding->previous = Raster::SelectObject(binding->dc, bitmap);
    return binding;
}

// Attaches the binding; on failure it is released and false returned.
bool Attach(cairo_surface_t* surface, const cairo_user_data_key_t* key, DCBinding* binding)
{
    if (cairo_surface_set_user_data(surface, key, binding, &ReleaseBinding) != CAIRO_STATUS_SUCCESS)
    {
        ReleaseBinding(binding);
        return false;
    }
    return true;
}

void RegisterDC(cairo_surface_t* surface, NativeDC dc)
{
    cairo_surface_set_user_data(surface, &kSurfaceDCKey, dc, nullptr);
}

DCBinding* FindCopyBinding(cairo_surface_t* surface)
{
    for (const cairo_user_data_key_t* key : {&kBitmapCopyKey, &kBitmapWithDCCopyKey, &kNativeBitmapCopyKey})
    {
        auto* binding = static_cast<DCBinding*>(cairo_surface_get_user_data(surface, key));
        if (binding != nullptr && binding->copy != nullptr)
            return binding;
    }
    return nullptr;
}

bool IsOpaqueBitmap(NativeBitmap bitmap)
{
    Raster::BitmapInfo info;
    return Raster::GetBitmapInfo(bitmap, info) && info.opaque;
}

// A surface over the pixels in place; an opaque 32-bit bitmap is cairo's
// RGB24, so drawing treats every pixel as opaque, as a 24-bit one would be.
cairo_surface_t* ImageOver(std::uint8_t* bits, const Orvex::Core::C2DSize& size, int bitsPerPixel, bool opaque)
{
    const int format = CairoFormatForBitsPerPixel(bitsPerPixel);
    if (bits == nullptr || format < 0 || size.width <= 0 || size.height <= 0)
        return nullptr;
    const auto cairoFormat =
        opaque && format == CAIRO_FORMAT_ARGB32 ? CAIRO_FORMAT_RGB24 : static_cast<cairo_format_t>(format);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        bits, cairoFormat, size.width, size.height, cairo_format_stride_for_width(cairoFormat, size.width));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// The stand-in for a surface over a device context: a 32-bit copy of the
// bitmap (which must have pixels), its binding under `key`, and `dc` (the
// binding's own context when null) registered as the surface's device
// context. With `area` only that part is copied and written back; the rest
// of the copy is left unset (no zeroing of a whole window per repaint), so
// the caller clips the context to the area. Without, all of the bitmap.
cairo_surface_t* CopySurface(NativeBitmap bitmap, const cairo_user_data_key_t* key, bool writeBack, NativeDC dc,
                             const Raster::RectEdges* area = nullptr)
{
    Raster::BitmapInfo info;
    if (!Raster::GetBitmapInfo(bitmap, info) || info.bits == nullptr)
        return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, info.width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(info.height);
    auto* copy = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (copy == nullptr)
        return nullptr;
    const Raster::RectEdges copied = area != nullptr ? *area : Raster::RectEdges{0, 0, info.width, info.height};
    Raster::CopyBitmapRectToARGB32(bitmap, copied, copy, static_cast<std::size_t>(stride));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(copy, CAIRO_FORMAT_ARGB32, info.width, info.height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        std::free(copy);
        return nullptr;
    }
    DCBinding* binding = NewBinding(bitmap);
    binding->copy = copy;
    binding->stride = static_cast<std::size_t>(stride);
    binding->area = copied;
    binding->writeBack = writeBack;
    NativeDC registered = dc != nullptr ? dc : binding->dc;
    if (!Attach(surface, key, binding))
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    RegisterDC(surface, registered);
    return surface;
}

enum class Route
{
    Plain,
    WithDC,
    Reading
};

// A surface reading a raster bitmap's pixels in place, kept with the bitmap:
// a panel draws one strip for each of its knobs every frame, and a new
// surface per draw is a pixman image and a few allocations each time. cairo
// keeps snapshots of a source (an upload for an X target, a copy for a
// recording) until the surface is flushed, and the pixels may have been
// written since the last use, so each hand-out flushes the surface and marks
// it dirty: only sound on one thread, so the raster layer keeps it for the
// thread that first asked, and other threads get a new surface each time.
cairo_surface_t* ReadingSurfaceOver(NativeBitmap handle, std::uint8_t* bits, const Orvex::Core::C2DSize& size,
                                    int bitsPerPixel, bool opaque)
{
    Raster::BitmapInfo info;
    const bool keepable = handle != nullptr && Raster::GetBitmapInfo(handle, info) && info.bits == bits &&
                          info.width == size.width && info.height == size.height &&
                          info.bitsPerPixel == bitsPerPixel;
    if (keepable)
        if (cairo_surface_t* kept = Raster::KeptReadSurface(handle))
        {
            cairo_surface_flush(kept);
            cairo_surface_mark_dirty(kept);
            return cairo_surface_reference(kept);
        }
    cairo_surface_t* surface = ImageOver(bits, size, bitsPerPixel, opaque);
    if (surface != nullptr && keepable)
        Raster::KeepReadSurface(handle, surface);
    return surface;
}

cairo_surface_t* SurfaceForBitmap(const IBitmap& bitmap, Route route)
{
    std::uint8_t* bits = bitmap.GetBits();
    const int bitsPerPixel = bitmap.GetBitsPerPixel();
    NativeBitmap handle = bitmap.GetNativeHandle();
    if (bits != nullptr && CairoFormatForBitsPerPixel(bitsPerPixel) >= 0)
    {
        const bool opaque = IsOpaqueBitmap(handle);
        cairo_surface_t* surface = route == Route::Reading
                                       ? ReadingSurfaceOver(handle, bits, bitmap.GetSize(), bitsPerPixel, opaque)
                                       : ImageOver(bits, bitmap.GetSize(), bitsPerPixel, opaque);
        if (surface != nullptr)
        {
            if (route == Route::WithDC && handle != nullptr)
            {
                DCBinding* binding = NewBinding(handle);
                NativeDC dc = binding->dc;
                if (!Attach(surface, &kBitmapWithDCImageKey, binding))
                {
                    cairo_surface_destroy(surface);
                    return nullptr;
                }
                RegisterDC(surface, dc);
            }
            return surface;
        }
    }
    if (handle == nullptr)
        return nullptr;
    const cairo_user_data_key_t* key = route == Route::WithDC ? &kBitmapWithDCCopyKey : &kBitmapCopyKey;
    return CopySurface(handle, key, route != Route::Reading, nullptr);
}

using Detail::RoundHalfAway;

} // namespace

int CairoFormatForBitsPerPixel(int bitsPerPixel)
{
    if (bitsPerPixel == 32)
        return CAIRO_FORMAT_ARGB32;
    if (bitsPerPixel == 1)
        return CAIRO_FORMAT_A1;
    return -1;
}

cairo_surface_t* CreateSurfaceForBitmap(const IBitmap& bitmap)
{
    return SurfaceForBitmap(bitmap, Route::Plain);
}

cairo_surface_t* CreateSurfaceForBitmapWithDC(const IBitmap& bitmap)
{
    return SurfaceForBitmap(bitmap, Route::WithDC);
}

cairo_surface_t* CreateSurfaceForReading(const IBitmap& bitmap)
{
    return SurfaceForBitmap(bitmap, Route::Reading);
}

cairo_surface_t* CreateSurfaceForNativeBitmap(NativeBitmap bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    std::uint8_t* bits = GetDIBPixels(bitmap);
    if (bits != nullptr)
        return ImageOver(bits, GetBitmapSize(bitmap), GetBitmapBitsPerPixel(bitmap), IsOpaqueBitmap(bitmap));
    // Without addressable pixels the raster layer has nothing to draw into.
    return nullptr;
}

cairo_t* CreateContextForDC(NativeDC dc)
{
    if (dc == nullptr)
        return nullptr;
    NativeBitmap selected = GetSelectedBitmap(dc);
    if (selected != nullptr)
    {
        cairo_surface_t* surface =
            ImageOver(GetDIBPixels(selected), GetBitmapSize(selected), GetBitmapBitsPerPixel(selected),
                      IsOpaqueBitmap(selected));
        if (surface != nullptr)
        {
            RegisterDC(surface, dc);
            cairo_t* context = cairo_create(surface);
            cairo_surface_destroy(surface);
            if (cairo_status(context) == CAIRO_STATUS_SUCCESS)
            {
                Raster::PointInt previous;
                Raster::SetViewportOrigin(dc, 0, 0, &previous);
                ClipContextToDC(dc, context);
                cairo_translate(context, previous.x, previous.y);
                return context;
            }
            cairo_destroy(context);
        }
    }
    Raster::PointInt previous;
    Raster::SetViewportOrigin(dc, 0, 0, &previous);
    // The context is clipped to the device context's clip, so only the clip's
    // box can change: a repaint of a small area converts that area alone,
    // not the whole bitmap. An empty clip leaves the context unclipped (see
    // ClipToNativeRegion), so it copies everything as before.
    Raster::RectEdges box;
    NativeRegion clip = Raster::CreateRectRegion(0, 0, 0, 0);
    const bool clipped = Raster::GetClipRegion(dc, clip) == 1 && Raster::GetRegionBox(clip, box) > Raster::kNullRegion &&
                         box.left < box.right && box.top < box.bottom;
    Raster::DeleteObject(clip);
    cairo_surface_t* surface = CopySurface(Raster::GetCurrentBitmap(dc), &kNativeBitmapCopyKey, true, dc,
                                           clipped ? &box : nullptr);
    if (surface == nullptr)
        return nullptr;
    cairo_t* context = cairo_create(surface);
    cairo_surface_destroy(surface);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(context);
        return nullptr;
    }
    ClipContextToDC(dc, context);
    cairo_translate(context, previous.x, previous.y);
    return context;
}

NativeDC GetSurfaceDC(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return nullptr;
    return static_cast<NativeDC>(cairo_surface_get_user_data(surface, &kSurfaceDCKey));
}

NativeDC GetContextDC(cairo_t* context)
{
    return context != nullptr ? GetSurfaceDC(cairo_get_target(context)) : nullptr;
}

IBitmap* CreateBitmapForSurface(cairo_surface_t* surface)
{
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    NativeBitmap selected = GetSelectedBitmap(GetSurfaceDC(surface));
    if (selected != nullptr)
    {
        auto* adapter = new CBitmapAdapter(selected);
        adapter->ReleaseOwnership();
        return adapter;
    }
    return new CCairoBitmap(surface);
}

IBitmap* GetContextBitmap(cairo_t* context)
{
    return context != nullptr ? CreateBitmapForSurface(cairo_get_target(context)) : nullptr;
}

void SyncDCOrigin(cairo_t* context, NativeDC dc)
{
    if (context == nullptr || dc == nullptr)
        return;
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    double x = matrix.x0;
    double y = matrix.y0;
    cairo_surface_t* target = cairo_get_target(context);
    if (target != nullptr)
    {
        double scaleX = 1.0;
        double scaleY = 1.0;
        double offsetX = 0.0;
        double offsetY = 0.0;
        cairo_surface_get_device_scale(target, &scaleX, &scaleY);
        cairo_surface_get_device_offset(target, &offsetX, &offsetY);
        x = x * scaleX + offsetX;
        y = y * scaleY + offsetY;
    }
    Raster::OffsetViewportOrigin(dc, RoundHalfAway(x), RoundHalfAway(y), nullptr);
}

void ClipDCToContext(cairo_t* context, NativeDC dc)
{
    if (context == nullptr || dc == nullptr)
        return;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
    std::vector<cairo_rectangle_t> rectangles;
    if (list == nullptr || list->status != CAIRO_STATUS_SUCCESS)
    {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        cairo_clip_extents(context, &x1, &y1, &x2, &y2);
        if (x2 - x1 == 0.0 || y2 - y1 == 0.0)
        {
            cairo_rectangle_list_destroy(list);
            return;
        }
        rectangles.push_back(cairo_rectangle_t{x1, y1, x2 - x1, y2 - y1});
    }
    else
    {
        rectangles.assign(list->rectangles, list->rectangles + list->num_rectangles);
    }
    cairo_rectangle_list_destroy(list);
    if (rectangles.empty())
        return;
    Raster::PointInt origin;
    Raster::GetViewportOrigin(dc, origin);
    NativeRegion region = Raster::CreateRectRegion(0, 0, 0, 0);
    for (const cairo_rectangle_t& r : rectangles)
    {
        NativeRegion part = Raster::CreateRectRegion(
            origin.x + RoundHalfAway(r.x), origin.y + RoundHalfAway(r.y), origin.x + RoundHalfAway(r.x + r.width),
            origin.y + RoundHalfAway(r.y + r.height));
        Raster::CombineRegion(region, region, part, Raster::RegionCombine::Or);
        Raster::DeleteObject(part);
    }
    Raster::SelectClipRegion(dc, region);
    Raster::DeleteObject(region);
}

void ClipToNativeRegion(NativeRegion region, cairo_t* context)
{
    std::vector<Raster::RectEdges> rectangles;
    if (context == nullptr || !Raster::GetRegionRects(region, rectangles) || rectangles.empty())
        return;
    cairo_new_path(context);
    for (const Raster::RectEdges& r : rectangles)
        cairo_rectangle(context, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(context);
}

void ClipContextToDC(NativeDC dc, cairo_t* context)
{
    NativeRegion clip = Raster::CreateRectRegion(0, 0, 0, 0);
    if (Raster::GetClipRegion(dc, clip) == 1)
        ClipToNativeRegion(clip, context);
    Raster::DeleteObject(clip);
}

void FlushSurface(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return;
    cairo_surface_flush(surface);
    if (const DCBinding* binding = FindCopyBinding(surface))
        WriteBack(*binding);
}

void MarkSurfaceDirty(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return;
    if (const DCBinding* binding = FindCopyBinding(surface))
    {
        cairo_surface_flush(surface);
        Raster::CopyBitmapRectToARGB32(binding->bitmap, binding->area, binding->copy, binding->stride);
    }
    cairo_surface_mark_dirty(surface);
}

bool SaveBitmapAsPNG(const IBitmap& bitmap, const char* path)
{
    if (path == nullptr)
        return false;
    cairo_surface_t* surface = CreateSurfaceForReading(bitmap);
    if (surface == nullptr)
        return false;
    const cairo_status_t status = cairo_surface_write_to_png(surface, path);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

} // namespace Orvex::Graphics
