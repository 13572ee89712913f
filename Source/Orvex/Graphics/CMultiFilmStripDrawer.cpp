/*
 * Draws and hit-tests one frame of a strip by turning the frame index into an offset within the
 * chosen catalog picture. The drawer's own size serves as the frame size, so UpdateSize has to run
 * again after the catalog, the frame count or the direction changes.
 */
#include "Orvex/Graphics/CMultiFilmStripDrawer.h"

#include <algorithm>

namespace Orvex::Graphics
{

void CMultiFilmStripDrawer::SetFramesPerImage(int frames)
{
    // At least one frame: the frame size divides by it.
    m_framesPerImage = std::max(1, frames);
}

void CMultiFilmStripDrawer::UpdateSize()
{
    // A largest picture of 64 by 3200 with 50 vertical frames gives a size of 64 by 64.
    Core::C2DSize largest = m_catalog.GetMaxImageSize();
    if (m_vertical)
        largest.height /= m_framesPerImage;
    else
        largest.width /= m_framesPerImage;
    SetSize(largest);
}

void CMultiFilmStripDrawer::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    // Compared before the index is overwritten, as both entries are needed. Entries showing the
    // same picture need no redraw.
    const bool alike = m_catalog.IsSameImage(m_imageIndex, index);
    m_imageIndex = index;
    if (!alike)
        RequestRedraw();
}

void CMultiFilmStripDrawer::SetFrameIndex(int index)
{
    if (index == m_frameIndex)
        return;
    m_frameIndex = index;
    RequestRedraw();
}

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize image = m_catalog.GetImageSize(m_imageIndex);
    // The offset is multiplied before it is divided, in doubles, so uneven strips do not drift: at
    // height 100 with 3 frames, frame 2 starts at 66.67, not 66.
    Core::CDoubleRectangle source(0, 0, size.width, size.height);
    if (m_vertical)
        source.origin.y = static_cast<double>(m_frameIndex) * image.height / m_framesPerImage;
    else
        source.origin.x = static_cast<double>(m_frameIndex) * image.width / m_framesPerImage;
    m_catalog.DrawPart(m_imageIndex, surface, source, Core::CDoublePoint(0, 0), m_opacity);
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    // Without this check a point beyond the frame would be tested against a neighbouring one.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    const Core::C2DSize image = m_catalog.GetImageSize(m_imageIndex);
    Core::C2DPoint inFrame = point;
    // The wider type keeps the product from overflowing an int; the offset is cut to a whole
    // pixel, 66 in the example of Draw.
    if (m_vertical)
        inFrame.y += static_cast<int>(static_cast<long long>(m_frameIndex) * image.height / m_framesPerImage);
    else
        inFrame.x += static_cast<int>(static_cast<long long>(m_frameIndex) * image.width / m_framesPerImage);
    return m_catalog.HitTest(m_imageIndex, inFrame, 0.2f, Core::C2DPoint(0, 0));
}

bool CMultiFilmStripDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

bool CMultiFilmStripDrawer::IsTransparent()
{
    return m_catalog.HasAlpha(m_imageIndex);
}

} // namespace Orvex::Graphics
