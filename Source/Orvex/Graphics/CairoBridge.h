#pragma once

#include "Orvex/Graphics/NativeHandles.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The bridge between cairo and the raster layer's native objects: cairo
// surfaces over bitmaps (sharing their pixels where cairo has the format),
// cairo contexts over device contexts, the native objects behind a surface,
// origins and clips carried from one side to the other, and PNG files. The
// caller owns one reference to every surface or context returned. A
// surface, its device context and its bitmap are used by one thread at a
// time.
//
// Bitmaps of 32 bits (cairo's ARGB32) and 1 bit (A1, the raster layer keeps
// cairo's bit order) are drawn in place. Bitmaps of other depths are drawn
// through a 32-bit copy, written back into the bitmap by the raster layer's
// pixel writers when the surface is flushed with FlushSurface or destroyed;
// MarkSurfaceDirty reads the bitmap into the copy again after outside
// writes.
namespace Orvex::Graphics
{

class IBitmap;

// cairo's format number for a depth: 32 -> ARGB32 (0), 1 -> A1 (3), else -1.
int CairoFormatForBitsPerPixel(int bitsPerPixel);

// A surface over the bitmap's pixels, else through a copy of its native
// bitmap; null when it has neither.
cairo_surface_t* CreateSurfaceForBitmap(const IBitmap& bitmap);
// The same, with a memory device context selecting the bitmap registered on
// the surface (GetSurfaceDC), so that native drawing reaches the same pixels.
// The form drawing surfaces on bitmaps are made with.
cairo_surface_t* CreateSurfaceForBitmapWithDC(const IBitmap& bitmap);
// A surface that only reads the bitmap (patterns, files): a copy is never
// written back, so the bitmap may change while the surface lives.
cairo_surface_t* CreateSurfaceForReading(const IBitmap& bitmap);
// A surface over a native bitmap with pixels of a cairo depth; null for other
// depths and for null.
cairo_surface_t* CreateSurfaceForNativeBitmap(NativeBitmap bitmap);

// A context drawing into the device context: the device context's origin
// becomes (0, 0) and the context is translated by the old origin and clipped
// to the device context's clip, so drawing lands where native drawing at the
// old origin would have. Null for null or a context without pixels.
cairo_t* CreateContextForDC(NativeDC dc);

// The device context registered on a surface (or on a context's target).
NativeDC GetSurfaceDC(cairo_surface_t* surface);
NativeDC GetContextDC(cairo_t* context);
// A new bitmap view of an image surface: an adapter over the bitmap selected
// in its device context (not deleting it), else a cairo bitmap; null for
// other surface types.
IBitmap* CreateBitmapForSurface(cairo_surface_t* surface);
IBitmap* GetContextBitmap(cairo_t* context);

// Moves the device context's origin by the context's device translation
// (rounded half away from zero), so native drawing at (0, 0) lands on the
// context's user-space origin.
void SyncDCOrigin(cairo_t* context, NativeDC dc);
// Clips the device context to the context's clip: its rectangles, or the
// bounding box of a clip that is not made of rectangles. Run SyncDCOrigin
// first.
void ClipDCToContext(cairo_t* context, NativeDC dc);
// Clips the context to the region's rectangles (the path is replaced); an
// empty region changes nothing.
void ClipToNativeRegion(NativeRegion region, cairo_t* context);
void ClipContextToDC(NativeDC dc, cairo_t* context);

// Completes pending drawing on the surface and writes a copy back into its
// bitmap.
void FlushSurface(cairo_surface_t* surface);
// Tells cairo that the surface's pixels were changed outside it, reading a
// copied bitmap again.
void MarkSurfaceDirty(cairo_surface_t* surface);

// False when the bitmap has no pixels or the file cannot be written.
bool SaveBitmapAsPNG(const IBitmap& bitmap, const char* path);

} // namespace Orvex::Graphics
