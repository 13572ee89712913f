/*
 * Fills the area with the stored colour, using the opacity as alpha. SetColor asks for a redraw
 * when the colour differs; SetOpacity stores its value without a request, so it takes effect with
 * the next Draw.
 */
#include "Orvex/Graphics/CColorDrawer.h"

#include "Orvex/Graphics/DrawingFunctions.h"

namespace Orvex::Graphics
{

CColorDrawer::CColorDrawer(const Core::CRGBColor& color, bool hit) : m_color(color), m_hit(hit) {}

void CColorDrawer::Draw(IDrawSurface& surface)
{
    SetSourceColor(surface, m_color, m_opacity);
    FillRectangle(surface, Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
}

bool CColorDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CColorDrawer::SetColor(const Core::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    RequestRedraw();
}

} // namespace Orvex::Graphics
