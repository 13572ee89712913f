/*
 * Samples the surface's Z position on a grid of cells, turns each sample into a gradient colour
 * and stretches the finished buffer over the graphics. Changes of the surface or its zoom, and the
 * setters for colour, orientation and sample rate, only request a redraw. Draw works out the cell
 * counts and refills the grid on each paint, so no setter has to mark cells as stale. A zoom or
 * size change is also passed on to listeners of the extra-pixels event.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMapDrawer.h"

#include "Orvex/DataModel/Controls/ISurfaceViewer.h"
#include "Orvex/DataModel/GUIWidgets/GraphCairoValues.h"
#include "Orvex/DataModel/GUIWidgets/GraphLimits.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <cmath>
#include <utility>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// Cells along an axis: the pixels times the rate (single precision), or the
// axis' discrete positions.
double CellCount(const Controls::IParamViewerConfig& axis, int pixels, float rate)
{
    const double zoomed = axis.GetZoomedPositionsCount();
    // A count of -1 means that the axis has no discrete positions. Other counts are rounded to the
    // nearest whole number, so 11.6 gives 12 cells.
    if (zoomed != -1.0)
        return std::trunc(zoomed + 0.5);
    // The fraction is dropped: 301 pixels at a rate of 0.5 give 150 cells, the same as 300 pixels.
    return std::trunc(static_cast<double>(static_cast<float>(pixels) * rate));
}

bool IsPaintableCellCount(double count)
{
    // A single cell is refused because Draw divides by the count minus one. NaN fails this
    // comparison as well.
    return count > 1.0 && GraphLimits::FitsColorMapAxis(count);
}

} // namespace

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer)
    : m_viewer(&viewer), m_extraPixelsCommand(this, &CGUISurfaceColorMapDrawer::OnExtraPixelsChanged),
      m_redrawCommand(this, &CGUISurfaceColorMapDrawer::OnChanged)
{
    // The gradient must start with the default colours, because the setters skip a colour equal to
    // the stored one: setting black as the first low colour would never reach it.
    m_gradient.SetStartColor(m_lowColor.red, m_lowColor.green, m_lowColor.blue);
    m_gradient.SetEndColor(m_highColor.red, m_highColor.green, m_highColor.blue);
    ConnectCommands(true);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer()
{
    ConnectCommands(false);
}

void CGUISurfaceColorMapDrawer::ConnectCommands(bool connect)
{
    // One table serves connecting and disconnecting, so a link added here is also undone by the
    // destructor. The zoom event appears twice because it drives both commands.
    struct Link
    {
        Core::IEventProvider& event;
        Core::ICommand& command;
    };
    // A zoom changes the cells too, but the binding tells it only on its
    // zoom-changed event.
    const Link links[] = {
        {GetSizeChangedEvent(), m_extraPixelsCommand},
        {m_viewer->GetZoomChangedEvent(), m_extraPixelsCommand},
        {m_viewer->GetZoomChangedEvent(), m_redrawCommand},
        {m_viewer->GetChangedEvent(), m_redrawCommand},
    };
    for (const Link& link : links)
    {
        if (connect)
            link.event.Connect(link.command);
        else
            link.event.DisconnectAll(&link.command);
    }
}

bool CGUISurfaceColorMapDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Core::CRGBColor& color)
{
    if (color == m_lowColor)
        return;
    // The stored colour and the gradient's end must change together: the first decides whether a
    // later call is skipped, the second is what Draw uses.
    m_lowColor = color;
    m_gradient.SetStartColor(color.red, color.green, color.blue);
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Core::CRGBColor& color)
{
    if (color == m_highColor)
        return;
    m_highColor = color;
    m_gradient.SetEndColor(color.red, color.green, color.blue);
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetOrientation(std::int32_t orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    RequestRedraw();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float rate)
{
    if (rate == m_sampleRate)
        return;
    m_sampleRate = rate;
    RequestRedraw();
}

double CGUISurfaceColorMapDrawer::GetXExtraPixels() const
{
    // The pixels by which the zoomed axis exceeds the visible width: a zoom of 3 over 200 pixels
    // gives 400, a zoom of 1 gives 0.
    return (m_viewer->GetXAxisConfig().GetZoom() - 1.0) * GetSize().width;
}

double CGUISurfaceColorMapDrawer::GetYExtraPixels() const
{
    return (m_viewer->GetYAxisConfig().GetZoom() - 1.0) * GetSize().height;
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface)
{
    // Cleared first, so that each early return below reports no cells instead of those of an
    // earlier paint.
    m_cellCounts = Core::C2DSize();
    const Core::C2DSize size = GetSize();
    const bool vertical = m_orientation == 1;
    double columns = CellCount(m_viewer->GetXAxisConfig(), size.width, m_sampleRate);
    double rows = CellCount(m_viewer->GetYAxisConfig(), size.height, m_sampleRate);
    // Vertical: the X axis, with its count, runs along the rows, and the
    // counts derived from the pixel size go with it.
    if (vertical)
        std::swap(columns, rows);
    if (!IsPaintableCellCount(columns) || !IsPaintableCellCount(rows))
        return;
    const auto c = static_cast<std::int32_t>(columns);
    const auto r = static_cast<std::int32_t>(rows);
    if (!m_buffer.Fit(c, r))
        return;

    const std::uint8_t alpha = CColorCellBuffer::AlphaOf(m_opacity);
    // Dividing by the count minus one puts the outer cells on the axis ends: 5 columns give a step
    // of 0.25 and x = 0, 0.25, 0.5, 0.75 and 1.
    const double xStep = 1.0 / (columns - 1.0);
    const double yStep = 1.0 / (rows - 1.0);
    for (std::int32_t i = 0; i < c; ++i)
    {
        const double x = i * xStep;
        for (std::int32_t j = 0; j < r; ++j)
        {
            // j counts rows from the bottom.
            const double y = j * yStep;
            // When vertical, the position up the graphics is passed as the surface's X and the one
            // to the right as its Y, matching the swapped counts.
            const double t = vertical ? m_viewer->GetZPosition(y, x, true) : m_viewer->GetZPosition(x, y, true);
            // Row 0 of the buffer is the top one, so with 4 rows j = 0 is written to row 3 and j =
            // 3 to row 0.
            m_buffer.Row(r - 1 - j)[i] = CColorCellBuffer::Pixel(m_gradient, t, alpha);
        }
    }
    m_buffer.MarkComputed();
    m_cellCounts = Core::C2DSize(c, r);
    // The saved state keeps the antialias setting from affecting whatever is drawn on this surface
    // afterwards.
    surface.SaveState();
    surface.GetSettings().SetAntialias(GraphCairoValues::kAntialiasFast);
    m_buffer.Paint(surface, size);
    surface.RestoreState();
}

} // namespace Orvex::DataModel::GUIWidgets
