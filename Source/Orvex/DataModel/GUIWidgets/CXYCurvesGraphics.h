#pragma once

#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <cstdint>
#include <vector>

namespace Orvex::DataModel::Controls
{
class ICurveViewer;
}

namespace Orvex::DataModel::GUIWidgets
{

// A parametric plot of two curve bindings: for t from 0 to 1 in N steps the
// point (X(t), Y(t)), each the binding's unclamped value position, drawn as
// dots (squares the line width wide) or as a curve of N - 1 segments. Points
// that are not finite are left out (a segment needs both ends); a points
// count above the bound draws nothing. The point buffer is kept and reused.
// The bindings are not owned and outlive the graphics. GUI thread only.
class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EGraphStyle : std::int32_t
    {
        kDots = 0,
        kCurve = 1
    };

    CXYCurvesGraphics(Controls::ICurveViewer& xCurve, Controls::ICurveViewer& yCurve);
    ~CXYCurvesGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // Used from the next paint; asks for no redraw.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return true; }

    // Each setter redraws the whole graphics when the value changed.
    void SetColor(const Core::CRGBColor& color);
    const Core::CRGBColor& GetColor() const { return m_color; }
    // Kept for the skin; the drawing is solid.
    void SetPenStyle(std::int32_t style);
    // Any value but kCurve draws dots.
    void SetGraphStyle(std::int32_t style);
    std::int32_t GetGraphStyle() const { return m_graphStyle; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    void SetAntiAliasMode(std::int32_t mode);
    std::int32_t GetAntiAliasMode() const { return m_antiAliasMode; }
    void SetPointsCount(std::int32_t count);
    std::int32_t GetPointsCount() const { return m_pointsCount; }
    void SetLineWidth(double width);
    double GetLineWidth() const { return m_lineWidth; }

    // The value axes of the two curves are the plot's axes.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() const { return m_extraPixelsChangedEvent; }

private:
    template <typename T>
    void Store(T& field, const T& value);
    void OnChanged() { RequestRedraw(); }
    void OnExtraPixelsChanged() { m_extraPixelsChangedEvent.Notify(); }
    void ConnectCommands(bool connect);

    Controls::ICurveViewer* m_xCurve;
    Controls::ICurveViewer* m_yCurve;
    Core::CRGBColor m_color{0, 0, 0};
    std::int32_t m_penStyle = 0;
    std::int32_t m_graphStyle = kDots;
    mutable Core::CEventProvider m_extraPixelsChangedEvent;
    bool m_antiAlias = false;
    std::int32_t m_antiAliasMode = 6;
    std::int32_t m_pointsCount = 1024;
    double m_opacity = 1.0;
    double m_lineWidth = 1.0;
    Core::TCommand<CXYCurvesGraphics> m_extraPixelsCommand;
    Core::TCommand<CXYCurvesGraphics> m_redrawCommand;
    std::vector<Core::CDoublePoint> m_points;
};

} // namespace Orvex::DataModel::GUIWidgets
