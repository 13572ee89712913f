#include "Orvex/DataModel/GUIWidgets/CGridGraphics.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/GUIWidgets/AxisLattice.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <cmath>
#include <cstdint>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

using LineStyle = CGridGraphics::CLineStyle;

// Draws the lines of one axis, each a pixel column (X) or row (Y), with the
// current style switched only when it changes.
class CGridPen
{
public:
    CGridPen(Graphics::IDrawSurface& surface, int width, int height, double opacity)
        : m_surface(surface), m_width(width), m_height(height), m_opacity(opacity)
    {
    }

    void Use(const LineStyle& style)
    {
        if (m_style == &style)
            return;
        m_style = &style;
        Graphics::SetSourceColor(m_surface, style.color, m_opacity);
        m_surface.GetSettings().SetLineWidth(style.lineWidth);
    }

    // How far outside the widget a line of the current style still shows.
    double Reach() const
    {
        const double half = m_style != nullptr ? std::ceil(m_style->lineWidth / 2.0) : 0.0;
        // Also for a line width that is not a number.
        if (!(half >= 1.0))
            return 1.0;
        return half < kMaxReach ? half + 1.0 : kMaxReach;
    }

    // `pixel` counts from the axis start: the left edge for X, the bottom
    // edge for Y (rows then count down from the top). A line that cannot
    // show is not stroked: far out, its coordinates would overflow the
    // rasteriser's fixed point and land anywhere.
    void Line(bool xAxis, double pixel)
    {
        const double reach = Reach();
        if (!(pixel >= -reach && pixel <= (xAxis ? m_width : m_height) + reach))
            return;
        const auto at = static_cast<std::int32_t>(pixel);
        if (xAxis)
            Graphics::DrawPixelLine(m_surface, Core::C2DPoint(at, 0), Core::C2DPoint(at, m_height));
        else
        {
            const std::int32_t row = m_height - 1 - at;
            Graphics::DrawPixelLine(m_surface, Core::C2DPoint(0, row), Core::C2DPoint(m_width, row));
        }
    }

    // Keeps the bounds of Line within 32 bits for any widget size.
    static constexpr double kMaxReach = 1 << 20;

private:
    Graphics::IDrawSurface& m_surface;
    int m_width;
    int m_height;
    double m_opacity;
    const LineStyle* m_style = nullptr;
};

// One axis' geometry: positions every `step` (normalized) from the origin
// `origin`, pixel of a position trunc(v * last + 0.5) from the axis start.
struct CAxisWalk
{
    bool xAxis;
    int extent;
    double positions;
    double origin;
    std::int32_t subdivisions;

    double Last() const { return extent - 1.0; }
    double Step() const { return 1.0 / (positions - 1.0); }
    double PixelOf(double position) const { return std::trunc(position * Last() + 0.5); }
    bool Inside(double pixel) const { return pixel >= 0.0 && pixel < extent; }

    // Lines closer than a pixel would be one stroke per pixel or worse; an
    // axis with them draws no main line. A continuous axis (one position per
    // pixel) is just within.
    bool HasMainLines() const { return positions > 1.0 && positions - 1.0 <= Last(); }

    // Subdivisions closer than a pixel are left out.
    std::int32_t UsableSubdivisions() const
    {
        if (subdivisions <= 0)
            return 0;
        return static_cast<double>(subdivisions) + 1.0 <= Step() * Last() ? subdivisions : 0;
    }

    double SubdivisionOffset(std::int32_t index, std::int32_t count) const
    {
        return std::trunc(static_cast<double>(static_cast<float>(index) * Step() /
                                              static_cast<double>(static_cast<float>(count) + 1.0f) * Last()) +
                          0.5);
    }

    // The subdivision indices 1..count whose offsets can lie between `near`
    // and `far` pixels: a step much longer than the widget holds far more
    // subdivisions than show. Offsets grow by `spacing` per index, blurred
    // by the single-precision index (a few parts in 2^24), hence the slack.
    void SubdivisionsBetween(double near, double far, std::int32_t count, std::int64_t& from, std::int64_t& to) const
    {
        const double spacing = Step() * Last() / (static_cast<double>(count) + 1.0);
        const double low = std::floor(near / spacing * (1.0 - 1e-6)) - 2.0;
        const double high = std::ceil(far / spacing * (1.0 + 1e-6)) + 2.0;
        from = low > 1.0 ? static_cast<std::int64_t>(std::fmin(low, count + 1.0)) : 1;
        to = high < count ? static_cast<std::int64_t>(std::fmax(high, 0.0)) : count;
    }
};

// The main lines on one side of the origin (direction +1 or -1), each after
// its subdivision lines towards the origin, then the subdivisions past the
// last main line. Positions are `origin` plus a whole multiple of the step,
// from `least` on; multiples that lie a step or more beyond the axis are
// skipped, so a far origin costs no walk.
void DrawSide(CGridPen& pen, const CAxisWalk& axis, double origin, std::int64_t least, int direction,
              const LineStyle& main, const LineStyle& subdiv)
{
    const double step = axis.Step();
    const std::int32_t subdivisions = axis.UsableSubdivisions();
    // The far end the walk starts from: -step (forward) or 1 + step (back).
    const double start = direction > 0 ? -step : 1.0 + step;
    const std::int64_t first = AxisLattice::IndexAtLeast(std::floor((start - origin) * direction / step), least);
    const auto drawSubdivisions = [&](double pixel, bool onlyInside) {
        if (subdivisions == 0)
            return;
        pen.Use(subdiv);
        // Offsets towards the origin that reach the widget from `pixel`.
        const double toNear = direction > 0 ? pixel - axis.extent - pen.Reach() : -pen.Reach() - pixel;
        const double toFar = direction > 0 ? pixel + pen.Reach() : axis.extent + pen.Reach() - pixel;
        std::int64_t from = 1;
        std::int64_t to = 0;
        axis.SubdivisionsBetween(toNear, toFar, subdivisions, from, to);
        for (std::int64_t i = from; i <= to; ++i)
        {
            const double at = pixel - direction * axis.SubdivisionOffset(static_cast<std::int32_t>(i), subdivisions);
            if (!onlyInside || axis.Inside(at))
                pen.Line(axis.xAxis, at);
        }
    };
    const std::int64_t last = first + AxisLattice::MaxSteps(axis.extent);
    for (std::int64_t k = first; k < last; ++k)
    {
        const double pixel = axis.PixelOf(origin + direction * static_cast<double>(k) * step);
        const bool within = direction > 0 ? pixel < axis.extent : pixel >= 0.0;
        if (!within)
        {
            drawSubdivisions(pixel, true);
            return;
        }
        drawSubdivisions(pixel, false);
        pen.Use(main);
        pen.Line(axis.xAxis, pixel);
    }
}

// Both sides of the origin; of a far origin only the side that faces the
// axis, counted from the origin moved next to it.
void DrawMainLines(CGridPen& pen, const CAxisWalk& axis, const LineStyle& main, const LineStyle& subdiv)
{
    const AxisLattice::CLattice lattice = AxisLattice::Anchor(axis.origin, axis.Step());
    if (!lattice.moved)
    {
        DrawSide(pen, axis, axis.origin, 1, +1, main, subdiv);
        DrawSide(pen, axis, axis.origin, 1, -1, main, subdiv);
        return;
    }
    DrawSide(pen, axis, lattice.origin, AxisLattice::kLeastMovedIndex, axis.origin < 0.0 ? +1 : -1, main, subdiv);
}

// The zoomed positions count, one per pixel for a continuous axis.
double GridPositionsOf(const Controls::IParamViewerConfig& config, int extent)
{
    const double zoomed = config.GetZoomedPositionsCount();
    return zoomed == -1.0 ? static_cast<double>(extent) : zoomed;
}

} // namespace

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xAxis, Controls::IParamViewerConfig& yAxis)
    : m_xAxis(&xAxis), m_yAxis(&yAxis), m_extraPixelsCommand(this, &CGridGraphics::OnExtraPixelsChanged),
      m_redrawCommand(this, &CGridGraphics::OnChanged)
{
    ConnectCommands(true);
}

CGridGraphics::~CGridGraphics()
{
    ConnectCommands(false);
}

void CGridGraphics::ConnectCommands(bool connect)
{
    struct Link
    {
        Core::IEventProvider& event;
        Core::ICommand& command;
    };
    const Link links[] = {
        {GetSizeChangedEvent(), m_extraPixelsCommand},          {m_xAxis->GetZoomChangedEvent(), m_extraPixelsCommand},
        {m_yAxis->GetZoomChangedEvent(), m_extraPixelsCommand}, {m_xAxis->GetChangedEvent(), m_redrawCommand},
        {m_yAxis->GetChangedEvent(), m_redrawCommand},
    };
    for (const Link& link : links)
    {
        if (connect)
            link.event.Connect(link.command);
        else
            link.event.DisconnectAll(&link.command);
    }
}

template <typename T>
void CGridGraphics::Store(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    RequestRedraw();
}

void CGridGraphics::SetColor(const Core::CRGBColor& color)
{
    Store(m_mainStyle.color, color);
}
void CGridGraphics::SetPenStyle(std::int32_t style)
{
    Store(m_mainStyle.penStyle, style);
}
void CGridGraphics::SetLineWidth(double width)
{
    Store(m_mainStyle.lineWidth, width);
}
void CGridGraphics::SetOriginColor(const Core::CRGBColor& color)
{
    Store(m_originStyle.color, color);
}
void CGridGraphics::SetOriginPenStyle(std::int32_t style)
{
    Store(m_originStyle.penStyle, style);
}
void CGridGraphics::SetOriginLineWidth(double width)
{
    Store(m_originStyle.lineWidth, width);
}
void CGridGraphics::SetSubdivColor(const Core::CRGBColor& color)
{
    Store(m_subdivStyle.color, color);
}
void CGridGraphics::SetSubdivPenStyle(std::int32_t style)
{
    Store(m_subdivStyle.penStyle, style);
}
void CGridGraphics::SetSubdivLineWidth(double width)
{
    Store(m_subdivStyle.lineWidth, width);
}
void CGridGraphics::SetXSubdivCount(std::int32_t count)
{
    Store(m_xSubdivCount, count);
}
void CGridGraphics::SetYSubdivCount(std::int32_t count)
{
    Store(m_ySubdivCount, count);
}
void CGridGraphics::SetXLinesEnabled(bool enabled)
{
    Store(m_xLinesEnabled, enabled);
}
void CGridGraphics::SetYLinesEnabled(bool enabled)
{
    Store(m_yLinesEnabled, enabled);
}

bool CGridGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

double CGridGraphics::GetXExtraPixels() const
{
    return (m_xAxis->GetZoom() - 1.0) * GetSize().width;
}

double CGridGraphics::GetYExtraPixels() const
{
    return (m_yAxis->GetZoom() - 1.0) * GetSize().height;
}

void CGridGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const int width = GetSize().width;
    const int height = GetSize().height;
    if (width < 1 || height < 1)
        return;
    surface.SaveState();
    surface.GetSettings().SetLineWidth(1.0);
    CGridPen pen(surface, width, height, m_opacity);
    const CAxisWalk xWalk{true, width, GridPositionsOf(*m_xAxis, width), m_xAxis->GetDefaultPosition(false),
                          m_xSubdivCount};
    const CAxisWalk yWalk{false, height, GridPositionsOf(*m_yAxis, height), m_yAxis->GetDefaultPosition(false),
                          m_ySubdivCount};
    // An origin that is not a number would never leave the walk.
    const bool xDrawn = m_xLinesEnabled && std::isfinite(xWalk.origin);
    const bool yDrawn = m_yLinesEnabled && std::isfinite(yWalk.origin);
    if (xDrawn && xWalk.HasMainLines())
        DrawMainLines(pen, xWalk, m_mainStyle, m_subdivStyle);
    if (yDrawn && yWalk.positions > 1.0)
    {
        // Under the other horizontal lines, which cover it where they meet.
        if (yWalk.Inside(yWalk.PixelOf(yWalk.origin)))
        {
            pen.Use(m_originStyle);
            pen.Line(false, yWalk.PixelOf(yWalk.origin));
        }
        if (yWalk.HasMainLines())
            DrawMainLines(pen, yWalk, m_mainStyle, m_subdivStyle);
    }
    // Over everything else.
    if (xDrawn && xWalk.positions > 0.0 && xWalk.Inside(xWalk.PixelOf(xWalk.origin)))
    {
        pen.Use(m_originStyle);
        pen.Line(true, xWalk.PixelOf(xWalk.origin));
    }
    surface.RestoreState();
}

} // namespace Orvex::DataModel::GUIWidgets
