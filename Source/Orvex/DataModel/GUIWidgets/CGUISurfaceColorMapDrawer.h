#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CColorGradient.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{
class ISurfaceViewer;
}

namespace Orvex::DataModel::GUIWidgets
{

// A surface binding as a flat colour map: a grid of cells, one per pixel
// (times the sample rate) or per discrete position of an axis, each coloured
// by the surface's clamped Z position there, stretched over the graphics with
// bilinear filtering. X runs to the right and Y up, or X up and Y to the right
// when vertical. More cells per axis than the bound, or fewer than two, paint
// nothing. The binding is not owned and outlives the drawer. GUI thread only.
class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    ~CGUISurfaceColorMapDrawer() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // Written into every cell's alpha from the next paint; no redraw.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return false; }

    // Each redraws when the value changed.
    void SetLowColor(const Core::CRGBColor& color);
    void SetHighColor(const Core::CRGBColor& color);
    // Kept for the skin; the map is always stretched with antialias 4.
    void SetAntiAlias(bool antiAlias) { m_antiAlias = antiAlias; }
    bool IsAntiAlias() const { return m_antiAlias; }
    // 0 horizontal, 1 vertical.
    void SetOrientation(std::int32_t orientation);
    void SetSampleRate(float rate);

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // After every zoom change of any axis and every size change.
    Core::IEventProvider& GetExtraPixelsChangedEvent() const { return m_extraPixelsChangedEvent; }

    // Cells (columns, rows) computed by the last paint; 0 x 0 for none.
    Core::C2DSize GetCellCounts() const { return m_cellCounts; }
    const CColorCellBuffer& GetCellBuffer() const { return m_buffer; }

private:
    void OnChanged() { RequestRedraw(); }
    void OnExtraPixelsChanged() { m_extraPixelsChangedEvent.Notify(); }
    void ConnectCommands(bool connect);

    Controls::ISurfaceViewer* m_viewer;
    Core::CRGBColor m_lowColor{0, 0, 0};
    Core::CRGBColor m_highColor{255, 255, 255};
    mutable Core::CEventProvider m_extraPixelsChangedEvent;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = false;
    CColorCellBuffer m_buffer;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_extraPixelsCommand;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_redrawCommand;
    Controls::CColorGradient m_gradient;
    std::int32_t m_orientation = 0;
    double m_opacity = 1.0;
    Core::C2DSize m_cellCounts;
};

} // namespace Orvex::DataModel::GUIWidgets
