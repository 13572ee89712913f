// The control widgets: a keystroke in a text edit box that writes its value
// at every edit, against the same box that writes only when it is left.
#include "AudioBenchRatio.h"

#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>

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

} // namespace
