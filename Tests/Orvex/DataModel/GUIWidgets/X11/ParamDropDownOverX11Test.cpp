/*
 * Sends real mouse and key input to a drop-down list and a fine-edit dialog that are bound to one
 * parameter, and checks the order in which the parameter reports it. The fixture's watchers append
 * to m_log when a capture begins, a value is written and a capture ends, so one vector comparison
 * proves both the order and the absence of extra writes. Each test builds its control on or over
 * m_host, waits until the server shows it, sends input and pumps messages until the result
 * appears.
 */
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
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
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

// The parameter controls on the X11 back end with real input (XTest): a mouse
// pick in the drop-down list is one capture of the parameter around the
// written value, and the fine-edit dialog takes typed text and Return, as the
// headless tests see them.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Platform::Windowing::X11::Testing::PumpUntilOrLate;

class ParamControlsOnX11 : public ::testing::Test
{
protected:
    static constexpr const char* kHostClass = "HalvaneParamControlsOverX11Host";

    // The range is set before the probes are attached, so the log holds only what a test causes.
    ParamControlsOnX11()
    {
        m_model.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0);
        m_begin.SetProbe([this] { m_log.push_back("begin"); });
        m_end.SetProbe([this] { m_log.push_back("end"); });
        // Keeps the first four characters: 0.75 becomes "0.750000" and is logged as "0.75".
        m_written.SetProbe([this] { m_log.push_back(std::to_string(m_model.GetValue()).substr(0, 4)); });
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_input.IsOpen());
        // XOpenDisplay returns null on failure, and the Xlib calls on m_keys need an open
        // connection.
        ASSERT_NE(m_keys, nullptr);
        m_system.RegisterWindowClass(W::WindowClass{kHostClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kHostClass;
        info.style = W::WS_VISIBLE;
        info.width = 300;
        info.height = 200;
        m_host = m_system.CreateWindow(info);
        ASSERT_TRUE(m_host) << "no window on the X11 back end";
        ASSERT_TRUE(m_input.WaitViewable(m_host));
    }
    // The order matters: capture and focus are given up first, the host is destroyed, the messages
    // this leaves are dispatched, and only then is the class unregistered, when its window is
    // gone. The IsWindow and null checks cover a SetUp that stopped early.
    void TearDown() override
    {
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        if (m_system.IsWindow(m_host))
            m_system.DestroyWindow(m_host);
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_system.UnregisterWindowClass(kHostClass);
        if (m_keys != nullptr)
            XCloseDisplay(m_keys);
    }
    template <typename Done>
    bool PumpUntil(Done done)
    {
        return PumpUntilOrLate(m_host, done);
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    // Return, and the X focus handed to the window under the pointer, which
    // the shared input helper does not do.
    ::Display* m_keys = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_host;
    Orvex::DataModel::Objects::CCaptureParam m_model;
    // Declared before the watchers, whose probes write to it, so that it outlives them.
    std::vector<std::string> m_log;
    InfoTest::CEventWatcher m_begin{m_model.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher m_end{m_model.GetEndCaptureEvent()};
    InfoTest::CEventWatcher m_written{m_model.GetValueWrittenEvent()};
};

TEST_F(ParamControlsOnX11, AMousePickInTheListGivesBeginTheValueThenEnd)
{
    Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList list(&m_model);
    // Five positions over 0 to 1 lie 0.25 apart, so index 3 stands for 0.75.
    list.GetControl().SetPositionsCount(5);
    list.SetPosition(Orvex::Core::C2DPoint(10, 60));
    list.SetSize(Orvex::Core::C2DSize(160, 23));
    ASSERT_TRUE(list.Create(*Orvex::GUI::GetWidgetAdapter(m_host)));
    ASSERT_EQ(list.GetCount(), 5);
    ASSERT_TRUE(m_input.WaitViewable(list.GetNativeHandle()));
    const auto dropped = [&] { return m_system.Send(list.GetNativeHandle(), C::CB_GETDROPPEDSTATE, 0, 0) != 0; };

    W::Rect box;
    ASSERT_TRUE(m_system.GetWindowRect(list.GetNativeHandle(), box));
    m_input.Click(box.left + 20, box.top + 10);
    ASSERT_TRUE(PumpUntil(dropped));
    // The open list holds the mouse capture, which is how the test finds its window.
    const W::WindowHandle items = m_system.GetCapture();
    ASSERT_TRUE(items);
    ASSERT_TRUE(m_input.WaitViewable(items));
    W::Rect rect;
    W::Rect client;
    ASSERT_TRUE(m_system.GetWindowRect(items, rect));
    m_system.GetClientRect(items, client);
    // Each of the five rows gets an equal share of the client height.
    const int row = client.Height() / 5;
    // Aims at the middle of the fourth row; the 1 steps over the top border, since rect is the
    // whole window. With a client height of 80, row is 16 and the click lands 1 + 48 + 8 = 57
    // pixels below the top.
    m_input.Click(rect.left + 10, rect.top + 1 + 3 * row + row / 2);
    // The list may close before the parameter has reported everything, so the wait covers both.
    EXPECT_TRUE(PumpUntil([&] { return !dropped() && m_log.size() >= 3; }));
    EXPECT_EQ(m_log, (std::vector<std::string>{"begin", "0.75", "end"}));
    EXPECT_EQ(list.GetSelectedIndex(), 3);
    // The native list goes while its parent is still there; TearDown destroys m_host later.
    list.DestroyNative();
}

TEST_F(ParamControlsOnX11, TheFineEditDialogTakesTypedTextAndReturn)
{
    using Orvex::DataModel::GUIWidgets::CGUISysParamFineEditDialog;
    // Declared before the dialog that works through it, so it is destroyed after the dialog.
    Orvex::DataModel::Controls::CParamControl binding(&m_model);
    std::unique_ptr<CGUISysParamFineEditDialog> dialog;
    CGUISysParamFineEditDialog::Open(dialog, binding, m_host, Orvex::Core::C2DPoint(150, 150));
    ASSERT_TRUE(dialog->HasNativeHandle());
    ASSERT_TRUE(PumpUntil([&] { return m_system.IsWindowVisible(dialog->GetNativeHandle()); }));
    ASSERT_TRUE(m_input.WaitViewable(dialog->GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(dialog->GetEditBox().GetNativeHandle()));
    EXPECT_TRUE(dialog->GetEditBox().HasFocus());

    // The keys go to the window under the pointer (a window created hidden
    // cannot take the X focus): the pointer rests on the box, whose whole
    // text the dialog selected, so the typed value replaces it.
    XSetInputFocus(m_keys, PointerRoot, RevertToPointerRoot, CurrentTime);
    // The server keeps requests in order only within one connection. Waiting here makes sure the
    // focus change on m_keys is done before the typed keys are sent through m_input.
    XSync(m_keys, False);
    W::Rect box;
    ASSERT_TRUE(m_system.GetWindowRect(dialog->GetEditBox().GetNativeHandle(), box));
    m_input.PointerTo(box.left + box.Width() / 2, box.top + box.Height() / 2);
    m_input.Type("0.25");
    // Return must not be sent until all four characters have arrived, or a shorter text could be
    // committed.
    ASSERT_TRUE(PumpUntil([&] { return std::string(dialog->GetEditBox().GetText()) == "0.25"; }))
        << dialog->GetEditBox().GetText();
    EXPECT_EQ(m_model.GetValue(), 0.0) << "nothing is written while typing";
    Platform::Windowing::X11::Testing::TapKey(m_keys, XK_Return);
    EXPECT_TRUE(PumpUntil([&] { return !dialog->HasNativeHandle(); })) << "Return closes the dialog";
    EXPECT_EQ(m_model.GetValue(), 0.25);
    // Typing four characters still gives a single write, enclosed by one capture.
    EXPECT_EQ(m_log, (std::vector<std::string>{"begin", "0.25", "end"}));
    EXPECT_FALSE(m_model.IsCaptured());
}

} // namespace
} // namespace OrvexTest
