#pragma once

#include "Platform/Raster/RasterHandles.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

// Device contexts: a target (a selected bitmap, or a window's paint surface)
// with a viewport origin, a clip region, saved states, text and background
// colours and the selected font and brush. Coordinates given to a context are
// logical: the origin is added to reach device pixels. One context is used
// by one thread at a time.
namespace Platform::Raster
{

// A memory context holding the stock bitmap (no pixels) until a bitmap is
// selected. The reference context does not matter: every bitmap the layer
// makes is compatible with every context.
DCHandle CreateCompatibleDC(DCHandle reference);
// A context for the whole screen, to be compatible with; it has no pixels.
// Given back with ReleaseDC.
DCHandle GetScreenDC();
// A window's paint context over the paint surface: a cairo image surface in
// ARGB32 or RGB24 format with cairo's stride, whose pixels the context's
// 32-bit bitmap shares (the bitmap keeps the surface alive); over RGB24 the
// bitmap is an opaque one (see CreateOpaqueDIBSection). Null for any other
// surface.
DCHandle CreatePaintDC(cairo_surface_t* surface);
bool IsWindowDC(DCHandle dc);
// Gives back a window context (as DeleteObject does for any context).
bool ReleaseDC(DCHandle dc);

// Selects a bitmap, font or brush and answers the one selected before (null
// on failure, nothing changed). A region is not selected this way: see
// SelectClipRegion.
BitmapHandle SelectObject(DCHandle dc, BitmapHandle bitmap);
FontHandle SelectObject(DCHandle dc, FontHandle font);
BrushHandle SelectObject(DCHandle dc, BrushHandle brush);
BitmapHandle GetCurrentBitmap(DCHandle dc);
FontHandle GetCurrentFont(DCHandle dc);
BrushHandle GetCurrentBrush(DCHandle dc);

bool GetViewportOrigin(DCHandle dc, PointInt& origin);
bool SetViewportOrigin(DCHandle dc, std::int32_t x, std::int32_t y, PointInt* previous);
bool OffsetViewportOrigin(DCHandle dc, std::int32_t dx, std::int32_t dy, PointInt* previous);

// Pushes origin, clip, colours, font and brush; answers the new depth (1 for
// the first), 0 on failure. RestoreDC takes a depth, or a negative count of
// states back from the top (-1: the last saved).
int SaveDC(DCHandle dc);
bool RestoreDC(DCHandle dc, int saved);

// Copies the region (device coordinates) as the clip; null removes the clip.
int SelectClipRegion(DCHandle dc, RegionHandle region);
// 1 and a copy of the clip in `region` when there is one, 0 without a clip,
// -1 on failure.
int GetClipRegion(DCHandle dc, RegionHandle region);
// Intersects the clip with a logical rectangle (right and bottom exclusive).
int IntersectClipRect(DCHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

ColorRef SetTextColor(DCHandle dc, ColorRef color);
ColorRef GetTextColor(DCHandle dc);
ColorRef SetBkColor(DCHandle dc, ColorRef color);
ColorRef GetBkColor(DCHandle dc);

// kInvalidColor outside the target or the clip.
ColorRef GetPixel(DCHandle dc, std::int32_t x, std::int32_t y);
// The colour stored, or kInvalidColor when nothing was written.
ColorRef SetPixel(DCHandle dc, std::int32_t x, std::int32_t y, ColorRef color);
// Copies a rectangle of the source's pixels to the destination (both
// logical), inside the destination's clip and both targets. Converts
// between depths through the pixel readers and writers.
bool BitBlt(DCHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
            DCHandle source, std::int32_t sourceX, std::int32_t sourceY);
bool FillRect(DCHandle dc, const RectEdges& rectangle, BrushHandle brush);

} // namespace Platform::Raster
