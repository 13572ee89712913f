#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/ICurveStrokeSource.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{
class ICurveViewer;
}

namespace Orvex::DataModel::GUIWidgets
{

// Draws the curve of a curve binding as a line, bars or a filled area over
// the whole graphics, the position axis along the width (or down the height
// when the binding is vertical), the value axis up (or to the right). Values
// are never clamped: what lies outside an axis is drawn beyond the edge and
// cut by the clip, and non-finite values one whole axis beyond it. Only the
// samples near the clip are evaluated. The binding is not owned and outlives
// the graphics. GUI thread only.
class CCurveGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EGraphStyle : std::int32_t
    {
        kLine = 0,
        kBarGraph = 1,
        kFilled = 2
    };

    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    ~CCurveGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    // Line: the four rows (or columns) around the curve; bars and fills: the
    // span between the base and the curve.
    bool HitTest(const Core::C2DPoint& point) override;
    // Used from the next paint; asks for no redraw.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return true; }

    // Each setter redraws the whole graphics when the value changed.
    void SetColor(const Core::CRGBColor& color);
    const Core::CRGBColor& GetColor() const { return m_color; }
    // Kept for the skin; every line is drawn solid.
    void SetPenStyle(std::int32_t style);
    std::int32_t GetPenStyle() const { return m_penStyle; }
    // Any value but the three styles draws nothing.
    void SetGraphStyle(std::int32_t style);
    std::int32_t GetGraphStyle() const { return m_graphStyle; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    // A cairo antialias value used while anti-aliasing is on (6 best, 4 fast).
    void SetAntiAliasMode(std::int32_t mode);
    std::int32_t GetAntiAliasMode() const { return m_antiAliasMode; }
    // Samples per pixel on a continuous X axis; 0 or below draws nothing.
    void SetSampleRate(float rate);
    float GetSampleRate() const { return m_sampleRate; }
    void SetLineWidth(double width);
    double GetLineWidth() const { return m_lineWidth; }
    // One segment from the lowest to the highest sample of each pixel column
    // instead of the graph style; for dense horizontal curves. No skin
    // attribute turns it on.
    void SetMinMaxDrawing(bool minMax);

    // Pixels the zoomed curve reaches beyond the graphics along each axis.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // After every zoom change of either axis and every size change.
    Core::IEventProvider& GetExtraPixelsChangedEvent() const { return m_extraPixelsChangedEvent; }

private:
    // The binding as the stroke routines read it: unclamped positions, and
    // the Y default as the base of bars and fills.
    class CStrokeSource final : public GUI::ICurveStrokeSource
    {
    public:
        explicit CStrokeSource(Controls::ICurveViewer& viewer) : m_viewer(viewer) {}
        double GetNormalizedValueAt(double position, bool clamp) override;
        // The routines ask for their base as the position of value 0.
        double ValueToPosition(double value) override;

    private:
        Controls::ICurveViewer& m_viewer;
    };

    template <typename T>
    void Store(T& field, const T& value);
    void OnChanged() { RequestRedraw(); }
    void OnExtraPixelsChanged() { m_extraPixelsChangedEvent.Notify(); }

    Controls::ICurveViewer* m_viewer;
    Core::CRGBColor m_color{0, 0, 0};
    std::int32_t m_penStyle = 0;
    std::int32_t m_graphStyle = kLine;
    mutable Core::CEventProvider m_extraPixelsChangedEvent;
    float m_sampleRate = 1.0f;
    double m_opacity = 1.0;
    bool m_antiAlias = false;
    std::int32_t m_antiAliasMode = 6;
    double m_lineWidth = 1.0;
    bool m_minMax = false;
    CStrokeSource m_source;
    Core::TCommand<CCurveGraphics> m_redrawCommand;
    Core::TCommand<CCurveGraphics> m_extraPixelsCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
