#pragma once

namespace Orvex::GUI
{

// What the curve stroke routines read of a curve graphics: its curve, already
// mapped to normalized axes. Called on the GUI thread while the curve paints.
class ICurveStrokeSource
{
public:
    // The normalized value at a normalized position (0 to 1); the flag is the
    // curve graphics' own evaluation flag, passed on unchanged. Values outside
    // 0 to 1 and non-finite values are allowed.
    virtual double GetNormalizedValueAt(double position, bool flag) = 0;
    // The normalized position of a value on the value axis.
    virtual double ValueToPosition(double value) = 0;
    virtual ~ICurveStrokeSource() = default;
};

} // namespace Orvex::GUI
