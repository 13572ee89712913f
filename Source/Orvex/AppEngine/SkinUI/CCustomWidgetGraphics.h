#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"

namespace Orvex::AppEngine
{

class ICustomWidget;

// The drawing of an application widget inside a light widget: its device
// context drawing on the surface, its hit test and transparency, and the
// size the layout gives it. The widget is not owned and outlives this. GUI
// thread only.
class CCustomWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Starts at the widget's own size, an axis of -1 as 0.
    explicit CCustomWidgetGraphics(ICustomWidget* widget);

    // Flushes the surface and hands the widget the surface's device context
    // with the surface's origin and clip, then tells the surface its pixels
    // changed. Nothing without a device context or widget graphics.
    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // The widget is told the size first (negative parts as 0).
    void SetSize(const Core::C2DSize& size) override;
    // True without widget graphics.
    bool IsTransparent() override;

private:
    ICustomWidget* m_widget;
};

} // namespace Orvex::AppEngine
