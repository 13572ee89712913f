#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

namespace Orvex::Graphics
{

// Fills its whole rectangle with one colour: the background of plain
// widgets and panes. GUI thread.
class CColorDrawer : public C2DGraphicsBase
{
public:
    // hit: the answer of every hit test.
    CColorDrawer(const Core::CRGBColor& color, bool hit);

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return m_hit; }
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return false; }
    void SetColor(const Core::CRGBColor& color);
    Core::CRGBColor GetColor() const { return m_color; }

private:
    Core::CRGBColor m_color;
    bool m_hit;
    double m_opacity = 1.0;
};

} // namespace Orvex::Graphics
