#pragma once

// A drawing path that writes down every move, line, rectangle and close
// since its last clear, passing each on to the path it wraps: what the
// drawing tests of curves and graphs read of a cairo surface.

#include "Orvex/Core/CDoubleRectangle.h"
#include "Orvex/Graphics/IDrawPath.h"

#include <vector>

namespace OrvexTest::Drawing
{

struct CPathStep
{
    char kind; // 'M' move, 'L' line, 'Z' close, 'R' rectangle corner, 'r' its far corner
    double x;
    double y;
};

class CRecordingPath final : public Orvex::Graphics::IDrawPath
{
public:
    explicit CRecordingPath(Orvex::Graphics::IDrawPath& inner) : m_inner(inner) {}

    void MoveTo(double x, double y) override
    {
        steps.push_back({'M', x, y});
        m_inner.MoveTo(x, y);
    }
    void LineTo(double x, double y) override
    {
        steps.push_back({'L', x, y});
        m_inner.LineTo(x, y);
    }
    void Close() override
    {
        steps.push_back({'Z', 0.0, 0.0});
        m_inner.Close();
    }
    void Clear() override
    {
        steps.clear();
        m_inner.Clear();
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        m_inner.CurveTo(x1, y1, x2, y2, x3, y3);
    }
    void Arc(double xc, double yc, double radius, double angle1, double angle2) override
    {
        m_inner.Arc(xc, yc, radius, angle1, angle2);
    }
    void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) override
    {
        m_inner.ArcNegative(xc, yc, radius, angle1, angle2);
    }
    void Rectangle(double x, double y, double width, double height) override
    {
        steps.push_back({'R', x, y});
        steps.push_back({'r', x + width, y + height});
        m_inner.Rectangle(x, y, width, height);
    }
    void RelMoveTo(double dx, double dy) override { m_inner.RelMoveTo(dx, dy); }
    void RelLineTo(double dx, double dy) override { m_inner.RelLineTo(dx, dy); }
    void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) override
    {
        m_inner.RelCurveTo(dx1, dy1, dx2, dy2, dx3, dy3);
    }
    void Text(const char* text) override { m_inner.Text(text); }
    void NewSubPath() override { m_inner.NewSubPath(); }
    Orvex::Core::CDoubleRectangle GetExtents() override { return m_inner.GetExtents(); }

    std::vector<CPathStep> steps;

private:
    Orvex::Graphics::IDrawPath& m_inner;
};

} // namespace OrvexTest::Drawing
