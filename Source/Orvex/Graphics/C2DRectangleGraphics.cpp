/*
 * Strokes the outline with the stored colour and opacity. A new colour asks for a redraw at once,
 * while a new opacity is just kept and shows with the next Draw, whoever causes it.
 */
#include "Orvex/Graphics/C2DRectangleGraphics.h"

#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"

namespace Orvex::Graphics
{

void C2DRectangleGraphics::SetColor(const Core::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    RequestRedraw();
}

void C2DRectangleGraphics::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    if (size.width < 1 || size.height < 1)
        return;
    SetSourceColor(surface, m_color, m_alpha);
    surface.GetSettings().SetLineWidth(1.0);
    StrokeRectangle(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool C2DRectangleGraphics::SetOpacity(double opacity)
{
    m_alpha = opacity;
    return true;
}

} // namespace Orvex::Graphics
