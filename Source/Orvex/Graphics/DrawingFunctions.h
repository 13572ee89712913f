#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CRGBColor.h"

// Drawing helpers over IDrawSurface that every graphics object uses, and
// operations that make new bitmaps from others. Each drawing helper leaves the
// surface's drawing state as it found it, except the path, which it replaces.
// New bitmaps are 32 or 8-bit DIB bitmaps owned by the caller.
namespace Orvex::Graphics
{

class IBitmap;
class IDrawSurface;

// The filter of scaled bitmaps (cairo's bilinear filter).
inline constexpr int kFilterBilinear = 4;

// The bitmap's `source` point at `destination`, `size` pixels of it, at
// alpha / 255.
void DrawBitmapWithAlpha(IDrawSurface& surface, const IBitmap& bitmap, const Orvex::Core::C2DPoint& source,
                         const Orvex::Core::C2DPoint& destination, const Orvex::Core::C2DSize& size, int alpha);
void DrawBitmap(IDrawSurface& surface, const IBitmap& bitmap, const Orvex::Core::C2DPoint& source,
                const Orvex::Core::C2DPoint& destination, const Orvex::Core::C2DSize& size);
// The source rectangle scaled onto the destination rectangle (edges padded);
// nothing for an empty source.
void DrawBitmapScaled(IDrawSurface& surface, const IBitmap& bitmap, const Orvex::Core::C2DRectangle& source,
                      const Orvex::Core::C2DRectangle& destination, int filter, double alpha);
void DrawBitmapAt(IDrawSurface& surface, const IBitmap& bitmap, const Orvex::Core::C2DPoint& destination,
                  double opacity);
// The part of the bitmap inside both the source rectangle and the bitmap.
void DrawBitmapPart(IDrawSurface& surface, const IBitmap& bitmap, const Orvex::Core::C2DRectangle& source,
                    const Orvex::Core::C2DPoint& destination, double opacity);

void DrawLine(IDrawSurface& surface, const Orvex::Core::CDoublePoint& from, const Orvex::Core::CDoublePoint& to);
// Through pixel centres, so a line of width 1 covers whole pixels.
void DrawPixelLine(IDrawSurface& surface, const Orvex::Core::C2DPoint& from, const Orvex::Core::C2DPoint& to);
// The border pixels of the rectangle at line width 1.
void StrokeRectangle(IDrawSurface& surface, const Orvex::Core::C2DRectangle& rectangle);
void FillRectangle(IDrawSurface& surface, const Orvex::Core::C2DRectangle& rectangle);
// The rectangle stays as the path.
void ClipToRectangle(IDrawSurface& surface, const Orvex::Core::C2DRectangle& rectangle);
bool IsClipEmpty(IDrawSurface& surface);
// The clip extents: origin truncated towards zero, size rounded up.
Orvex::Core::C2DRectangle GetClipRectangle(IDrawSurface& surface);
// Alpha >= 1 sets an opaque colour.
void SetSourceColor(IDrawSurface& surface, const Orvex::Core::CRGBColor& color, double alpha);

// Black outside the bitmap or without pixel access.
Orvex::Core::CRGBColor GetPixelColor(const IBitmap& bitmap, const Orvex::Core::C2DPoint& point);
void CopyBitmapInto(const IBitmap& source, IBitmap& target, const Orvex::Core::C2DPoint& position);
// Size rounded half away from zero, same depth; null when it cannot be made.
IBitmap* CreateScaledCopy(const IBitmap& bitmap, double scale);
// A 32-bit bitmap of the image's size whose alpha is the mask's grey level
// ((R + 2G + B) / 4) and whose colours are the image's scaled by it. A mask
// smaller than the image is read at the image's size: its missing pixels are
// transparent.
IBitmap* CombineImageWithMask(const IBitmap& image, const IBitmap& mask);
// An 8-bit grey bitmap of the image's size holding its alpha.
IBitmap* CreateAlphaMask(const IBitmap& image);

} // namespace Orvex::Graphics
