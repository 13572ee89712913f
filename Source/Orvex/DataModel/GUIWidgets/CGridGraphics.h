#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Orvex::DataModel::GUIWidgets
{

// The value grid under a graph: vertical lines at the positions of an X axis
// configuration, horizontal ones at those of a Y axis, subdivision lines
// between them and an origin line at each axis' default value, so that it
// lines up with a curve graph over the same configurations. Lines are
// recomputed at every paint; an axis whose positions are closer than a pixel
// draws no main or subdivision lines, and subdivisions closer than a pixel
// are left out. The configurations are not owned and outlive the graphics.
// GUI thread only.
class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Colour, pen style (kept for the skin, lines are solid) and line width.
    struct CLineStyle
    {
        Core::CRGBColor color{0, 0, 0};
        std::int32_t penStyle = 0;
        double lineWidth = 1.0;
    };

    CGridGraphics(Controls::IParamViewerConfig& xAxis, Controls::IParamViewerConfig& yAxis);
    ~CGridGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    // Every point of the grid.
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // Used from the next paint; asks for no redraw.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return true; }

    // Each setter redraws the whole graphics when the value changed.
    void SetColor(const Core::CRGBColor& color);
    void SetPenStyle(std::int32_t style);
    void SetLineWidth(double width);
    void SetOriginColor(const Core::CRGBColor& color);
    void SetOriginPenStyle(std::int32_t style);
    void SetOriginLineWidth(double width);
    void SetSubdivColor(const Core::CRGBColor& color);
    void SetSubdivPenStyle(std::int32_t style);
    void SetSubdivLineWidth(double width);
    // Lines between two main lines; 0 or below draws none.
    void SetXSubdivCount(std::int32_t count);
    std::int32_t GetXSubdivCount() const { return m_xSubdivCount; }
    void SetYSubdivCount(std::int32_t count);
    std::int32_t GetYSubdivCount() const { return m_ySubdivCount; }
    void SetXLinesEnabled(bool enabled);
    void SetYLinesEnabled(bool enabled);
    bool AreXLinesEnabled() const { return m_xLinesEnabled; }
    bool AreYLinesEnabled() const { return m_yLinesEnabled; }

    const CLineStyle& GetMainStyle() const { return m_mainStyle; }
    const CLineStyle& GetOriginStyle() const { return m_originStyle; }
    const CLineStyle& GetSubdivStyle() const { return m_subdivStyle; }

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // After every zoom change of either axis and every size change.
    Core::IEventProvider& GetExtraPixelsChangedEvent() const { return m_extraPixelsChangedEvent; }

private:
    template <typename T>
    void Store(T& field, const T& value);
    void OnChanged() { RequestRedraw(); }
    void OnExtraPixelsChanged() { m_extraPixelsChangedEvent.Notify(); }
    void ConnectCommands(bool connect);

    Controls::IParamViewerConfig* m_xAxis;
    Controls::IParamViewerConfig* m_yAxis;
    bool m_xLinesEnabled = true;
    bool m_yLinesEnabled = true;
    CLineStyle m_mainStyle;
    CLineStyle m_originStyle;
    CLineStyle m_subdivStyle;
    mutable Core::CEventProvider m_extraPixelsChangedEvent;
    std::int32_t m_xSubdivCount = 0;
    std::int32_t m_ySubdivCount = 0;
    Core::TCommand<CGridGraphics> m_extraPixelsCommand;
    Core::TCommand<CGridGraphics> m_redrawCommand;
    double m_opacity = 1.0;
};

} // namespace Orvex::DataModel::GUIWidgets
