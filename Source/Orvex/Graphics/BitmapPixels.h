#pragma once

// What the bitmap classes share about pixel memory. Used by this library's
// bitmap classes only.

#include "Orvex/Core/C2DSize.h"

#include <cstdint>

namespace Orvex::Graphics
{

class IRGBPixelAccess;

// Zeroes the rows of a bitmap of 8, 16, 24 or 32 bits; other depths and
// null pixels are left alone.
void ClearBitmapPixels(std::uint8_t* bits, const Orvex::Core::C2DSize& size, int bitsPerPixel);
// A direct accessor for 8, 16, 24 and 32 bits; null for other depths or null
// pixels.
IRGBPixelAccess* CreateDIBPixelAccess(std::uint8_t* bits, const Orvex::Core::C2DSize& size, int bitsPerPixel);

} // namespace Orvex::Graphics
