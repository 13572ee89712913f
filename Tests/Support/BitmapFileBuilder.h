// Writes BMP files byte by byte for the reader's tests and fuzz seeds: the
// headers as the format defines them, rows padded to 32 bits, bottom-up
// unless asked otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvexTest
{

struct BitmapFileLayout
{
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitsPerPixel = 24;
    bool topDown = false;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    // Colour table entries as 0x00RRGGBB (indexed depths).
    std::vector<std::uint32_t> palette;
    // Bit-field masks (compression 3): red, green, blue.
    std::vector<std::uint32_t> masks;
};

inline void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    PutU16(out, at, v & 0xFFFFu);
    PutU16(out, at + 2, v >> 16);
}

inline std::size_t BitmapFileRowBytes(const BitmapFileLayout& layout)
{
    return ((static_cast<std::size_t>(layout.width) * layout.bitsPerPixel + 31) / 32) * 4;
}

// The file with zeroed pixels; PixelOffset tells where row 0 of the file
// (the bottom row when bottom-up) starts.
inline std::vector<std::uint8_t> MakeBitmapFile(const BitmapFileLayout& layout)
{
    const std::size_t masks = layout.compression == 3 && layout.headerSize == 40 ? 12 : 0;
    const std::size_t table = layout.palette.size() * 4;
    const std::size_t offset = 14 + layout.headerSize + masks + table;
    const std::size_t rows = static_cast<std::size_t>(layout.height < 0 ? -layout.height : layout.height);
    std::vector<std::uint8_t> out(offset + BitmapFileRowBytes(layout) * rows, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 2, static_cast<std::uint32_t>(out.size()));
    PutU32(out, 10, static_cast<std::uint32_t>(offset));
    PutU32(out, 14, layout.headerSize);
    if (layout.headerSize == 12)
    {
        PutU16(out, 18, static_cast<std::uint32_t>(layout.width));
        PutU16(out, 20, static_cast<std::uint32_t>(layout.height));
        PutU16(out, 22, 1);
        PutU16(out, 24, layout.bitsPerPixel);
    }
    else
    {
        PutU32(out, 18, static_cast<std::uint32_t>(layout.width));
        PutU32(out, 22, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
        PutU16(out, 26, 1);
        PutU16(out, 28, layout.bitsPerPixel);
        PutU32(out, 30, layout.compression);
        PutU32(out, 46, static_cast<std::uint32_t>(layout.palette.size()));
        for (std::size_t i = 0; i < layout.masks.size() && i < 3; ++i)
            PutU32(out, 54 + 4 * i, layout.masks[i]);
    }
    for (std::size_t i = 0; i < layout.palette.size(); ++i)
        PutU32(out, 14 + layout.headerSize + masks + 4 * i, layout.palette[i]);
    return out;
}

inline std::size_t BitmapFilePixelOffset(const std::vector<std::uint8_t>& file)
{
    return file[10] | (file[11] << 8) | (file[12] << 16) | (static_cast<std::size_t>(file[13]) << 24);
}

// Where the bytes of pixel (x, y) of the picture (y from the top) start, for
// depths of 8 bits and more.
inline std::size_t BitmapFilePixelAt(const std::vector<std::uint8_t>& file, const BitmapFileLayout& layout,
                                     std::int32_t x, std::int32_t y)
{
    const std::size_t row = layout.topDown ? static_cast<std::size_t>(y) : static_cast<std::size_t>(layout.height - 1 - y);
    return BitmapFilePixelOffset(file) + row * BitmapFileRowBytes(layout) +
           static_cast<std::size_t>(x) * (layout.bitsPerPixel / 8);
}

} // namespace OrvexTest
