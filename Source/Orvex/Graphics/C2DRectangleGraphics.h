#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

namespace Orvex::Graphics
{

// A one-pixel outline of one colour (white at first) along the edge of its
// own size, on the pixel centres; nothing below 1 x 1. It never catches the
// mouse. GUI thread.
class C2DRectangleGraphics : public C2DGraphicsBase
{
public:
    C2DRectangleGraphics() = default;

    // Redraws the whole area when the colour changes.
    void SetColor(const Core::CRGBColor& color);
    Core::CRGBColor GetColor() const { return m_color; }

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return false; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return true; }

private:
    Core::CRGBColor m_color{255, 255, 255};
    double m_alpha = 1.0;
};

} // namespace Orvex::Graphics
