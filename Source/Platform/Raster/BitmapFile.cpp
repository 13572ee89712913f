/*
 * Turns the bytes of a BMP file into a bitmap created by CreateDIBSection. LoadBitmapFile gathers
 * the file into memory and hands it to DecodeBitmapFile, which works in a fixed order: header,
 * depth and compression checks, picture size, colour table, pixel extent, and only then allocation
 * and the pixel loop. The order matters because the pixel loop reads without bounds checks and
 * relies on the extent test made before it. Output rows run top to bottom whatever the order in
 * the file.
 */
#include "Platform/Raster/BitmapFile.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace Platform::Raster
{

namespace
{

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionRGB = 0;
constexpr std::uint32_t kCompressionBitFields = 3;

// A borrowed view of the input that assembles little-endian numbers byte by byte, so neither
// alignment nor the host's byte order matters. U16, U32 and At check nothing: the range has to be
// proved with Has first.
class CReader
{
public:
    CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // The offset is tested first so that the subtraction can't wrap, and offset + count is never
    // formed because it could overflow. With 100 bytes, offset 90 and count 20 compares 20 with 10
    // and fails.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= m_size && count <= m_size - offset; }
    std::uint32_t U16(std::size_t offset) const { return m_data[offset] | (static_cast<std::uint32_t>(m_data[offset + 1]) << 8); }
    std::uint32_t U32(std::size_t offset) const
    {
        return U16(offset) | (U16(offset + 2) << 16);
    }
    const std::uint8_t* At(std::size_t offset) const { return m_data + offset; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// One colour channel described by a bit-field mask.
struct Channel
{
    std::uint32_t mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;

    // Finds the lowest set bit and the length of the run of ones above it: 0x03E0 gives shift 5
    // and bits 5. An empty mask returns early, since the first loop would find no set bit to stop
    // at; the bound of 32 in the second keeps the shift count valid for masks that reach the top
    // bit.
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0)
            ++bits;
    }

    // Scales the channel to 8 bits, or returns `absent` when the mask was empty. Wide channels
    // drop their low bits, so 1023 in 10 bits becomes 255; narrow ones are stretched so that full
    // scale stays full, 31 in 5 bits giving 31 * 255 / 31 = 255 and 16 giving 131.
    std::uint8_t Extract(std::uint32_t pixel, std::uint8_t absent) const
    {
        if (bits == 0)
            return absent;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8)
            return static_cast<std::uint8_t>(value >> (bits - 8));
        return static_cast<std::uint8_t>(value * 255u / ((1u << bits) - 1u));
    }
};

// What ReadHeader extracts. Height is held without its sign, which moves to topDown, and the masks
// count only when hasMasks is set.
struct Header
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kCompressionRGB;
    std::uint32_t colorsUsed = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool hasMasks = false;
};

// Accepts a header by its exact size and fills in the fields. Depth, compression and picture size
// are left for DecodeBitmapFile to judge, so a true result does not yet mean a decodable file.
bool ReadHeader(const CReader& in, Header& header)
{
    // The four extra bytes cover the header size field read next; the pixel offset at byte 10 is
    // covered by the same test.
    if (!in.Has(0, kFileHeaderSize + 4) || in.At(0)[0] != 'B' || in.At(0)[1] != 'M')
        return false;
    header.headerSize = in.U32(kFileHeaderSize);
    const std::uint32_t size = header.headerSize;
    if (size != kCoreHeaderSize && size != kInfoHeaderSize && size != 52 && size != 56 && size != 108 && size != 124)
        return false;
    if (!in.Has(kFileHeaderSize, size))
        return false;
    const std::size_t h = kFileHeaderSize;
    // The core header has 16-bit unsigned dimensions and no compression or colour count, so those
    // fields keep their defaults and its rows are bottom-up.
    if (size == kCoreHeaderSize)
    {
        header.width = static_cast<std::int32_t>(in.U16(h + 4));
        header.height = static_cast<std::int32_t>(in.U16(h + 6));
        if (in.U16(h + 8) != 1)
            return false;
        header.bitsPerPixel = in.U16(h + 10);
        return true;
    }
    header.width = static_cast<std::int32_t>(in.U32(h + 4));
    const auto rawHeight = static_cast<std::int32_t>(in.U32(h + 8));
    // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
    if (rawHeight == std::numeric_limits<std::int32_t>::min())
        return false;
    header.topDown = rawHeight < 0;
    header.height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (in.U16(h + 12) != 1)
        return false;
    header.bitsPerPixel = in.U16(h + 14);
    header.compression = in.U32(h + 16);
    header.colorsUsed = in.U32(h + 32);
    if (header.compression == kCompressionBitFields)
    {
        // The masks follow a plain info header, or sit inside a longer one.
        const std::size_t at = h + kInfoHeaderSize;
        // Only headers of 56 bytes or more hold an alpha mask. With three masks the fourth stays
        // 0, which later makes alpha read as absent.
        const std::size_t count = size >= 56 ? 4 : 3;
        // A second range test is needed because after a 40-byte header the masks lie beyond the
        // bytes already checked.
        if (!in.Has(at, 4 * count))
            return false;
        for (std::size_t i = 0; i < count; ++i)
            header.masks[i] = in.U32(at + 4 * i);
        header.hasMasks = true;
    }
    return true;
}

void StorePixel(std::uint8_t* row, std::int32_t x, std::uint32_t bitsPerPixel, std::uint8_t r, std::uint8_t g,
                std::uint8_t b, std::uint8_t a)
{
    const std::size_t ux = static_cast<std::size_t>(x);
    if (bitsPerPixel == 32)
    {
        row[4 * ux] = b;
        row[4 * ux + 1] = g;
        row[4 * ux + 2] = r;
        row[4 * ux + 3] = a;
    }
    else
    {
        row[3 * ux] = b;
        row[3 * ux + 1] = g;
        row[3 * ux + 2] = r;
    }
}

} // namespace

BitmapHandle DecodeBitmapFile(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return nullptr;
    const CReader in(data, size);
    Header header;
    if (!ReadHeader(in, header))
        return nullptr;
    const std::uint32_t bpp = header.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    // Bit fields are limited to 16 and 32 bits, so an indexed file never has masks between its
    // header and its colour table.
    if (header.compression != kCompressionRGB &&
        !(header.compression == kCompressionBitFields && (bpp == 16 || bpp == 32)))
        return nullptr;
    if (!IsAllowedBitmapSize(header.width, header.height))
        return nullptr;

    // Colour table, for indexed depths.
    std::vector<std::uint32_t> palette;
    if (bpp <= 8)
    {
        const std::uint32_t limit = 1u << bpp;
        // Zero means a full table, and a larger count than the depth can index is cut to that
        // limit: 256 entries for 8 bits, 16 for 4.
        const std::uint32_t count = header.colorsUsed == 0 || header.colorsUsed > limit ? limit : header.colorsUsed;
        const std::size_t entrySize = header.headerSize == kCoreHeaderSize ? 3 : 4;
        const std::size_t at = kFileHeaderSize + header.headerSize;
        if (!in.Has(at, entrySize * count))
            return nullptr;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint8_t* e = in.At(at + entrySize * i);
            palette.push_back((static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0]);
        }
    }

    const std::size_t pixelOffset = in.U32(10);
    const std::size_t rowBytes = BitmapRowStride(header.width, static_cast<std::int32_t>(bpp));
    // The zero-length Has proves that the offset is within the input, so the subtraction can't
    // wrap, and dividing avoids an overflowing height * rowBytes. With 20 bytes left and 8-byte
    // rows only 2 rows fit, so a height of 3 is refused.
    if (rowBytes == 0 || !in.Has(pixelOffset, 0) ||
        static_cast<std::size_t>(header.height) > (size - pixelOffset) / rowBytes)
        return nullptr;

    Channel red(0x00FF0000u);
    Channel green(0x0000FF00u);
    Channel blue(0x000000FFu);
    Channel alpha(bpp == 32 ? 0xFF000000u : 0u);
    // Without masks, 16-bit pixels are read as 5-5-5 with the top bit unused.
    if (bpp == 16 && !header.hasMasks)
    {
        red = Channel(0x7C00u);
        green = Channel(0x03E0u);
        blue = Channel(0x001Fu);
    }
    if (header.hasMasks)
    {
        red = Channel(header.masks[0]);
        green = Channel(header.masks[1]);
        blue = Channel(header.masks[2]);
        alpha = Channel(header.masks[3]);
    }

    const std::uint32_t outBpp = bpp == 32 ? 32 : 24;
    BitmapHandle bitmap = CreateDIBSection(header.width, header.height, static_cast<std::int32_t>(outBpp));
    BitmapInfo out;
    if (bitmap == nullptr || !GetBitmapInfo(bitmap, out) || out.bits == nullptr)
    {
        DeleteObject(bitmap);
        return nullptr;
    }
    for (std::int32_t y = 0; y < header.height; ++y)
    {
        // In a bottom-up file of height 4, output row 0 comes from file row 3.
        const std::size_t fileRow = header.topDown ? static_cast<std::size_t>(y)
                                                   : static_cast<std::size_t>(header.height - 1 - y);
        const std::size_t rowStart = pixelOffset + fileRow * rowBytes;
        const std::uint8_t* src = in.At(rowStart);
        std::uint8_t* dst = out.bits + static_cast<std::size_t>(y) * out.stride;
        for (std::int32_t x = 0; x < header.width; ++x)
        {
            const std::size_t ux = static_cast<std::size_t>(x);
            if (bpp <= 8)
            {
                std::uint32_t index = 0;
                if (bpp == 8)
                    index = src[ux];
                else if (bpp == 4)
                    index = (ux % 2 == 0) ? (src[ux / 2] >> 4) : (src[ux / 2] & 0x0Fu);
                else
                    index = (src[ux / 8] >> (7 - ux % 8)) & 1u; // the file's order: first pixel in the top bit
                // A file may declare fewer colours than its depth can index; pixels beyond the
                // table become black.
                const std::uint32_t c = index < palette.size() ? palette[index] : 0u;
                StorePixel(dst, x, outBpp, static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c), 255);
            }
            else if (bpp == 24)
            {
                StorePixel(dst, x, outBpp, src[3 * ux + 2], src[3 * ux + 1], src[3 * ux], 255);
            }
            else
            {
                const std::uint32_t pixel =
                    bpp == 16 ? in.U16(rowStart + 2 * ux) : in.U32(rowStart + 4 * ux);
                StorePixel(dst, x, outBpp, red.Extract(pixel, 0), green.Extract(pixel, 0), blue.Extract(pixel, 0),
                           alpha.Extract(pixel, 255));
            }
        }
    }
    return bitmap;
}

BitmapHandle LoadBitmapFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    bool ok = true;
    for (;;)
    {
        const std::size_t got = std::fread(chunk, 1, sizeof(chunk), file);
        if (got == 0)
        {
            // A zero count means either end of file or a read error, and only the error flag tells
            // them apart.
            ok = std::ferror(file) == 0;
            break;
        }
        // Tested before the append, so the buffer never grows past the limit, even for a stream
        // that doesn't end.
        if (bytes.size() + got > kMaxBitmapFileSize)
        {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    if (!ok)
        return nullptr;
    // An empty file needs no special case: the decoder rejects both a null pointer and a size of
    // 0.
    return DecodeBitmapFile(bytes.data(), bytes.size());
}

} // namespace Platform::Raster
