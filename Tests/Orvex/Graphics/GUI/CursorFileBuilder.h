// Writes cursor files byte by byte for the cursor reader's tests and fuzz
// seeds: a directory of one entry over a BMP image (info header, colour
// table, colour rows and AND mask rows, bottom-up) or any other image bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvexTest
{

inline void CursorPut16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void CursorPut32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    CursorPut16(out, value & 0xFFFF);
    CursorPut16(out, value >> 16);
}

// The directory (type, count) and one entry pointing just after itself.
inline std::vector<std::uint8_t> MakeCursorFile(const std::vector<std::uint8_t>& image, std::uint32_t hotSpotX,
                                                std::uint32_t hotSpotY, std::uint32_t type = 2, std::uint32_t count = 1)
{
    std::vector<std::uint8_t> file;
    CursorPut16(file, 0);
    CursorPut16(file, type);
    CursorPut16(file, count);
    file.insert(file.end(), {0, 0, 0, 0});
    CursorPut16(file, hotSpotX);
    CursorPut16(file, hotSpotY);
    CursorPut32(file, static_cast<std::uint32_t>(image.size()));
    CursorPut32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// A 32-bit BMP image: pixels as 0xAARRGGBB top-down, then an AND mask
// (1 = transparent) top-down.
inline std::vector<std::uint8_t> MakeCursorBitmap32(std::uint32_t width, std::uint32_t height,
                                                    const std::vector<std::uint32_t>& pixels,
                                                    const std::vector<bool>& masked, std::uint32_t compression = 0)
{
    std::vector<std::uint8_t> image;
    CursorPut32(image, 40);
    CursorPut32(image, width);
    CursorPut32(image, 2 * height);
    CursorPut16(image, 1);
    CursorPut16(image, 32);
    CursorPut32(image, compression);
    for (int i = 0; i < 5; ++i)
        CursorPut32(image, 0);
    for (std::uint32_t row = height; row-- > 0;)
        for (std::uint32_t x = 0; x < width; ++x)
            CursorPut32(image, pixels[row * width + x]);
    const std::size_t maskRow = ((width + 31) / 32) * 4;
    for (std::uint32_t row = height; row-- > 0;)
    {
        std::vector<std::uint8_t> bits(maskRow, 0);
        for (std::uint32_t x = 0; x < width; ++x)
            if (masked[row * width + x])
                bits[x / 8] = static_cast<std::uint8_t>(bits[x / 8] | (0x80u >> (x % 8)));
        image.insert(image.end(), bits.begin(), bits.end());
    }
    return image;
}

} // namespace OrvexTest
