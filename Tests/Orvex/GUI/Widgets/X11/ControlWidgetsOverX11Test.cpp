/*
 * Repeats the main checks of the edit box, the drop-down list and the tooltip with real pointer
 * and key input on an X server, and compares a window of four controls with its reference picture.
 * The fixture opens a host window at a fixed screen position, so the tests can work out click
 * points from the controls' places in it. Input reaches the program asynchronously: after each
 * action a test runs the message loop until the expected state appears or a time limit passes, and
 * only then goes on.
 */
#include "../FourControlsScene.h"

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/Widgets/CTooltip.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/GUI/Widgets/CDropDownListWidgetBase.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Orvex/GUI/Widgets/IDropDownListEventsHandler.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/TestSync.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The control widgets on the X11 back end with real input (XTest) on the
// Xvfb display: what the headless tests check with injected input.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

constexpr const char* kHostClass = "HalvaneControlWidgetsOverX11Host";
// The id of a timer that fires every 10 ms on the host window. Its messages wake the loop, so a
// waiting condition is asked again even when no input arrives.
constexpr W::WParam kHeartbeat = 0x5C2D;
// Where the host window lies on the screen. Input goes to screen points, so the tests add it to
// client positions.
constexpr W::Point kOrigin{200, 150};

// A drop-down list that is its own event handler and logs the calls, so that their order can be
// compared.
class CLoggingList final : public Orvex::GUI::Widgets::CDropDownListWidgetBase, private IDropDownListEventsHandler
{
public:
    IDropDownListEventsHandler* GetEventsHandler() override { return this; }
    std::vector<std::string> log;

private:
    void OnSelEndOk() override { log.push_back("SelEndOk"); }
    void OnSelChange(int index) override { log.push_back("SelChange " + std::to_string(index)); }
    void OnSelEndCancel() override { log.push_back("SelEndCancel"); }
};

class ControlWidgetsOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With another back end the injected input would go to an X display the windows are not
        // on, and each wait would run to its limit.
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        m_system.RegisterWindowClass(W::WindowClass{kHostClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kHostClass;
        info.style = W::WS_VISIBLE;
        info.x = kOrigin.x;
        info.y = kOrigin.y;
        info.width = 300;
        info.height = 200;
        m_host = m_system.CreateWindow(info);
        ASSERT_TRUE(m_host);
        ASSERT_TRUE(m_input.WaitViewable(m_host));
        m_parent = Orvex::GUI::GetWidgetAdapter(m_host);
        m_system.StartTimer(m_host, kHeartbeat, std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // Capture and focus are given up while the window still exists. The queue is emptied after
        // the window is destroyed and before its class is unregistered, so no message is left for
        // the next test.
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        if (m_system.IsWindow(m_host))
        {
            m_system.StopTimer(m_host, kHeartbeat);
            m_system.DestroyWindow(m_host);
        }
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_system.UnregisterWindowClass(kHostClass);
    }
    // Runs the loop until `done` holds or the limit passes; answers `done`.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        return HalvaneTests::PumpMessagesUntil(done, limit);
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_host;
    Orvex::GUI::CWidgetBase* m_parent = nullptr;
};

TEST_F(ControlWidgetsOnX11, AWindowOfTheFourControlsShowsAsItsHeadlessReferencePicture)
{
    CFourControlsWindow dialog;
    ASSERT_TRUE(dialog.Create(m_host));
    ASSERT_TRUE(m_input.WaitViewable(dialog.GetNativeHandle()));
    CFourControlsScene scene;
    ASSERT_TRUE(scene.Create(*Orvex::GUI::GetWidgetAdapter(dialog.GetNativeHandle())));
    // The picture is compared with no control holding the focus.
    m_system.SetFocus({});
    // Stays -1 until a picture could be compared, so the failure text tells a missing capture from
    // a wrong one.
    int difference = -1;
    // Painting may still be under way, so captures are repeated until one fits. A difference of 1
    // per channel is allowed; a negative result counts as no match.
    const bool same = PumpUntil([&] {
        W::CapturedImage shown;
        if (!m_system.CaptureWindow(dialog.GetNativeHandle(), shown))
            return false;
        difference = HalvaneTests::LargestChannelDifference(shown, FourControlsReference());
        return difference >= 0 && difference <= 1;
    });
    EXPECT_TRUE(same) << "largest channel difference " << difference;
}

TEST_F(ControlWidgetsOnX11, TypedKeysReachTheEditBoxsValue)
{
    Orvex::DataModel::CCaptureText text("");
    Orvex::GUI::Widgets::CTextEditBoxBase edit(text);
    edit.SetPosition(C2DPoint(10, 10));
    edit.SetSize(C2DSize(150, 23));
    ASSERT_TRUE(edit.Create(*m_parent));
    ASSERT_TRUE(m_input.WaitViewable(edit.GetNativeHandle()));
    // The point (50, 20) in the host lies within the box, which covers x 10 to 159 and y 10 to 32;
    // on the screen that is (250, 170).
    m_input.Click(kOrigin.x + 50, kOrigin.y + 20);
    // Keys go to the window with the focus, so typing has to wait until the click has been
    // handled.
    ASSERT_TRUE(PumpUntil([&] { return edit.HasFocus(); }));
    EXPECT_TRUE(text.IsCaptured()) << "focus begins the capture";
    m_input.Type("ab");
    EXPECT_TRUE(PumpUntil([&] { return std::string(text.GetValue()) == "ab"; })) << text.GetValue();
}

TEST_F(ControlWidgetsOnX11, AMousePickOfTheThirdItemEndsOkThenChangesToIt)
{
    CLoggingList list;
    list.SetPosition(C2DPoint(10, 60));
    list.SetSize(C2DSize(160, 23));
    ASSERT_TRUE(list.Create(*m_parent));
    for (const char* item : {"one", "two", "three"})
        list.AddString(item);
    ASSERT_TRUE(m_input.WaitViewable(list.GetNativeHandle()));
    m_input.Click(kOrigin.x + 30, kOrigin.y + 70);
    ASSERT_TRUE(PumpUntil([&] { return m_system.Send(list.GetNativeHandle(), C::CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    // The open list is a window of its own and holds the mouse capture, which is how the test
    // finds its handle.
    const W::WindowHandle dropped = m_system.GetCapture();
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(m_input.WaitViewable(dropped));
    W::Rect rect;
    W::Rect client;
    ASSERT_TRUE(m_system.GetWindowRect(dropped, rect));
    m_system.GetClientRect(dropped, client);
    const int row = client.Height() / 3;
    // The middle of the third row: 1 pixel for the border, two whole rows and half of one. With
    // rows of 16 pixels that is 1 + 32 + 8 = 41 below the top edge.
    m_input.Click(rect.left + 10, rect.top + 1 + 2 * row + row / 2);
    ASSERT_TRUE(PumpUntil([&] { return m_system.Send(list.GetNativeHandle(), C::CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    // The list reports that the choice was accepted before it reports the new index, which counts
    // from 0.
    EXPECT_EQ(list.log, (std::vector<std::string>{"SelEndOk", "SelChange 2"}));
    EXPECT_EQ(list.GetSelectedIndex(), 2);
}

TEST_F(ControlWidgetsOnX11, ATooltipShowsAfterTheHoverDelayAndGoesOnAPress)
{
    // The second delay of 60 seconds is longer than PumpUntil's 30, so a tip that disappears
    // within the wait below was hidden by the press and not by running out of time.
    C::SetTooltipDelays(C::TooltipDelays{std::chrono::milliseconds(50), std::chrono::milliseconds(60000)});
    Orvex::GUI::LightWidgets::CGraphicsLightWidget root(
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{220, 220, 220}, true), true);
    Orvex::GUI::LightWidgets::CGraphicsLightWidget area(
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{40, 90, 200}, true), true);
    root.SetSize(C2DSize(200, 100));
    root.SetMouseSensitive(false);
    area.SetPosition(C2DPoint(20, 20));
    area.SetSize(C2DSize(60, 40));
    root.AddChild(&area, false, nullptr);
    {
        Orvex::GUI::CLightWidgetAdapter adapter(&root, false);
        ASSERT_TRUE(adapter.Create(*m_parent));
        Orvex::GUI::Widgets::CTooltip tooltip(0);
        tooltip.GetDefaultText().SetValue("Help");
        ASSERT_TRUE(tooltip.CreateInLightWidget(area));
        ASSERT_TRUE(m_input.WaitViewable(adapter.GetNativeHandle()));
        // Makes the host active beforehand, so the later check can tell whether showing the tip
        // changed that.
        m_system.SetActiveWindow(m_host);

        // The adapter sits at the host's origin and the area covers x 20 to 79 and y 20 to 59 in
        // it, so (40, 40) is inside.
        m_input.PointerTo(kOrigin.x + 40, kOrigin.y + 40);
        EXPECT_TRUE(PumpUntil([&] { return m_system.IsWindowVisible(tooltip.GetNativeHandle()); }))
            << "shown after the delay";
        EXPECT_EQ(m_system.GetActiveWindow(), m_host) << "the tip does not take the activation";
        m_input.Button(true);
        EXPECT_TRUE(PumpUntil([&] { return !m_system.IsWindowVisible(tooltip.GetNativeHandle()); }))
            << "gone on the press";
        m_input.Button(false);
        // Takes the pointer far from the host and lets the area notice, so its hover state is over
        // before the widgets go. The outcome of this wait is not checked.
        m_input.PointerTo(1900, 1000);
        PumpUntil([&] { return !area.IsMouseOver(); });
    }
    root.RemoveAllChildren();
    C::SetTooltipDelays(C::TooltipDelays{});
}

} // namespace
} // namespace OrvexTest
