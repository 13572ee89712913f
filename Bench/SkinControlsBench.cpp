// Skin controls: a panel of image knobs repainted with every parameter
// written each frame, against bare cairo blitting the same frames; and one
// knob drag step, from the injected move to the redraw request, against a
// direct write of the parameter.
#include "AudioBenchRatio.h"
#include "Support/AdapterLeftDrag.h"

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIImageParamKnob;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::GUI::CLightWidgetAdapter;
using Orvex::GUI::LightWidgets::CGraphicsLightWidget;

const bool g_skinControlsBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kSkinControlsBenchClass = "HalvaneBenchSkinControlsHost";
constexpr int kKnobSize = 64;
constexpr int kStripFrames = 128;
constexpr int kPanelKnobs = 10;
constexpr int kPanelSize = kKnobSize * kPanelKnobs;

W::WindowHandle MakeKnobHostWindow()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kSkinControlsBenchClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kSkinControlsBenchClass;
    info.style = W::WS_VISIBLE;
    info.width = kPanelSize;
    info.height = kPanelSize;
    return system.CreateWindow(info);
}

void PumpSkinControlsBench()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}

// A 64 x 64 x 128 strip with a little alpha, as knob renderers export
// them: every pixel premultiplied and distinct per frame.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> MakeKnobStrip()
{
    const C2DSize size(kKnobSize, kKnobSize * kStripFrames);
    auto strip = std::make_unique<Orvex::Graphics::CDIBBitmap>(size, 32);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
        {
            const std::uint32_t alpha = (x + y) % 7 == 0 ? 0x80u : 0xFFu;
            const std::uint32_t c = static_cast<std::uint32_t>((x * 3 + y / kKnobSize * 2) & 0x7F);
            const std::uint32_t word = alpha << 24 | c << 16 | static_cast<std::uint32_t>(y % kKnobSize) << 8 | c;
            std::memcpy(strip->GetBits() + (static_cast<std::size_t>(y) * size.width + x) * 4, &word, 4);
        }
    return strip;
}

// A real 0..1 parameter at 0, continuous.
void MakeUnitParam(CCaptureParam& param)
{
    param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
    param.SetValue(0.0);
}

std::unique_ptr<CGUIImageParamKnob> MakeKnob(CCaptureParam& param, const Orvex::Graphics::CDIBBitmap& strip,
                                             C2DPoint at)
{
    auto knob = std::make_unique<CGUIImageParamKnob>(&param, nullptr);
    for (int state = 0; state < 5; ++state)
        knob->GetKnobGraphics().SetImage(state, strip, nullptr);
    knob->GetKnobGraphics().SetImagesCount(kStripFrames);
    knob->GetKnobGraphics().UpdateSize();
    knob->GetBinding().SetPositionsCount(-1);
    knob->SetPosition(at);
    return knob;
}

double FramePosition(int frame)
{
    return static_cast<double>(frame % kStripFrames) / (kStripFrames - 1);
}

// 10 x 10 knobs filling a 640 x 640 adapter, every parameter written to a
// new frame each frame, then the window repainted ("allocs/call" is per
// frame).
void BM_ImageKnobPanelFrame(benchmark::State& state)
{
    const W::WindowHandle host = MakeKnobHostWindow();
    const std::unique_ptr<Orvex::Graphics::CDIBBitmap> strip = MakeKnobStrip();
    std::vector<CCaptureParam> params(kPanelKnobs * kPanelKnobs);
    std::vector<std::unique_ptr<CGUIImageParamKnob>> knobs;
    CGraphicsLightWidget root(new Orvex::Graphics::C2DEmptyGraphics(), true);
    root.SetSize(C2DSize(kPanelSize, kPanelSize));
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        MakeUnitParam(params[i]);
        const int column = static_cast<int>(i) % kPanelKnobs;
        const int row = static_cast<int>(i) / kPanelKnobs;
        knobs.push_back(MakeKnob(params[i], *strip, C2DPoint(column * kKnobSize, row * kKnobSize)));
        root.AddChild(knobs.back().get(), false, nullptr);
    }
    CLightWidgetAdapter adapter(&root, false);
    adapter.Create(*Orvex::GUI::GetWidgetAdapter(host));
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle window = adapter.GetNativeHandle();
    system.UpdateWindow(host);
    system.UpdateWindow(window);

    cairo_surface_t* stripSurface = cairo_image_surface_create_for_data(
        strip->GetBits(), CAIRO_FORMAT_ARGB32, kKnobSize, kKnobSize * kStripFrames, kKnobSize * 4);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanelSize, kPanelSize);
    cairo_t* context = cairo_create(image);

    int frame = 0;
    int bareFrame = 0;
    const auto writeAll = [&frame](std::vector<CCaptureParam>& written) {
        ++frame;
        for (std::size_t i = 0; i < written.size(); ++i)
            written[i].SetValue(FramePosition(frame + static_cast<int>(i)));
    };
    // Allocations counted apart (the counting scopes do not nest): the
    // writes and what they set off in the knobs, without the repaint; once
    // for the same knobs outside any window, once for the panel, whose
    // redraw requests reach the window layer's invalid region.
    constexpr int kCountedFrames = 16;
    const auto countWrites = [&writeAll](std::vector<CCaptureParam>& written) {
        OrvexBench::CScopedAllocationCounter count;
        for (int i = 0; i < kCountedFrames; ++i)
            writeAll(written);
        return static_cast<double>(count.Count()) / kCountedFrames;
    };
    std::vector<CCaptureParam> looseParams(params.size());
    std::vector<std::unique_ptr<CGUIImageParamKnob>> looseKnobs;
    for (CCaptureParam& param : looseParams)
    {
        MakeUnitParam(param);
        looseKnobs.push_back(MakeKnob(param, *strip, C2DPoint(0, 0)));
    }
    const double knobAllocations = countWrites(looseParams);
    const double panelWriteAllocations = countWrites(params);
    system.UpdateWindow(window);
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            writeAll(params);
            system.UpdateWindow(window);
        },
        [&] {
            ++bareFrame;
            for (int i = 0; i < kPanelKnobs * kPanelKnobs; ++i)
            {
                const double x = (i % kPanelKnobs) * kKnobSize;
                const double y = (i / kPanelKnobs) * kKnobSize;
                const int shown = (bareFrame + i) % kStripFrames;
                cairo_set_source_surface(context, stripSurface, x, y - static_cast<double>(shown) * kKnobSize);
                cairo_rectangle(context, x, y, kKnobSize, kKnobSize);
                cairo_fill(context);
            }
            cairo_surface_flush(image);
        });
    state.counters["knob allocs/frame"] = knobAllocations;
    state.counters["panel write allocs/frame"] = panelWriteAllocations;

    cairo_destroy(context);
    cairo_surface_destroy(image);
    cairo_surface_destroy(stripSurface);
    for (auto& knob : knobs)
        root.RemoveChild(knob.get());
    adapter.DestroyNative();
    system.DestroyWindow(host);
    PumpSkinControlsBench();
}
BENCHMARK(BM_ImageKnobPanelFrame);

// Counts the redraw requests of the knob's graphics.
class CRedrawRequests : public Orvex::Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle&) override { ++count; }
    std::uint64_t count = 0;
};

// A knob pressed in its middle and dragged by one pixel a step, one pixel a
// frame, so that every step asks for one redraw; the baseline writes the
// same two values straight to the parameter, the knob reacting the same way.
// A step that keeps the frame must ask for none.
void BM_ImageKnobDragStep(benchmark::State& state)
{
    const W::WindowHandle host = MakeKnobHostWindow();
    const std::unique_ptr<Orvex::Graphics::CDIBBitmap> strip = MakeKnobStrip();
    CCaptureParam param;
    MakeUnitParam(param);
    CGraphicsLightWidget root(new Orvex::Graphics::C2DEmptyGraphics(), true);
    root.SetSize(C2DSize(kPanelSize, kPanelSize));
    const C2DPoint at(100, 300);
    std::unique_ptr<CGUIImageParamKnob> knob = MakeKnob(param, *strip, at);
    root.AddChild(knob.get(), false, nullptr);
    CLightWidgetAdapter adapter(&root, false);
    adapter.Create(*Orvex::GUI::GetWidgetAdapter(host));
    const W::WindowHandle window = adapter.GetNativeHandle();
    W::WindowSystem::Instance().UpdateWindow(window);
    CRedrawRequests requests;
    knob->GetKnobGraphics().GetRedrawEvent().Connect(requests);

    const int pressX = at.x + kKnobSize / 2;
    const int pressY = at.y + kKnobSize / 2;
    const auto send = [&](W::MessageId message, int dy) {
        HalvaneBench::SendAdapterLeftDrag(adapter, message, pressX, pressY + dy);
    };

    // Ten pixels a frame: a one-pixel step moves the value, not the frame.
    knob->SetPixelRange(10 * (kStripFrames - 1));
    send(W::WM_LBUTTONDOWN, 0);
    // The first move also brings the pointer's entry; the second only moves
    // the value.
    send(W::WM_MOUSEMOVE, -1);
    const double firstValue = param.GetValue();
    const std::uint64_t beforeKeptFrame = requests.count;
    send(W::WM_MOUSEMOVE, -2);
    const bool moved = param.GetValue() > firstValue;
    const std::uint64_t keptFrameRequests = requests.count - beforeKeptFrame;
    send(W::WM_LBUTTONUP, -2);
    param.SetValue(0.0);

    // One pixel a frame for the timed steps.
    knob->SetPixelRange(kStripFrames - 1);
    send(W::WM_LBUTTONDOWN, 0);
    int step = 0;
    int bareStep = 0;
    std::uint64_t stepRequests = 0;
    std::uint64_t steps = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            step ^= 1;
            const std::uint64_t before = requests.count;
            send(W::WM_MOUSEMOVE, -1 - step);
            stepRequests += requests.count - before;
            ++steps;
        },
        [&] {
            bareStep ^= 1;
            param.SetValue(FramePosition(1 + bareStep));
        });
    state.counters["requests/step"] = steps > 0 ? static_cast<double>(stepRequests) / static_cast<double>(steps) : 0.0;
    state.counters["requests on a kept frame"] = static_cast<double>(keptFrameRequests);
    if (!moved)
        state.SkipWithError("the one-pixel drag did not move the value");
    else if (keptFrameRequests != 0)
        state.SkipWithError("a step that keeps the frame asked for a redraw");

    send(W::WM_LBUTTONUP, 0);
    knob->GetKnobGraphics().GetRedrawEvent().DisconnectAll(&requests);
    root.RemoveChild(knob.get());
    adapter.DestroyNative();
    W::WindowSystem::Instance().DestroyWindow(host);
    PumpSkinControlsBench();
}
BENCHMARK(BM_ImageKnobDragStep);

} // namespace
