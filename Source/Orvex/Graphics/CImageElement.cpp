/*
 * Paints one bitmap onto a drawing surface in several ways: a clipped part at fractional
 * coordinates, a whole-pixel part, the whole picture, or the picture repeated over an area. The
 * base class owns cloned references of the picture and its mouse mask and carries the fractional
 * part drawing, which the derived classes share. Those differ in how opacity travels: the opaque
 * kind hands the caller's fraction on to the bitmap functions, the blended kind first multiplies
 * it with its own byte opacity. Tiling takes a byte from both.
 */
#include "Orvex/Graphics/CImageElement.h"

#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include <cairo.h>

namespace Orvex::Graphics
{

namespace
{

constexpr int kElementExtendNone = 0;
constexpr int kElementExtendRepeat = 1;

Core::C2DRectangle CutToPicture(const Core::C2DRectangle& source, const ISharedBitmap& picture)
{
    // A source of (10, 0, 50, 20) on a 40 by 20 picture becomes (10, 0, 30, 20).
    return source.Intersect(Core::C2DRectangle(Core::C2DPoint(0, 0), picture.GetSize()));
}

// Alpha is a whole byte, as the single copies are drawn with.
void PaintTiled(IDrawSurface& surface, const ISharedBitmap& picture, const Core::C2DRectangle& area, int alphaByte)
{
    surface.SaveState();
    // Moves the origin to the area's corner, so that the repeat starts there and not at the
    // surface's own origin.
    surface.GetTransform().Translate(area.x, area.y);
    surface.GetSource().SetBitmap(picture, 0, 0, kElementExtendRepeat, kFilterBilinear);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(0, 0, area.width, area.height);
    // A paint fills the whole clip and the pattern repeats without end, so this clip alone keeps
    // the copies inside the area.
    surface.ClipWithPath();
    if (alphaByte < 255)
        surface.PaintWithAlpha(alphaByte * (1.0 / 255.0));
    else
        surface.Paint();
    surface.RestoreState();
}

// Whether the clip lies within (0, 0, size) in user space, where clipping to
// that rectangle changes nothing.
bool IsClipInside(IDrawSurface& surface, const Core::CDoublePoint& size)
{
    const Core::CDoubleRectangle clip = surface.GetClipping().GetClipExtents();
    // Edges may touch: a clip equal to the rectangle counts as inside.
    return clip.origin.x >= 0.0 && clip.origin.y >= 0.0 && clip.origin.x + clip.size.x <= size.x &&
           clip.origin.y + clip.size.y <= size.y;
}

} // namespace

CImageElement::CImageElement(const ISharedBitmap& picture, const ISharedBitmap* mouseMask)
    : m_picture(picture.Clone()), m_mouseMask(mouseMask != nullptr ? mouseMask->Clone() : nullptr)
{
}

CImageElement::~CImageElement()
{
    // These are this element's own clones, so the caller's references are untouched. A missing
    // mask is null, which delete accepts.
    delete m_mouseMask;
    delete m_picture;
}

void CImageElement::DrawPart(IDrawSurface& surface, const Core::CDoubleRectangle& source,
                             const Core::CDoublePoint& destination, double opacity)
{
    // A clip already inside the part (a widget clipped to its frame) stays
    // as it is: clipping again would change nothing. At the origin, the
    // source is then all a paint changes, put back without saving the whole
    // state (a panel of knobs draws a hundred parts a frame).
    auto* const context = static_cast<cairo_t*>(surface.GetObject(kDrawSurfaceContextId));
    const bool atOrigin = destination.x == 0.0 && destination.y == 0.0;
    if (context != nullptr && atOrigin && IsClipInside(surface, source.size))
    {
        // cairo_get_source lends its pattern without a reference. Taking one keeps the pattern
        // alive while SetBitmap replaces it as the source; cairo_set_source then takes its own,
        // and the destroy gives this one back.
        cairo_pattern_t* const previous = cairo_pattern_reference(cairo_get_source(context));
        surface.GetSource().SetBitmap(*m_picture, source.origin.x, source.origin.y, kElementExtendNone,
                                      kFilterBilinear);
        surface.PaintWithAlpha(opacity);
        cairo_set_source(context, previous);
        cairo_pattern_destroy(previous);
        return;
    }
    surface.SaveState();
    if (!atOrigin)
        surface.GetTransform().Translate(destination.x, destination.y);
    surface.GetSource().SetBitmap(*m_picture, source.origin.x, source.origin.y, kElementExtendNone, kFilterBilinear);
    // Tested after the translation, because the extents are in user space: with a destination of
    // (30, 0) and a part 20 wide, a clip from 30 to 50 now reads as 0 to 20 and passes.
    if (!IsClipInside(surface, source.size))
    {
        IDrawPath& path = surface.GetPath();
        path.Clear();
        path.Rectangle(0, 0, source.size.x, source.size.y);
        surface.ClipWithPath();
    }
    surface.PaintWithAlpha(opacity);
    surface.RestoreState();
}

CNormalImageElement::CNormalImageElement(const ISharedBitmap& picture, const ISharedBitmap* mouseMask)
    : CImageElement(picture, mouseMask)
{
}

void CNormalImageElement::Draw(IDrawSurface& surface, const Core::C2DRectangle& source,
                               const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapPart(surface, GetPicture(), source, destination, opacity);
}

void CNormalImageElement::DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapAt(surface, GetPicture(), destination, opacity);
}

void CNormalImageElement::DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area, double opacity)
{
    // Rounds to the nearest byte: 0.5 gives 128. From 1.0 on the byte is 255, which PaintTiled
    // paints without alpha.
    PaintTiled(surface, GetPicture(), area, opacity < 1.0 ? static_cast<int>(opacity * 255.0 + 0.5) : 255);
}

CAlphaImageElement::CAlphaImageElement(const ISharedBitmap& picture, const ISharedBitmap* mouseMask, int opacity)
    : CImageElement(picture, mouseMask), m_opacity(opacity)
{
}

int CAlphaImageElement::AlphaByte(double opacity) const
{
    // An own opacity of 200 drawn at 0.5 gives 100.5, cut to 100. Nothing is clamped here: the
    // result stays within a byte as long as both factors keep to their ranges.
    return static_cast<int>(m_opacity * opacity + 0.5);
}

void CAlphaImageElement::Draw(IDrawSurface& surface, const Core::C2DRectangle& source,
                              const Core::C2DPoint& destination, double opacity)
{
    const Core::C2DRectangle part = CutToPicture(source, GetPicture());
    DrawBitmapWithAlpha(surface, GetPicture(), part.GetPosition(), destination, part.GetSize(), AlphaByte(opacity));
}

void CAlphaImageElement::DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area, double opacity)
{
    PaintTiled(surface, GetPicture(), area, AlphaByte(opacity));
}

void CAlphaImageElement::DrawAt(IDrawSurface& surface, const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapWithAlpha(surface, GetPicture(), Core::C2DPoint(0, 0), destination, GetPicture().GetSize(),
                        AlphaByte(opacity));
}

} // namespace Orvex::Graphics
