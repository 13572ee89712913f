#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Graphics/NativeHandles.h"

#include <cstdint>

// Thin functions over the raster layer's native objects: fonts from font
// descriptions and back, bitmaps of a given depth, BMP files, and device
// context helpers. Every function answers null, 0, false or an empty value
// when the native call fails; none reports a text. Safe from any thread for
// different objects.
namespace Orvex::Graphics
{

class CBitmap;
class IFontDescription;
class ISharedBitmap;

// Fonts. The caller owns the new handle. Quality 1 -> 4, 2 -> 5, 3 -> 3,
// anything else -> 0; a face longer than 31 bytes is cut before the
// character that does not fit.
NativeFont CreateNativeFont(const IFontDescription& description);
void DescribeNativeFont(NativeFont font, IFontDescription& description);
// The em height in pixels: 0 for a null font, -height for a character
// height, the measured em height otherwise (also for height 0, which takes
// the default GUI font's size).
double GetCharacterHeight(NativeFont font, NativeDC dc);

// Bitmaps. Top-down DIBs with the default colour tables (black and white for
// 1 bit, a grey ramp for 8); null for a non-positive or oversized size.
NativeBitmap CreateNativeDIB(const Orvex::Core::C2DSize& size, int bitsPerPixel);
// A BMP file as a 32-bit premultiplied bitmap: 32-bit files keep their alpha
// (hasAlpha true), every other depth is made opaque (hasAlpha false). Null
// when the file cannot be read. hasAlpha may be null.
NativeBitmap LoadBitmapFile(const char* path, bool* hasAlpha);
// A 24-bit bitmap with a positive size becomes a new 32-bit opaque bitmap
// (the old one is deleted); any other bitmap comes back unchanged.
NativeBitmap ConvertTo32Bits(NativeBitmap bitmap);
// The bitmap selected in the context when it has addressable pixels.
NativeBitmap GetSelectedBitmap(NativeDC dc);
std::uint8_t* GetDIBPixels(NativeBitmap bitmap);
int GetBitmapBitsPerPixel(NativeBitmap bitmap);
Orvex::Core::C2DSize GetBitmapSize(NativeBitmap bitmap);
void BlitBitmap(NativeDC destination, NativeBitmap bitmap, const Orvex::Core::C2DPoint& source,
                const Orvex::Core::C2DPoint& target, const Orvex::Core::C2DSize& size);

// Device contexts and regions.
void ReleaseNativeDC(NativeDC dc);
Orvex::Core::C2DPoint GetViewportOrigin(NativeDC dc);
void OffsetViewportOrigin(NativeDC dc, std::int32_t dx, std::int32_t dy);
int SaveNativeDC(NativeDC dc);
void RestoreNativeDC(NativeDC dc);
void IntersectClipRect(NativeDC dc, const Orvex::Core::C2DRectangle& rectangle);
bool IsRegionEmpty(NativeRegion region);
void DeleteNativeObject(NativeObject object);
void DeleteNativeObject(NativeBitmap bitmap);
void DeleteNativeObject(NativeFont font);
void DeleteNativeObject(NativeRegion region);

// A new native bitmap of that size and the bitmap's depth (content not
// kept); a size with a part <= 0 leaves the bitmap empty; its own size
// changes nothing.
void ResizeDIBBitmap(CBitmap& bitmap, const Orvex::Core::C2DSize& size);
// A new shared bitmap holding the same native-bitmap record.
ISharedBitmap* ShareBitmap(const CBitmap& bitmap);

} // namespace Orvex::Graphics
