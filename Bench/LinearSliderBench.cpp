// One slider drag step, from the mouse move brought through the light-widget
// adapter to the slider's redraw requests, against a direct write of the same
// values to the parameter (the slider reacting the same way). The area the
// step asks to redraw is reported against the bar's area: a one-pixel step
// must ask for the thumbs and the changed fill, not the bar. "allocs/call"
// holds the host window's invalid region growing; "slider allocs/step" is
// the slider's own share, which must be 0.
#include "AudioBenchRatio.h"
#include "Support/AdapterLeftDrag.h"

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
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

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;

const bool g_sliderBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kSliderBenchClass = "HalvaneBenchLinearSliderHost";
constexpr int kSliderBenchBarLength = 400;
constexpr int kSliderBenchBarHeight = 24;
constexpr int kSliderBenchMargin = 8;
// Its centre (8) lies on the margin: the thumb never overhangs the bar.
constexpr int kSliderBenchThumbWidth = 17;

std::unique_ptr<Orvex::Graphics::CDIBBitmap> SliderBenchPicture(C2DSize size, std::uint32_t word)
{
    auto picture = std::make_unique<Orvex::Graphics::CDIBBitmap>(size, 32);
    for (int i = 0; i < size.width * size.height; ++i)
        std::memcpy(picture->GetBits() + static_cast<std::size_t>(i) * 4, &word, 4);
    return picture;
}

// Sums the areas the slider's graphics asks to redraw while counting.
class CSliderRedrawArea : public Orvex::Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle& rectangle) override
    {
        if (counting)
            area += static_cast<std::uint64_t>(rectangle.width) * static_cast<std::uint64_t>(rectangle.height);
    }
    std::uint64_t area = 0;
    bool counting = false;
};

// The same steps on a twin slider in no window, through its own mouse
// target: what the slider allocates itself, apart from the window layer's
// invalid region that a hosted step grows.
template <typename TDress>
double LooseSliderStepAllocations(const TDress& dress)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
    param.SetValue(0.5);
    Orvex::DataModel::GUIWidgets::CSkinLinearParamSlider loose(&param, nullptr);
    dress(loose);
    const int pressX = loose.GetSliderGraphics().GetThumbRectangle().x + kSliderBenchThumbWidth / 2;
    const auto send = [&loose, pressX](W::MessageId message, int dx) {
        Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), message, message == W::WM_LBUTTONUP ? 0 : 1,
                                             static_cast<W::LParam>((kSliderBenchBarHeight / 2) << 16 | (pressX + dx)));
        const Orvex::GUI::CWin32MouseEvent event(native);
        Orvex::GUI::IMouseTarget& target = loose.GetMouseTarget();
        if (message == W::WM_LBUTTONDOWN)
            target.OnLeftButtonDown(event);
        else if (message == W::WM_LBUTTONUP)
            target.OnLeftButtonUp(event);
        else
            target.OnMouseDrag(event);
    };
    send(W::WM_LBUTTONDOWN, 0);
    send(W::WM_MOUSEMOVE, 1);
    constexpr int kSteps = 64;
    std::uint64_t allocations = 0;
    {
        OrvexBench::CScopedAllocationCounter count;
        for (int step = 0; step < kSteps; ++step)
            send(W::WM_MOUSEMOVE, 1 + (step & 1));
        allocations = count.Count();
    }
    send(W::WM_LBUTTONUP, 1);
    return static_cast<double>(allocations) / kSteps;
}

void BM_LinearSliderDragStep(benchmark::State& state)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kSliderBenchClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kSliderBenchClass;
    info.style = W::WS_VISIBLE;
    info.width = 640;
    info.height = 200;
    const W::WindowHandle host = system.CreateWindow(info);

    const auto plain = SliderBenchPicture(C2DSize(kSliderBenchBarLength, kSliderBenchBarHeight), 0xFF303030u);
    const auto filled = SliderBenchPicture(C2DSize(kSliderBenchBarLength, kSliderBenchBarHeight), 0xFFC0C0C0u);
    const auto thumb = SliderBenchPicture(C2DSize(kSliderBenchThumbWidth, kSliderBenchBarHeight), 0xFFD02010u);
    const auto dress = [&](Orvex::DataModel::GUIWidgets::CSkinLinearParamSlider& dressed) {
        dressed.SetOrientation(true);
        auto& look = dressed.GetSliderGraphics();
        look.SetMargins(kSliderBenchMargin, kSliderBenchMargin);
        for (int entry = 0; entry < 4; ++entry)
        {
            look.GetBarImages().SetNormalImage(entry, *plain, nullptr);
            look.GetFilledBarImages().SetNormalImage(entry, *filled, nullptr);
            look.GetThumbImages().SetNormalImage(entry, *thumb, nullptr);
        }
        look.FitToImages();
    };
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
    param.SetValue(0.5);
    Orvex::DataModel::GUIWidgets::CSkinLinearParamSlider slider(&param, nullptr);
    dress(slider);
    auto& graphics = slider.GetSliderGraphics();
    const C2DPoint at(100, 80);
    slider.SetPosition(at);

    Orvex::GUI::LightWidgets::CGraphicsLightWidget root(new Orvex::Graphics::C2DEmptyGraphics(), true);
    root.SetSize(C2DSize(640, 200));
    root.AddChild(&slider, false, nullptr);
    Orvex::GUI::CLightWidgetAdapter adapter(&root, false);
    adapter.Create(*Orvex::GUI::GetWidgetAdapter(host));
    const W::WindowHandle window = adapter.GetNativeHandle();
    system.UpdateWindow(window);

    const C2DRectangle thumbAt = graphics.GetThumbRectangle();
    const int pressX = at.x + thumbAt.x + kSliderBenchThumbWidth / 2;
    const int pressY = at.y + kSliderBenchBarHeight / 2;
    const auto send = [&](W::MessageId message, int dx) {
        HalvaneBench::SendAdapterLeftDrag(adapter, message, pressX + dx, pressY);
    };

    CSliderRedrawArea redrawn;
    graphics.GetRedrawEvent().Connect(redrawn);
    // Pressed on the thumb, the value kept; the first move also brings the
    // pointer's entry, so the timed steps go between the next two points.
    send(W::WM_LBUTTONDOWN, 0);
    const double pressed = param.GetValue();
    send(W::WM_MOUSEMOVE, 1);
    const double one = param.GetValue();
    send(W::WM_MOUSEMOVE, 2);
    const double two = param.GetValue();

    int step = 0;
    int bareStep = 0;
    std::uint64_t steps = 0;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            step ^= 1;
            redrawn.counting = true;
            send(W::WM_MOUSEMOVE, 1 + step);
            redrawn.counting = false;
            ++steps;
        },
        [&] {
            bareStep ^= 1;
            param.SetValue(bareStep != 0 ? one : two);
        });
    // The baseline's writes redraw the same: only the drag's steps count.
    const double barArea = static_cast<double>(kSliderBenchBarLength) * kSliderBenchBarHeight;
    const std::uint64_t dragArea = redrawn.area;
    state.counters["redrawn area/step"] = steps > 0 ? static_cast<double>(dragArea) / static_cast<double>(steps) : 0.0;
    state.counters["bar area"] = barArea;
    const double sliderAllocations = LooseSliderStepAllocations(dress);
    state.counters["slider allocs/step"] = sliderAllocations;
    if (pressed != 0.5)
        state.SkipWithError("a press on the thumb changed the value");
    else if (!(two > one && one > pressed))
        state.SkipWithError("the one-pixel drag did not move the value");
    else if (sliderAllocations != 0.0)
        state.SkipWithError("a drag step allocated in the slider");

    send(W::WM_LBUTTONUP, 2);
    graphics.GetRedrawEvent().DisconnectAll(&redrawn);
    root.RemoveChild(&slider);
    adapter.DestroyNative();
    system.DestroyWindow(host);
    W::Message message;
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}
BENCHMARK(BM_LinearSliderDragStep);

} // namespace
