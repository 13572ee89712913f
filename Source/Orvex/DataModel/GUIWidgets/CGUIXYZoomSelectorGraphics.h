#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/C2DRectangleGraphics.h"

namespace Orvex::DataModel::GUIWidgets
{

// The zoom selector's picture: the selection's outline at its place in the
// pad, hidden while the selection is 0 x 0. The whole pad catches the
// mouse. GUI thread only.
class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    ~CGUIXYZoomSelectorGraphics() override;

    // Repaints the old and the new selection when either moved or resized.
    void SetSelectionRectangle(const Core::C2DRectangle& rectangle);
    Core::C2DRectangle GetSelectionRectangle() const { return Core::C2DRectangle(m_position, m_rectangle.GetSize()); }
    Graphics::C2DRectangleGraphics& GetRectangle() { return m_rectangle; }

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool SetOpacity(double opacity) override { return m_rectangle.SetOpacity(opacity); }
    bool IsTransparent() override { return true; }

private:
    void OnRectangleRedraw(const Core::C2DRectangle& rectangle) { RequestRedraw(rectangle); }

    Graphics::C2DRectangleGraphics m_rectangle;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_relay;
    Core::C2DPoint m_position;
};

} // namespace Orvex::DataModel::GUIWidgets
