// The control widgets: a keystroke in a text edit box that writes its value
// at every edit, against the same box that writes only when it is left; a
// pointer move over a light widget with a tooltip area, against the same
// widget without one.
#include "AudioBenchRatio.h"

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Orvex/GUI/Widgets/CTooltip.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

const bool g_controlsBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr const char* kControlsBenchClass = "HalvaneBenchControlsHost";

W::WindowHandle MakeControlsHost(int width, int height)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    if (!system.IsWindowClassRegistered(kControlsBenchClass))
        system.RegisterWindowClass(W::WindowClass{kControlsBenchClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kControlsBenchClass;
    info.style = W::WS_VISIBLE;
    info.width = width;
    info.height = height;
    return system.CreateWindow(info);
}

// One keystroke that keeps the text at its length: the character in the
// middle is selected and replaced by the next one typed, then the box
// repaints.
class CKeystroke
{
public:
    explicit CKeystroke(Orvex::GUI::Widgets::CTextEditBoxBase& box) : m_box(box) {}
    void operator()()
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        const W::WindowHandle control = m_box.GetNativeHandle();
        system.Send(control, C::EM_SETSEL, 100, 101);
        system.Send(control, W::WM_CHAR, m_next, 0);
        system.UpdateWindow(control);
        m_next = m_next == u'x' ? u'y' : u'x';
    }

private:
    Orvex::GUI::Widgets::CTextEditBoxBase& m_box;
    char16_t m_next = u'x';
};

// A keystroke in a 200-character box with change-on-type (EN_UPDATE, the
// value written and its refresh compared, the repaint) against the same
// keystroke in a box that only repaints.
void BM_EditKeystrokeChangeOnTypeAgainstOff(benchmark::State& state)
{
    const W::WindowHandle host = MakeControlsHost(600, 80);
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(host);
    const std::string text(200, 'a');
    Orvex::DataModel::CCaptureText onValue(text.c_str());
    Orvex::DataModel::CCaptureText offValue(text.c_str());
    Orvex::GUI::Widgets::CTextEditBoxBase on(onValue);
    Orvex::GUI::Widgets::CTextEditBoxBase off(offValue);
    on.SetChangeOnType(true);
    off.SetChangeOnType(false);
    on.SetSize(C2DSize(580, 23));
    off.SetSize(C2DSize(580, 23));
    off.SetPosition(C2DPoint(0, 40));
    if (parent == nullptr || !on.Create(*parent) || !off.Create(*parent))
    {
        state.SkipWithError("no edit boxes");
        return;
    }
    CKeystroke typeOn(on);
    CKeystroke typeOff(off);
    typeOn();
    if (std::strlen(onValue.GetValue()) != 200 || onValue.GetValue()[100] != 'x')
    {
        state.SkipWithError("the keystroke did not reach the value");
        return;
    }
    HalvaneBench::MeasureAgainstBaseline(state, typeOn, typeOff);
    on.DestroyNative();
    off.DestroyNative();
    W::WindowSystem::Instance().DestroyWindow(host);
}
BENCHMARK(BM_EditKeystrokeChangeOnTypeAgainstOff);

// A light widget tree in an adapter of its own: a root with one child.
class CLightTree
{
public:
    CLightTree()
        : m_root(new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 200, 200}, true), true),
          m_child(new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{40, 90, 200}, true), true),
          m_adapter(&m_root, false)
    {
        m_root.SetSize(C2DSize(200, 100));
        m_root.SetMouseSensitive(false);
        m_child.SetPosition(C2DPoint(20, 20));
        m_child.SetSize(C2DSize(100, 50));
        m_root.AddChild(&m_child, false, nullptr);
    }
    ~CLightTree()
    {
        m_adapter.DestroyNative();
        m_root.RemoveAllChildren();
    }
    Orvex::GUI::CLightWidgetAdapter& Adapter() { return m_adapter; }
    Orvex::GUI::ILightWidget& Child() { return m_child; }

private:
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root;
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_child;
    Orvex::GUI::CLightWidgetAdapter m_adapter;
};

// One pointer move inside the child, alternating between two points so
// every move is a move.
class CPointerMove
{
public:
    explicit CPointerMove(Orvex::GUI::CLightWidgetAdapter& adapter) : m_window(adapter.GetNativeHandle()) {}
    void operator()()
    {
        m_x = m_x == 40 ? 41 : 40;
        W::WindowSystem::Instance().Send(m_window, W::WM_MOUSEMOVE, 0,
                                         static_cast<W::LParam>((static_cast<std::uint32_t>(40) << 16) |
                                                                static_cast<std::uint32_t>(m_x)));
    }

private:
    W::WindowHandle m_window;
    int m_x = 40;
};

// WM_MOUSEMOVE over a light widget with a tooltip area (adapter routing, the
// widget's native event relayed to the tooltip control as TTM_RELAYEVENT)
// against the same tree without a tooltip.
void BM_TooltipRelayOfAPointerMoveAgainstNone(benchmark::State& state)
{
    const W::WindowHandle host = MakeControlsHost(500, 150);
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(host);
    CLightTree withTip;
    CLightTree without;
    without.Adapter().SetPosition(C2DPoint(250, 0));
    Orvex::GUI::Widgets::CTooltip tooltip(0);
    tooltip.GetDefaultText().SetValue("The child's help");
    if (parent == nullptr || !withTip.Adapter().Create(*parent) || !without.Adapter().Create(*parent) ||
        !tooltip.CreateInLightWidget(withTip.Child()))
    {
        state.SkipWithError("no light widgets or tooltip");
        return;
    }
    CPointerMove overTip(withTip.Adapter());
    CPointerMove overNone(without.Adapter());
    overTip();
    overNone();
    if (!withTip.Child().IsMouseOver())
    {
        state.SkipWithError("the move did not reach the light widget");
        return;
    }
    HalvaneBench::MeasureAgainstBaseline(state, overTip, overNone);
    // What the relay itself allocates: the moves with a tooltip area less the
    // same moves without one (the routing's own share).
    constexpr int kCounted = 256;
    std::uint64_t withTipAllocations = 0;
    {
        OrvexBench::CScopedAllocationCounter count;
        for (int i = 0; i < kCounted; ++i)
            overTip();
        withTipAllocations = count.Count();
    }
    std::uint64_t withoutAllocations = 0;
    {
        OrvexBench::CScopedAllocationCounter count;
        for (int i = 0; i < kCounted; ++i)
            overNone();
        withoutAllocations = count.Count();
    }
    state.counters["relay allocs/call"] =
        (static_cast<double>(withTipAllocations) - static_cast<double>(withoutAllocations)) / kCounted;
    tooltip.DestroyNative();
    W::WindowSystem::Instance().DestroyWindow(host);
}
BENCHMARK(BM_TooltipRelayOfAPointerMoveAgainstNone);

} // namespace
