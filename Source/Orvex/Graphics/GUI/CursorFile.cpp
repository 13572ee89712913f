/*
 * Turns the bytes of a cursor file into a native cursor handle. Loading reads the file into
 * memory; decoding then checks the directory, takes the first entry and picks the PNG or the
 * bitmap decoder by the image's first bytes. Both decoders fill the same width, height and vector
 * of 32-bit pixels, top row first, which go to the window layer with the entry's hot spot. A
 * failed check on the way ends in a null handle.
 */
#include "Orvex/Graphics/GUI/CursorFile.h"

#include "Orvex/Graphics/ImageFiles.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Orvex::GUI
{

namespace
{

constexpr std::size_t kCursorDirectorySize = 6;
constexpr std::size_t kCursorEntrySize = 16;
constexpr std::size_t kCursorInfoHeaderSize = 40;

// Little-endian, put together byte by byte so that neither alignment nor the host's byte order
// matters: 0x34, 0x12 gives 0x1234.
std::uint32_t CursorRead16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t CursorRead32(const std::uint8_t* p)
{
    return CursorRead16(p) | CursorRead16(p + 2) << 16;
}

std::size_t CursorRowBytes(std::uint32_t width, std::uint32_t bitsPerPixel)
{
    // Rows are padded to whole 32-bit words. A mask row of 33 pixels takes (33 + 31) / 32 = 2
    // words, so 8 bytes.
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// A BMP entry: an info header whose height counts the colour image and the
// AND mask below it, a colour table for indexed depths, the colour rows and
// the mask rows, both bottom-up.
bool DecodeCursorBitmap(const std::uint8_t* data, std::size_t size, std::int32_t& width, std::int32_t& height,
                        std::vector<std::uint32_t>& pixels)
{
    if (size < kCursorInfoHeaderSize)
        return false;
    const std::uint32_t headerSize = CursorRead32(data);
    const auto rawWidth = static_cast<std::int32_t>(CursorRead32(data + 4));
    const auto rawHeight = static_cast<std::int32_t>(CursorRead32(data + 8));
    const std::uint32_t bitsPerPixel = CursorRead16(data + 14);
    const std::uint32_t compression = CursorRead32(data + 16);
    const std::uint32_t colorsUsed = CursorRead32(data + 32);
    if (headerSize < kCursorInfoHeaderSize || headerSize > size || compression != 0)
        return false;
    // The stored height counts the image and its mask, so it must be even: a 32 x 32 cursor stores
    // 64. Negative heights are refused, which leaves only bottom-up rows to handle.
    if (rawWidth <= 0 || rawHeight <= 0 || rawHeight % 2 != 0 || rawWidth > kMaxCursorSide ||
        rawHeight / 2 > kMaxCursorSide)
        return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    width = rawWidth;
    height = rawHeight / 2;
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    // Zero used colours means the full table for the depth, for example 1 << 4 = 16 entries at 4
    // bits. At 24 and 32 bits the count stays 0 and the colour rows follow the header directly.
    std::size_t paletteCount = 0;
    if (bitsPerPixel <= 8)
        paletteCount = colorsUsed != 0 ? colorsUsed : (std::size_t{1} << bitsPerPixel);
    if (paletteCount > (std::size_t{1} << 8))
        return false;
    const std::size_t paletteOffset = headerSize;
    const std::size_t colorOffset = paletteOffset + paletteCount * 4;
    const std::size_t colorRow = CursorRowBytes(w, bitsPerPixel);
    const std::size_t maskOffset = colorOffset + colorRow * h;
    const std::size_t maskRow = CursorRowBytes(w, 1);
    // The mask is the last part, so this one check covers the colour table, the colour rows and
    // the mask rows that the loops below read without further tests.
    if (maskOffset + maskRow * h > size)
        return false;

    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    // A 32-bit image whose alpha bytes are all zero would come out fully invisible. It is treated
    // as having no alpha, and the mask decides instead.
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < h && bitsPerPixel == 32; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            anyAlpha = anyAlpha || data[colorOffset + (h - 1 - y) * colorRow + x * 4 + 3] != 0;
    for (std::uint32_t y = 0; y < h; ++y)
    {
        // Rows are stored bottom-up, so output row 0 comes from stored row h - 1, in the mask as
        // well.
        const std::uint8_t* row = data + colorOffset + (h - 1 - y) * colorRow;
        const std::uint8_t* mask = data + maskOffset + (h - 1 - y) * maskRow;
        for (std::uint32_t x = 0; x < w; ++x)
        {
            // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, bit 7 - 2 =
            // 5. A set bit makes the pixel transparent unless the image brings its own alpha.
            const bool masked = (mask[x / 8] >> (7 - x % 8) & 1) != 0;
            std::uint32_t b = 0, g = 0, r = 0, a = 255;
            if (bitsPerPixel >= 24)
            {
                const std::uint8_t* p = row + x * (bitsPerPixel / 8);
                b = p[0];
                g = p[1];
                r = p[2];
                a = bitsPerPixel == 32 && anyAlpha ? p[3] : (masked ? 0 : 255);
            }
            else
            {
                const std::uint32_t perByte = 8 / bitsPerPixel;
                // Indexed pixels are packed from the high bits down. At 4 bits a byte holds two: x
                // = 0 shifts by 4 and x = 1 by 0.
                const std::uint32_t shift = (perByte - 1 - x % perByte) * bitsPerPixel;
                const std::uint32_t index = (row[x / perByte] >> shift) & ((1u << bitsPerPixel) - 1);
                // A header may declare fewer colours than the depth can index, so an index past
                // the table rejects the image.
                if (index >= paletteCount)
                    return false;
                const std::uint8_t* entry = data + paletteOffset + index * 4;
                b = entry[0];
                g = entry[1];
                r = entry[2];
                a = masked ? 0 : 255;
            }
            // Colours are premultiplied by alpha and rounded: r = 200 at a = 128 gives (25600 +
            // 127) / 255 = 100.
            pixels[y * w + x] = a << 24 | (r * a + 127) / 255 << 16 | (g * a + 127) / 255 << 8 | (b * a + 127) / 255;
        }
    }
    return true;
}

bool DecodeCursorPng(const std::uint8_t* data, std::size_t size, std::int32_t& width, std::int32_t& height,
                     std::vector<std::uint32_t>& pixels)
{
    Graphics::NativeBitmap bitmap = Graphics::DecodePNGData(data, size, nullptr);
    if (bitmap == nullptr)
        return false;
    const Core::C2DSize pictureSize = Graphics::GetBitmapSize(bitmap);
    const std::uint8_t* bits = Graphics::GetDIBPixels(bitmap);
    const bool fits = bits != nullptr && pictureSize.width <= kMaxCursorSide && pictureSize.height <= kMaxCursorSide;
    if (fits)
    {
        width = pictureSize.width;
        height = pictureSize.height;
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // The pixels are copied out before the bitmap that holds them is deleted below.
        std::memcpy(pixels.data(), bits, pixels.size() * 4);
    }
    Graphics::DeleteNativeObject(bitmap);
    return fits;
}

} // namespace

Platform::Windowing::CursorHandle DecodeCursorFile(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kCursorDirectorySize + kCursorEntrySize)
        return nullptr;
    if (CursorRead16(data) != 0 || CursorRead16(data + 2) != 2 || CursorRead16(data + 4) == 0)
        return nullptr;
    const std::uint8_t* entry = data + kCursorDirectorySize;
    const auto hotSpotX = static_cast<std::int32_t>(CursorRead16(entry + 4));
    const auto hotSpotY = static_cast<std::int32_t>(CursorRead16(entry + 6));
    const std::uint64_t imageSize = CursorRead32(entry + 8);
    const std::uint64_t imageOffset = CursorRead32(entry + 12);
    // The sum is made in 64 bits, so a large offset plus a large size cannot wrap round and pass
    // the check.
    if (imageSize == 0 || imageOffset + imageSize > size)
        return nullptr;
    const std::uint8_t* image = data + imageOffset;
    const auto length = static_cast<std::size_t>(imageSize);
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    const bool isPng = length >= sizeof kPngSignature && std::memcmp(image, kPngSignature, sizeof kPngSignature) == 0;
    const bool decoded = isPng ? DecodeCursorPng(image, length, width, height, pixels)
                               : DecodeCursorBitmap(image, length, width, height, pixels);
    if (!decoded)
        return nullptr;
    return Platform::Windowing::CreateImageCursor(width, height, hotSpotX, hotSpotY, std::move(pixels));
}

Platform::Windowing::CursorHandle LoadCursorFromFile(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    // The one extra byte tells a file of exactly the limit, which is accepted, from a longer one,
    // which fills the buffer and is refused.
    std::vector<std::uint8_t> bytes(kMaxCursorFileSize + 1);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (read > kMaxCursorFileSize)
        return nullptr;
    return DecodeCursorFile(bytes.data(), read);
}

} // namespace Orvex::GUI
