// A curve of 10,000 samples over 1,000 px stroked as one polyline
// (DrawCurveLine) and as one minimum-to-maximum segment per pixel column
// (DrawCurveMinMax), against the same samples stroked as one polyline with
// bare cairo calls, in one run: time per frame of each, their ratios to
// cairo's, and the heap allocations per frame.
#include "Support/AllocationCounting.h"

#include "Orvex/GUI/CurveStrokes.h"
#include "Orvex/GUI/ICurveStrokeSource.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{

using namespace Orvex::Graphics;

// With 10,000 samples over 1,000 columns, about ten samples share each column, so the polyline has
// far more points than the min-max drawing has segments.
constexpr int kWidth = 1000;
constexpr int kHeight = 200;
constexpr int kSamples = 10000;

// A spectrum-like curve: a slow sweep with fast ripple, so a pixel column
// holds a real spread of values.
double CurveValue(double position)
{
    // The two sines add at most 0.4 to either side of 0.5, so values stay within 0.1 to 0.9. The
    // ripple repeats about every 0.0037 of the position, under 4 px at this width.
    return 0.5 + 0.3 * std::sin(position * 9.0) + 0.1 * std::sin(position * 1700.0);
}

class CCurve final : public Orvex::GUI::ICurveStrokeSource
{
public:
    // Sharing CurveValue with FrameWithCairo gives both sides the same curve and the same cost per
    // evaluated sample.
    double GetNormalizedValueAt(double position, bool) override { return CurveValue(position); }
    double ValueToPosition(double) override { return 0.0; }
};

// What the curve graphics does before it strokes.
void PrepareSurface(IDrawSurface& surface)
{
    surface.GetSource().SetRGB(1, 1, 1);
    surface.Paint();
    surface.GetSource().SetRGB(0.1, 0.3, 0.8);
    surface.GetSettings().SetLineWidth(1.0);
    surface.GetTransform().Translate(0, kHeight);
    surface.GetTransform().Scale(1, -1);
    surface.GetTransform().Translate(0.5, 0.5);
}

void FrameThroughRoutine(IDrawSurface& surface, Orvex::GUI::ICurveStrokeSource& curve, bool minMax)
{
    // The surface is reused for every frame, so the flip and offsets set by PrepareSurface must be
    // undone, or they would pile up from one frame to the next.
    surface.SaveState();
    PrepareSurface(surface);
    Orvex::GUI::CCurveStrokeInput input(curve, kWidth, kHeight);
    input.sampleCount = kSamples;
    // 10,000 samples have 9,999 gaps, so the step is 999 / 9999, about 0.0999 px, and the last
    // sample lands on x = 999.
    input.step = (kWidth - 1.0) / (kSamples - 1.0);
    if (minMax)
        Orvex::GUI::DrawCurveMinMax(surface, input);
    else
        Orvex::GUI::DrawCurveLine(surface, input);
    surface.RestoreState();
    surface.Flush();
}

void FrameWithCairo(cairo_t* context)
{
    cairo_save(context);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    cairo_set_source_rgb(context, 0.1, 0.3, 0.8);
    cairo_set_line_width(context, 1.0);
    // These three calls turn y upwards and move points to pixel centres: y = 0 ends up at device
    // row 199.5 and y = 199 at 0.5. Their order matters, and PrepareSurface uses the same one.
    cairo_translate(context, 0, kHeight);
    cairo_scale(context, 1, -1);
    cairo_translate(context, 0.5, 0.5);
    const double step = (kWidth - 1.0) / (kSamples - 1.0);
    cairo_new_path(context);
    for (int i = 0; i < kSamples; ++i)
    {
        const double x = i * step;
        // Dividing by 999 brings x back to a position from 0 to 1; the value then scales to a
        // height between about 19.9 and 179.1.
        const double y = CurveValue(x / (kWidth - 1.0)) * (kHeight - 1.0);
        if (i == 0)
            cairo_move_to(context, x, y);
        else
            cairo_line_to(context, x, y);
    }
    cairo_stroke(context);
    cairo_restore(context);
    cairo_surface_flush(cairo_get_target(context));
}

void BM_CurveStrokes10kSamplesOver1000Pixels(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    CDIBBitmap bitmap(Orvex::Core::C2DSize(kWidth, kHeight), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* context = cairo_create(image);
    CCurve curve;
    double seconds[3] = {0.0, 0.0, 0.0};
    std::uint64_t allocations[3] = {0, 0, 0};
    for (auto _ : state)
    {
        // Kind 0 is the polyline, 1 the min-max drawing and 2 bare cairo. Taking turns within each
        // iteration spreads any drift in machine speed over all three.
        for (int kind = 0; kind < 3; ++kind)
        {
            const Clock::time_point start = Clock::now();
            {
                OrvexBench::CScopedAllocationCounter count;
                if (kind == 2)
                    FrameWithCairo(context);
                else
                    FrameThroughRoutine(*surface, curve, kind == 1);
                // The count is read before the counter leaves its scope, while the clock stops
                // after it, so the counter's own small cost falls on all three kinds alike.
                allocations[kind] += count.Count();
            }
            seconds[kind] += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    // Each iteration draws one frame of each kind, so the iteration count is the frame count per
    // kind.
    const double frames = static_cast<double>(state.iterations());
    state.counters["line us/frame"] = seconds[0] * 1e6 / frames;
    state.counters["min-max us/frame"] = seconds[1] * 1e6 / frames;
    state.counters["cairo us/frame"] = seconds[2] * 1e6 / frames;
    state.counters["line ratio"] = seconds[2] > 0.0 ? seconds[0] / seconds[2] : 0.0;
    state.counters["min-max ratio"] = seconds[2] > 0.0 ? seconds[1] / seconds[2] : 0.0;
    state.counters["line allocs/frame"] = static_cast<double>(allocations[0]) / frames;
    state.counters["min-max allocs/frame"] = static_cast<double>(allocations[1]) / frames;
    state.counters["cairo allocs/frame"] = static_cast<double>(allocations[2]) / frames;
    cairo_destroy(context);
    cairo_surface_destroy(image);
}
// The time the library itself reports covers three frames, one of each kind; the counters hold the
// separate figures.
BENCHMARK(BM_CurveStrokes10kSamplesOver1000Pixels)->Unit(benchmark::kMillisecond);

} // namespace
