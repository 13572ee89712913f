// Native widgets: one pointer move through the whole message handling, and
// a buffered repaint of a large widget, everything against the smallest
// invalidation.
#include "AudioBenchRatio.h"

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/OpaqueGraphicsBase.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <cstdint>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;

// Installs the headless back end during static initialization, before any benchmark body first
// asks for the window system. Each benchmark makes a visible host window, puts a child widget in
// it and drives that widget from the calling thread. The pointer benchmark builds its events
// itself and calls the widget directly, while the repaint benchmark invalidates an area and forces
// the paint at once. The message queue is drained only around setup and teardown, so queued work
// stays out of the measured calls.
const bool g_widgetBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kWidgetBenchClass = "HalvaneBenchWidgetHost";

// Both benchmarks come through here, so the class is registered again under the same name with the
// same procedure. The caller owns the window and has to destroy it after its widget.
W::WindowHandle MakeHostWindow(int width, int height)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kWidgetBenchClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kWidgetBenchClass;
    info.style = W::WS_VISIBLE;
    info.width = width;
    info.height = height;
    return system.CreateWindow(info);
}

// Runs until the queue is empty, including messages that a dispatch adds. It skips key
// translation, since only pointer and window messages matter here.
void PumpWidgetBench()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}

// A pointer-move listener: adds up what it sees.
class CMoveSum final : public Orvex::Core::TIArgCommand<const C2DPoint&>
{
public:
    void Execute(const C2DPoint& point) override
    {
        // Handing the sum to DoNotOptimize keeps the addition alive in the baseline, where the
        // compiler can see and inline the whole call.
        sum += point.x + point.y;
        benchmark::DoNotOptimize(sum);
    }
    std::int64_t sum = 0;
};

// WM_MOUSEMOVE through HandleNativeEvent (pre-filter with hover tracking,
// default procedure, move event, native-event provider) against the default
// procedure and the same listeners called directly.
void BM_WidgetMouseMoveThroughHandleNativeEvent(benchmark::State& state)
{
    const W::WindowHandle host = MakeHostWindow(200, 200);
    Orvex::GUI::CWidget widget;
    widget.SetSize(C2DSize(100, 100));
    widget.CreateChild(*Orvex::GUI::GetWidgetAdapter(host), false, false, 0);
    const W::WindowHandle window = widget.GetNativeHandle();
    // The pointer rests over the widget, as it does when moves arrive.
    W::Point inside{50, 50};
    // Converts the point in place, because injected pointer input is given in screen coordinates.
    W::WindowSystem::Instance().ClientToScreen(window, inside);
    W::WindowSystem::Instance().InputPointerMove(inside, 0);
    // Handles the injected move before any listener is connected, so the measured events start
    // with the pointer already inside.
    PumpWidgetBench();
    // Must not exceed 8, the size of both listener arrays.
    const auto listenerCount = static_cast<std::size_t>(state.range(0));
    std::array<CMoveSum, 8> listeners;
    std::array<CMoveSum, 8> direct;
    for (std::size_t i = 0; i < listenerCount; ++i)
        widget.GetMouseMoveEvent().Connect(listeners[i]);
    std::int32_t x = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            // Cycles through 0 to 63, so each move differs from the one before and stays inside
            // the 100 x 100 widget. Both lambdas advance the same x.
            x = (x + 1) & 63;
            // Packs the position as Win32 does, x in the low 16 bits and y in the high ones: x = 5
            // gives 0x00050005, the point (5, 5).
            Orvex::GUI::CWin32NativeEvent event(window, W::WM_MOUSEMOVE, 0, x | (x << 16));
            widget.HandleNativeEvent(event);
        },
        [&] {
            x = (x + 1) & 63;
            benchmark::DoNotOptimize(W::WindowSystem::DefaultProcedure(window, W::WM_MOUSEMOVE, 0, x | (x << 16)));
            const C2DPoint point(x, x);
            for (std::size_t i = 0; i < listenerCount; ++i)
                direct[i].Execute(point);
        });
    // The listeners are declared after the widget and so die before it; disconnecting keeps its
    // event from holding pointers to dead objects.
    for (std::size_t i = 0; i < listenerCount; ++i)
        widget.GetMouseMoveEvent().DisconnectAll(&listeners[i]);
    widget.DestroyNative();
    W::WindowSystem::Instance().DestroyWindow(host);
    PumpWidgetBench();
}
BENCHMARK(BM_WidgetMouseMoveThroughHandleNativeEvent)->Arg(0)->Arg(8);

// Fills its area with a gradient, so a full render costs real pixels.
class CGradientGraphics final : public OrvexTest::COpaqueGraphicsBase
{
public:
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, m_size.width, m_size.height);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.2, 0.4, 0.9);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.3, 0.1);
        // The context takes its own reference to the pattern, so the destroy below releases only
        // the reference made here.
        cairo_set_source(context, gradient);
        cairo_paint(context);
        cairo_pattern_destroy(gradient);
    }

};

class CGradientWidget final : public Orvex::GUI::CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CGradientGraphics m_graphics;
};

// An 800 x 600 widget with a 24-bit back buffer: the whole area invalidated
// and repainted, against one 10 x 10 invalidation (rendered alone, the rest
// of the update restored from the buffer).
void BM_WidgetBufferedRepaintFullAgainstSmallInvalidation(benchmark::State& state)
{
    const W::WindowHandle host = MakeHostWindow(800, 600);
    CGradientWidget widget;
    // Set before the native window exists, so even the first paint goes through the buffer.
    widget.SetBufferMode(Orvex::GUI::CWidget::kDIBBuffer);
    widget.SetSize(C2DSize(800, 600));
    widget.CreateChild(*Orvex::GUI::GetWidgetAdapter(host), false, false, 0);
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle window = widget.GetNativeHandle();
    system.UpdateWindow(host);
    // Gets the first paint over with before timing, so that the small repaints start with a filled
    // buffer to restore from.
    system.UpdateWindow(window);
    std::int32_t at = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            widget.InvalidateRect(C2DRectangle(0, 0, 800, 600), false);
            system.UpdateWindow(window);
        },
        [&] {
            // Steps from 0 to 770 and wraps. The modulo on y keeps the square inside the height:
            // at = 590 gives y = 10, and the lowest square ends at 580.
            at = (at + 10) % 780;
            widget.InvalidateRect(C2DRectangle(at, at % 580, 10, 10), false);
            system.UpdateWindow(window);
        });
    widget.DestroyNative();
    system.DestroyWindow(host);
    PumpWidgetBench();
}
BENCHMARK(BM_WidgetBufferedRepaintFullAgainstSmallInvalidation);

} // namespace
