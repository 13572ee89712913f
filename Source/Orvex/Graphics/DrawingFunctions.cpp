/*
 * Draws bitmaps, lines and rectangles on a drawing surface, and builds new bitmaps by drawing into
 * them or editing their pixels. Unscaled bitmap drawing ends in PaintBitmap; DrawBitmapAt and
 * DrawBitmapPart only choose between the plain and the alpha variant. CopyBitmapInto opens a
 * surface on a target bitmap and goes the same way, and the mask functions use it to convert pixel
 * formats. The path-based functions share the surface's single current path and clear it first, so
 * a path the caller was building is lost. Functions returning a raw bitmap pointer pass ownership
 * to the caller, or return null when the pixels cannot be had.
 */
#include "Orvex/Graphics/DrawingFunctions.h"

#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/IRGBPixelAccess.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace Orvex::Graphics
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;

namespace
{

constexpr int kExtendNone = 0;
constexpr int kExtendPad = 3;

void PaintBitmap(IDrawSurface& surface, const IBitmap& bitmap, const C2DPoint& source, const C2DPoint& destination,
                 const C2DSize& size, const double* alpha)
{
    // The translation, source and clip set below are meant for this one paint. Saving here and
    // restoring at the end keeps them from affecting the caller's later drawing, so a new exit
    // path has to restore as well.
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    surface.GetSource().SetBitmap(bitmap, source.x, source.y, kExtendNone, kFilterBilinear);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(0, 0, size.width, size.height);
    surface.ClipWithPath();
    // Null selects the plain paint, which is why alpha comes as a pointer rather than a value.
    if (alpha != nullptr)
        surface.PaintWithAlpha(*alpha);
    else
        surface.Paint();
    surface.RestoreState();
}

// A 32-bit copy of the bitmap at `size` (pixels it lacks stay transparent),
// or the bitmap itself when it already is one of that size with pixels.
const IBitmap* As32Bits(const IBitmap& bitmap, const C2DSize& size, std::unique_ptr<IBitmap>& holder)
{
    if (bitmap.GetBitsPerPixel() == 32 && bitmap.GetBits() != nullptr && bitmap.GetSize() == size)
        return &bitmap;
    // The holder owns the copy, so it has to outlive the returned pointer. When the bitmap itself
    // is returned, the holder stays empty.
    holder = std::make_unique<CDIBBitmap>(size, 32);
    if (holder->GetBits() == nullptr)
        return nullptr;
    // Drawing a smaller bitmap touches only part of the copy; clearing first gives the rest a
    // defined value.
    holder->Clear();
    CopyBitmapInto(bitmap, *holder, C2DPoint(0, 0));
    return holder.get();
}

using Detail::RoundHalfAway;

} // namespace

void DrawBitmapWithAlpha(IDrawSurface& surface, const IBitmap& bitmap, const C2DPoint& source,
                         const C2DPoint& destination, const C2DSize& size, int alpha)
{
    const double fraction = alpha * (1.0 / 255.0);
    PaintBitmap(surface, bitmap, source, destination, size, &fraction);
}

void DrawBitmap(IDrawSurface& surface, const IBitmap& bitmap, const C2DPoint& source, const C2DPoint& destination,
                const C2DSize& size)
{
    PaintBitmap(surface, bitmap, source, destination, size, nullptr);
}

void DrawBitmapScaled(IDrawSurface& surface, const IBitmap& bitmap, const C2DRectangle& source,
                      const C2DRectangle& destination, int filter, double alpha)
{
    // These are the divisors of the scale below, so an empty source draws nothing.
    if (source.width == 0 || source.height == 0)
        return;
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    surface.GetTransform().Scale(static_cast<double>(destination.width) / source.width,
                                 static_cast<double>(destination.height) / source.height);
    surface.GetSource().SetBitmap(bitmap, source.x, source.y, kExtendPad, filter);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    // The rectangle is in source units because the scale is already in force: a 50 wide source for
    // a 200 wide destination has scale 4, and its 50 units cover 200.
    path.Rectangle(0, 0, source.width, source.height);
    surface.ClipWithPath();
    if (alpha != 1.0)
        surface.PaintWithAlpha(alpha);
    else
        surface.Paint();
    surface.RestoreState();
}

void DrawBitmapAt(IDrawSurface& surface, const IBitmap& bitmap, const C2DPoint& destination, double opacity)
{
    // Opacity is rounded to a 0 to 255 level and divided by 255 again, so 0.5 becomes 128 and
    // paints at about 0.502. From 1.0 upwards the plain paint is used.
    if (opacity < 1.0)
        DrawBitmapWithAlpha(surface, bitmap, C2DPoint(0, 0), destination, bitmap.GetSize(),
                            static_cast<int>(opacity * 255.0 + 0.5));
    else
        DrawBitmap(surface, bitmap, C2DPoint(0, 0), destination, bitmap.GetSize());
}

void DrawBitmapPart(IDrawSurface& surface, const IBitmap& bitmap, const C2DRectangle& source,
                    const C2DPoint& destination, double opacity)
{
    // Limits the request to pixels the bitmap has, so the size painted below can be smaller than
    // the one asked for.
    const C2DRectangle part = source.Intersect(C2DRectangle(C2DPoint(0, 0), bitmap.GetSize()));
    if (opacity < 1.0)
        DrawBitmapWithAlpha(surface, bitmap, part.GetPosition(), destination, part.GetSize(),
                            static_cast<int>(opacity * 255.0 + 0.5));
    else
        DrawBitmap(surface, bitmap, part.GetPosition(), destination, part.GetSize());
}

void DrawLine(IDrawSurface& surface, const Orvex::Core::CDoublePoint& from, const Orvex::Core::CDoublePoint& to)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.MoveTo(from.x, from.y);
    path.LineTo(to.x, to.y);
    surface.StrokePath();
}

void DrawPixelLine(IDrawSurface& surface, const C2DPoint& from, const C2DPoint& to)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    // Integer coordinates lie on pixel edges, so the half offsets put the pen on pixel centres. A
    // horizontal line starts at the pixel's left edge instead: (2, 5) to (6, 5) runs from (2, 5.5)
    // to (6.5, 5.5).
    if (from.y == to.y)
        path.MoveTo(from.x, from.y + 0.5);
    else
        path.MoveTo(from.x + 0.5, from.y + 0.5);
    path.LineTo(to.x + 0.5, to.y + 0.5);
    surface.StrokePath();
}

void StrokeRectangle(IDrawSurface& surface, const C2DRectangle& rectangle)
{
    if (rectangle.width < 1 || rectangle.height < 1)
        return;
    IDrawPath& path = surface.GetPath();
    path.Clear();
    // Inset by half a pixel so that a pen one unit wide stays inside the rectangle: for x = 0 and
    // width 10, the path runs from 0.5 to 9.5 and the ink covers 0 to 10.
    path.Rectangle(rectangle.x + 0.5, rectangle.y + 0.5, rectangle.width - 1.0, rectangle.height - 1.0);
    surface.StrokePath();
}

void FillRectangle(IDrawSurface& surface, const C2DRectangle& rectangle)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    surface.FillPath();
}

void ClipToRectangle(IDrawSurface& surface, const C2DRectangle& rectangle)
{
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    // The clip stays in force after the return; a caller who wants it for a while only must save
    // and restore the surface state around the call.
    surface.ClipWithPath();
}

bool IsClipEmpty(IDrawSurface& surface)
{
    const Orvex::Core::CDoubleRectangle extents = surface.GetClipping().GetClipExtents();
    // One zero extent is enough, since a clip without width or height has no area.
    return extents.size.x == 0.0 || extents.size.y == 0.0;
}

C2DRectangle GetClipRectangle(IDrawSurface& surface)
{
    const Orvex::Core::CDoubleRectangle extents = surface.GetClipping().GetClipExtents();
    const double x = std::trunc(extents.origin.x);
    const double y = std::trunc(extents.origin.y);
    return C2DRectangle(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                        static_cast<std::int32_t>(std::ceil(extents.size.x)),
                        static_cast<std::int32_t>(std::ceil(extents.size.y)));
}

void SetSourceColor(IDrawSurface& surface, const Orvex::Core::CRGBColor& color, double alpha)
{
    const float scale = 1.0f / 255.0f;
    const double r = static_cast<float>(color.red) * scale;
    const double g = static_cast<float>(color.green) * scale;
    const double b = static_cast<float>(color.blue) * scale;
    if (alpha >= 1.0)
        surface.GetSource().SetRGB(r, g, b);
    else
        surface.GetSource().SetRGBA(r, g, b, alpha);
}

Orvex::Core::CRGBColor GetPixelColor(const IBitmap& bitmap, const C2DPoint& point)
{
    const C2DSize size = bitmap.GetSize();
    // A point outside the bitmap yields a default-constructed colour, as does a bitmap without
    // pixel access, so the result alone does not tell these cases from a real pixel.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return Orvex::Core::CRGBColor{};
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    Orvex::Core::CRGBColor color;
    if (access)
        access->GetPixel(color, point);
    return color;
}

void CopyBitmapInto(const IBitmap& source, IBitmap& target, const C2DPoint& position)
{
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
    // Without a surface the target is left untouched and the caller is not told. The target is not
    // cleared here either, so callers that need a known background clear it first.
    if (surface)
        DrawBitmapAt(*surface, source, position, 1.0);
}

IBitmap* CreateScaledCopy(const IBitmap& bitmap, double scale)
{
    const C2DSize size = bitmap.GetSize();
    auto copy = std::make_unique<CDIBBitmap>(
        C2DSize(RoundHalfAway(size.width * scale), RoundHalfAway(size.height * scale)), bitmap.GetBitsPerPixel());
    if (copy->GetNativeHandle() == nullptr)
        return nullptr;
    copy->Clear();
    std::unique_ptr<IDrawSurface> surface(copy->CreateDrawSurface());
    // If no surface can be made, the caller still gets a bitmap of the scaled size, holding only
    // what Clear left.
    if (surface)
    {
        DrawBitmapScaled(*surface, bitmap, C2DRectangle(C2DPoint(0, 0), size),
                         C2DRectangle(C2DPoint(0, 0), copy->GetSize()), kFilterBilinear, 1.0);
        // Ends drawing on the copy before its pointer is handed out.
        surface.reset();
    }
    return copy.release();
}

// The result takes its colour from the image and its alpha from the brightness of the mask. The
// alpha bytes of both inputs are not read.
IBitmap* CombineImageWithMask(const IBitmap& image, const IBitmap& mask)
{
    const C2DSize size = image.GetSize();
    auto result = std::make_unique<CDIBBitmap>(size, 32);
    if (result->GetBits() == nullptr)
        return nullptr;
    std::unique_ptr<IBitmap> imageHolder;
    std::unique_ptr<IBitmap> maskHolder;
    const IBitmap* colors = As32Bits(image, size, imageHolder);
    const IBitmap* levels = As32Bits(mask, size, maskHolder);
    if (colors == nullptr || levels == nullptr)
        return nullptr;
    const std::uint8_t* in = colors->GetBits();
    const std::uint8_t* grey = levels->GetBits();
    std::uint8_t* out = result->GetBits();
    // All three buffers are walked as one run of four-byte pixels, so they must have the same size
    // and row order. This is why both inputs go through As32Bits with the image's size.
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* m = grey + 4 * i;
        // Green counts twice and the other two once, so swapping red and blue would not matter.
        // White gives (255 + 510 + 255) / 4 = 255, the full range.
        const unsigned d = (m[2] + 2u * m[1] + m[0]) / 4u;
        const std::uint8_t* p = in + 4 * i;
        std::uint8_t* q = out + 4 * i;
        // Colours are stored already multiplied by the alpha: a byte of 200 under a mask level of
        // 128 becomes 200 * 128 / 255 = 100, rounded down.
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<std::uint8_t>(p[c] * d / 255u);
        q[3] = static_cast<std::uint8_t>(d);
    }
    return result.release();
}

// Works in two draws: the image goes into a 32-bit bitmap to get at its alpha bytes, and that
// bitmap, rewritten as greys, goes into the 8-bit result, leaving the format conversion to the
// drawing layer.
IBitmap* CreateAlphaMask(const IBitmap& image)
{
    const C2DSize size = image.GetSize();
    CDIBBitmap opaque(size, 32);
    auto result = std::make_unique<CDIBBitmap>(size, 8);
    if (opaque.GetBits() == nullptr || result->GetBits() == nullptr)
        return nullptr;
    opaque.Clear();
    CopyBitmapInto(image, opaque, C2DPoint(0, 0));
    std::uint8_t* p = opaque.GetBits();
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t alpha = p[4 * i + 3];
        p[4 * i] = alpha;
        p[4 * i + 1] = alpha;
        p[4 * i + 2] = alpha;
        // Made opaque after its alpha was read, so that the draw below carries the grey levels
        // over without weakening them by their own alpha.
        p[4 * i + 3] = 255;
    }
    CopyBitmapInto(opaque, *result, C2DPoint(0, 0));
    return result.release();
}

} // namespace Orvex::Graphics
