// The graph widgets against bare cairo (and bare loops) doing the same work,
// each pair timed in one run: a 1,000-px curve graph repainted in full and
// through a 10-px clip (evaluations per paint), the full repaint against
// cairo stroking the same points; a 400 x 300 surface map at sample rates 1
// and 2 against computing the same cells and one cairo stretch; a
// curve-over-time tick at 512 cells against 512 curve evaluations, and after
// a 2 s stall; a grid and a ruler over a 1,000-px axis and 1,024 XY points
// against cairo drawing the same lines, labels and dots; and the heap
// allocations of colour-scale repaints after the first.
#include "Support/AllocationCounting.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Controls/CColorGradient.h"
#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIGrid.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Math/CBinaryFunctionFormulaBuilder.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"

#include "Support/TimerTestDoubles.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using Orvex::Core::C2DSize;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;

// An ARGB32 image with a cairo context and our drawing surface over it.
struct CBenchCanvas
{
    CBenchCanvas(int width, int height)
        : image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), context(cairo_create(image)),
          surface(context)
    {
    }
    ~CBenchCanvas()
    {
        // These calls give back the references taken at construction. Cairo counts references, so
        // the image lives on until its last holder, the context included, lets go of it.
        cairo_destroy(context);
        cairo_surface_destroy(image);
    }
    // The order of these members matters: the context is created from the image and the surface
    // from the context, and C++ initialises members in the order they are declared.
    cairo_surface_t* image;
    cairo_t* context;
    Orvex::Graphics::CairoDrawSurface surface;
};

// Seconds of each of the given jobs, summed over the benchmark's iterations.
std::vector<double> TimeEach(benchmark::State& state, const std::vector<std::function<void()>>& jobs)
{
    // Slot i belongs to job i, and callers read the result by that index. The jobs take turns
    // within each iteration, so a slow spell of the machine falls on all of them and hardly moves
    // their ratios. The time the benchmark itself reports is that of all jobs together.
    std::vector<double> seconds(jobs.size(), 0.0);
    for (auto _ : state)
        for (std::size_t i = 0; i < jobs.size(); ++i)
        {
            const Clock::time_point start = Clock::now();
            jobs[i]();
            seconds[i] += std::chrono::duration<double>(Clock::now() - start).count();
        }
    return seconds;
}

void Ratio(benchmark::State& state, const char* name, double numerator, double denominator)
{
    // A denominator of zero, as when nothing was timed, gives a counter of 0 instead of infinity
    // or NaN.
    state.counters[name] = denominator > 0.0 ? numerator / denominator : 0.0;
}

// With both axes running from 0 to 1, a position along the widget equals the argument of the
// formula, so the bare loops can call Evaluate directly at the same points.
void SetUnitAxes(Orvex::DataModel::Objects::CCaptureCurve& curve)
{
    curve.GetEditableInfo().GetXAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
    curve.GetEditableInfo().GetYAxis().CopyFrom(CParamInfo(kParamReal, 0.0, 1.0, 0.0));
}

// A curve binding that counts the evaluations of the graphics.
class CCountingCurveViewer final : public Orvex::DataModel::Controls::CCurveViewer
{
public:
    using CCurveViewer::CCurveViewer;
    // Counts and then defers to the base, so the drawn curve is the same as with a plain viewer.
    // Calls reach this override because the graphics is given the viewer by reference.
    double GetYPosition(double x, bool clamp) const override
    {
        ++evaluations;
        return CCurveViewer::GetYPosition(x, clamp);
    }
    // Mutable because the overridden method is const. It keeps growing, so users take the
    // difference around a paint.
    mutable std::uint64_t evaluations = 0;
};

// Stays within 0.1 and 0.9 and so inside the unit axes. The fast term makes about 27 waves from 0
// to 1, roughly 37 pixels each on a 1,000-pixel graph, which gives the stroke real detail to
// follow.
constexpr const char* kCurveFormula = "0.5 + 0.3*sin(9*x) + 0.1*sin(170*x)";

void BM_CurveGraphPartialFullAndCairo(benchmark::State& state)
{
    constexpr int kWidth = 1000;
    constexpr int kHeight = 200;
    Orvex::DataModel::Objects::CCaptureCurve curve(CreateFunctionFromFormula(kCurveFormula, "x"));
    SetUnitAxes(curve);
    // The graphics refers to the viewer and the viewer to the curve, so they are declared in that
    // order and destroyed in reverse.
    CCountingCurveViewer viewer(&curve);
    Orvex::DataModel::GUIWidgets::CCurveGraphics graphics(viewer);
    graphics.SetSize(C2DSize(kWidth, kHeight));
    graphics.SetAntiAlias(true);
    CBenchCanvas full(kWidth, kHeight);
    CBenchCanvas clipped(kWidth, kHeight);
    // Set once and left in place for all iterations: just the pixel columns 500 to 509 of this
    // canvas can be painted.
    cairo_rectangle(clipped.context, 500, 0, 10, kHeight);
    cairo_clip(clipped.context);
    CBenchCanvas bare(kWidth, kHeight);
    std::uint64_t fullEvaluations = 0;
    std::uint64_t clippedEvaluations = 0;
    // The order of the jobs fixes the indices used for the ratios below: 0 is the full repaint, 1
    // the clipped one and 2 the bare cairo stroke.
    const std::vector<double> seconds =
        TimeEach(state, {[&] {
                             // The count is overwritten on each run, not summed, so the counter
                             // shows the evaluations of a single paint, the last one.
                             const std::uint64_t before = viewer.evaluations;
                             graphics.Draw(full.surface);
                             // Flushing makes cairo finish any pending drawing to the image inside
                             // the timed job.
                             cairo_surface_flush(full.image);
                             fullEvaluations = viewer.evaluations - before;
                         },
                         [&] {
                             const std::uint64_t before = viewer.evaluations;
                             graphics.Draw(clipped.surface);
                             cairo_surface_flush(clipped.image);
                             clippedEvaluations = viewer.evaluations - before;
                         },
                         [&] {
                             cairo_t* cr = bare.context;
                             cairo_save(cr);
                             cairo_set_source_rgb(cr, 0, 0, 0);
                             cairo_set_line_width(cr, 1.0);
                             cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
                             // Turns the y axis upwards and aims at pixel centres. A point (u, v)
                             // lands on (u + 0.5, 200 - (v + 0.5)), so v = 0 falls on 199.5, in
                             // the bottom row, and v = 199 on 0.5, in the top one. The three calls
                             // depend on their order.
                             cairo_translate(cr, 0, kHeight);
                             cairo_scale(cr, 1, -1);
                             cairo_translate(cr, 0.5, 0.5);
                             // With an empty path the first cairo_line_to acts as a move, so the
                             // loop needs no special case for its first point.
                             cairo_new_path(cr);
                             for (int u = 0; u < kWidth; ++u)
                                 cairo_line_to(cr, u, curve.GetValue().Evaluate(u / (kWidth - 1.0)) * (kHeight - 1.0));
                             cairo_stroke(cr);
                             // Undoes the flip and the shifts; without it they would pile up from
                             // one iteration to the next.
                             cairo_restore(cr);
                             cairo_surface_flush(bare.image);
                         }});
    state.counters["full evaluations"] = static_cast<double>(fullEvaluations);
    state.counters["10px evaluations"] = static_cast<double>(clippedEvaluations);
    Ratio(state, "10px / full time", seconds[1], seconds[0]);
    Ratio(state, "full / cairo time", seconds[0], seconds[2]);
}
BENCHMARK(BM_CurveGraphPartialFullAndCairo)->Unit(benchmark::kMillisecond);

void BM_SurfaceMapAgainstBareCells(benchmark::State& state)
{
    // Cells per pixel in each direction: rate 1 gives 400 x 300 cells and rate 2 gives 800 x 600,
    // four times as many.
    const float rate = static_cast<float>(state.range(0));
    constexpr int kWidth = 400;
    constexpr int kHeight = 300;
    Orvex::DataModel::Objects::CCaptureSurface surface(
        ::CBinaryFunctionFormulaBuilder("x", "y").Build("0.5 + 0.5*sin(7*x)*cos(5*y)"));
    CParamInfo unit(kParamReal, 0.0, 1.0, 0.0);
    surface.GetEditableInfo().GetXAxis().CopyFrom(unit);
    surface.GetEditableInfo().GetYAxis().CopyFrom(unit);
    surface.GetEditableInfo().GetZAxis().CopyFrom(unit);
    Orvex::DataModel::GUIWidgets::CGUISurfaceColorMap map(&surface);
    // The bare loop reads its heights through the map's own viewer, so this reference must not
    // outlive the map.
    const Orvex::DataModel::Controls::CSurfaceViewer& viewer = map.GetViewer();
    map.GetMapDrawer().SetSize(C2DSize(kWidth, kHeight));
    map.GetMapDrawer().SetSampleRate(rate);
    CBenchCanvas canvas(kWidth, kHeight);
    CBenchCanvas bare(kWidth, kHeight);
    const int columns = static_cast<int>(kWidth * rate);
    const int rows = static_cast<int>(kHeight * rate);
    cairo_surface_t* cells = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows);
    Orvex::DataModel::Controls::CColorGradient gradient;
    const std::vector<double> seconds = TimeEach(
        state, {[&] {
                    map.GetMapDrawer().Draw(canvas.surface);
                    cairo_surface_flush(canvas.image);
                },
                [&] {
                    // Cairo requires a flush before the pixels are touched directly and
                    // cairo_surface_mark_dirty afterwards; otherwise it may go on using an older
                    // copy of the image.
                    cairo_surface_flush(cells);
                    unsigned char* data = cairo_image_surface_get_data(cells);
                    const int stride = cairo_image_surface_get_stride(cells);
                    for (int i = 0; i < columns; ++i)
                        for (int j = 0; j < rows; ++j)
                        {
                            // The same axis mapping as the map's, so only the
                            // widget's own work differs.
                            const double z = viewer.GetZPosition(i / (columns - 1.0), j / (rows - 1.0), true);
                            // Row 0 of an image is at the top while j counts upwards, so at rate 1
                            // the cell j = 0 goes to row 299. The stride is in bytes, which is why
                            // it is added before the cast to 32-bit pixels.
                            reinterpret_cast<std::uint32_t*>(data + (rows - 1 - j) * stride)[i] =
                                Orvex::DataModel::GUIWidgets::CColorCellBuffer::Pixel(gradient, z, 255);
                        }
                    cairo_surface_mark_dirty(cells);
                    cairo_t* cr = bare.context;
                    cairo_save(cr);
                    // Shrinks the cells to the canvas size: at rate 2 both factors are 0.5. It has
                    // to come before cairo_set_source_surface, as cairo fixes a source to the
                    // coordinates in force when it is set.
                    cairo_scale(cr, static_cast<double>(kWidth) / columns, static_cast<double>(kHeight) / rows);
                    cairo_set_source_surface(cr, cells, 0, 0);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
                    // Repeats the edge cells outwards, so bilinear filtering at the border does
                    // not blend with transparent pixels.
                    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_surface_flush(bare.image);
                }});
    // Freed after TimeEach has returned, since the second job uses it in each iteration.
    cairo_surface_destroy(cells);
    Ratio(state, "map / bare time", seconds[0], seconds[1]);
}
BENCHMARK(BM_SurfaceMapAgainstBareCells)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CurveOverTimeTick(benchmark::State& state)
{
    constexpr int kCells = 512;
    OrvexTest::CFakeClock clock;
    OrvexTest::CManualTimerProvider timers;
    Orvex::DataModel::Objects::CCaptureCurve curve(CreateFunctionFromFormula(kCurveFormula, "x"));
    SetUnitAxes(curve);
    Orvex::DataModel::GUIWidgets::CGUICurveOverTimeColorMap map(&timers, &curve);
    map.GetMapDrawer().SetSize(C2DSize(400, kCells));
    // A second map takes the long jumps, so whatever its drawer keeps after a stall cannot affect
    // the plain ticks of the first.
    Orvex::DataModel::GUIWidgets::CGUICurveOverTimeColorMap stalled(&timers, &curve);
    stalled.GetMapDrawer().SetSize(C2DSize(400, kCells));
    // The clock is shared: each map restarts its time untimed, then the
    // clock moves by what its tick stands for.
    const auto timedTick = [](Orvex::DataModel::GUIWidgets::CGUICurveOverTimeColorMap& which, std::int64_t ms) {
        // Without this restart a map would also see the time meant for the other one: the plain
        // tick would follow a jump of 2,013 ms instead of 13.
        which.GetMapDrawer().Reset();
        OrvexTest::CFakeClock::AdvanceMs(ms);
        const Clock::time_point start = Clock::now();
        which.GetMapDrawer().OnTimer();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double sink = 0.0;
    // Slot 0 is the plain tick, 1 the bare evaluations and 2 the tick after a stall. A column
    // stands for 12.5 ms, so the 13 used below is the smallest whole number of milliseconds that
    // completes one.
    std::vector<double> seconds(3, 0.0);
    for (auto _ : state)
    {
        // One column's worth of time: 5000 ms over 400 columns.
        seconds[0] += timedTick(map, 13);
        const Clock::time_point start = Clock::now();
        // The divisor is one less than the cell count, so the first evaluation is at 0 and the
        // last exactly at 1.
        for (int i = 0; i < kCells; ++i)
            sink += curve.GetValue().Evaluate(i / (kCells - 1.0));
        seconds[1] += std::chrono::duration<double>(Clock::now() - start).count();
        // At 12.5 ms a column, 2,000 ms is the time of 160 columns. The ratio to the plain tick
        // shows how far the cost of a tick grows with the time it has to catch up.
        seconds[2] += timedTick(stalled, 2000);
    }
    // Using the sum keeps the compiler from removing the evaluation loop, whose results go nowhere
    // else.
    benchmark::DoNotOptimize(sink);
    Ratio(state, "tick / bare evaluations", seconds[0], seconds[1]);
    Ratio(state, "2 s stall / plain tick", seconds[2], seconds[0]);
}
BENCHMARK(BM_CurveOverTimeTick)->Unit(benchmark::kMicrosecond);

void BM_GridRulerAndXYAgainstCairo(benchmark::State& state)
{
    constexpr int kLength = 1000;
    CParamInfo info(kParamReal, 0.0, 1.0, 0.0);
    Orvex::DataModel::GUIWidgets::CGUIGrid grid;
    grid.GetXAxisConfig().SetParamInfo(&info);
    grid.GetYAxisConfig().SetParamInfo(&info);
    // 101 positions leave 100 gaps, and one subdivision line in each adds 100 more, which is why
    // the bare loop draws 201 vertical lines. A change to these counts needs the same change
    // there.
    grid.GetXAxisConfig().SetPositionsCount(101);
    grid.GetYAxisConfig().SetPositionsCount(11);
    grid.GetGridGraphics().SetXSubdivCount(1);
    grid.GetGridGraphics().SetSize(C2DSize(kLength, 100));
    Orvex::DataModel::GUIWidgets::CGUIRuler ruler;
    ruler.GetAxisConfig().SetParamInfo(&info);
    ruler.GetAxisConfig().SetPositionsCount(11);
    ruler.GetRulerGraphics().SetSize(C2DSize(kLength, 16));
    // As the argument goes from 0 to 1, x runs through one full period and y through one and a
    // half. Both stay within 0.1 and 0.9, so no dot leaves the unit axes.
    Orvex::DataModel::Objects::CCaptureCurve xCurve(CreateFunctionFromFormula("0.5 + 0.4*sin(6.2832*x)", "x"));
    Orvex::DataModel::Objects::CCaptureCurve yCurve(CreateFunctionFromFormula("0.5 + 0.4*cos(9.4248*x)", "x"));
    SetUnitAxes(xCurve);
    SetUnitAxes(yCurve);
    Orvex::DataModel::GUIWidgets::CXYCurvesViewer xy;
    xy.GetXCurveViewer().Connect(xCurve);
    xy.GetYCurveViewer().Connect(yCurve);
    xy.GetXYGraphics().SetPointsCount(1024);
    xy.GetXYGraphics().SetSize(C2DSize(300, 300));
    // Wide enough for the grid and ruler and tall enough for the XY graph. The three are painted
    // over each other from the same corner, since the time is read and not the picture.
    CBenchCanvas canvas(kLength, 300);
    CBenchCanvas bare(kLength, 300);
    const std::vector<double> seconds =
        TimeEach(state, {[&] {
                             grid.GetGridGraphics().Draw(canvas.surface);
                             ruler.GetRulerGraphics().Draw(canvas.surface);
                             xy.GetXYGraphics().Draw(canvas.surface);
                             cairo_surface_flush(canvas.image);
                         },
                         [&] {
                             cairo_t* cr = bare.context;
                             cairo_save(cr);
                             cairo_set_source_rgb(cr, 0, 0, 0);
                             cairo_set_line_width(cr, 1.0);
                             for (int i = 0; i <= 200; ++i)
                             {
                                 // Adding 0.5 before the cast rounds to the nearest pixel: i = 1
                                 // gives 4.995 + 0.5, so x is 5. The line is then drawn at 5.5,
                                 // the middle of that pixel, and stays sharp.
                                 const int x = static_cast<int>(i * 999.0 / 200.0 + 0.5);
                                 // A fresh path per line makes each one a stroke of its own;
                                 // collecting them all into a single stroke would be a different,
                                 // cheaper job.
                                 cairo_new_path(cr);
                                 cairo_move_to(cr, x + 0.5, 0.5);
                                 cairo_line_to(cr, x + 0.5, 100.5);
                                 cairo_stroke(cr);
                             }
                             for (int j = 0; j <= 10; ++j)
                             {
                                 cairo_new_path(cr);
                                 // Ten steps of 9.9 cover the 99 pixels between the first and last
                                 // row of a grid 100 pixels high, so j = 10 lands on 99.5.
                                 cairo_move_to(cr, 0, j * 9.9 + 0.5);
                                 cairo_line_to(cr, kLength + 0.5, j * 9.9 + 0.5);
                                 cairo_stroke(cr);
                             }
                             for (int i = 0; i <= 10; ++i)
                             {
                                 // The text has six decimals, and the first four characters are
                                 // kept: 0.3 becomes "0.300000" and then "0.30".
                                 const std::string label = std::to_string(i / 10.0).substr(0, 4);
                                 cairo_move_to(cr, i * 99.9, 12);
                                 cairo_show_text(cr, label.c_str());
                             }
                             // Showing text leaves a current point behind the last label. Clearing
                             // it starts the dots from an empty path.
                             cairo_new_path(cr);
                             for (int i = 0; i < 1024; ++i)
                             {
                                 const double t = i / 1023.0;
                                 const double x = xCurve.GetValue().Evaluate(t) * 299.0;
                                 // Image rows count downwards, so the value is taken from 299: a
                                 // curve value of 0.9 gives y = 29.9, near the top of the
                                 // 300-pixel square.
                                 const double y = 299.0 - yCurve.GetValue().Evaluate(t) * 299.0;
                                 cairo_rectangle(cr, x - 0.5, y - 0.5, 1, 1);
                             }
                             // All 1,024 unit squares are gathered in one path and filled with a
                             // single call, unlike the lines above.
                             cairo_fill(cr);
                             cairo_restore(cr);
                             cairo_surface_flush(bare.image);
                         }});
    Ratio(state, "graphs / cairo time", seconds[0], seconds[1]);
}
BENCHMARK(BM_GridRulerAndXYAgainstCairo)->Unit(benchmark::kMillisecond);

void BM_ColorScaleRepaintAllocations(benchmark::State& state)
{
    CParamInfo info(kParamReal, 0.0, 1.0, 0.0);
    Orvex::DataModel::GUIWidgets::CGUIColorScaleViewer scale(&info);
    scale.GetScaleGraphics().SetSize(C2DSize(300, 20));
    CBenchCanvas canvas(300, 20);
    // Painted once before counting, so allocations made just for the first paint are not charged
    // to the repaints.
    scale.GetScaleGraphics().Draw(canvas.surface);
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        // A new counter in each iteration covers just the Draw that follows, and it is read before
        // it goes out of scope.
        OrvexBench::CScopedAllocationCounter count;
        scale.GetScaleGraphics().Draw(canvas.surface);
        allocations += count.Count();
    }
    // An average over the repaints: 2,000 allocations in 1,000 iterations show as 2, and a value
    // below 1 means that some repaints allocated nothing.
    state.counters["allocs/repaint after the first"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColorScaleRepaintAllocations)->Unit(benchmark::kMicrosecond);

} // namespace
