#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Platform/Windowing/X11/Xvfb/XvfbWaits.h"
#include "Support/TestSync.h"
#include "Support/X11TestDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The parameter drop-down list on the X11 back end with real input (XTest):
// a mouse pick is one capture of the parameter around the written value, as
// the headless tests see it.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Platform::Windowing::X11::Testing::PumpUntilOrLate;

TEST(ParamDropDownOnX11, AMousePickGivesBeginTheValueThenEnd)
{
    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CXTestInput input;
    ASSERT_TRUE(input.IsOpen());
    W::WindowSystem& system = W::WindowSystem::Instance();
    constexpr const char* kHostClass = "HalvaneParamDropDownOverX11Host";
    system.RegisterWindowClass(W::WindowClass{kHostClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kHostClass;
    info.style = W::WS_VISIBLE;
    info.width = 300;
    info.height = 200;
    const W::WindowHandle host = system.CreateWindow(info);
    ASSERT_TRUE(host);
    ASSERT_TRUE(input.WaitViewable(host));

    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo() =
        Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0);
    std::vector<std::string> log;
    OrvexTest::InfoTest::CEventWatcher begin(param.GetBeginCaptureEvent());
    OrvexTest::InfoTest::CEventWatcher end(param.GetEndCaptureEvent());
    OrvexTest::InfoTest::CEventWatcher written(param.GetValueWrittenEvent());
    begin.SetProbe([&] { log.push_back("begin"); });
    end.SetProbe([&] { log.push_back("end"); });
    written.SetProbe([&] { log.push_back(std::to_string(param.GetValue()).substr(0, 4)); });

    Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList list(&param);
    list.GetControl().SetPositionsCount(5);
    list.SetPosition(Orvex::Core::C2DPoint(10, 60));
    list.SetSize(Orvex::Core::C2DSize(160, 23));
    ASSERT_TRUE(list.Create(*Orvex::GUI::GetWidgetAdapter(host)));
    ASSERT_EQ(list.GetCount(), 5);
    ASSERT_TRUE(input.WaitViewable(list.GetNativeHandle()));
    const auto dropped = [&] { return system.Send(list.GetNativeHandle(), C::CB_GETDROPPEDSTATE, 0, 0) != 0; };

    W::Rect box;
    ASSERT_TRUE(system.GetWindowRect(list.GetNativeHandle(), box));
    input.Click(box.left + 20, box.top + 10);
    ASSERT_TRUE(PumpUntilOrLate(host, dropped));
    const W::WindowHandle items = system.GetCapture();
    ASSERT_TRUE(items);
    ASSERT_TRUE(input.WaitViewable(items));
    W::Rect rect;
    W::Rect client;
    ASSERT_TRUE(system.GetWindowRect(items, rect));
    system.GetClientRect(items, client);
    const int row = client.Height() / 5;
    input.Click(rect.left + 10, rect.top + 1 + 3 * row + row / 2);
    EXPECT_TRUE(PumpUntilOrLate(host, [&] { return !dropped() && log.size() >= 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "0.75", "end"}));
    EXPECT_EQ(list.GetSelectedIndex(), 3);
    system.ReleaseCapture();
    list.DestroyNative();
    system.DestroyWindow(host);
    system.UnregisterWindowClass(kHostClass);
}

} // namespace
} // namespace OrvexTest
