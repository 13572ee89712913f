#pragma once

namespace Orvex::Graphics
{

// Line and compositing settings; the values are cairo's enumerations,
// passed unchanged.
class IDrawSettings
{
public:
    // 0 default, 1 none, 2 grey, 3 subpixel, 4 fast, 5 good, 6 best.
    virtual void SetAntialias(int antialias) = 0;
    // A cairo compositing operator.
    virtual void SetBlendMode(int mode) = 0;
    // 0 winding, 1 even-odd.
    virtual void SetFillRule(int rule) = 0;
    virtual void SetTolerance(double tolerance) = 0;
    virtual void SetLineWidth(double width) = 0;
    // 0 butt, 1 round, 2 square.
    virtual void SetLineCap(int cap) = 0;
    // 0 mitre, 1 round, 2 bevel.
    virtual void SetLineJoin(int join) = 0;
    // A count of 0 turns dashing off.
    virtual void SetDash(const double* dashes, int count, double offset) = 0;
    virtual ~IDrawSettings() = default;
};

} // namespace Orvex::Graphics
