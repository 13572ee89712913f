#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"

namespace Orvex::GUI
{
class IWidget;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// A native widget with the child windows it hosts as one graphics object,
// the picture a skin widget's drag shows: drawing and hit tests go to the
// widget's recursive drawer, the size to the widget. The widget is borrowed
// and outlives the graphics (the skin model destroys it). GUI thread.
class CRecursiveWidgetGraphics final : public Graphics::I2DGraphics
{
public:
    explicit CRecursiveWidgetGraphics(GUI::IWidget& widget);

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // A widget with child windows draws them at their own opacities, so the
    // drawer gets full opacity and its answer is passed on; a lone widget
    // gets the alpha times its own opacity and the answer is false (the
    // caller still blends).
    bool SetOpacity(double opacity) override;

    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() const override;
    void SetSize(const Core::C2DSize& size) override;
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
    bool IsTransparent() override;

private:
    // The widget itself when it draws as a drawer, else its recursive
    // drawer; null for a widget that is neither.
    Graphics::I2DDrawer* Drawer() const;

    GUI::IWidget& m_widget;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
};

} // namespace Orvex::AppEngine
