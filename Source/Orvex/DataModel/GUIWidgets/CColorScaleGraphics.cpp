/*
 * Paints a gradient bar by sampling an axis configuration into a strip of one pixel per sample,
 * which the buffer then paints at the graphics' size. The configuration's changed event, connected
 * from construction to destruction, requests a redraw, as do the orientation and colour setters.
 * Each paint reads the parameter's range, the axis and the gradient afresh, so a redraw is enough
 * to show a change.
 */
#include "Orvex/DataModel/GUIWidgets/CColorScaleGraphics.h"

#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/GUIWidgets/GraphLimits.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <algorithm>
#include <cmath>

namespace Orvex::DataModel::GUIWidgets
{

CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& axis)
    : m_redrawCommand(this, &CColorScaleGraphics::OnChanged), m_axis(&axis)
{
    m_axis->GetChangedEvent().Connect(m_redrawCommand);
}

CColorScaleGraphics::~CColorScaleGraphics()
{
    m_axis->GetChangedEvent().DisconnectAll(&m_redrawCommand);
}

bool CColorScaleGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CColorScaleGraphics::SetOrientation(std::int32_t orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    RequestRedraw();
}

void CColorScaleGraphics::SetLowColor(const Core::CRGBColor& color)
{
    m_gradient.SetStartColor(color.red, color.green, color.blue);
    RequestRedraw();
}

void CColorScaleGraphics::SetHighColor(const Core::CRGBColor& color)
{
    m_gradient.SetEndColor(color.red, color.green, color.blue);
    RequestRedraw();
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface)
{
    m_sampleCount = 0;
    const Objects::IConstParamInfo* info = m_axis->GetParamInfo();
    if (info == nullptr)
        return;
    const bool vertical = m_orientation == 1;
    const Core::C2DSize size = GetSize();
    const std::int32_t length = vertical ? size.height : size.width;
    double count = length;
    const double zoomed = m_axis->GetZoomedPositionsCount();
    // At -1 the count stays at one sample per pixel of length; another count is rounded, 4.6
    // giving 5.
    if (zoomed != -1.0)
        count = std::trunc(zoomed + 0.5);
    // Beyond the bound (or the widget's own length, when longer) there would
    // be more samples than anyone sees.
    const double bound = std::max<double>(GraphLimits::kMaxColorMapCellsPerAxis, length);
    // Negated so that a NaN count is refused too. Fewer than two samples would make the step below
    // divide by zero.
    if (!(count > 1.0) || count > bound)
        return;
    const auto samples = static_cast<std::int32_t>(count);
    if (!(vertical ? m_buffer.Fit(1, samples) : m_buffer.Fit(samples, 1)))
        return;

    const std::uint8_t alpha = CColorCellBuffer::AlphaOf(m_opacity);
    const double min = info->GetMin();
    const double range = info->GetMax() - min;
    const double step = 1.0 / (count - 1.0);
    std::uint32_t* row = m_buffer.Row(0);
    // The byte colour of each sample, its channels truncated; t goes to the
    // gradient as it comes. Where its hue leaves the six sectors the gradient
    // writes nothing and the sample keeps the colour before it.
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    for (std::int32_t i = 0; i < samples; ++i)
    {
        // Row 0 is the top, so a vertical bar starts at position 1: five samples give 1, 0.75,
        // 0.5, 0.25 and 0.
        const double position = vertical ? 1.0 - i * step : i * step;
        const double value = m_axis->PositionToValue(position);
        // With equal limits the offset from the minimum is used undivided, avoiding a division by
        // zero. Between 20 and 60, a value of 30 gives 0.25.
        const double t = range == 0.0 ? value - min : (value - min) / range;
        m_gradient.GetColor(t, red, green, blue);
        const std::uint32_t pixel = CColorCellBuffer::Word(red, green, blue, alpha);
        if (vertical)
            *m_buffer.Row(i) = pixel;
        else
            row[i] = pixel;
    }
    m_buffer.MarkComputed();
    // Set only once the strip is filled, so the early returns above leave the count at 0.
    m_sampleCount = samples;
    m_buffer.Paint(surface, size);
}

} // namespace Orvex::DataModel::GUIWidgets
