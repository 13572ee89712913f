/*
 * Turns three axis configurations into OpenGL line segments. On each draw, DrawObject reads a
 * sample count per axis, SpanOf derives the step and limits from it, and Graduations walks the
 * positions and calls back a lambda that emits two segments for each. SetAxis owns the
 * subscriptions: an axis in a slot has the object's relay command connected to its changed event,
 * and loses it before it is replaced or destroyed.
 */
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DGrid.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/AxisStep.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/GL3DObjectLimits.h"
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// Positions are kept twice: the doubles drive the stepping, so rounding does not build up over
// many additions, and the floats go straight to the vertex calls.
struct AxisSpan
{
    double step = 0.0;
    float start = 0.0f;
    float end = 0.0f;
    float origin = 0.0f;
    double originExact = 0.0;
    double startExact = 0.0;
    double endExact = 0.0;
};

AxisSpan SpanOf(const I3DAxisConfiguration& axis, double samples)
{
    AxisSpan span;
    span.step = AxisStep(axis, samples);
    span.startExact = axis.GetStartPosition();
    span.endExact = axis.GetEndPosition();
    span.originExact = axis.GetOriginPosition();
    span.start = static_cast<float>(span.startExact);
    span.end = static_cast<float>(span.endExact);
    span.origin = static_cast<float>(span.originExact);
    return span;
}

double GridSampleCount(const I3DAxisConfiguration& axis)
{
    // Only -1 means "not set" and becomes 11. Other values pass through unchanged, so DrawObject
    // can still reject 0, 1 or another negative count.
    const int count = axis.GetSampleCount();
    return count == -1 ? C3DGrid::kDefaultSamples : count;
}

// Calls `line` at each graduation: from the origin up to the end, then down
// from one step below the origin to the start, at most the per-axis cap.
template <typename Line>
void Graduations(const AxisSpan& span, Line line)
{
    // Both loops share this budget. The upward run spends it first and the downward run gets what
    // is left.
    int left = GL3DObjectLimits::kMaxGridGraduationsPerAxis;
    const double g = span.step;
    // A step that does not advance would repeat the origin's line.
    const bool advances = g > 0.0 && g == g;
    // The quarter step of slack keeps the end line when repeated addition lands slightly past it.
    // With range 0 to 1, origin 0.5 and step 0.1, this loop gives 0.5 to 1.0 (6 lines) and the
    // next 0.4 to 0.0 (5 lines).
    for (double v = span.originExact; v < span.endExact + g / 4 && left > 0; v += g, --left)
    {
        line(static_cast<float>(v));
        if (!advances)
            return;
    }
    for (double v = span.originExact - g; v > span.startExact - g / 4 && left > 0; v -= g, --left)
        line(static_cast<float>(v));
}

} // namespace

C3DGrid::C3DGrid(std::unique_ptr<I3DAxisConfiguration> x, std::unique_ptr<I3DAxisConfiguration> y,
                 std::unique_ptr<I3DAxisConfiguration> z)
{
    SetAxis(0, std::move(x));
    SetAxis(1, std::move(y));
    SetAxis(2, std::move(z));
}

C3DGrid::~C3DGrid()
{
    // Runs while the inherited relay command still exists; the axes and the base part are
    // destroyed only after this body.
    for (auto& axis : m_axes)
        if (axis)
            axis->GetChangedEvent().DisconnectAll(&RelayCommand());
}

void C3DGrid::SetAxis(int axis, std::unique_ptr<I3DAxisConfiguration> configuration)
{
    if (axis < 0 || axis > 2)
        return;
    std::unique_ptr<I3DAxisConfiguration>& slot = m_axes[static_cast<std::size_t>(axis)];
    // Must come before the move below, which destroys the old configuration and its event access.
    if (slot)
        slot->GetChangedEvent().DisconnectAll(&RelayCommand());
    slot = std::move(configuration);
    if (slot)
        slot->GetChangedEvent().Connect(RelayCommand());
    // Also runs for null, because removing one axis makes the whole grid disappear.
    Relay();
}

I3DAxisConfiguration* C3DGrid::GetAxis(int axis) const
{
    return axis >= 0 && axis <= 2 ? m_axes[static_cast<std::size_t>(axis)].get() : nullptr;
}

void C3DGrid::DrawObject()
{
    if (!m_axes[0] || !m_axes[1] || !m_axes[2])
        return;
    const double nx = GridSampleCount(*m_axes[0]);
    const double ny = GridSampleCount(*m_axes[1]);
    const double nz = GridSampleCount(*m_axes[2]);
    // One sample leaves no interval to step over. All early returns come before Begin, so none can
    // leave a primitive open.
    if (nx <= 1 || ny <= 1 || nz <= 1)
        return;
    const AxisSpan x = SpanOf(*m_axes[0], nx);
    const AxisSpan y = SpanOf(*m_axes[1], ny);
    const AxisSpan z = SpanOf(*m_axes[2], nz);

    const GUI::OpenGL::GLCalls& gl = GUI::OpenGL::CurrentGLCalls();
    // 1/255 as a float: the colour byte 225 becomes about 0.882.
    constexpr float kByte = 0.003921569f;
    gl.Color4f(kColor.r * kByte, kColor.g * kByte, kColor.b * kByte, GetOpacity());
    gl.Begin(GL_LINES);
    const auto segment = [&gl](float x0, float y0, float z0, float x1, float y1, float z1) {
        gl.Vertex3f(x0, y0, z0);
        gl.Vertex3f(x1, y1, z1);
    };
    // An X graduation gives one line along Y in the plane z = origin and one along Z in the plane
    // y = origin. With the Y and Z calls below, all three planes get lines in both directions.
    Graduations(x, [&](float v) {
        segment(v, y.start, z.origin, v, y.end, z.origin);
        segment(v, y.origin, z.start, v, y.origin, z.end);
    });
    Graduations(y, [&](float v) {
        segment(x.start, v, z.origin, x.end, v, z.origin);
        segment(x.origin, v, z.start, x.origin, v, z.end);
    });
    Graduations(z, [&](float v) {
        segment(x.origin, y.start, v, x.origin, y.end, v);
        segment(x.start, y.origin, v, x.end, y.origin, v);
    });
    gl.End();
}

} // namespace Orvex::DataModel::GUIWidgets
