/*
 * Creates bitmaps and gives access to their pixels at 1, 4, 8, 16, 24 and 32 bits, one at a time,
 * as rectangles exchanged with 32-bit ARGB memory, or as solid fills. Creation fixes the stride
 * and palette that the later calls use to find a pixel and translate its colour. Rectangles are
 * clipped to the bitmap first; the bulk paths then handle the common depths by row and fall back
 * on ReadBitmapPixel and WriteBitmapPixel for the rest. A bitmap can also keep one cairo surface
 * for reading, which belongs to the thread that stored it and is released with the bitmap.
 */
#include "Platform/Raster/Bitmaps.h"

#include "Platform/Raster/RasterRecords.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace Platform::Raster
{

namespace
{

// Converts to the 0xRRGGBB layout used by the palettes and, with an alpha byte added, by the ARGB
// words. FromRgb is the inverse and ignores the top byte.
std::uint32_t Rgb(ColorRef c)
{
    return (static_cast<std::uint32_t>(RedOf(c)) << 16) | (static_cast<std::uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
}

ColorRef FromRgb(std::uint32_t rgb)
{
    return MakeColorRef(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb));
}

// Builds evenly spaced greys from black to white. At 4 bits the step is 255 / 15 = 17, so index 15
// lands exactly on 255; at 8 bits the step is 1, which gives the ramp IsGreyRamp recognises.
// Deeper formats get an empty palette.
std::vector<std::uint32_t> DefaultPalette(std::int32_t bitsPerPixel)
{
    std::vector<std::uint32_t> palette;
    if (bitsPerPixel == 1)
    {
        palette = {0x000000u, 0xFFFFFFu};
    }
    else if (bitsPerPixel == 4 || bitsPerPixel == 8)
    {
        const std::uint32_t count = 1u << bitsPerPixel;
        const std::uint32_t step = 255u / (count - 1u);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint32_t v = i * step;
            palette.push_back((v << 16) | (v << 8) | v);
        }
    }
    return palette;
}

// Requires all 256 entries to equal their own index as a grey, since NearestIndex then uses the
// grey level directly as the index.
bool IsGreyRamp(const std::vector<std::uint32_t>& palette)
{
    if (palette.size() != 256)
        return false;
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        if (palette[i] != ((i << 16) | (i << 8) | i))
            return false;
    }
    return true;
}

// Picks the entry with the smallest squared RGB distance. The comparison is strict, so the lowest
// index wins among equals, and an empty palette yields 0.
std::uint32_t NearestIndex(const std::vector<std::uint32_t>& palette, ColorRef color)
{
    const int r = RedOf(color);
    const int g = GreenOf(color);
    const int b = BlueOf(color);
    // Shortcut that avoids 256 distance computations per pixel. Adding 1 before dividing rounds
    // the mean to the nearest level: 10, 20 and 31 sum to 61 and give 62 / 3 = 20, while white
    // gives 766 / 3 = 255, still a valid index.
    if (IsGreyRamp(palette))
        return static_cast<std::uint32_t>((r + g + b + 1) / 3);
    std::uint32_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::uint32_t i = 0; i < palette.size(); ++i)
    {
        const int dr = static_cast<int>((palette[i] >> 16) & 0xFF) - r;
        const int dg = static_cast<int>((palette[i] >> 8) & 0xFF) - g;
        const int db = static_cast<int>(palette[i] & 0xFF) - b;
        const long distance = static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// A palette may be shorter than the depth allows, so a stored index can lie past its end; such
// pixels read as 0.
ColorRef PaletteColor(const Bitmap& bitmap, std::uint32_t index)
{
    if (index >= bitmap.palette.size())
        return 0;
    return FromRgb(bitmap.palette[index]);
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
std::uint8_t Expand5(std::uint32_t v)
{
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

} // namespace

Bitmap::~Bitmap()
{
    // Before the pixels go: letting go of the surface may copy them into
    // snapshots that outlive it.
    if (cairo_surface_t* kept = readSurface.load(std::memory_order_acquire))
        cairo_surface_destroy(kept);
    // Only memory obtained with calloc in CreateDIBSection may be freed here; that function sets
    // ownsBits together with the pointer.
    if (ownsBits)
        std::free(bits);
    // Drops the bitmap's reference to the lending surface, after the kept read surface has been
    // let go.
    if (lender != nullptr)
        cairo_surface_destroy(lender);
}

bool IsSupportedBitDepth(std::int32_t bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Callers rely on this test to bound later arithmetic: both sides are positive and limited, and so
// is the total pixel count.
bool IsAllowedBitmapSize(std::int32_t width, std::int32_t height)
{
    // The product is formed in 64 bits because two permitted sides could overflow 32.
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           static_cast<std::int64_t>(width) * height <= kMaxBitmapPixels;
}

// Rounds a row up to whole 32-bit units. A width of 5 at 24 bits needs 120 bits, so (120 + 31) /
// 32 = 4 units, or 16 bytes. A result of 0 means the arguments were refused, so check for it
// before dividing by the stride.
std::size_t BitmapRowStride(std::int32_t width, std::int32_t bitsPerPixel)
{
    if (!IsSupportedBitDepth(bitsPerPixel) || width <= 0 || width > kMaxBitmapSide)
        return 0;
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel);
    return ((bits + 31) / 32) * 4;
}

// Returns a bitmap that owns its pixels, or null when the depth, the size or the pixel allocation
// is refused. The caller's palette is copied and is used only for depths up to 8 bits.
BitmapHandle CreateDIBSection(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
                              const std::uint32_t* palette, std::size_t paletteCount)
{
    if (!IsSupportedBitDepth(bitsPerPixel) || !IsAllowedBitmapSize(width, height))
        return nullptr;
    const std::size_t stride = BitmapRowStride(width, bitsPerPixel);
    // Zeroed memory gives a new bitmap a defined content: index 0 in the palette depths, zero
    // colour and alpha in the others.
    auto* bits = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(height), stride));
    if (bits == nullptr)
        return nullptr;
    auto* bitmap = new Bitmap();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    bitmap->stride = stride;
    bitmap->bits = bits;
    bitmap->ownsBits = true;
    if (palette != nullptr && paletteCount > 0 && bitsPerPixel <= 8)
    {
        // Entries beyond what the depth can index are dropped, so a 4-bit bitmap keeps at most 16.
        // A shorter table is kept as it is, without padding.
        const std::size_t limit = std::size_t{1} << bitsPerPixel;
        bitmap->palette.assign(palette, palette + (paletteCount < limit ? paletteCount : limit));
    }
    else
    {
        bitmap->palette = DefaultPalette(bitsPerPixel);
    }
    return bitmap;
}

// Differs from a plain 32-bit section only in the flag, which GetBitmapInfo passes on; the alpha
// bytes still start at zero.
BitmapHandle CreateOpaqueDIBSection(std::int32_t width, std::int32_t height)
{
    BitmapHandle bitmap = CreateDIBSection(width, height, 32);
    if (bitmap != nullptr)
        bitmap->opaque = true;
    return bitmap;
}

// The device context is ignored: the result is 32-bit whatever it is.
BitmapHandle CreateCompatibleBitmap(DCHandle, std::int32_t width, std::int32_t height)
{
    return CreateDIBSection(width, height, 32);
}

// Hands out the bitmap's own pixel pointer, not a copy, so info.bits must not be used after the
// bitmap is destroyed. On null, info is left untouched.
bool GetBitmapInfo(BitmapHandle bitmap, BitmapInfo& info)
{
    if (bitmap == nullptr)
        return false;
    info.width = bitmap->width;
    info.height = bitmap->height;
    info.bitsPerPixel = bitmap->bitsPerPixel;
    info.stride = bitmap->stride;
    info.bits = bitmap->bits;
    info.paletteCount = bitmap->palette.size();
    info.opaque = bitmap->opaque;
    return true;
}

// Returns the kept surface only to the thread that stored it; other threads get null and have to
// manage without it. The pointer is borrowed: no reference is added for the caller.
cairo_surface_t* KeptReadSurface(BitmapHandle bitmap)
{
    if (bitmap == nullptr ||
        bitmap->readSurfaceOwner.load(std::memory_order_acquire) != std::this_thread::get_id())
        return nullptr;
    return bitmap->readSurface.load(std::memory_order_acquire);
}

// Stores a surface for the calling thread if no thread has claimed the slot yet. On success the
// bitmap takes its own reference, which the destructor drops, and the caller still has to release
// its own. On failure nothing is referenced.
bool KeepReadSurface(BitmapHandle bitmap, cairo_surface_t* surface)
{
    if (bitmap == nullptr || surface == nullptr)
        return false;
    std::thread::id none;
    // A default-constructed id matches no running thread, so it marks a free slot. The exchange
    // lets exactly one of several competing threads through, and while an owner is set a second
    // call fails even on the owning thread.
    if (!bitmap->readSurfaceOwner.compare_exchange_strong(none, std::this_thread::get_id(),
                                                          std::memory_order_acq_rel))
        return false;
    // Stored after the claim, so another thread can't overwrite it. KeptReadSurface on the owning
    // thread sees both writes in order, and the release pairs with the acquire in the destructor.
    bitmap->readSurface.store(cairo_surface_reference(surface), std::memory_order_release);
    return true;
}

bool GetBitmapPaletteEntry(BitmapHandle bitmap, std::size_t index, std::uint32_t& entry)
{
    if (bitmap == nullptr || index >= bitmap->palette.size())
        return false;
    entry = bitmap->palette[index];
    return true;
}

// Decodes one pixel to a colour, or returns kInvalidColor when there are no pixels or the position
// is outside. Alpha in 32-bit bitmaps is not reported.
ColorRef ReadBitmapPixel(BitmapHandle bitmap, std::int32_t x, std::int32_t y)
{
    if (bitmap == nullptr || bitmap->bits == nullptr || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height)
        return kInvalidColor;
    const std::uint8_t* row = bitmap->bits + static_cast<std::size_t>(y) * bitmap->stride;
    const auto ux = static_cast<std::size_t>(x);
    switch (bitmap->bitsPerPixel)
    {
    case 1:
        // The first pixel sits in the lowest bit here, the reverse of the order in BMP files: x =
        // 10 is bit 2 of byte 1.
        return PaletteColor(*bitmap, (row[ux / 8] >> (ux % 8)) & 1u);
    case 4:
        // Even pixels occupy the high half of the byte, odd ones the low half.
        return PaletteColor(*bitmap, (ux % 2 == 0) ? (row[ux / 2] >> 4) : (row[ux / 2] & 0x0Fu));
    case 8:
        return PaletteColor(*bitmap, row[ux]);
    case 16:
    {
        const std::uint32_t v = row[2 * ux] | (static_cast<std::uint32_t>(row[2 * ux + 1]) << 8);
        // Red, green and blue take five bits each from bit 10, 5 and 0; the top bit is ignored.
        return MakeColorRef(Expand5((v >> 10) & 31u), Expand5((v >> 5) & 31u), Expand5(v & 31u));
    }
    case 24:
        return MakeColorRef(row[3 * ux + 2], row[3 * ux + 1], row[3 * ux]);
    case 32:
        return MakeColorRef(row[4 * ux + 2], row[4 * ux + 1], row[4 * ux]);
    default:
        return kInvalidColor;
    }
}

// The counterpart of ReadBitmapPixel, with the same bit order. Colours are reduced to what the
// depth can hold, so reading back may give a different colour.
bool WriteBitmapPixel(BitmapHandle bitmap, std::int32_t x, std::int32_t y, ColorRef color)
{
    if (bitmap == nullptr || bitmap->bits == nullptr || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height)
        return false;
    std::uint8_t* row = bitmap->bits + static_cast<std::size_t>(y) * bitmap->stride;
    const auto ux = static_cast<std::size_t>(x);
    switch (bitmap->bitsPerPixel)
    {
    case 1:
    {
        const std::uint8_t mask = static_cast<std::uint8_t>(1u << (ux % 8));
        // A 1-bit pixel has only two states, so the bit is set for a nonzero index and cleared for
        // 0. The other seven pixels of the byte are preserved.
        if (NearestIndex(bitmap->palette, color) != 0)
            row[ux / 8] = static_cast<std::uint8_t>(row[ux / 8] | mask);
        else
            row[ux / 8] = static_cast<std::uint8_t>(row[ux / 8] & ~mask);
        return true;
    }
    case 4:
    {
        const auto index = static_cast<std::uint8_t>(NearestIndex(bitmap->palette, color) & 0x0Fu);
        std::uint8_t& byte = row[ux / 2];
        byte = (ux % 2 == 0) ? static_cast<std::uint8_t>((byte & 0x0Fu) | (index << 4))
                             : static_cast<std::uint8_t>((byte & 0xF0u) | index);
        return true;
    }
    case 8:
        row[ux] = static_cast<std::uint8_t>(NearestIndex(bitmap->palette, color));
        return true;
    case 16:
    {
        // Keeps the top five bits of each channel. Red 255 becomes 0xF8 << 7 = 0x7C00, which is
        // bits 10 to 14, and the unused top bit is written as 0.
        const std::uint32_t v = ((RedOf(color) & 0xF8u) << 7) | ((GreenOf(color) & 0xF8u) << 2) | (BlueOf(color) >> 3);
        row[2 * ux] = static_cast<std::uint8_t>(v);
        row[2 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
        return true;
    }
    case 24:
        row[3 * ux] = BlueOf(color);
        row[3 * ux + 1] = GreenOf(color);
        row[3 * ux + 2] = RedOf(color);
        return true;
    case 32:
    {
        // Writing a colour makes the pixel fully opaque, replacing whatever alpha was there.
        const std::uint32_t word = 0xFF000000u | Rgb(color);
        std::memcpy(row + 4 * ux, &word, 4);
        return true;
    }
    default:
        return false;
    }
}

namespace
{

// The rectangle inside the bitmap; false when nothing of it is left.
bool ClipToBitmap(const Bitmap& bitmap, const RectEdges& area, RectEdges& clipped)
{
    clipped.left = area.left > 0 ? area.left : 0;
    clipped.top = area.top > 0 ? area.top : 0;
    clipped.right = area.right < bitmap.width ? area.right : bitmap.width;
    clipped.bottom = area.bottom < bitmap.height ? area.bottom : bitmap.height;
    return clipped.left < clipped.right && clipped.top < clipped.bottom;
}

// The other buffer must have room for a full bitmap row even if a narrow area is copied, because
// pixels keep their bitmap coordinates there. Its number of rows can't be checked, so the caller
// has to provide them down to the bottom of the clipped area.
bool CanTransfer(BitmapHandle bitmap, const std::uint8_t* memory, std::size_t stride)
{
    return bitmap != nullptr && bitmap->bits != nullptr && memory != nullptr &&
           stride >= 4 * static_cast<std::size_t>(bitmap->width);
}

} // namespace

// Pixel (x, y) of the bitmap goes to (x, y) of the destination, not to a position relative to the
// area. Destination pixels outside the clipped area are left alone.
bool CopyBitmapRectToARGB32(BitmapHandle bitmap, const RectEdges& area, std::uint8_t* destination,
                            std::size_t destinationStride)
{
    if (!CanTransfer(bitmap, destination, destinationStride))
        return false;
    RectEdges box;
    // An area that misses the bitmap counts as success with nothing to do; false is kept for
    // unusable arguments.
    if (!ClipToBitmap(*bitmap, area, box))
        return true;
    for (std::int32_t y = box.top; y < box.bottom; ++y)
    {
        std::uint8_t* out = destination + static_cast<std::size_t>(y) * destinationStride;
        const std::uint8_t* in = bitmap->bits + static_cast<std::size_t>(y) * bitmap->stride;
        // The common depths byte by byte; the others through the pixel reader.
        const auto left = static_cast<std::size_t>(box.left);
        const auto count = static_cast<std::size_t>(box.right - box.left);
        if (bitmap->bitsPerPixel == 24)
        {
            RowToARGB32<3>(in + 3 * left, out + 4 * left, count);
            continue;
        }
        if (bitmap->bitsPerPixel == 32)
        {
            RowToARGB32<4>(in + 4 * left, out + 4 * left, count);
            continue;
        }
        for (std::int32_t x = box.left; x < box.right; ++x)
        {
            // Palette and 16-bit pixels carry no alpha, so they are delivered as opaque.
            const std::uint32_t word = 0xFF000000u | Rgb(ReadBitmapPixel(bitmap, x, y));
            std::memcpy(out + 4 * static_cast<std::size_t>(x), &word, 4);
        }
    }
    return true;
}

// The reverse transfer, with the same shared coordinates and the same result for an empty area.
bool WriteARGB32RectToBitmap(const std::uint8_t* source, std::size_t sourceStride, BitmapHandle bitmap,
                             const RectEdges& area)
{
    if (!CanTransfer(bitmap, source, sourceStride))
        return false;
    RectEdges box;
    if (!ClipToBitmap(*bitmap, area, box))
        return true;
    for (std::int32_t y = box.top; y < box.bottom; ++y)
    {
        const std::uint8_t* in = source + static_cast<std::size_t>(y) * sourceStride;
        std::uint8_t* out = bitmap->bits + static_cast<std::size_t>(y) * bitmap->stride;
        const auto left = static_cast<std::size_t>(box.left);
        const auto count = static_cast<std::size_t>(box.right - box.left);
        if (bitmap->bitsPerPixel == 24)
        {
            RowFromARGB32<3>(in + 4 * left, out + 3 * left, count);
            continue;
        }
        if (bitmap->bitsPerPixel == 32)
        {
            RowFromARGB32<4>(in + 4 * left, out + 4 * left, count);
            continue;
        }
        for (std::int32_t x = box.left; x < box.right; ++x)
        {
            std::uint32_t word = 0;
            // Copying the bytes avoids any alignment demand on the source buffer.
            std::memcpy(&word, in + 4 * static_cast<std::size_t>(x), 4);
            // The mask strips alpha, which these depths can't store; the colour is used as it
            // stands, without blending.
            WriteBitmapPixel(bitmap, x, y, FromRgb(word & 0xFFFFFFu));
        }
    }
    return true;
}

namespace
{

// The bits of a 1- or 4-bit row byte that hold pixels `from` to `to`
// (exclusive) of that byte.
std::uint8_t SubBytePixelMask(std::int32_t bitsPerPixel, std::size_t from, std::size_t to)
{
    std::uint8_t mask = 0;
    for (std::size_t x = from; x < to; ++x)
    {
        if (bitsPerPixel == 1)
            mask = static_cast<std::uint8_t>(mask | (1u << (x % 8)));
        else
            mask = static_cast<std::uint8_t>(mask | ((x % 2 == 0) ? 0xF0u : 0x0Fu));
    }
    return mask;
}

// Fills 1- and 4-bit rows by whole bytes where possible. The box must be clipped and not empty,
// since right - 1 is taken as the last pixel. At 1 bit with left 3 and right 21, byte 0 is blended
// with mask 0xF8, byte 1 is set whole, and byte 2 is blended with 0x1F.
void FillSubByteRows(Bitmap& bitmap, const RectEdges& box, ColorRef color)
{
    const std::uint32_t index = NearestIndex(bitmap.palette, color);
    const std::int32_t depth = bitmap.bitsPerPixel;
    const auto nibble = static_cast<std::uint8_t>(index & 0x0Fu);
    // The byte pattern for a run of the colour: all bits alike at 1 bit, the index in both halves
    // at 4 bits, so index 5 gives 0x55.
    const std::uint8_t whole = depth == 1 ? static_cast<std::uint8_t>(index != 0 ? 0xFFu : 0x00u)
                                          : static_cast<std::uint8_t>((nibble << 4) | nibble);
    const std::size_t perByte = static_cast<std::size_t>(8 / depth);
    const auto left = static_cast<std::size_t>(box.left);
    const auto right = static_cast<std::size_t>(box.right);
    const std::size_t firstByte = left / perByte;
    const std::size_t lastByte = (right - 1) / perByte;
    // Edge bytes keep the pixels outside the span; the bytes between them
    // are the span's alone.
    const std::uint8_t headMask =
        SubBytePixelMask(depth, left % perByte, firstByte == lastByte ? (right - 1) % perByte + 1 : perByte);
    // When the span begins and ends in one byte, the head mask already covers both edges, and a
    // zero tail mask keeps that byte from being blended twice.
    const std::uint8_t tailMask = firstByte == lastByte ? 0 : SubBytePixelMask(depth, 0, (right - 1) % perByte + 1);
    const std::size_t middle = lastByte > firstByte ? lastByte - firstByte - 1 : 0;
    const auto blend = [whole](std::uint8_t& byte, std::uint8_t mask) {
        byte = static_cast<std::uint8_t>((byte & ~mask) | (whole & mask));
    };
    for (std::int32_t y = box.top; y < box.bottom; ++y)
    {
        std::uint8_t* row = bitmap.bits + static_cast<std::size_t>(y) * bitmap.stride;
        blend(row[firstByte], headMask);
        if (middle > 0)
            std::memset(row + firstByte + 1, whole, middle);
        if (tailMask != 0)
            blend(row[lastByte], tailMask);
    }
}

} // namespace

// Paints a solid rectangle, quietly doing nothing when it misses the bitmap or there are no
// pixels. At 32 bits the result is opaque, as with WriteBitmapPixel.
void FillBitmapRect(Bitmap& bitmap, const RectEdges& area, ColorRef color)
{
    RectEdges box;
    if (bitmap.bits == nullptr || !IsSupportedBitDepth(bitmap.bitsPerPixel) || !ClipToBitmap(bitmap, area, box))
        return;
    // Pixels smaller than a byte can't be repeated with byte copies and need the masked path.
    if (bitmap.bitsPerPixel < 8)
    {
        FillSubByteRows(bitmap, box, color);
        return;
    }
    // The pixel writer stores the first pixel; its bytes are repeated along
    // the first row's span, which is then copied to the rows below.
    WriteBitmapPixel(&bitmap, box.left, box.top, color);
    const auto bytesPerPixel = static_cast<std::size_t>(bitmap.bitsPerPixel / 8);
    const std::size_t spanBytes = static_cast<std::size_t>(box.right - box.left) * bytesPerPixel;
    const std::size_t offset = static_cast<std::size_t>(box.left) * bytesPerPixel;
    std::uint8_t* span = bitmap.bits + static_cast<std::size_t>(box.top) * bitmap.stride + offset;
    // Each pass doubles the filled part by copying it behind itself, so source and target never
    // overlap, as memcpy requires. Five 24-bit pixels take 15 bytes: 3 are present, then 3, 6 and
    // a final 3 are copied, the last pass being cut to what remains.
    for (std::size_t done = bytesPerPixel; done < spanBytes; done *= 2)
        std::memcpy(span + done, span, done < spanBytes - done ? done : spanBytes - done);
    // Starts one row down because the top row is the source. Only the span is copied, so pixels to
    // its left and right survive.
    for (std::int32_t y = box.top + 1; y < box.bottom; ++y)
        std::memcpy(bitmap.bits + static_cast<std::size_t>(y) * bitmap.stride + offset, span, spanBytes);
}

// The null test comes before the call because the bitmap's size is read to build the full
// rectangle.
bool CopyBitmapToARGB32(BitmapHandle bitmap, std::uint8_t* destination, std::size_t destinationStride)
{
    if (bitmap == nullptr)
        return false;
    return CopyBitmapRectToARGB32(bitmap, RectEdges{0, 0, bitmap->width, bitmap->height}, destination,
                                  destinationStride);
}

bool WriteARGB32ToBitmap(const std::uint8_t* source, std::size_t sourceStride, BitmapHandle bitmap)
{
    if (bitmap == nullptr)
        return false;
    return WriteARGB32RectToBitmap(source, sourceStride, bitmap, RectEdges{0, 0, bitmap->width, bitmap->height});
}

// One shared 1x1 monochrome bitmap, built on first use; initialisation of a local static is
// thread-safe, so concurrent first calls get the same object. It is marked as stock and is not
// deleted here.
Bitmap* StockBitmap()
{
    static Bitmap* const stock = [] {
        auto* bitmap = new Bitmap();
        bitmap->stock = true;
        bitmap->width = 1;
        bitmap->height = 1;
        bitmap->bitsPerPixel = 1;
        // Matches BitmapRowStride for one 1-bit pixel: (1 + 31) / 32 * 4 = 4.
        bitmap->stride = 4;
        bitmap->palette = DefaultPalette(1);
        return bitmap;
    }();
    return stock;
}

BitmapHandle GetStockBitmap()
{
    return StockBitmap();
}

} // namespace Platform::Raster
