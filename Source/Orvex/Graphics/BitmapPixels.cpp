/*
 * Works out how many bytes the rows of a bitmap take, zeroes them as one block, and picks the
 * pixel accessor for a depth. Both functions know the same four depths. The accessor is made with
 * new, so the caller has to delete it.
 */
#include "Orvex/Graphics/BitmapPixels.h"

#include "Orvex/Graphics/TDIBPixelAccess.h"

#include <cstddef>
#include <cstring>

namespace Orvex::Graphics
{

void ClearBitmapPixels(std::uint8_t* bits, const Orvex::Core::C2DSize& size, int bitsPerPixel)
{
    if (bits == nullptr || size.width <= 0 || size.height <= 0)
        return;
    const auto width = static_cast<std::size_t>(size.width);
    const auto height = static_cast<std::size_t>(size.height);
    std::size_t bytes = 0;
    switch (bitsPerPixel)
    {
    case 8:
    case 24:
        // Rounds a row up to whole 32-bit units: at 24 bits, width 3 gives (72 + 31) / 32 = 3
        // units, or 12 bytes.
        bytes = height * (((width * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4);
        break;
    case 16:
        // An odd width counts one pixel more to keep rows on 4 bytes: width 3 takes 4 * 2 = 8.
        bytes = height * (width + width % 2) * 2;
        break;
    case 32:
        bytes = width * height * 4;
        break;
    default:
        return;
    }
    std::memset(bits, 0, bytes);
}

IRGBPixelAccess* CreateDIBPixelAccess(std::uint8_t* bits, const Orvex::Core::C2DSize& size, int bitsPerPixel)
{
    if (bits == nullptr)
        return nullptr;
    switch (bitsPerPixel)
    {
    case 8:
        return new TDIBPixelAccess<CDIB8MonoIterator>(bits, size.width, size.height);
    case 16:
        return new TDIBPixelAccess<CDIB16BGRIterator>(bits, size.width, size.height);
    case 24:
        return new TDIBPixelAccess<CDIB24BGRIterator>(bits, size.width, size.height);
    case 32:
        return new TDIBPixelAccess<CDIB32BGRIterator>(bits, size.width, size.height);
    default:
        return nullptr;
    }
}

} // namespace Orvex::Graphics
