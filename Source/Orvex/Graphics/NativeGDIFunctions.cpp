/*
 * Carries graphics requests down to the raster layer: it translates fonts to and from
 * descriptions, makes, loads, converts and copies bitmaps, and manages the state and release of
 * device contexts. A loaded BMP is premultiplied in place when it has 32 bits, and otherwise goes
 * to ConvertTo32Bits, which draws it with BlitBitmap into a new DIB. Depth, size and pixel address
 * are read from the raster layer's bitmap record on each call, so nothing is cached here. The
 * typed delete overloads meet in one null-checked function.
 */
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Orvex/Graphics/CBitmap.h"
#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/BitmapFile.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

#include <cstring>
#include <vector>

namespace Orvex::Graphics
{

namespace Raster = Platform::Raster;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

NativeFont CreateNativeFont(const IFontDescription& description)
{
    Raster::LogFont font;
    // The sign of the native height carries the size mode: size 12 in mode 1 becomes -12, in any
    // other mode 12. DescribeNativeFont reads the sign back the same way.
    font.height = description.GetSizeMode() == 1 ? -description.GetSize() : description.GetSize();
    font.weight = description.GetWeight();
    font.italic = description.IsItalic() ? 1 : 0;
    font.underline = description.IsUnderline() ? 1 : 0;
    font.strikeOut = description.IsStrikeOut() ? 1 : 0;
    // This table and the one in DescribeNativeFont must stay inverses, or a font changes its
    // quality on a round trip.
    switch (description.GetQuality())
    {
    case 1:
        font.quality = 4;
        break;
    case 2:
        font.quality = 5;
        break;
    case 3:
        font.quality = 3;
        break;
    default:
        font.quality = 0;
        break;
    }
    Raster::CopyFaceName(description.GetFace(), font.faceName);
    return Raster::CreateFontIndirect(font);
}

void DescribeNativeFont(NativeFont font, IFontDescription& description)
{
    Raster::LogFont native;
    // A font that cannot be read leaves the description as it was, not reset.
    if (!Raster::GetFontLogFont(font, native))
        return;
    description.SetFace(native.faceName);
    // Height 0 also takes this branch, so a description of size 0 comes back in mode 1 whatever
    // mode it started with.
    if (native.height <= 0)
        description.SetSize(-native.height, 1);
    else
        description.SetSize(native.height, 0);
    switch (native.quality)
    {
    case 3:
        description.SetQuality(3);
        break;
    case 4:
        description.SetQuality(1);
        break;
    case 5:
        description.SetQuality(2);
        break;
    default:
        description.SetQuality(0);
        break;
    }
    description.SetWeight(native.weight);
    description.SetItalic(native.italic == 1);
    description.SetUnderline(native.underline == 1);
    description.SetStrikeOut(native.strikeOut == 1);
}

double GetCharacterHeight(NativeFont font, NativeDC)
{
    Raster::LogFont native;
    if (!Raster::GetFontLogFont(font, native))
        return 0.0;
    if (native.height < 0)
        return -static_cast<double>(native.height);
    // A cell height is measured; so is height 0, which takes the default
    // GUI font's size (its em height, not 0).
    Raster::TextMetrics metrics;
    if (!Raster::GetFontTextMetrics(font, metrics))
        return 0.0;
    // Taking the internal leading off the cell height leaves the em height: a cell of 20 with a
    // leading of 4 gives 16.
    return static_cast<double>(metrics.height - metrics.internalLeading);
}

NativeBitmap CreateNativeDIB(const C2DSize& size, int bitsPerPixel)
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    return Raster::CreateDIBSection(size.width, size.height, bitsPerPixel);
}

NativeBitmap LoadBitmapFile(const char* path, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
        *hasAlpha = false;
    NativeBitmap bitmap = Raster::LoadBitmapFile(path);
    if (bitmap == nullptr)
        return nullptr;
    // The hasAlpha value set to false above stands for these files. The conversion may delete the
    // loaded handle, so only its result may be used.
    if (GetBitmapBitsPerPixel(bitmap) != 32)
        return ConvertTo32Bits(bitmap);
    const C2DSize size = GetBitmapSize(bitmap);
    std::uint8_t* bits = GetDIBPixels(bitmap);
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // The pixels are walked as one run of four-byte units, with no row stride. The division
    // truncates: colour 200 at alpha 128 gives 25600 / 255 = 100. Alpha itself, the fourth byte,
    // is left alone.
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint8_t* p = bits + 4 * i;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(p[c] * p[3] / 255);
    }
    // The depth alone decides this; the alpha values are not examined, so a fully opaque 32-bit
    // file also reports true.
    if (hasAlpha != nullptr)
        *hasAlpha = true;
    return bitmap;
}

// Takes over the handle: the caller must go on with the returned one, since the old one is deleted
// after a conversion.
NativeBitmap ConvertTo32Bits(NativeBitmap bitmap)
{
    const C2DSize size = GetBitmapSize(bitmap);
    if (GetBitmapBitsPerPixel(bitmap) != 24 || size.width <= 0 || size.height <= 0)
        return bitmap;
    NativeBitmap converted = CreateNativeDIB(size, 32);
    // When no new bitmap can be made the 24-bit one is returned, so the picture is not lost.
    if (converted == nullptr)
        return bitmap;
    NativeDC target = Raster::CreateCompatibleDC(nullptr);
    NativeBitmap previous = Raster::SelectObject(target, converted);
    BlitBitmap(target, bitmap, C2DPoint(0, 0), C2DPoint(0, 0), size);
    // The previous bitmap goes back in first, so the new one is no longer selected when the
    // context is deleted.
    Raster::SelectObject(target, previous);
    Raster::DeleteObject(target);
    Raster::DeleteObject(bitmap);
    std::uint8_t* bits = GetDIBPixels(converted);
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // The 24-bit source has no alpha to copy. At 255 premultiplied and plain colours are equal, so
    // the three colour bytes need no change.
    for (std::size_t i = 0; i < count; ++i)
        bits[4 * i + 3] = 255;
    return converted;
}

NativeBitmap GetSelectedBitmap(NativeDC dc)
{
    NativeBitmap bitmap = Raster::GetCurrentBitmap(dc);
    return GetDIBPixels(bitmap) != nullptr ? bitmap : nullptr;
}

std::uint8_t* GetDIBPixels(NativeBitmap bitmap)
{
    Raster::BitmapInfo info;
    return Raster::GetBitmapInfo(bitmap, info) ? info.bits : nullptr;
}

int GetBitmapBitsPerPixel(NativeBitmap bitmap)
{
    Raster::BitmapInfo info;
    return Raster::GetBitmapInfo(bitmap, info) ? info.bitsPerPixel : 0;
}

C2DSize GetBitmapSize(NativeBitmap bitmap)
{
    Raster::BitmapInfo info;
    return Raster::GetBitmapInfo(bitmap, info) ? C2DSize(info.width, info.height) : C2DSize();
}

void BlitBitmap(NativeDC destination, NativeBitmap bitmap, const C2DPoint& source, const C2DPoint& target,
                const C2DSize& size)
{
    if (destination == nullptr || bitmap == nullptr)
        return;
    // A context is needed as the source of BitBlt, so the bitmap is selected into a temporary one
    // and taken out again before that is deleted.
    NativeDC memory = Raster::CreateCompatibleDC(destination);
    NativeBitmap previous = Raster::SelectObject(memory, bitmap);
    Raster::BitBlt(destination, target.x, target.y, size.width, size.height, memory, source.x, source.y);
    Raster::SelectObject(memory, previous);
    Raster::DeleteObject(memory);
}

void ReleaseNativeDC(NativeDC dc)
{
    if (dc == nullptr)
        return;
    // Window contexts are handed back to their window; any other context is deleted as an object.
    if (Raster::IsWindowDC(dc))
        Raster::ReleaseDC(dc);
    else
        Raster::DeleteObject(dc);
}

C2DPoint GetViewportOrigin(NativeDC dc)
{
    Raster::PointInt origin;
    Raster::GetViewportOrigin(dc, origin);
    return C2DPoint(origin.x, origin.y);
}

void OffsetViewportOrigin(NativeDC dc, std::int32_t dx, std::int32_t dy)
{
    Raster::OffsetViewportOrigin(dc, dx, dy, nullptr);
}

int SaveNativeDC(NativeDC dc)
{
    return Raster::SaveDC(dc);
}

void RestoreNativeDC(NativeDC dc)
{
    // -1 means the most recent save, so nested saves are undone in reverse order and the number
    // from SaveNativeDC is not needed.
    Raster::RestoreDC(dc, -1);
}

void IntersectClipRect(NativeDC dc, const Orvex::Core::C2DRectangle& rectangle)
{
    // The raster call takes edges, not a size: x 10 with width 30 gives the right edge 40.
    Raster::IntersectClipRect(dc, rectangle.x, rectangle.y, Orvex::Core::GeometryArithmetic::Add(rectangle.x, rectangle.width),
                              Orvex::Core::GeometryArithmetic::Add(rectangle.y, rectangle.height));
}

bool IsRegionEmpty(NativeRegion region)
{
    Raster::RectEdges box;
    // A region whose box cannot be read counts as empty, so callers need no separate error case.
    if (Raster::GetRegionBox(region, box) == Raster::kRegionError)
        return true;
    return box.right == box.left || box.bottom == box.top;
}

void DeleteNativeObject(NativeObject object)
{
    if (object != nullptr)
        Raster::DeleteObject(object);
}

void DeleteNativeObject(NativeBitmap bitmap)
{
    DeleteNativeObject(Raster::ToObject(bitmap));
}

void DeleteNativeObject(NativeFont font)
{
    DeleteNativeObject(Raster::ToObject(font));
}

void DeleteNativeObject(NativeRegion region)
{
    DeleteNativeObject(Raster::ToObject(region));
}

void ResizeDIBBitmap(CBitmap& bitmap, const C2DSize& size)
{
    // An equal size returns early and keeps the pixels; any other size loses them.
    if (bitmap.GetSize() == size)
        return;
    // The depth is read from the old bitmap before Attach replaces it. If creation fails, null is
    // attached and the bitmap ends up empty.
    if (size.width > 0 && size.height > 0)
        bitmap.Attach(CreateNativeDIB(size, bitmap.GetBitsPerPixel()));
    else
        bitmap.Attach(nullptr);
}

ISharedBitmap* ShareBitmap(const CBitmap& bitmap)
{
    SharedNativeHandle* record = bitmap.GetRecord();
    // Without a record the caller still gets an object, one around a null handle. The typed null
    // selects the constructor that takes a handle, not a record.
    if (record == nullptr)
        return new CSharedBitmap(NativeBitmap{nullptr});
    return new CSharedBitmap(record);
}

} // namespace Orvex::Graphics
