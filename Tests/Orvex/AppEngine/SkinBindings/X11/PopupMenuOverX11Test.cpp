#include "../../ModelFactory/ActionsTestSupport.h"
#include "../MenuElementsHandler.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Support/ClientSizedDialog.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

// A popup holder on the X11 back end: its "<id>.Popup" action opens the menu
// where the pointer is, and a real click on an entry runs that entry's
// action once the menu's nested loop has returned.
namespace
{

namespace W = Platform::Windowing;
using SkinBindingsTest::CMenuElementsHandler;

class PopupMenuOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
    }
    void TearDown() override
    {
        m_ticks.SetCall(nullptr);
        HalvaneTests::ReleasePointerAndDrain(m_input);
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    HalvaneTests::CTickWindow m_ticks;
    ModelFactoryTest::SActionRuns m_runs;
    HalvaneTests::CClientSizedDialog m_dialog{200, 120};
};

TEST_F(PopupMenuOnX11, ThePopupActionOpensTheMenuAtThePointerAndAClickRunsTheEntrysAction)
{
    SkinBindingsTest::TBindingsFixture<CMenuElementsHandler> f;
    f.handler.GetModelFactory().AddCustomActionFactory("Count", new ModelFactoryTest::CCountingActionFactory(m_runs),
                                                       true);
    ASSERT_TRUE(f.handler.Load("MenusCounted.xml"));
    ASSERT_NE(f.handler.popup, nullptr);
    auto* show = f.Find<Orvex::DataModel::Objects::IConstAction>("menu.Popup");
    auto* level = f.Find<Orvex::DataModel::ICaptureParam>("level");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(level, nullptr);

    ASSERT_TRUE(m_dialog.Create(W::WindowHandle()));
    ASSERT_TRUE(m_input.WaitViewable(m_dialog.GetNativeHandle()));
    Orvex::GUI::CWidgetBase* host = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(f.handler.popup->AddChildWidget(*host));
    m_system.SetActiveWindow(m_dialog.GetNativeHandle());

    // The tick keeps the loop turning while the pointer's move comes in;
    // inside the menu's loop it acts once the menu shows.
    m_ticks.Start(std::chrono::milliseconds(10));
    W::Point pointer{70, 50};
    m_system.ClientToScreen(m_dialog.GetNativeHandle(), pointer);
    m_input.PointerTo(pointer.x, pointer.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
        const W::Point at = m_system.GetCursorPos();
        return at.x == pointer.x && at.y == pointer.y;
    }));

    SkinBindingsTest::CMenuCaptureCount begins;
    SkinBindingsTest::CMenuCaptureCount ends;
    Orvex::Core::CCapture& capture = f.handler.popup->GetCapture();
    capture.GetBeginCaptureEvent().Connect(&begins);
    capture.GetEndCaptureEvent().Connect(&ends);
    // Inside the menu's loop: once the menu is on the screen, note where it
    // opened and click its third entry (each a third of its height).
    bool clicked = false;
    W::Rect opened;
    bool runBeforeClose = false;
    m_ticks.SetCall([&] {
        const W::WindowHandle popup = m_system.GetCapture();
        if (clicked || !popup || popup == m_dialog.GetNativeHandle() || !m_input.WaitViewable(popup))
            return;
        W::Rect client;
        if (!m_system.GetWindowRect(popup, opened) || !m_system.GetClientRect(popup, client))
            return;
        const int row = client.Height() / 3;
        clicked = true;
        runBeforeClose = m_runs.counts["bump"] != 0;
        m_input.Click(opened.left + 10, opened.top + 1 + 2 * row + row / 2);
    });
    show->Execute();
    capture.GetBeginCaptureEvent().DisconnectAll(&begins);
    capture.GetEndCaptureEvent().DisconnectAll(&ends);

    EXPECT_TRUE(clicked);
    EXPECT_FALSE(runBeforeClose);
    EXPECT_EQ(opened.left, pointer.x);
    EXPECT_EQ(opened.top, pointer.y);
    EXPECT_EQ(m_runs.counts["bump"], 1);
    EXPECT_EQ(level->GetValue(), 1.0);
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(capture.IsCaptured());
}

} // namespace
