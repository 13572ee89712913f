/*
 * Samples two curve bindings at the same parameter values and paints the pairs as squares or line
 * segments. Draw fills the point buffer afresh on each paint, so a change in a binding needs only
 * a redraw request. ConnectCommands ties the bindings' events to two commands: one asks for the
 * redraw, the other passes on that the extra pixels changed. The setters go through a
 * compare-and-store step, so setting an equal value costs no paint.
 */
#include "Orvex/DataModel/GUIWidgets/CXYCurvesGraphics.h"

#include "Orvex/DataModel/Controls/ICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/GraphCairoValues.h"
#include "Orvex/DataModel/GUIWidgets/GraphLimits.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <cmath>
#include <cstddef>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

bool IsFinitePoint(const Core::CDoublePoint& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

} // namespace

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xCurve, Controls::ICurveViewer& yCurve)
    : m_xCurve(&xCurve), m_yCurve(&yCurve), m_extraPixelsCommand(this, &CXYCurvesGraphics::OnExtraPixelsChanged),
      m_redrawCommand(this, &CXYCurvesGraphics::OnChanged)
{
    ConnectCommands(true);
}

CXYCurvesGraphics::~CXYCurvesGraphics()
{
    // The bindings outlive this object, so their events must let go of the member commands before
    // these are destroyed.
    ConnectCommands(false);
}

void CXYCurvesGraphics::ConnectCommands(bool connect)
{
    struct Link
    {
        Core::IEventProvider& event;
        Core::ICommand& command;
    };
    // A zoom changes the plot too, but the bindings tell it only on their
    // zoom-changed events.
    const Link links[] = {
        {GetSizeChangedEvent(), m_extraPixelsCommand},
        {m_xCurve->GetZoomChangedEvent(), m_extraPixelsCommand},
        {m_yCurve->GetZoomChangedEvent(), m_extraPixelsCommand},
        {m_xCurve->GetZoomChangedEvent(), m_redrawCommand},
        {m_yCurve->GetZoomChangedEvent(), m_redrawCommand},
        {m_xCurve->GetChangedEvent(), m_redrawCommand},
        {m_yCurve->GetChangedEvent(), m_redrawCommand},
    };
    // One table serves both directions, so a link added to it is also undone by the destructor.
    for (const Link& link : links)
    {
        if (connect)
            link.event.Connect(link.command);
        else
            link.event.DisconnectAll(&link.command);
    }
}

template <typename T>
void CXYCurvesGraphics::Store(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    RequestRedraw();
}

void CXYCurvesGraphics::SetColor(const Core::CRGBColor& color)
{
    Store(m_color, color);
}
void CXYCurvesGraphics::SetPenStyle(std::int32_t style)
{
    Store(m_penStyle, style);
}
void CXYCurvesGraphics::SetGraphStyle(std::int32_t style)
{
    Store(m_graphStyle, style);
}
void CXYCurvesGraphics::SetAntiAlias(bool antiAlias)
{
    Store(m_antiAlias, antiAlias);
}
void CXYCurvesGraphics::SetPointsCount(std::int32_t count)
{
    Store(m_pointsCount, count);
}
void CXYCurvesGraphics::SetLineWidth(double width)
{
    Store(m_lineWidth, width);
}

void CXYCurvesGraphics::SetAntiAliasMode(std::int32_t mode)
{
    if (mode == m_antiAliasMode)
        return;
    m_antiAliasMode = mode;
    if (mode != 0)
        RequestRedraw();
}

bool CXYCurvesGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

double CXYCurvesGraphics::GetXExtraPixels() const
{
    // The width beyond the visible one that the zoom adds: zoom 3 at width 200 gives (3 - 1) * 200
    // = 400, zoom 1 gives 0. The size is a factor, which is why its changed event is linked too.
    return (m_xCurve->GetYAxisConfig().GetZoom() - 1.0) * GetSize().width;
}

double CXYCurvesGraphics::GetYExtraPixels() const
{
    return (m_yCurve->GetYAxisConfig().GetZoom() - 1.0) * GetSize().height;
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface)
{
    // A count of 1 would divide by zero in the step below. The signed test comes first, so a
    // negative count is never converted to size_t.
    if (m_pointsCount <= 1 || static_cast<std::size_t>(m_pointsCount) > GraphLimits::kMaxXYPoints)
        return;
    const auto count = static_cast<std::size_t>(m_pointsCount);
    const double width = GetSize().width - 1.0;
    const double height = GetSize().height - 1.0;
    m_points.resize(count);
    // Five points give a step of 0.25 and t = 0, 0.25, 0.5, 0.75, 1. As t is summed up, rounding
    // can leave the last one slightly off 1.
    const double step = 1.0 / (count - 1.0);
    double t = 0.0;
    for (Core::CDoublePoint& point : m_points)
    {
        const double a = m_xCurve->GetYPosition(t, false);
        const double b = m_yCurve->GetYPosition(t, false);
        point.x = static_cast<float>(a * width);
        // Pixel y grows downwards, so position 1 lands on 0 and position 0 on the last row.
        point.y = static_cast<float>(height - b * height);
        t += step;
    }

    surface.SaveState();
    Graphics::SetSourceColor(surface, m_color, m_opacity);
    surface.GetSettings().SetLineWidth(m_lineWidth);
    // The mode counts only while antialiasing is switched on.
    surface.GetSettings().SetAntialias(m_antiAlias ? m_antiAliasMode : GraphCairoValues::kAntialiasNone);
    Graphics::IDrawPath& path = surface.GetPath();
    if (m_graphStyle == kCurve)
    {
        for (std::size_t i = 1; i < count; ++i)
        {
            if (IsFinitePoint(m_points[i - 1]) && IsFinitePoint(m_points[i]))
                Graphics::DrawLine(surface, m_points[i - 1], m_points[i]);
        }
    }
    else
    {
        path.Clear();
        // Centres the square on its point: width 3 at x = 10 covers 8.5 to 11.5.
        const double half = m_lineWidth / 2.0;
        for (const Core::CDoublePoint& point : m_points)
        {
            if (IsFinitePoint(point))
                path.Rectangle(point.x - half, point.y - half, m_lineWidth, m_lineWidth);
        }
        surface.FillPath();
    }
    surface.RestoreState();
}

} // namespace Orvex::DataModel::GUIWidgets
