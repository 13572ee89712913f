/*
 * Draws a bound curve through the shared stroke routines and tells whether a point touches it. A
 * paint derives the sample count and pixel steps from the X axis, turns the surface so that values
 * grow away from the bottom or left edge, and gives the routines a source that forwards to the
 * binding. Hit testing evaluates the curve only at the position under the point and compares whole
 * pixels. The binding's change and zoom events request redraws, while zoom and size changes are
 * also passed on through the extra-pixels event.
 */
#include "Orvex/DataModel/GUIWidgets/CCurveGraphics.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/DataModel/Controls/ICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/GraphCairoValues.h"
#include "Orvex/DataModel/GUIWidgets/GraphLimits.h"
#include "Orvex/GUI/CurveStrokes.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <cmath>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// The samples of one paint: how many, and the pixels between two along
// either axis. Nothing is drawn unless both steps are positive and there are
// at least two samples, no more than the bound.
struct CSampling
{
    double count = 0.0;
    double horizontalStep = 0.0;
    double verticalStep = 0.0;

    bool IsDrawable() const
    {
        // Comparisons with NaN are false, so a NaN step or count draws nothing as well.
        return horizontalStep > 0.0 && verticalStep > 0.0 && count > 1.0 &&
               count <= static_cast<double>(GraphLimits::kMaxCurveSamples);
    }
};

CSampling ComputeSampling(const Controls::ICurveViewer& viewer, float sampleRate, int width, int height)
{
    // Single precision, as the skin's rate is.
    const float step = sampleRate == 0.0f ? 0.0f : 1.0f / sampleRate;
    CSampling sampling;
    const double zoomed = viewer.GetXAxisConfig().GetZoomedPositionsCount();
    // A non-finite count becomes 0, which IsDrawable refuses; a fractional one loses its fraction.
    sampling.count = std::isfinite(zoomed) ? std::trunc(zoomed) : 0.0;
    // -1 marks a continuous axis, sampled by pixel length instead: 200 pixels at a rate of 0.5
    // give 100 samples, 2 pixels apart. The added 0.5 rounds the product to the nearest whole
    // count.
    if (sampling.count == -1.0)
    {
        const float length = static_cast<float>(viewer.IsVertical() ? height : width);
        sampling.count = std::trunc(static_cast<double>(length * sampleRate + 0.5f));
        sampling.horizontalStep = step;
        sampling.verticalStep = step;
    }
    else if (sampling.count >= 2.0)
    {
        // Spreads the samples from the first pixel centre to the last: 12 positions over 100
        // pixels lie 99 / 11 = 9 pixels apart.
        sampling.horizontalStep = (width - 1.0) / (sampling.count - 1.0);
        sampling.verticalStep = (height - 1.0) / (sampling.count - 1.0);
    }
    else
    {
        // Reached by counts below 2 other than -1. The steps may be positive here, but the count
        // alone keeps IsDrawable false.
        sampling.horizontalStep = step;
        sampling.verticalStep = step;
    }
    return sampling;
}

} // namespace

double CCurveGraphics::CStrokeSource::GetNormalizedValueAt(double position, bool clamp)
{
    return m_viewer.GetYPosition(position, clamp);
}

double CCurveGraphics::CStrokeSource::ValueToPosition(double)
{
    // The argument is ignored: whatever value is asked for, the answer is the Y axis default,
    // which HitTest also uses as its base.
    return m_viewer.GetYAxisConfig().GetDefaultPosition(false);
}

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer)
    : m_viewer(&viewer), m_source(viewer), m_redrawCommand(this, &CCurveGraphics::OnChanged),
      m_extraPixelsCommand(this, &CCurveGraphics::OnExtraPixelsChanged)
{
    m_viewer->GetChangedEvent().Connect(m_redrawCommand);
    // A zoom changes the drawing too, but the binding tells it only here.
    m_viewer->GetZoomChangedEvent().Connect(m_redrawCommand);
    m_viewer->GetZoomChangedEvent().Connect(m_extraPixelsCommand);
    GetSizeChangedEvent().Connect(m_extraPixelsCommand);
}

CCurveGraphics::~CCurveGraphics()
{
    // Mirrors the constructor's four connections; the redraw command sits on two events and has to
    // leave both, or the viewer, which lives longer, would keep a pointer to a destroyed command.
    m_viewer->GetChangedEvent().DisconnectAll(&m_redrawCommand);
    m_viewer->GetZoomChangedEvent().DisconnectAll(&m_redrawCommand);
    m_viewer->GetZoomChangedEvent().DisconnectAll(&m_extraPixelsCommand);
    GetSizeChangedEvent().DisconnectAll(&m_extraPixelsCommand);
}

template <typename T>
void CCurveGraphics::Store(T& field, const T& value)
{
    // An unchanged value returns early, so setting the same attribute repeatedly costs no repaint.
    if (field == value)
        return;
    field = value;
    RequestRedraw();
}

void CCurveGraphics::SetColor(const Core::CRGBColor& color)
{
    Store(m_color, color);
}
void CCurveGraphics::SetPenStyle(std::int32_t style)
{
    Store(m_penStyle, style);
}
void CCurveGraphics::SetGraphStyle(std::int32_t style)
{
    Store(m_graphStyle, style);
}
void CCurveGraphics::SetAntiAlias(bool antiAlias)
{
    Store(m_antiAlias, antiAlias);
}
void CCurveGraphics::SetSampleRate(float rate)
{
    Store(m_sampleRate, rate);
}
void CCurveGraphics::SetLineWidth(double width)
{
    Store(m_lineWidth, width);
}
void CCurveGraphics::SetMinMaxDrawing(bool minMax)
{
    Store(m_minMax, minMax);
}

void CCurveGraphics::SetAntiAliasMode(std::int32_t mode)
{
    if (mode == m_antiAliasMode)
        return;
    m_antiAliasMode = mode;
    // Mode 0 is stored without a redraw and takes effect with the next paint that has
    // anti-aliasing on.
    if (mode != 0)
        RequestRedraw();
}

bool CCurveGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

double CCurveGraphics::GetXExtraPixels() const
{
    // Zoom 1 gives 0, and zoom 3 over a width of 200 gives 400 pixels beyond the graphics.
    return (m_viewer->GetXAxisConfig().GetZoom() - 1.0) * GetSize().width;
}

double CCurveGraphics::GetYExtraPixels() const
{
    return (m_viewer->GetYAxisConfig().GetZoom() - 1.0) * GetSize().height;
}

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const int width = GetSize().width;
    const int height = GetSize().height;
    if (width < 1 || height < 1)
        return;
    const bool vertical = m_viewer->IsVertical();
    const CSampling sampling = ComputeSampling(*m_viewer, m_sampleRate, width, height);
    if (!sampling.IsDrawable())
        return;

    // The colour, line settings and transform below last until RestoreState. The early returns
    // come before this line, so save and restore stay paired.
    surface.SaveState();
    Graphics::SetSourceColor(surface, m_color, m_opacity);
    surface.GetSettings().SetLineWidth(m_lineWidth);
    surface.GetSettings().SetAntialias(m_antiAlias ? m_antiAliasMode : GraphCairoValues::kAntialiasNone);
    // User space: u along the positions, v along the values from the bottom
    // (or left) edge, on pixel centres.
    Graphics::IDrawTransform& transform = surface.GetTransform();
    // The steps apply to a point in reverse order. Horizontally, (0, 0) lands at (0.5, height -
    // 0.5), the bottom left pixel centre; vertically, (u, v) lands at (v + 0.5, u + 0.5), so
    // positions run down and values to the right.
    if (vertical)
        transform.Rotate(90.0);
    else
        transform.Translate(0.0, height);
    transform.Scale(1.0, -1.0);
    transform.Translate(0.5, 0.5);

    GUI::CCurveStrokeInput input(m_source, width, height);
    input.vertical = vertical;
    input.evaluationFlag = false;
    input.sampleCount = static_cast<int>(sampling.count);
    input.step = vertical ? sampling.verticalStep : sampling.horizontalStep;
    // Min-max drawing takes precedence over the graph style, but a vertical curve ignores it and
    // keeps its style.
    if (m_minMax && !vertical)
        GUI::DrawCurveMinMax(surface, input);
    else if (m_graphStyle == kLine)
        GUI::DrawCurveLine(surface, input);
    else if (m_graphStyle == kBarGraph)
        GUI::DrawCurveBars(surface, input);
    else if (m_graphStyle == kFilled)
        GUI::DrawCurveFilled(surface, input);
    surface.RestoreState();
}

bool CCurveGraphics::HitTest(const Core::C2DPoint& point)
{
    const double width = GetSize().width;
    const double height = GetSize().height;
    if (width < 1.0 || height < 1.0)
        return false;
    const bool vertical = m_viewer->IsVertical();
    // Along the position axis, then across it, in widget pixels.
    const double along = vertical ? point.y : point.x;
    const double across = vertical ? point.x : point.y;
    const double alongLast = (vertical ? height : width) - 1.0;
    const double acrossLast = (vertical ? width : height) - 1.0;
    // The last pixel corresponds to position 1, matching the spacing used for painting. A graphics
    // one pixel long has no span to divide by and uses position 0.
    const double value = GUI::ClampCurveValue(m_viewer->GetYPosition(alongLast > 0.0 ? along / alongLast : 0.0, false));
    const double base = m_viewer->GetYAxisConfig().GetDefaultPosition(false);
    // Rows count down from the top, columns right from the left edge.
    const auto pixelOf = [vertical, acrossLast](double position) {
        // Rounds to a whole pixel: in a height of 101, position 0.25 gives 100 * 0.75 + 0.5 =
        // 75.5, so row 75.
        return std::trunc(acrossLast * (vertical ? position : 1.0 - position) + 0.5);
    };
    const double curve = pixelOf(value);
    // For a curve at row 75 this accepts rows 73 to 76.
    if (m_graphStyle == kLine)
        return curve - 2.0 <= across && across < curve + 2.0;
    const double baseline = pixelOf(base);
    // Between the base and the curve, on the base's side of the value axis.
    const bool baseSide = vertical ? across <= baseline : across >= baseline;
    // Here the curve has to lie beyond the base. With the baseline at row 50 and the curve at 75,
    // row 60 hits and row 80 does not; a curve on the other side is handled by the last return.
    if (baseSide)
        return vertical ? across >= curve : across <= curve;
    return vertical ? across <= curve : across >= curve;
}

} // namespace Orvex::DataModel::GUIWidgets
