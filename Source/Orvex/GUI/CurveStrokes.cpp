#include "Orvex/GUI/CurveStrokes.h"

#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"
#include "Orvex/GUI/ICurveStrokeSource.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvex::GUI
{

namespace
{

using Core::CDoublePoint;
using Graphics::IDrawPath;
using Graphics::IDrawSurface;

// Walks that the sample count does not bound (bars, min-max) are refused when
// their sample index would leave 32 bits: only a step far below a pixel gets
// there, and it would stroke for hours.
constexpr double kLongestUnboundedWalk = 2147483647.0;

// The samples of one curve: positions along the position axis (index times
// step, so no error builds up), their normalized positions and the drawn
// value coordinates.
class CCurveSampler
{
public:
    CCurveSampler(const CCurveStrokeInput& input, int positionLength, int valueLength)
        : m_input(input), m_positionLength(positionLength), m_valueLength(valueLength)
    {
    }

    explicit CCurveSampler(const CCurveStrokeInput& input)
        : CCurveSampler(input, input.vertical ? input.height : input.width,
                        input.vertical ? input.width : input.height)
    {
    }

    // A step of 0 or NaN would never leave its first position.
    bool CanWalk() const
    {
        return m_input.source != nullptr && std::isfinite(m_input.step) && m_input.step > 0.0;
    }

    double Step() const { return m_input.step; }
    double PositionLength() const { return m_positionLength; }
    double LastPixel() const { return m_positionLength - 1.0; }
    double PositionAt(std::int64_t index) const { return static_cast<double>(index) * m_input.step; }

    // A one-pixel axis samples its only pixel at 0 rather than at 0 / 0.
    double Normalize(double position) const { return m_positionLength > 1 ? position / LastPixel() : 0.0; }

    double ValueAt(double normalizedPosition) const
    {
        return ClampCurveValue(m_input.source->GetNormalizedValueAt(normalizedPosition, m_input.evaluationFlag));
    }

    double Coordinate(double value) const { return value * (m_valueLength - 1.0); }
    double SampleCoordinate(double position) const { return Coordinate(ValueAt(Normalize(position))); }
    double BaselineCoordinate() const { return Coordinate(ClampCurveValue(m_input.source->ValueToPosition(0.0))); }

    // The first index, at most `limit`, whose position is not below one step
    // before the clip's start.
    std::int64_t FirstVisible(double clipStart, std::int64_t limit) const
    {
        const double threshold = clipStart - m_input.step;
        double first = std::ceil(threshold / m_input.step);
        if (!(first > 0.0))
            return 0;
        if (first >= static_cast<double>(limit))
            first = static_cast<double>(limit);
        auto index = static_cast<std::int64_t>(first);
        // The division rounds; settle on the rule itself.
        while (index > 0 && PositionAt(index - 1) >= threshold)
            --index;
        while (index < limit && PositionAt(index) < threshold)
            ++index;
        return index;
    }

private:
    const CCurveStrokeInput& m_input;
    int m_positionLength;
    int m_valueLength;
};

// Adds the visible samples to the path: the first through `start`, the others
// as line-tos; then, when the samples end before the last pixel and the clip
// reaches past them, a line-to the curve's value at position 1. Answers the
// position of the last point added (NaN for none).
template <typename Start>
double TraceSamples(IDrawSurface& surface, const CCurveSampler& sampler, int count, Start start)
{
    IDrawPath& path = surface.GetPath();
    const Core::CDoubleRectangle clip = surface.GetClipping().GetClipExtents();
    const double clipEnd = clip.origin.x + clip.size.x + sampler.Step();
    const std::int64_t first = sampler.FirstVisible(clip.origin.x, count);
    // A clip that starts past the last sample still shows the line from it to
    // the edge point, so the walk keeps that sample.
    std::int64_t index = std::min<std::int64_t>(first, count - 1);
    const std::int64_t walkStart = index;
    double last = std::numeric_limits<double>::quiet_NaN();
    for (; index < count; ++index)
    {
        const double position = sampler.PositionAt(index);
        if (!(position < clipEnd))
            break;
        const double y = sampler.SampleCoordinate(position);
        if (index == walkStart)
            start(position, y);
        else
            path.LineTo(position, y);
        last = position;
    }
    const bool stoppedAtClip = index < count;
    if (!stoppedAtClip && !std::isnan(last) && last < sampler.LastPixel())
    {
        path.LineTo(sampler.LastPixel(), sampler.Coordinate(sampler.ValueAt(1.0)));
        last = sampler.LastPixel();
    }
    return last;
}

} // namespace

double ClampCurveValue(double value)
{
    if (std::isnan(value))
        return -1.0;
    if (std::isinf(value))
        return value > 0.0 ? 2.0 : -1.0;
    return value;
}

void DrawCurveBars(IDrawSurface& surface, const CCurveStrokeInput& input)
{
    const CCurveSampler sampler(input);
    if (!sampler.CanWalk())
        return;
    const Core::CDoubleRectangle clip = surface.GetClipping().GetClipExtents();
    const double end = std::min(sampler.PositionLength(), clip.origin.x + clip.size.x + sampler.Step());
    if (!(end / sampler.Step() <= kLongestUnboundedWalk))
        return;
    const double baseline = sampler.BaselineCoordinate();
    for (std::int64_t index = sampler.FirstVisible(clip.origin.x, std::max(input.sampleCount, 0));; ++index)
    {
        const double position = sampler.PositionAt(index);
        if (!(position < end))
            break;
        const double y = sampler.SampleCoordinate(position);
        if (y != baseline)
            Graphics::DrawLine(surface, CDoublePoint(position, baseline), CDoublePoint(position, y));
    }
}

void DrawCurveLine(IDrawSurface& surface, const CCurveStrokeInput& input)
{
    const CCurveSampler sampler(input);
    if (!sampler.CanWalk() || input.sampleCount < 1)
        return;
    IDrawPath& path = surface.GetPath();
    path.Clear();
    TraceSamples(surface, sampler, input.sampleCount, [&path](double x, double y) { path.MoveTo(x, y); });
    surface.StrokePath();
}

void DrawCurveFilled(IDrawSurface& surface, const CCurveStrokeInput& input)
{
    const CCurveSampler sampler(input);
    if (!sampler.CanWalk() || input.sampleCount < 1)
        return;
    IDrawPath& path = surface.GetPath();
    path.Clear();
    const double baseline = sampler.BaselineCoordinate();
    const double last = TraceSamples(surface, sampler, input.sampleCount, [&path, baseline](double x, double y) {
        path.MoveTo(x, baseline);
        path.LineTo(x, y);
    });
    if (std::isnan(last))
        return;
    path.LineTo(last, baseline);
    path.Close();
    surface.FillPath();
}

void DrawCurveMinMax(IDrawSurface& surface, const CCurveStrokeInput& input)
{
    const CCurveSampler sampler(input, input.width, input.height);
    if (input.width < 1 || !sampler.CanWalk())
        return;
    if (!(sampler.PositionLength() / sampler.Step() <= kLongestUnboundedWalk))
        return;
    const auto point = [&sampler](double position, double value) {
        return CDoublePoint(position, sampler.Coordinate(value));
    };
    const double firstValue = sampler.ValueAt(0.0);
    // x: the position, y: the value (normalized), of the column's extremes.
    CDoublePoint lowest(0.0, firstValue);
    CDoublePoint highest(0.0, firstValue);
    double previous = firstValue;
    int column = 0;
    for (std::int64_t index = 0;; ++index)
    {
        const double position = sampler.PositionAt(index);
        if (!(position < sampler.PositionLength()))
            break;
        const double value = sampler.ValueAt(sampler.Normalize(position));
        const int sampleColumn = static_cast<int>(position + 0.5);
        if (sampleColumn == column)
        {
            if (value < lowest.y)
                lowest = CDoublePoint(position, value);
            if (value > highest.y)
                highest = CDoublePoint(position, value);
        }
        else
        {
            Graphics::DrawLine(surface, point(lowest.x, lowest.y), point(highest.x, highest.y));
            Graphics::DrawLine(surface, point(sampler.PositionAt(index - 1), previous), point(position, value));
            column = sampleColumn;
            lowest = CDoublePoint(position, value);
            highest = lowest;
        }
        previous = value;
    }
}

} // namespace Orvex::GUI
