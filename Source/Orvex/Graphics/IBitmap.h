#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Graphics/NativeHandles.h"

#include <cstdint>

namespace Orvex::Graphics
{

class IDrawSurface;
class ISharedImage;
class IRGBPixelAccess;

// A picture: a native bitmap, or a cairo surface. Depths: 32 bits is
// premultiplied ARGB (bytes B, G, R, A: cairo's ARGB32), 24 bits B, G, R,
// 8 bits an index into a grey ramp, 1 bit black and white in cairo's A1
// layout; rows top-down. Drawing and pixel access on one bitmap happen on one
// thread at a time.
class IBitmap
{
public:
    // Null for bitmaps without one.
    virtual NativeBitmap GetNativeHandle() const = 0;
    // (0, 0) when it cannot be read.
    virtual Orvex::Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    // The first pixel row, or null when the pixels are not addressable.
    virtual std::uint8_t* GetBits() const = 0;
    // A new drawing context on the bitmap that the caller owns, or null. It
    // keeps the underlying cairo surface alive; the bitmap must outlive it.
    virtual IDrawSurface* CreateDrawSurface() const = 0;
    // Zeroes the pixel memory.
    virtual void Clear() = 0;
    // A new image view of the same native bitmap, or null.
    virtual ISharedImage* CreateImage() const = 0;
    // A new accessor that the caller owns, or null without addressable pixels.
    virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
    virtual ~IBitmap() = default;
};

} // namespace Orvex::Graphics
