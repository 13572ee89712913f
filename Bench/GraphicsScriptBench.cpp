// A render script drawing 100 shapes per frame (50 filled rectangles, 50
// stroked arcs, a colour each, from a fixed-seed table) on a 512 x 256 32-bit
// bitmap through GetCurrentContext(), against the same calls in C++ on the
// drawing interface, in one run: time per frame of each, the script/C++
// ratio and the heap allocations per frame, with the script JIT on and off.
#include "Support/AllocationCounting.h"

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/IASScript.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CurrentDrawSurface.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace
{

using namespace Orvex::Graphics;

constexpr int kShapeBenchWidth = 512;
constexpr int kShapeBenchHeight = 256;
// The script text in ShapeScript has the loop bounds 50 and 100 written out, so a change here must
// be made there too. With 60 shapes, for example, the script would still index up to 99 in arrays
// of 60 elements.
constexpr int kShapeCount = 100; // the first half rectangles, the rest arcs

// x, y, width (or radius), height (or end angle), r, g, b per shape.
struct ShapeTable
{
    std::array<std::array<double, 7>, kShapeCount> rows{};
};

// The generator starts from the same seed on each call, so the runs with the JIT on and off draw
// the same shapes.
ShapeTable MakeShapeTable()
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ShapeTable table;
    for (int i = 0; i < kShapeCount; ++i)
    {
        auto& row = table.rows[static_cast<std::size_t>(i)];
        const bool arc = i >= kShapeCount / 2;
        // A braced list is evaluated from left to right, so the seven random draws fill the
        // columns in a fixed order. Rectangles get a width from 4 to 84 and a height from 4 to 64;
        // arcs get a radius from 4 to 44 and an end angle from 30 to 360. A draw of 0.5 in the
        // third column gives a width of 44 or a radius of 24.
        row = {unit(random) * kShapeBenchWidth, unit(random) * kShapeBenchHeight,
               arc ? 4 + unit(random) * 40 : 4 + unit(random) * 80, arc ? 30 + unit(random) * 330 : 4 + unit(random) * 60,
               unit(random), unit(random), unit(random)};
    }
    return table;
}

// Turns the table on its side: each of the seven columns becomes one global script array with an
// element per shape, so g_x[i] to g_b[i] together are row i. The frame() function that draws from
// them follows.
std::string ShapeScript(const ShapeTable& table)
{
    std::ostringstream script;
    // Seventeen significant digits are enough to identify any double. With the stream's default of
    // six, the script would draw slightly different shapes from the C++ side.
    script.precision(17);
    const char* names[] = {"g_x", "g_y", "g_w", "g_h", "g_r", "g_g", "g_b"};
    for (int column = 0; column < 7; ++column)
    {
        script << "array<double> " << names[column] << " = {";
        for (int i = 0; i < kShapeCount; ++i)
            script << (i ? "," : "") << table.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
        script << "};\n";
    }
    // Keeps the call order of ShapeFrameInCpp, including fetching the path and the source once per
    // frame. It draws on whatever GetCurrentContext() returns, so the caller has to set the
    // current surface before running it.
    script << "void frame() {\n"
              "  Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();\n"
              "  Ov::Graphics::DrawPath@ p = c.path;\n"
              "  Ov::Graphics::DrawPatternSelect@ s = c.source;\n"
              "  s.SetRGB(1, 1, 1); c.Paint();\n"
              "  for (uint i = 0; i < 50; ++i) {\n"
              "    p.Rectangle(g_x[i], g_y[i], g_w[i], g_h[i]); s.SetRGB(g_r[i], g_g[i], g_b[i]);\n"
              "    c.FillPath(); p.Clear();\n"
              "  }\n"
              "  c.settings.lineWidth = 2;\n"
              "  for (uint i = 50; i < 100; ++i) {\n"
              "    p.Arc(g_x[i], g_y[i], g_w[i], 0, g_h[i]); s.SetRGB(g_r[i], g_g[i], g_b[i]);\n"
              "    c.StrokePath(); p.Clear();\n"
              "  }\n"
              "}\n";
    return script.str();
}

// The C++ counterpart of the script's frame(). The two have to change together, or the ratio no
// longer compares equal drawing.
void ShapeFrameInCpp(IDrawSurface& c, const ShapeTable& table)
{
    IDrawPath& p = c.GetPath();
    IDrawPatternSelect& s = c.GetSource();
    s.SetRGB(1, 1, 1);
    c.Paint();
    for (int i = 0; i < kShapeCount / 2; ++i)
    {
        const auto& row = table.rows[static_cast<std::size_t>(i)];
        p.Rectangle(row[0], row[1], row[2], row[3]);
        s.SetRGB(row[4], row[5], row[6]);
        c.FillPath();
        // Empties the path after each shape so that the next fill covers only its own rectangle;
        // the script does the same.
        p.Clear();
    }
    c.GetSettings().SetLineWidth(2);
    for (int i = kShapeCount / 2; i < kShapeCount; ++i)
    {
        const auto& row = table.rows[static_cast<std::size_t>(i)];
        // For arcs the third column is the radius and the fourth the end angle; the start angle is
        // 0 throughout.
        p.Arc(row[0], row[1], row[2], 0, row[3]);
        s.SetRGB(row[4], row[5], row[6]);
        c.StrokePath();
        p.Clear();
    }
}

void BM_GraphicsScriptShapesFrame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool jit = state.range(0) != 0;
    const ShapeTable table = MakeShapeTable();
    // The switch is static, not a property of one engine, so it is set before this engine is
    // created and has to be put back on every way out of the function.
    Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(jit);
    Orvex::AngelScriptEngine::CASEngine engine;
    Orvex::CoreUtilities::CMemMessageLog log;
    const std::string code = ShapeScript(table);
    // The steps depend on this order, and the first one that fails skips the rest.
    if (!engine.Init(&log) || !engine.RequireNamespace("Ov::Graphics") ||
        !engine.AddSectionFromMemory("shapes", code.c_str(), &log) || !engine.Build(&log))
    {
        state.SkipWithError("the shapes script does not build");
        // Without this, a failed run with the JIT off would leave it off for the benchmarks that
        // follow in the same process.
        Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(true);
        return;
    }
    // Prepared once outside the loop, so a frame's time covers executing the call but not
    // compiling the script or looking up the function.
    std::unique_ptr<Orvex::AngelScriptEngine::IASScript> frame(engine.PrepareCall("void frame()", nullptr, &log));
    CDIBBitmap scriptBitmap(Orvex::Core::C2DSize(kShapeBenchWidth, kShapeBenchHeight), 32);
    CDIBBitmap nativeBitmap(Orvex::Core::C2DSize(kShapeBenchWidth, kShapeBenchHeight), 32);
    std::unique_ptr<IDrawSurface> scriptSurface(scriptBitmap.CreateDrawSurface());
    std::unique_ptr<IDrawSurface> nativeSurface(nativeBitmap.CreateDrawSurface());
    double scriptSeconds = 0.0;
    double nativeSeconds = 0.0;
    std::uint64_t scriptAllocations = 0;
    std::uint64_t nativeAllocations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        {
            OrvexBench::CScopedAllocationCounter count;
            scriptSurface->SaveState();
            // The script finds its target through the current surface. The previous one is put
            // back right after the call, so scriptSurface is current only while the script runs.
            // Both switches count towards the script's time.
            IDrawSurface* previous = SetCurrentDrawSurface(scriptSurface.get());
            frame->Execute(&log);
            SetCurrentDrawSurface(previous);
            scriptSurface->RestoreState();
            scriptSurface->Flush();
            scriptAllocations += count.Count();
        }
        const Clock::time_point middle = Clock::now();
        {
            OrvexBench::CScopedAllocationCounter count;
            // The same save, restore and flush surround the drawing on the script side, so their
            // cost enters both sums.
            nativeSurface->SaveState();
            ShapeFrameInCpp(*nativeSurface, table);
            nativeSurface->RestoreState();
            nativeSurface->Flush();
            nativeAllocations += count.Count();
        }
        const Clock::time_point end = Clock::now();
        scriptSeconds += std::chrono::duration<double>(middle - start).count();
        nativeSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["script us/frame"] = scriptSeconds * 1e6 / frames;
    state.counters["C++ us/frame"] = nativeSeconds * 1e6 / frames;
    state.counters["ratio"] = nativeSeconds > 0.0 ? scriptSeconds / nativeSeconds : 0.0;
    state.counters["script allocs/frame"] = static_cast<double>(scriptAllocations) / frames;
    state.counters["C++ allocs/frame"] = static_cast<double>(nativeAllocations) / frames;
    // The prepared call came from the engine, so it is released before the engine is reset.
    frame.reset();
    engine.Reset();
    Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(true);
}
// Runs twice, first with the JIT on (1), then with it off (0).
BENCHMARK(BM_GraphicsScriptShapesFrame)->ArgName("jit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
