#pragma once

namespace Orvex::Graphics
{
class IDrawSurface;
}

// The stroke routines of curve graphics: they sample a curve at evenly spaced
// positions and draw the samples as bars, a polyline, a filled area or one
// minimum-to-maximum segment per pixel column. The caller has set up the
// surface (colour, line width, antialiasing) and a transform that maps
// (position along the curve, value coordinate) to the widget with the value
// axis pointing up; the routines draw in those coordinates and only inside the
// clip's extents along the position axis (plus one step each side), so a
// partial repaint draws what a full one draws there. GUI thread.
namespace Orvex::GUI
{

class ICurveStrokeSource;

// What every routine is given of the curve graphics.
class CCurveStrokeInput
{
public:
    CCurveStrokeInput(ICurveStrokeSource& curveSource, int curveWidth, int curveHeight)
        : source(&curveSource), width(curveWidth), height(curveHeight)
    {
    }

    ICurveStrokeSource* source;
    // Pixels; the position axis is the width, or the height when vertical.
    int width;
    int height;
    bool vertical = false;
    // Passed on to every evaluation.
    bool evaluationFlag = false;
    int sampleCount = 0;
    // Pixels between two samples along the position axis. A step that is not
    // a positive finite number draws nothing.
    double step = 1.0;
};

// +inf gives 2 (drawn one axis above the top), -inf and NaN give -1 (one axis
// below the bottom); finite values pass unchanged.
double ClampCurveValue(double value);

// One stroked segment from the baseline (the value axis' 0) to each sample
// whose value differs from it, up to the end of the position axis; the sample
// count is not consulted.
void DrawCurveBars(Orvex::Graphics::IDrawSurface& surface, const CCurveStrokeInput& input);
// One polyline through the samples; when the samples end before the last
// pixel, it goes on to the curve's value at position 1.
void DrawCurveLine(Orvex::Graphics::IDrawSurface& surface, const CCurveStrokeInput& input);
// The area between the polyline of DrawCurveLine and the baseline, filled.
void DrawCurveFilled(Orvex::Graphics::IDrawSurface& surface, const CCurveStrokeInput& input);
// For many samples per pixel (horizontal only): a segment from the smallest to
// the largest value of each finished pixel column, and one from the last
// sample of a column to the first of the next. Ignores the clip and the
// sample count; nothing for a width below 1.
void DrawCurveMinMax(Orvex::Graphics::IDrawSurface& surface, const CCurveStrokeInput& input);

} // namespace Orvex::GUI
