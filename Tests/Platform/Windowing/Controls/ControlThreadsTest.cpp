/*
 * Runs the same combo box and edit workload on two threads at once and checks that each ends with
 * its own results. The worker creates a parent and two child controls, drives them by messages for
 * twenty rounds and drains its queue in each. It reports through a bool, which the test reads only
 * after joining both threads.
 */
#include "Platform/Windowing/Controls/ControlsTestSupport.h"

#include <thread>

namespace Platform::Windowing::Controls::Testing
{
namespace
{

// Each GUI thread runs its own controls over the shared classes and the
// stock font at the same time; each thread's windows stay its own.
void RunControlsOnThisThread(bool& ok)
{
    WindowSystem& system = WindowSystem::Instance();
    Probe probe;
    const WindowHandle parent =
        Windowing::Testing::MakeWindowAt(Windowing::Testing::kProbeClass, &probe, Rect{0, 0, 300, 200}, {}, WS_VISIBLE);
    WindowCreateInfo info;
    info.parent = parent;
    info.style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST;
    info.className = kComboBoxClass;
    info.width = 150;
    info.height = 22;
    const WindowHandle combo = system.CreateWindow(info);
    info.className = kEditClass;
    info.style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    info.y = 40;
    const WindowHandle edit = system.CreateWindow(info);
    for (int i = 0; i < 20; ++i)
    {
        const std::u16string item = u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i));
        system.Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(item.c_str()));
        system.Send(edit, WM_SETTEXT, 0, reinterpret_cast<LParam>(item.c_str()));
        system.Send(combo, CB_SHOWDROPDOWN, 1, 0);
        system.Send(combo, CB_SHOWDROPDOWN, 0, 0);
        system.InvalidateRect(parent, nullptr, true);
        Message message;
        while (system.Peek(message, PeekMode::Remove))
            system.Dispatch(message);
    }
    // Twenty rounds add twenty items, and the last text set is "item " plus one letter, 5 + 1 = 6
    // units. The probe is this thread's own, so its WM_COMMAND count shows that notices arrived
    // here.
    ok = system.Send(combo, CB_GETCOUNT, 0, 0) == 20 && system.Send(edit, WM_GETTEXTLENGTH, 0, 0) == 6 &&
         probe.Count(WM_COMMAND) > 0;
    // The probe is a local the parent reports to, so the parent must go before this function
    // returns.
    system.DestroyWindow(parent);
    system.EndQueue();
}

TEST_F(ControlsTest, TwoGuiThreadsRunControlsAtOnce)
{
    bool first = false;
    bool second = false;
    std::thread a([&] { RunControlsOnThisThread(first); });
    std::thread b([&] { RunControlsOnThisThread(second); });
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
