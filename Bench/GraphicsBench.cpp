// A 512-point polyline stroked at width 1.5 on a 512 x 256 bitmap, through
// the drawing interface and with bare cairo calls in one run: time per frame
// of each, their ratio (the interface's cost over cairo's own), and the heap
// allocations per frame on both sides.
#include "Support/AllocationCounting.h"

#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Orvex::Graphics;

// kPoints equals kWidth and each point's x is its index, so the line has one point per pixel
// column, from x = 0 to x = 511.
constexpr int kWidth = 512;
constexpr int kHeight = 256;
constexpr int kPoints = 512;

// The product of sine and cosine stays within -1 and 1, so every y lies between 128 - 100 = 28 and
// 128 + 100 = 228 and the line never leaves the 256-pixel height. Point 0 is at y = 128, since
// sin(0) is 0.
std::vector<double> Polyline()
{
    std::vector<double> ys(kPoints);
    for (int i = 0; i < kPoints; ++i)
        ys[static_cast<std::size_t>(i)] = kHeight / 2 + 100 * std::sin(i * 0.05) * std::cos(i * 0.013);
    return ys;
}

// Must make the same drawing steps in the same order as FrameWithCairo. A step added to one of
// them alone would show up in the ratio as a cost of the interface.
void FrameThroughInterface(IDrawSurface& surface, const std::vector<double>& ys)
{
    surface.GetSource().SetRGB(1, 1, 1);
    surface.Paint();
    surface.GetSource().SetRGB(0.1, 0.3, 0.8);
    surface.GetSettings().SetLineWidth(1.5);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.MoveTo(0, ys[0]);
    for (int i = 1; i < kPoints; ++i)
        path.LineTo(i, ys[static_cast<std::size_t>(i)]);
    surface.StrokePath();
    surface.Flush();
}

void FrameWithCairo(cairo_t* context, const std::vector<double>& ys)
{
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    cairo_set_source_rgb(context, 0.1, 0.3, 0.8);
    cairo_set_line_width(context, 1.5);
    // The stroke below keeps the path in the context, so without this reset each frame would
    // stroke the points of all frames before it as well, 512 more every time.
    cairo_new_path(context);
    cairo_move_to(context, 0, ys[0]);
    for (int i = 1; i < kPoints; ++i)
        cairo_line_to(context, i, ys[static_cast<std::size_t>(i)]);
    // The preserving stroke leaves the path in place, so discarding it falls to cairo_new_path at
    // the start of the next frame.
    cairo_stroke_preserve(context);
    cairo_surface_flush(cairo_get_target(context));
}

void BM_GraphicsPolylineFrame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<double> ys = Polyline();
    CDIBBitmap bitmap(Orvex::Core::C2DSize(kWidth, kHeight), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* context = cairo_create(image);
    // The totals run over all frames and are divided once after the loop, so the printed figures
    // are means per frame.
    double interfaceSeconds = 0.0;
    double cairoSeconds = 0.0;
    std::uint64_t interfaceAllocations = 0;
    std::uint64_t cairoAllocations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        {
            // One counter per side and frame, read before its scope ends. Creating and destroying
            // it falls inside the timed span, equally on both sides.
            OrvexBench::CScopedAllocationCounter count;
            FrameThroughInterface(*surface, ys);
            interfaceAllocations += count.Count();
        }
        const Clock::time_point middle = Clock::now();
        {
            OrvexBench::CScopedAllocationCounter count;
            FrameWithCairo(context, ys);
            cairoAllocations += count.Count();
        }
        const Clock::time_point end = Clock::now();
        interfaceSeconds += std::chrono::duration<double>(middle - start).count();
        cairoSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["interface us/frame"] = interfaceSeconds * 1e6 / frames;
    state.counters["cairo us/frame"] = cairoSeconds * 1e6 / frames;
    // Taken from the totals, not averaged over frames: 30 ms against 20 ms gives 1.5. With no
    // measured cairo time it is 0 instead of a division by zero.
    state.counters["ratio"] = cairoSeconds > 0.0 ? interfaceSeconds / cairoSeconds : 0.0;
    state.counters["interface allocs/frame"] = static_cast<double>(interfaceAllocations) / frames;
    state.counters["cairo allocs/frame"] = static_cast<double>(cairoAllocations) / frames;
    // cairo_create took its own reference to the image surface, so the context and the surface
    // each need their own release.
    cairo_destroy(context);
    cairo_surface_destroy(image);
}
// One iteration draws both frames, so the benchmark's own time column is their sum; the separate
// costs are in the counters.
BENCHMARK(BM_GraphicsPolylineFrame)->Unit(benchmark::kMicrosecond);

} // namespace
