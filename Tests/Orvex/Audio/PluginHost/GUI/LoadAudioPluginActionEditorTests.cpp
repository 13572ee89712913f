/*
 * Follows the plug-in's editor window as it is opened by a parameter, placed, moved, closed and
 * reopened. The fixture prepares the parameters but leaves the action unconnected; Open connects
 * it and sets the show parameter, so what a test stores before Open decides how the window first
 * appears. Moves and closes by hand must travel back into the parameters through captures, while
 * the action's own moves must not.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostActionTestSupport.h"
#include "PluginEditorDouble.h"

#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::PluginHost::CPluginEditorWindow;
using Orvex::Core::C2DPoint;

class LoadAudioPluginActionEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.Resize(Orvex::Core::C2DSize(120, 80));
        plugin = new CFakePlugin("Echo", 1, true);
        plugin->editor = &editor;
        m.property.SetValue(CFakeValue("Echo", plugin));
        // Marks both positions as not stored, so the window is centred unless a test writes a
        // position.
        m.hPosition.SetValue(CLoadAudioPluginAction::kNoEditorPosition);
        m.vPosition.SetValue(CLoadAudioPluginAction::kNoEditorPosition);
        m.hPosition.GetBeginCaptureEvent().Connect(hCaptures);
        m.vPosition.GetBeginCaptureEvent().Connect(vCaptures);
        m.showEditor.GetBeginCaptureEvent().Connect(showCaptures);
        action = m.MakeFullAction();
        action->GetAttributes().displayPrefix = "FX: ";
    }
    void TearDown() override
    {
        action->Disconnect();
        m.hPosition.GetBeginCaptureEvent().DisconnectAll(&hCaptures);
        m.vPosition.GetBeginCaptureEvent().DisconnectAll(&vCaptures);
        m.showEditor.GetBeginCaptureEvent().DisconnectAll(&showCaptures);
        // Comes last, so that messages left over from closing the window do not reach the next
        // test.
        Pump();
    }

    // Runs until the queue is empty, including messages posted while dispatching. It has no limit,
    // so nothing may keep posting meanwhile.
    static void Pump()
    {
        W::Message message;
        while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
            W::WindowSystem::Instance().Dispatch(message);
    }

    CPluginEditorWindow& Open()
    {
        EXPECT_TRUE(action->Connect(m.model));
        m.showEditor.SetValue(1.0);
        CPluginEditorWindow* window = action->GetEditorWindow();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    CHostModel m;
    CPluginEditorDouble editor;
    CFakePlugin* plugin = nullptr;
    CCounter hCaptures;
    CCounter vCaptures;
    CCounter showCaptures;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(LoadAudioPluginActionEditorTest, NoStoredPositionCentresTheWindowOnItsOwner)
{
    CPluginEditorWindow& window = Open();
    ASSERT_TRUE(window.HasNativeHandle());
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(editor.opens, 1);
    // The owner's centre is (100 + 500) / 2 = 300 across and (100 + 400) / 2 = 250 down; the
    // vertical check allows more slack.
    const Orvex::Core::C2DSize size = window.GetSize();
    const C2DPoint position = window.GetPosition();
    // The owner spans (100, 100) to (500, 400).
    EXPECT_NEAR(position.x + size.width / 2, 300, 2);
    EXPECT_NEAR(position.y + size.height / 2, 250, 20);
}

TEST_F(LoadAudioPluginActionEditorTest, AStoredPositionIsRoundedAwayFromZeroThenClamped)
{
    m.hPosition.SetValue(300.5);
    m.vPosition.SetValue(200.4);
    CPluginEditorWindow& window = Open();
    // 300.5 goes to 301 and 200.4 to 200. Further down, -10.5 goes to -11, not -10, before the
    // clamp.
    EXPECT_EQ(window.GetPosition().x, 301);
    EXPECT_EQ(window.GetPosition().y, 200);
    m.hPosition.SetValue(-10.5);
    m.vPosition.SetValue(20.4);
    // Computed with the clamp function itself, as the result depends on the virtual screen and the
    // window's size.
    const C2DPoint clamped =
        Orvex::GUI::ClampToVirtualScreen(Orvex::Core::C2DRectangle(C2DPoint(-11, 20), window.GetSize()));
    EXPECT_EQ(window.GetPosition().x, clamped.x);
    EXPECT_EQ(window.GetPosition().y, clamped.y);
    EXPECT_EQ(hCaptures.runs, 0) << "the action's own moves are not written back";
}

TEST_F(LoadAudioPluginActionEditorTest, AMoveByHandWritesBothParametersInCapturesAndStays)
{
    CPluginEditorWindow& window = Open();
    // The action did not make this move, so it counts as one by hand: one capture for each
    // parameter, and the written values do not shift the window again.
    window.SetPosition(C2DPoint(150, 170));
    EXPECT_EQ(m.hPosition.GetValue(), 150.0);
    EXPECT_EQ(m.vPosition.GetValue(), 170.0);
    EXPECT_EQ(hCaptures.runs, 1);
    EXPECT_EQ(vCaptures.runs, 1);
    EXPECT_EQ(window.GetPosition().x, 150);
    EXPECT_EQ(window.GetPosition().y, 170);
}

TEST_F(LoadAudioPluginActionEditorTest, ACloseByHandWritesZeroOnce)
{
    CPluginEditorWindow& window = Open();
    // Leaves out anything counted while opening, so only the close remains.
    showCaptures.runs = 0;
    W::WindowSystem::Instance().Send(window.GetNativeHandle(), W::WM_SYSCOMMAND, W::SC_CLOSE, 0);
    Pump();
    EXPECT_EQ(m.showEditor.GetValue(), 0.0);
    EXPECT_EQ(showCaptures.runs, 1);
    // Only the native window goes; the window object stays with the action. The lock count of 0
    // shows that the close leaves no lock held.
    EXPECT_FALSE(window.HasNativeHandle());
    EXPECT_EQ(action->GetEditorWindow(), &window);
    EXPECT_EQ(m.owner.lock.held.load(), 0);
}

TEST_F(LoadAudioPluginActionEditorTest, NotAliveTheWindowIsBuiltHiddenAndShownAtItsPlaceWhenAlive)
{
    m.alive.SetValue(0.0);
    m.hPosition.SetValue(210.0);
    m.vPosition.SetValue(190.0);
    // Wanted but not alive: the window exists hidden, and setting alive to 1 shows it at the
    // stored 210, 190.
    CPluginEditorWindow& window = Open();
    EXPECT_FALSE(window.IsShown());
    m.alive.SetValue(1.0);
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(window.GetPosition().x, 210);
    EXPECT_EQ(window.GetPosition().y, 190);
}

TEST_F(LoadAudioPluginActionEditorTest, TheCustomNameGoesBetweenThePrefixAndTheSlash)
{
    m.customName.SetValue("Lead");
    CPluginEditorWindow& window = Open();
    // Without a custom name the slash goes as well, and the name parameter falls back to Echo.
    EXPECT_STREQ(window.GetTitlePrefix(), "FX: Lead / ");
    EXPECT_STREQ(m.name.GetValue(), "Lead");
    m.customName.SetValue("");
    EXPECT_STREQ(window.GetTitlePrefix(), "FX: ");
    EXPECT_STREQ(m.name.GetValue(), "Echo");
}

TEST_F(LoadAudioPluginActionEditorTest, TheToggleAndTheWidgetFollowTheParameter)
{
    CPluginEditorWindow& window = Open();
    action->OnToggleEditor();
    EXPECT_EQ(m.showEditor.GetValue(), 0.0);
    EXPECT_FALSE(window.HasNativeHandle());
    EXPECT_FALSE(action->IsEditorWanted());
    action->OnToggleEditor();
    EXPECT_TRUE(window.HasNativeHandle());
    EXPECT_EQ(m.showEditor.GetValue(), 1.0);
}

TEST_F(LoadAudioPluginActionEditorTest, TheWidgetsWindowGoingClosesTheEditorAndItsReturnReopensIt)
{
    CPluginEditorWindow& window = Open();
    // Raises the widget's events without destroying the widget. The reference cast throws if an
    // event has another type, so a wrong type cannot pass unnoticed.
    const auto notify = [](Orvex::Core::IEventProvider& event) {
        dynamic_cast<Orvex::Core::CEventProvider&>(event).Notify();
    };
    notify(m.skin.widget->GetDestroyEvent());
    EXPECT_FALSE(window.HasNativeHandle());
    // Unlike a close by hand, which writes 0, this leaves the parameter at 1, and so the create
    // event can bring the window back.
    EXPECT_EQ(m.showEditor.GetValue(), 1.0) << "still wanted";
    notify(m.skin.widget->GetCreateEvent());
    EXPECT_TRUE(window.HasNativeHandle());
    // A new top-level window of the widget owns the editor window again.
    window.DestroyNative();
    notify(m.skin.widget->GetRootChangedEvent());
    EXPECT_TRUE(window.HasNativeHandle());
    EXPECT_EQ(W::WindowSystem::Instance().GetOwner(window.GetNativeHandle()), m.skin.top);
}

} // namespace
} // namespace OrvexTest::HostAction
