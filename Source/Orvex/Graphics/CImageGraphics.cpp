/*
 * Shows one picture, held in entry 0 of a catalog, at natural size, repeated or stretched. The
 * picture setters replace the entry and mark the stretched copy out of date; the copy is rebuilt
 * only when a draw or a hit test in stretch mode needs it. Draw and HitTest switch on the same
 * mode, so a new mode needs a branch in both.
 */
#include "Orvex/Graphics/CImageGraphics.h"

#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include <memory>

namespace Orvex::Graphics
{

CImageGraphics::CImageGraphics() : m_catalog(1), m_stretched(Core::C2DSize(0, 0), 32)
{
    // An alpha image around a null bitmap fills the entry until the first picture is set.
    const CSharedBitmap empty(NativeBitmap{nullptr});
    m_catalog.SetAlphaImage(0, empty, nullptr, 255);
}

void CImageGraphics::SetImage(const ISharedBitmap& picture, const ISharedBitmap* mouseMask)
{
    m_catalog.SetNormalImage(0, picture, mouseMask);
    m_stretchedOutOfDate = true;
}

void CImageGraphics::SetAlphaImage(const ISharedBitmap& picture, const ISharedBitmap* mouseMask, int opacity)
{
    m_catalog.SetAlphaImage(0, picture, mouseMask, opacity);
    m_stretchedOutOfDate = true;
}

void CImageGraphics::SetDrawMode(int mode)
{
    if (mode == m_drawMode)
        return;
    m_drawMode = mode;
    RequestRedraw();
}

void CImageGraphics::SizeToImage()
{
    SetSize(GetImageSize());
}

Core::C2DSize CImageGraphics::GetImageSize() const
{
    return m_catalog.GetImageSize(0);
}

void CImageGraphics::UpdateStretchedCopy()
{
    const Core::C2DSize size = GetSize();
    // A new size needs a new scaling even when the picture is the same.
    if (m_stretched.GetSize() != size)
    {
        ResizeDIBBitmap(m_stretched, size);
        m_stretchedOutOfDate = true;
    }
    if (!m_stretchedOutOfDate)
        return;
    const ISharedBitmap* picture = m_catalog.GetImage(0);
    std::unique_ptr<IDrawSurface> surface(m_stretched.CreateDrawSurface());
    if (surface != nullptr && picture != nullptr)
    {
        // Cleared first, so that nothing of an earlier picture shows through a translucent one.
        m_stretched.Clear();
        DrawBitmapScaled(*surface, *picture, Core::C2DRectangle(Core::C2DPoint(0, 0), picture->GetSize()),
                         Core::C2DRectangle(Core::C2DPoint(0, 0), m_stretched.GetSize()), kFilterBilinear, 1.0);
        surface->Flush();
        ++m_stretchedBuilds;
    }
    // Reset even when nothing could be drawn: the next attempt comes with a new picture or size,
    // not with each draw.
    m_stretchedOutOfDate = false;
}

void CImageGraphics::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    const Core::C2DRectangle area(Core::C2DPoint(0, 0), size);
    switch (m_drawMode)
    {
    case kRepeat: {
        const Core::C2DSize tile = GetImageSize();
        if (tile.width <= 0 || tile.height <= 0)
            return;
        // One repeating paint, not a paint per copy: a large area holds
        // hundreds of copies.
        m_catalog.DrawTiled(0, surface, area, m_opacity);
        return;
    }
    case kStretch:
        UpdateStretchedCopy();
        if (m_stretched.GetNativeHandle() == nullptr)
            return;
        // Only an opaque picture at full opacity can be copied without blending. Otherwise the
        // opacity goes along as a rounded byte, 0.5 as 128.
        if (m_catalog.HasAlpha(0) || m_opacity < 1)
            DrawBitmapWithAlpha(surface, m_stretched, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), size,
                                static_cast<int>(m_opacity * 255 + 0.5));
        else
            DrawBitmap(surface, m_stretched, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), size);
        return;
    default:
        m_catalog.Draw(0, surface, area, Core::C2DPoint(0, 0), m_opacity);
        return;
    }
}

bool CImageGraphics::HitTest(const Core::C2DPoint& point)
{
    switch (m_drawMode)
    {
    case kRepeat: {
        const Core::C2DSize tile = GetImageSize();
        // Has to come before the remainders below, which would divide by zero for an empty
        // picture. With a tile 32 wide, x = 70 is tested at 6, in the third copy.
        if (tile.width <= 0 || tile.height <= 0)
            return false;
        // The remainder keeps the coordinate's sign: negative points never hit.
        return m_catalog.HitTest(0, Core::C2DPoint(point.x % tile.width, point.y % tile.height), 0.2f,
                                 Core::C2DPoint(0, 0));
    }
    case kStretch:
        UpdateStretchedCopy();
        // Any point hits in this mode; neither the mouse mask nor the picture is asked.
        return true;
    default:
        return m_catalog.HitTest(0, point, 0.2f, Core::C2DPoint(0, 0));
    }
}

bool CImageGraphics::SetOpacity(double opacity)
{
    // The stretched copy stays valid: it is built at opacity 1.0, and this value comes in only
    // when the copy is drawn.
    m_opacity = opacity;
    return true;
}

bool CImageGraphics::IsTransparent()
{
    return m_catalog.HasAlpha(0);
}

} // namespace Orvex::Graphics
