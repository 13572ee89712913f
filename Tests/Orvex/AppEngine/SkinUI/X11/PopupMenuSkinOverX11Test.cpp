/*
 * Checks a skin's popup menu and tooltip against a real pointer on the X11 back end. Each test
 * builds its own skin fixture, creates the host window and, if needed, the adapter's window in it,
 * loads a small skin from text, runs the open list and shows the host. Only then is the pointer
 * moved, since positions are converted through the live windows. Ticks keep messages flowing and,
 * for the menu, also carry the click that ends it. Both tests disconnect the skin and clear its
 * windows before the fixture goes away.
 */
#include "../../ModelFactory/ActionsTestSupport.h"
#include "../SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/GUI/Widgets/CTooltipBase.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11TestDisplay.h"

#include <gtest/gtest.h>

#include <chrono>

// A skin's POPUP_MENU on the X11 back end: a model action runs its
// ".Popup", the menu opens where the pointer is, and a real click on its
// second entry runs that entry's action and fires ".item_selected".
namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

// Counts how often the event it is connected to fires; it must be disconnected before it goes out
// of scope.
struct CItemCount final : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

class SkinPopupMenuOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
    }
    // The tick call is cleared first because it refers to locals of the finished test, and the
    // draining that follows may still dispatch ticks.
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
};

TEST_F(SkinPopupMenuOnX11, APopupRunByAnActionOpensAtThePointerAndAClickRunsTheSecondEntry)
{
    CSkinUIFixture f;
    // Registered before the skin is loaded, as the skin's ACTION elements name the type "Count".
    // The runs are counted in m_runs under the action's id.
    f.Handler().GetModelFactory().AddCustomActionFactory("Count", new ModelFactoryTest::CCountingActionFactory(m_runs),
                                                         true);
    ASSERT_TRUE(f.host.window.Create({}));
    // The adapter may already have its native window once the host is created; a second one must
    // not be made.
    if (!f.host.adapter->HasNativeHandle())
    {
        ASSERT_TRUE(f.host.adapter->CreateInWindow(f.host.window));
    }
    ASSERT_TRUE(f.factory.LoadSkinText(R"(<SKIN width="200" height="120">
        <ACTION id="first" type="Count"/><ACTION id="second" type="Count"/>
        <POPUP_MENU id="menu"><MENU_ITEM action_id="first"/><MENU_ITEM action_id="second"/></POPUP_MENU>
        <REQUIRED_OBJECTS object_ids="menu.Popup;menu.item_selected"/></SKIN>)"))
        << ::testing::PrintToString(f.Messages());
    f.host.openList.SetOpen(true);
    f.host.openList.Execute();
    f.host.window.Show(true);
    const W::WindowHandle window = f.host.window.GetNativeHandle();
    ASSERT_TRUE(m_input.WaitViewable(window));
    m_system.SetActiveWindow(window);
    Orvex::AppEngine::CPopupMenuWidget* popup = f.Handler().GetLastPopupMenu();
    ASSERT_NE(popup, nullptr);
    // The typed lookup of "menu.Popup" is on this interface, so the model's dictionary is cast to
    // it first.
    auto* dictionary = dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&f.host.model.GetObjectsDictionary());
    ASSERT_NE(dictionary, nullptr);
    auto* show = dictionary->GetObject<Orvex::DataModel::Objects::IConstAction>("menu.Popup", false);
    ASSERT_NE(show, nullptr);

    m_ticks.Start(std::chrono::milliseconds(10));
    W::Point pointer{60, 40};
    m_system.ClientToScreen(f.host.adapter->GetNativeHandle(), pointer);
    m_input.PointerTo(pointer.x, pointer.y);
    // The menu opens where the pointer is, so the move must have arrived before the action runs;
    // otherwise the position checks below would compare with the wrong place.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
        const W::Point at = m_system.GetCursorPos();
        return at.x == pointer.x && at.y == pointer.y;
    }));

    CItemCount selected;
    popup->GetMenu().GetItemChosenEvent().Connect(&selected);
    bool clicked = false;
    W::Rect opened;
    // Set before the action runs, because Execute returns after the menu has closed and the click
    // has to come from inside its message loop. The menu is the window that holds the capture and
    // is not the host. A menu that is not ready yet is tried again on the next tick, and clicked
    // keeps it to one click.
    m_ticks.SetCall([&] {
        const W::WindowHandle menu = m_system.GetCapture();
        if (clicked || !menu || menu == window || !m_input.WaitViewable(menu))
            return;
        W::Rect client;
        // The menu's rectangle is kept in opened, outside the call, because the window is gone by
        // the time its position is checked.
        if (!m_system.GetWindowRect(menu, opened) || !m_system.GetClientRect(menu, client))
            return;
        // Two entries share the client height. With a height of 40 a row is 20, and the click
        // lands 1 + 20 + 10 = 31 pixels below the menu's top, in the middle of the second entry.
        const int row = client.Height() / 2;
        clicked = true;
        m_input.Click(opened.left + 10, opened.top + 1 + row + row / 2);
    });
    show->Execute();
    // The counter is destroyed before the fixture that owns the menu, so it is taken off the event
    // here.
    popup->GetMenu().GetItemChosenEvent().DisconnectAll(&selected);

    EXPECT_TRUE(clicked);
    EXPECT_EQ(opened.left, pointer.x);
    EXPECT_EQ(opened.top, pointer.y);
    // The first entry's count of zero shows that the click did not land one row too high.
    EXPECT_EQ(m_runs.counts["first"], 0);
    EXPECT_EQ(m_runs.counts["second"], 1);
    EXPECT_EQ(selected.count, 1);
    // Done while the host's window and model still exist, as f is destroyed at the end of the
    // scope.
    f.host.skinUI->Disconnect();
    f.host.skinUI->windows.clear();
}

// A TOOLTIP's tip shows once the pointer rests on its widget for the
// (shortened) initial delay, and goes when a button is pressed there.
TEST_F(SkinPopupMenuOnX11, ATooltipShowsAfterTheHoverDelayAndGoesOnAPress)
{
    namespace C = Platform::Windowing::Controls;
    // The delays are shared by all tooltips of the process, so they are saved here and put back at
    // the end of the test.
    const C::TooltipDelays saved = C::GetTooltipDelays();
    C::TooltipDelays shortened;
    shortened.initial = std::chrono::milliseconds(30);
    // A minute before the tip hides by itself, so that its going away below is due to the press
    // and not to this timeout.
    shortened.autoPop = std::chrono::milliseconds(60000);
    C::SetTooltipDelays(shortened);

    CSkinUIFixture f;
    ASSERT_TRUE(f.host.window.Create({}));
    if (!f.host.adapter->HasNativeHandle())
    {
        ASSERT_TRUE(f.host.adapter->CreateInWindow(f.host.window));
    }
    ASSERT_TRUE(f.factory.LoadSkinText(
        R"(<SKIN width="200" height="120"><WIDGET width="80" height="60"><TOOLTIP text="hello"/></WIDGET></SKIN>)"))
        << ::testing::PrintToString(f.Messages());
    f.host.openList.SetOpen(true);
    f.host.openList.Execute();
    f.host.window.Show(true);
    const W::WindowHandle window = f.host.window.GetNativeHandle();
    ASSERT_TRUE(m_input.WaitViewable(window));
    m_system.SetActiveWindow(window);
    Orvex::GUI::Widgets::CTooltipBase* tooltip = nullptr;
    // The skin holds one TOOLTIP, so the loop finds a single match among the skin's windows.
    for (const auto& object : f.host.skinUI->windows)
        if (auto* found = dynamic_cast<Orvex::GUI::Widgets::CTooltipBase*>(object.get()))
            tooltip = found;
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->HasNativeHandle());
    const W::WindowHandle tip = tooltip->GetNativeHandle();
    // The tip's window exists from the opening of the skin on but stays hidden until the pointer
    // rests on the widget.
    EXPECT_FALSE(m_system.IsWindowVisible(tip));

    ASSERT_EQ(f.host.skinUI->lightWidgets.size(), 1u);
    // The skin's layout places the widget; the root fills the host.
    const Orvex::Core::C2DPoint origin = f.host.skinUI->lightWidgets[0]->GetOriginInParent();
    m_ticks.Start(std::chrono::milliseconds(10));
    // 20 pixels into the 80 by 60 widget, so the small second move below stays inside it too.
    W::Point pointer{static_cast<std::int32_t>(origin.x) + 20, static_cast<std::int32_t>(origin.y) + 20};
    m_system.ClientToScreen(f.host.adapter->GetNativeHandle(), pointer);
    m_input.PointerTo(pointer.x, pointer.y);
    // The entry switches the tool to the widget's text; the rest starts the
    // delay.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
        const W::Point at = m_system.GetCursorPos();
        return at.x == pointer.x && at.y == pointer.y;
    }));
    m_input.PointerTo(pointer.x + 2, pointer.y + 1);
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.IsWindowVisible(tip); }));
    // The button stays down until the tip is gone, so the press alone must hide it, not the
    // release.
    m_input.Button(true);
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !m_system.IsWindowVisible(tip); }));
    m_input.Button(false);

    C::SetTooltipDelays(saved);
    f.host.skinUI->Disconnect();
    f.host.skinUI->windows.clear();
}

} // namespace
} // namespace SkinUITest
