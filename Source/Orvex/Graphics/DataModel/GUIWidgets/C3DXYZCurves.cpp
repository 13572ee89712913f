/*
 * Evaluates two curves at evenly spaced parameters and sends the resulting space curve to OpenGL,
 * first as lines and then as a ribbon of quads. Nothing is cached: both passes call the same point
 * lambda, so a frame asks each curve for its value twice per position. Bind handles ownership and
 * change subscription for both slots, and the setters end in Relay so that a change is shown.
 */
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DXYZCurves.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/GL3DObjectLimits.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DAxisConfiguration.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DCurveSource.h"
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

C3DXYZCurves::C3DXYZCurves(std::unique_ptr<I3DCurveSource> xCurve, std::unique_ptr<I3DCurveSource> yCurve)
{
    Bind(m_xCurve, std::move(xCurve));
    Bind(m_yCurve, std::move(yCurve));
}

C3DXYZCurves::~C3DXYZCurves()
{
    // The relay command is inherited, so it is withdrawn from both events here, before the curves
    // and the base part are destroyed.
    for (auto* curve : {m_xCurve.get(), m_yCurve.get()})
        if (curve)
            curve->GetChangedEvent().DisconnectAll(&RelayCommand());
}

void C3DXYZCurves::Bind(std::unique_ptr<I3DCurveSource>& slot, std::unique_ptr<I3DCurveSource> curve)
{
    // The old curve is destroyed by the assignment below, so its event has to be released first.
    if (slot)
        slot->GetChangedEvent().DisconnectAll(&RelayCommand());
    slot = std::move(curve);
    if (slot)
        slot->GetChangedEvent().Connect(RelayCommand());
    Relay();
}

void C3DXYZCurves::SetXCurve(std::unique_ptr<I3DCurveSource> curve)
{
    Bind(m_xCurve, std::move(curve));
}

void C3DXYZCurves::SetYCurve(std::unique_ptr<I3DCurveSource> curve)
{
    Bind(m_yCurve, std::move(curve));
}

void C3DXYZCurves::SetColor(const RGBBytes& colour)
{
    // An unchanged colour returns early and causes no relay.
    if (colour.r == m_color.r && colour.g == m_color.g && colour.b == m_color.b)
        return;
    m_color = colour;
    Relay();
}

void C3DXYZCurves::SetPositionsCount(int count)
{
    if (count == m_positions)
        return;
    // Stored as given, so GetPositionsCount returns the caller's number. DrawObject applies the
    // upper cap and draws nothing below 2.
    m_positions = count;
    Relay();
}

void C3DXYZCurves::DrawObject()
{
    const int n = std::min(m_positions, GL3DObjectLimits::kMaxCurvePositions);
    if (n < 2 || !m_xCurve || !m_yCurve)
        return;
    I3DAxisConfiguration& aAxis = m_xCurve->GetXConfiguration();
    I3DAxisConfiguration& bAxis = m_yCurve->GetXConfiguration();
    const double aStart = aAxis.GetStartPosition();
    // n points span n - 1 intervals, so the last one falls on the end: a range of 0 to 1 with n =
    // 5 gives a step of 0.25, and k = 4 reaches 1. The n < 2 check above keeps the divisor from
    // being zero.
    const double aStep = (aAxis.GetEndPosition() - aStart) / (n - 1);
    const double bStart = bAxis.GetStartPosition();
    const double bStep = (bAxis.GetEndPosition() - bStart) / (n - 1);
    const auto point = [&](int k, float& x, float& y, float& z) {
        // Computed from k rather than by adding steps, so errors do not accumulate and both passes
        // get identical parameters.
        const double a = aStart + k * aStep;
        const double b = bStart + k * bStep;
        x = static_cast<float>(m_xCurve->GetValueAt(a));
        y = static_cast<float>(m_yCurve->GetValueAt(b));
        z = static_cast<float>((a + b) / 2);
    };

    const GUI::OpenGL::GLCalls& gl = GUI::OpenGL::CurrentGLCalls();
    const float r = m_color.r / 255.0f, g = m_color.g / 255.0f, b = m_color.b / 255.0f;
    const float alpha = GetOpacity();
    float px = 0, py = 0, pz = 0;
    gl.Begin(GL_LINES);
    gl.Color4f(r, g, b, alpha);
    point(0, px, py, pz);
    // GL_LINES shares no vertices between segments, so each inner point is sent twice, as the end
    // of one segment and the start of the next.
    for (int k = 1; k < n; ++k)
    {
        gl.Vertex3f(px, py, pz);
        point(k, px, py, pz);
        gl.Vertex3f(px, py, pz);
    }
    gl.End();

    const float ox = static_cast<float>(m_xCurve->GetYConfiguration().GetOriginPosition());
    const float oy = static_cast<float>(m_yCurve->GetYConfiguration().GetOriginPosition());
    gl.Begin(GL_QUADS);
    gl.Color4f(r, g, b, alpha * 0.5f);
    point(0, px, py, pz);
    gl.Vertex3f(ox, oy, pz);
    gl.Vertex3f(px, py, pz);
    // Each pass closes the open quad with curve and base points, then sends the same edge reversed
    // to open the next, which keeps the corners in order around the quad. The last pass leaves two
    // vertices over, and OpenGL ignores an incomplete quad. For n = 3 that is 10 vertices and two
    // quads.
    for (int k = 1; k < n; ++k)
    {
        point(k, px, py, pz);
        gl.Vertex3f(px, py, pz);
        gl.Vertex3f(ox, oy, pz);
        gl.Vertex3f(ox, oy, pz);
        gl.Vertex3f(px, py, pz);
    }
    gl.End();
}

} // namespace Orvex::DataModel::GUIWidgets
