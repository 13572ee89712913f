#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"

namespace Orvex::Graphics
{

// The graphics that draws nothing: invisible controls, plain widgets and
// sub-skins take the mouse through it without painting. Hit-testable, it is
// hit inside (0, 0, size); otherwise the mouse passes through. It never asks
// for a redraw. GUI thread.
class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    explicit C2DEmptyGraphics(bool transparent = true, bool hitTestable = true)
        : m_transparent(transparent), m_hitTestable(hitTestable)
    {
    }

    void Draw(IDrawSurface&) override {}
    bool HitTest(const Core::C2DPoint& point) override;
    // Nothing to fade: the opacity counts as applied.
    bool SetOpacity(double) override { return true; }
    bool IsTransparent() override { return m_transparent; }

private:
    const bool m_transparent;
    const bool m_hitTestable;
};

} // namespace Orvex::Graphics
