#include "Orvex/Graphics/CMultiImageDrawer.h"

#include <algorithm>
#include <cmath>

namespace Orvex::Graphics
{

namespace
{

// The mask luminance a pixel must exceed to take the mouse.
constexpr float kHitThreshold = 0.2f;

} // namespace

void CMultiImageDrawer::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    RequestRedraw();
}

void CMultiImageDrawer::UpdateSize()
{
    SetSize(GetMaxImageSize());
}

void CMultiImageDrawer::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    m_catalog.Draw(m_imageIndex, surface, Core::C2DRectangle(0, 0, size.width, size.height), Core::C2DPoint(0, 0),
                   m_opacity);
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point)
{
    // What lies beyond the drawn area is not shown, so it takes no mouse.
    const Core::C2DSize size = GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    return m_catalog.HitTest(m_imageIndex, point, kHitThreshold, Core::C2DPoint(0, 0));
}

bool CMultiImageDrawer::SetOpacity(double opacity)
{
    // The pictures turn the opacity into an alpha byte: out of range or NaN
    // it would not convert.
    m_opacity = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
    return true;
}

bool CMultiImageDrawer::IsTransparent()
{
    return m_catalog.HasAlpha(m_imageIndex);
}

} // namespace Orvex::Graphics
