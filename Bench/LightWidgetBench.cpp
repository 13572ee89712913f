// Light widgets: the pointer routing of one move (hit test from the root,
// translation, the widget's own target) over a deep and a wide tree, and the
// repaint of a skin-sized tree through its adapter, each against plain code
// doing the same search or the same fills.
#include "AudioBenchRatio.h"

#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::GUI::CLightWidgetAdapter;
using Orvex::GUI::ILightWidget;
using Orvex::GUI::LightWidgets::CGraphicsLightWidget;

// The initialiser is run for its side effect: the headless backend is installed before a benchmark
// body here first asks for the window system.
const bool g_lightBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kLightBenchClass = "HalvaneBenchLightWidgetHost";

// Registers the class on each call, since every benchmark run makes its own host. The caller
// destroys the window and then pumps the queue.
W::WindowHandle MakeLightHostWindow()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kLightBenchClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kLightBenchClass;
    info.style = W::WS_VISIBLE;
    info.width = 800;
    info.height = 600;
    return system.CreateWindow(info);
}

// Drains what is queued now and returns as soon as Peek finds nothing. Run after a host is
// destroyed, it keeps leftover messages out of the next benchmark.
void PumpLightBench()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}

// A flat colour, as most skin backgrounds and control faces are.
class CColorGraphics final : public Orvex::Graphics::C2DGraphicsBase
{
public:
    // The shade is used as red and its complement as blue, so it has to stay within 0 to 1.
    explicit CColorGraphics(double shade) : m_shade(shade) {}
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        // The cast is unchecked: the surface must hand out a cairo context under this id. Drawing
        // starts at 0, 0, so the context must already be translated to the widget.
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        cairo_set_source_rgb(context, m_shade, 0.5, 1.0 - m_shade);
        cairo_rectangle(context, 0, 0, GetSize().width, GetSize().height);
        cairo_fill(context);
    }
    // Accepting every point leaves the choice of target to the widgets' areas, order and mouse
    // sensitivity, as in the plain search.
    bool HitTest(const C2DPoint&) override { return true; }
    bool IsTransparent() override { return false; }

private:
    double m_shade;
};

// Nothing here deletes the result: callers pass it on to AddChild or to an adapter, with the flag
// true.
CGraphicsLightWidget* MakeWidget(const C2DRectangle& area, double shade)
{
    auto* widget = new CGraphicsLightWidget(new CColorGraphics(shade), true);
    widget->SetPosition(area.GetPosition());
    widget->SetSize(area.GetSize());
    return widget;
}

// The plain counterpart of a light-widget tree for the search.
struct PlainNode
{
    // Relative to the parent's top left corner, not to the window.
    C2DRectangle area;
    bool sensitive = true;
    std::vector<PlainNode> children;
};

// Depth-first search that tries the last added child first, as that one lies on top. A child whose
// whole subtree takes no input yields null, and the search goes on with the sibling below it. The
// starting node's own area is not tested, so a sensitive root is the answer when no child matches.
const PlainNode* FindPlain(const PlainNode& node, const C2DPoint& point)
{
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
    {
        const C2DRectangle& r = child->area;
        // All four edges are excluded: a child at x 20 with width 20 is hit from 21 to 39, not at
        // 20 or 40.
        if (point.x > r.x && point.x < r.x + r.width && point.y > r.y && point.y < r.y + r.height)
        {
            if (const PlainNode* found = FindPlain(*child, C2DPoint(point.x - r.x, point.y - r.y)))
                return found;
        }
    }
    return node.sensitive ? &node : nullptr;
}

// `levels` nested layers, each with `siblings` children covering the parent
// (inset by one pixel); the pointer's path goes through the bottom child, the
// others above it take no input, so every level searches all its siblings.
void BuildDeep(CGraphicsLightWidget& parent, PlainNode& plain, int levels, int siblings)
{
    if (levels == 0)
        return;
    // The parent must have its size by now; MakeWidget sets it before the recursion gets here.
    // Each level loses two pixels each way, so ten levels shrink 800 x 600 to 780 x 580.
    const C2DSize size = parent.GetSize();
    const C2DRectangle area(1, 1, size.width - 2, size.height - 2);
    for (int i = 0; i < siblings; ++i)
    {
        CGraphicsLightWidget* child = MakeWidget(area, 0.1 * i);
        parent.AddChild(child, true, nullptr);
        // The recursion below holds a reference to this new element. It returns before the next
        // push_back, which could move the vector's storage and leave that reference dangling.
        plain.children.push_back(PlainNode{area, i == 0, {}});
        if (i == 0)
            BuildDeep(*child, plain.children.back(), levels - 1, siblings);
        else
            child->SetMouseSensitive(false);
    }
}

// One row of `count` controls across an 800 x 600 panel, the pointer over the
// bottom one (searched last).
void BuildWide(CGraphicsLightWidget& parent, PlainNode& plain, int count)
{
    // 40 columns of 20 pixels fill the 800 width, and 1000 controls make 25 rows of 24, filling
    // the 600 height without overlap. Control 41 sits at (20, 24). The pointer at (5, 5) is in
    // control 0, reached after 999 misses.
    const int columns = 40;
    for (int i = 0; i < count; ++i)
    {
        const C2DRectangle area((i % columns) * 20, (i / columns) * 24, 20, 24);
        parent.AddChild(MakeWidget(area, (i % 10) * 0.1), true, nullptr);
        plain.children.push_back(PlainNode{area, true, {}});
    }
}

// Builds the widget tree and its plain twin side by side, so both searches face the same geometry.
// The second range argument is read for the deep tree alone; the wide benchmark registers just
// one.
void RunPointerMoves(benchmark::State& state, bool deep)
{
    const W::WindowHandle host = MakeLightHostWindow();
    auto* root = MakeWidget(C2DRectangle(0, 0, 800, 600), 0.5);
    PlainNode plain{C2DRectangle(0, 0, 800, 600), true, {}};
    C2DPoint pointer(5, 5);
    if (deep)
    {
        BuildDeep(*root, plain, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        // The tenth layer starts at (10, 10) in root coordinates, so this point passes through
        // every level and is (20, 20) within the innermost widget.
        pointer = C2DPoint(30, 30);
    }
    else
    {
        BuildWide(*root, plain, static_cast<int>(state.range(0)));
    }
    CLightWidgetAdapter adapter(root, true);
    adapter.Create(*Orvex::GUI::GetWidgetAdapter(host));
    W::WindowHandle window = adapter.GetNativeHandle();
    std::int32_t step = 0;
    const auto moveAt = [&](std::int32_t x) {
        // A mouse message carries y in the high 16 bits and x in the low 16: (5, 5) packs to 5 *
        // 65536 + 5 = 327685.
        Orvex::GUI::CWin32NativeEvent native(window, W::WM_MOUSEMOVE, 0,
                                             static_cast<W::LParam>((pointer.y << 16) | (pointer.x + x)));
        adapter.GetMouseTarget().OnMouseMove(Orvex::GUI::CWin32MouseEvent(native));
    };
    // The first move also brings the pointer's entry into the widget, so it is made before timing
    // starts.
    moveAt(0);
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            // Flipping between 0 and 1 makes successive moves differ by a pixel while staying in
            // the same target widget. The baseline flips the same variable.
            step ^= 1;
            moveAt(step);
        },
        [&] {
            step ^= 1;
            benchmark::DoNotOptimize(FindPlain(plain, C2DPoint(pointer.x + step, pointer.y)));
        });
    // The adapter's window goes before the host it was created in, and the pump comes last to
    // clear what both left queued.
    adapter.DestroyNative();
    W::WindowSystem::Instance().DestroyWindow(host);
    PumpLightBench();
}

void BM_LightWidgetPointerMoveDeepTree(benchmark::State& state)
{
    RunPointerMoves(state, true);
}
BENCHMARK(BM_LightWidgetPointerMoveDeepTree)->Args({10, 10});

void BM_LightWidgetPointerMoveWideTree(benchmark::State& state)
{
    RunPointerMoves(state, false);
}
BENCHMARK(BM_LightWidgetPointerMoveWideTree)->Arg(1000);

// A skin-sized tree: an 800 x 600 background with 12 panels of 16 controls
// (209 widgets). Arguments: whole area (1) or one control (0) invalidated,
// panels buffered (1) or not (0). The baseline fills the same rectangles
// straight into an image of the window's size.
void BM_LightWidgetSkinRepaint(benchmark::State& state)
{
    const bool full = state.range(0) != 0;
    const bool buffered = state.range(1) != 0;
    const W::WindowHandle host = MakeLightHostWindow();
    auto* root = MakeWidget(C2DRectangle(0, 0, 800, 600), 0.2);
    // Filled parent first: the background is entry 0, panel p is entry 1 + 17 * p, and its 16
    // controls follow it. That makes 1 + 12 * 17 = 205 entries.
    std::vector<C2DRectangle> areas{C2DRectangle(0, 0, 800, 600)};
    ILightWidget* control = nullptr;
    for (int p = 0; p < 12; ++p)
    {
        // Four panels to a row, 195 apart with 10 pixels between them: panel 5 is at (205, 205).
        const C2DRectangle panelArea(10 + (p % 4) * 195, 10 + (p / 4) * 195, 185, 185);
        CGraphicsLightWidget* panel = MakeWidget(panelArea, 0.4);
        panel->SetBuffered(buffered);
        root->AddChild(panel, true, nullptr);
        areas.push_back(panelArea);
        for (int c = 0; c < 16; ++c)
        {
            const C2DRectangle controlArea(5 + (c % 4) * 45, 5 + (c / 4) * 45, 40, 40);
            CGraphicsLightWidget* widget = MakeWidget(controlArea, 0.05 * c);
            panel->AddChild(widget, true, nullptr);
            // The baseline has no tree to translate through, so it needs window coordinates:
            // control 5 of panel 5, at (50, 50) in its panel, becomes (255, 255).
            areas.push_back(C2DRectangle(panelArea.x + controlArea.x, panelArea.y + controlArea.y, 40, 40));
            // Keeps the first control of the first panel, which is entry 2 of the areas. The
            // partial repaint invalidates this one.
            if (control == nullptr)
                control = widget;
        }
    }
    CLightWidgetAdapter adapter(root, true);
    adapter.Create(*Orvex::GUI::GetWidgetAdapter(host));
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle window = adapter.GetNativeHandle();
    // Paints both windows once before timing, so that a run invalidating one control does not
    // start with the whole area still pending.
    system.UpdateWindow(host);
    system.UpdateWindow(window);

    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* context = cairo_create(image);
    // A partial repaint touches three layers: entries 0, 1 and 2, the background, the first panel
    // and its first control.
    const std::size_t plainCount = full ? areas.size() : 3;
    const std::size_t plainFirst = full ? 0 : 1;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            if (full)
                root->InvalidateAll();
            else
                control->InvalidateAll();
            // Updating the window paints the invalid area within the timed call, without waiting
            // for the message queue.
            system.UpdateWindow(window);
        },
        [&] {
            // The background, panel and control under one control, or all.
            for (std::size_t i = 0; i < plainCount; ++i)
            {
                // With one control invalidated, i of 0, 1 and 2 picks entries 0, 1 and 2. Each is
                // then filled as 40 x 40 from its own corner, so all three layers cost the same
                // 1600 pixels.
                const C2DRectangle& r = areas[full ? i : (i == 0 ? 0 : plainFirst + i - 1)];
                cairo_set_source_rgb(context, 0.1 * static_cast<double>(i % 10), 0.5, 0.5);
                cairo_rectangle(context, r.x, r.y, full ? r.width : 40, full ? r.height : 40);
                cairo_fill(context);
            }
            // Finishes any drawing cairo still holds back, so that it counts in the baseline's
            // time.
            cairo_surface_flush(image);
        });
    cairo_destroy(context);
    cairo_surface_destroy(image);
    adapter.DestroyNative();
    system.DestroyWindow(host);
    PumpLightBench();
}
BENCHMARK(BM_LightWidgetSkinRepaint)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1});

} // namespace
