/*
 * Draws a height field as coloured OpenGL quads. The source supplies both axes and the heights,
 * and the scale turns a height into a colour between the low and high ends. A changed setting ends
 * in Relay, and the source's changed event is connected to the relay command. DrawObject works
 * strip by strip and keeps the previous column in two row buffers, so a grid point is sampled once
 * per draw.
 */
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/AxisStep.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/CHSVColorScale.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/GL3DObjectLimits.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DSurfaceSource.h"
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// A count of -1 selects the default and the cap applies afterwards. There is no lower bound, so
// the caller has to handle counts below 2.
int SurfaceSampleCount(const I3DAxisConfiguration& axis)
{
    const int count = axis.GetSampleCount();
    return std::min(count == -1 ? C3DColorSurface::kDefaultSamples : count,
                    GL3DObjectLimits::kMaxSurfaceSamplesPerAxis);
}

bool SameColour(const RGBBytes& a, const RGBBytes& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

C3DColorSurface::C3DColorSurface(std::unique_ptr<I3DSurfaceSource> source, std::unique_ptr<I3DColorScale> scale)
    : m_scale(scale ? std::move(scale) : std::make_unique<CHSVColorScale>())
{
    // The scale gets its end colours before SetSource calls Relay; the null fallback above lets
    // the other methods use m_scale unchecked.
    m_scale->SetEnds(m_low, m_high);
    SetSource(std::move(source));
}

C3DColorSurface::~C3DColorSurface()
{
    if (m_source)
        m_source->GetChangedEvent().DisconnectAll(&RelayCommand());
}

void C3DColorSurface::SetSource(std::unique_ptr<I3DSurfaceSource> source)
{
    // The old source must be disconnected before the assignment below destroys it. A null
    // replacement is allowed and leaves nothing to draw.
    if (m_source)
        m_source->GetChangedEvent().DisconnectAll(&RelayCommand());
    m_source = std::move(source);
    if (m_source)
        m_source->GetChangedEvent().Connect(RelayCommand());
    Relay();
}

void C3DColorSurface::SetLowColor(const RGBBytes& colour)
{
    if (SameColour(colour, m_low))
        return;
    m_low = colour;
    m_scale->SetEnds(m_low, m_high);
    Relay();
}

void C3DColorSurface::SetHighColor(const RGBBytes& colour)
{
    if (SameColour(colour, m_high))
        return;
    m_high = colour;
    m_scale->SetEnds(m_low, m_high);
    Relay();
}

void C3DColorSurface::SetDrawStyle(int style)
{
    if (style == m_style)
        return;
    m_style = style;
    Relay();
}

void C3DColorSurface::DrawObject()
{
    if (!m_source)
        return;
    I3DAxisConfiguration& xAxis = m_source->GetXConfiguration();
    I3DAxisConfiguration& yAxis = m_source->GetYConfiguration();
    const int nx = SurfaceSampleCount(xAxis);
    const int ny = SurfaceSampleCount(yAxis);
    // With 11 samples and no discrete positions the step is 0.1; with 5 positions it is 0.25
    // whatever the sample count.
    const double dx = AxisStep(xAxis, nx);
    const double dy = AxisStep(yAxis, ny);
    // A quad needs two samples in both directions, and the row buffers below rely on at least one
    // row.
    if (nx < 2 || ny < 2)
        return;

    const GUI::OpenGL::GLCalls& gl = GUI::OpenGL::CurrentGLCalls();
    // A style other than points or wireframe, even an unknown number, draws filled.
    const GLenum mode = m_style == k3DDrawPoints ? GL_POINT : m_style == k3DDrawWireframe ? GL_LINE : GL_FILL;
    gl.PolygonMode(GL_FRONT_AND_BACK, mode);
    gl.Begin(GL_QUADS);
    const auto rows = static_cast<std::size_t>(ny);
    m_zRow.resize(rows);
    m_colorRow.resize(rows);
    const double alpha = GetOpacity();
    // Only the colour lookup is clamped: a height of 1.3 takes the colour at 1.0 but its vertex
    // stays at 1.3.
    const auto colourOf = [this](double z) { return m_scale->ColorAt(std::clamp(z, 0.0, 1.0)); };
    const auto emit = [&gl, alpha](double x, double y, double z, const RGBComponents& c) {
        gl.Color4d(c.r, c.g, c.b, alpha);
        gl.Vertex3d(x, y, z);
    };

    // Sample the first column up front, so that the strips below only read their right-hand edge.
    double x0 = xAxis.GetStartPosition();
    double y = yAxis.GetStartPosition();
    for (std::size_t i = 0; i < rows; ++i)
    {
        m_zRow[i] = m_source->GetHeightAt(x0, y);
        m_colorRow[i] = colourOf(m_zRow[i]);
        y += dy;
    }
    // A grid of 3 by 3 samples gives 2 strips of 2 quads from 9 height reads.
    for (int column = 0; column < nx - 1; ++column)
    {
        const double x1 = x0 + dx;
        y = yAxis.GetStartPosition();
        double z1 = m_source->GetHeightAt(x1, y);
        RGBComponents c1 = colourOf(z1);
        for (std::size_t k = 0; k + 1 < rows; ++k)
        {
            // The four corners go round the quad's edge; swapping the last two would make it cross
            // itself.
            emit(x0, y, m_zRow[k], m_colorRow[k]);
            emit(x1, y, z1, c1);
            // The column's first entry is free once its quad has its corners.
            m_zRow[k] = z1;
            m_colorRow[k] = c1;
            y += dy;
            z1 = m_source->GetHeightAt(x1, y);
            c1 = colourOf(z1);
            emit(x1, y, z1, c1);
            emit(x0, y, m_zRow[k + 1], m_colorRow[k + 1]);
        }
        // The inner loop replaces entries only up to rows - 2. Without this step the next strip's
        // last quad would take a corner from the older column.
        m_zRow[rows - 1] = z1;
        m_colorRow[rows - 1] = c1;
        x0 = x1;
    }
    gl.End();
}

} // namespace Orvex::DataModel::GUIWidgets
