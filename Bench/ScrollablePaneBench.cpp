// The scrollable pane: one wheel notch over a large painted content, which
// moves the pixels it keeps and paints only the strip it uncovers, against
// the same notch with the whole visible content painted again.
#include "AudioBenchRatio.h"

#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/Widgets/CScrollablePane.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/OpaqueGraphicsBase.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;

const bool g_paneBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kPaneBenchClass = "HalvaneBenchPaneHost";
constexpr int kCell = 50;
constexpr int kLineStep = 20;

// A settings page's worth of controls over 2,000 x 2,000 pixels: cells with
// a shaded face, a frame and a round knob each. Like a light-widget tree, it
// draws only the cells that meet the area being painted.
class CCellsGraphics final : public OrvexTest::COpaqueGraphicsBase
{
public:
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        cairo_clip_extents(context, &left, &top, &right, &bottom);
        const int firstColumn = std::max(0, static_cast<int>(std::floor(left)) / kCell);
        const int firstRow = std::max(0, static_cast<int>(std::floor(top)) / kCell);
        const int lastColumn = std::min(m_size.width - 1, static_cast<int>(std::ceil(right))) / kCell;
        const int lastRow = std::min(m_size.height - 1, static_cast<int>(std::ceil(bottom))) / kCell;
        cairo_save(context);
        for (int row = firstRow; row <= lastRow; ++row)
        {
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const double x = column * kCell;
                const double y = row * kCell;
                cairo_pattern_t* face = cairo_pattern_create_linear(x, y, x, y + kCell);
                cairo_pattern_add_color_stop_rgb(face, 0, 0.85, 0.86, 0.9);
                cairo_pattern_add_color_stop_rgb(face, 1, 0.6, 0.62, 0.7 + 0.01 * (column % 10));
                cairo_set_source(context, face);
                cairo_rectangle(context, x + 1, y + 1, kCell - 2, kCell - 2);
                cairo_fill_preserve(context);
                cairo_pattern_destroy(face);
                cairo_set_source_rgb(context, 0.2, 0.2, 0.25);
                cairo_set_line_width(context, 1.0);
                cairo_stroke(context);
                cairo_arc(context, x + kCell / 2.0, y + kCell / 2.0, kCell / 3.0, 0, 2 * M_PI);
                cairo_set_source_rgb(context, 0.3, 0.45, 0.1 * (row % 10));
                cairo_fill(context);
            }
        }
        cairo_restore(context);
    }

};

class CCellsWidget final : public Orvex::GUI::CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CCellsGraphics m_graphics;
};

void PumpPaneBench()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}

// A 400 x 300 client over 2,000 x 2,000 of content, scrolled to the middle;
// the notch goes down, then up, so every call scrolls. Both sides end with
// everything painted that the notch left to paint. The baseline moves the
// content by the same notch without moving any pixels and paints the whole
// visible client again. Both paint no more of the content than the pane
// shows; the scroll keeps the content's pixels, moved with the pane's, and
// paints only the strip the notch brings into view.
void BM_PaneWheelNotchScrollAgainstFullRepaint(benchmark::State& state)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kPaneBenchClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kPaneBenchClass;
    info.style = W::WS_VISIBLE;
    info.width = 500;
    info.height = 400;
    const W::WindowHandle host = system.CreateWindow(info);
    Orvex::GUI::Widgets::CScrollablePane pane;
    pane.SetSize(C2DSize(400 + W::kDefaultScrollBarWidth, 300));
    pane.Create(*Orvex::GUI::GetWidgetAdapter(host));
    pane.ShowVerticalScrollBar(true);
    pane.SetVerticalLineStep(kLineStep);
    CCellsWidget content;
    content.SetSize(C2DSize(2000, 2000));
    content.CreateChild(pane, false, false, 0);
    pane.SetContent(&content, 0);
    pane.ScrollVertically(800 / kLineStep);
    system.UpdateWindow(host);
    system.UpdateWindow(pane.GetNativeHandle());
    system.UpdateWindow(content.GetNativeHandle());
    const W::WindowHandle paneWindow = pane.GetNativeHandle();
    const W::WindowHandle contentWindow = content.GetNativeHandle();

    int direction = -1;
    const auto notch = [&] {
        direction = -direction;
        return direction;
    };
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            const int lines = notch();
            const auto turn = static_cast<std::uint16_t>(static_cast<std::int16_t>(-lines * 120));
            system.Send(paneWindow, W::WM_MOUSEWHEEL, static_cast<W::WParam>(turn) << 16, 0);
            system.UpdateWindow(contentWindow);
        },
        [&] {
            const int lines = notch();
            W::ScrollInfo bar;
            bar.mask = W::SIF_POS;
            system.GetScrollInfo(paneWindow, W::SB_VERT, bar);
            bar.pos += lines * kLineStep;
            system.SetScrollInfo(paneWindow, W::SB_VERT, bar, true);
            system.SetWindowPos(contentWindow, W::HWND_TOP, 0, -bar.pos, 0, 0,
                                W::SWP_NOSIZE | W::SWP_NOZORDER | W::SWP_NOACTIVATE);
            const W::Rect visible{0, bar.pos, 400, bar.pos + 300};
            system.InvalidateRect(contentWindow, &visible, false);
            system.UpdateWindow(paneWindow);
            system.UpdateWindow(contentWindow);
        });
    pane.SetContent(nullptr, 0);
    content.DestroyNative();
    pane.DestroyNative();
    system.DestroyWindow(host);
    PumpPaneBench();
}
BENCHMARK(BM_PaneWheelNotchScrollAgainstFullRepaint);

} // namespace
