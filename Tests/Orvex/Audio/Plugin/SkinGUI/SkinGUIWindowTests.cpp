/*
 * Checks the plug-in's editor through its life: made without a window, attached to a parent,
 * rescaled, resized, disabled, closed and attached again. A test builds its own CGUIFixture,
 * usually attaches a 40 by 30 skin, acts through f.gui and reads the result from the skin widget
 * or the fixture's counters. Work meant for the GUI thread waits as a message, so many tests look
 * at the state before DispatchPendingMessages and again after it.
 */
#include "SkinGUITestSupport.h"

#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"

#include <gtest/gtest.h>

#include <thread>

namespace SkinGUITest
{
namespace
{

using Orvex::Audio::Plugin::CAudioPluginSkinGUI;

TEST(SkinGUI, FactoryMakesAGUIWithoutWindowOrSkin)
{
    std::unique_ptr<Orvex::Audio::Plugin::ICustomPluginGUI> gui(Orvex::Audio::Plugin::CreateSkinGUI());
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
    EXPECT_STREQ(gui->GetDescription(), "");
    EXPECT_FALSE(gui->AttachToParent(0));
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
}

TEST(SkinGUI, ScaleOfANewGUIChangesNothing)
{
    CGUIFixture f;
    EXPECT_TRUE(f.gui->SetScale(1.0));
    EXPECT_FALSE(f.gui->IsReloadPending());
    // Without a window there is no GUI thread to reload on.
    EXPECT_TRUE(f.gui->SetScale(1.5));
    EXPECT_FALSE(f.gui->IsReloadPending());
    // The scale is kept although nothing was reloaded; a later attachment loads the skin at the
    // kept scale.
    EXPECT_EQ(f.gui->GetScale(), 1.5);
}

TEST(SkinGUI, AttachingLoadsTheSkinInsideTheParent)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    Orvex::AppEngine::CGUISkinWidget& widget = f.gui->GetSkinWidget();
    ASSERT_TRUE(widget.HasNativeHandle());
    EXPECT_TRUE(widget.IsLoaded());
    EXPECT_EQ(Platform::Windowing::WindowSystem::Instance().Parent(widget.GetNativeHandle()),
              f.window.GetNativeHandle());
    EXPECT_EQ(f.gui->GetNativeHandle(), static_cast<std::uintptr_t>(widget.GetNativeHandle().Value()));
    Orvex::Core::C2DSize size;
    // One call checks both ways the size comes back: the returned object gives the width, the
    // filled argument the height.
    EXPECT_EQ(f.gui->GetSize(size).width, 40);
    EXPECT_EQ(size.height, 30);
    EXPECT_EQ(f.Boxes(), 0U);
}

TEST(SkinGUI, ScaleChangesBeforeTheGUIThreadRunsReloadOnceAtTheLast)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    // Read after attaching, so that the loads of the attachment itself stay out of the differences
    // below.
    const int before = f.loads.count;
    EXPECT_TRUE(f.gui->SetScale(1.5));
    EXPECT_TRUE(f.gui->SetScale(2.0));
    EXPECT_TRUE(f.gui->IsReloadPending());
    // Even on the GUI thread SetScale only schedules the reload; a higher count here would mean
    // that it loaded inside the call.
    EXPECT_EQ(f.loads.count, before);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_FALSE(f.gui->IsReloadPending());
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 2.0);
    // A reload may raise the counter by more than one, so its cost is measured instead of assumed.
    const int oneReload = f.loads.count - before;
    EXPECT_GT(oneReload, 0);
    // A single change costs the same as the two above.
    EXPECT_TRUE(f.gui->SetScale(1.0));
    HalvaneTests::DispatchPendingMessages();
    // If one reload costs n, the pair above gave n and this change adds n, which is 2n. Had the
    // pair reloaded twice, oneReload would be 2n and the total 3n, not the 4n asked for here.
    EXPECT_EQ(f.loads.count - before, 2 * oneReload);
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 1.0);
}

TEST(SkinGUI, ScaleChangesFromAHostThreadReloadOnceAtTheLast)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    const int before = f.loads.count;
    std::thread host([&f] {
        for (double scale : {1.25, 1.5, 1.75, 2.0})
            f.gui->SetScale(scale);
    });
    // Joining before dispatching puts all four changes ahead of the first message, so the outcome
    // does not depend on how the threads are timed.
    host.join();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 2.0);
    const int fromHost = f.loads.count - before;
    f.gui->SetScale(1.0);
    HalvaneTests::DispatchPendingMessages();
    // Four changes must cost as much as this single one. Four separate reloads would make fromHost
    // 4n and the total 5n, where 8n is expected.
    EXPECT_EQ(f.loads.count - before, 2 * fromHost);
}

TEST(SkinGUI, CloseCancelsAScheduledReload)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    EXPECT_TRUE(f.gui->SetScale(2.0));
    ASSERT_TRUE(f.gui->IsReloadPending());
    f.gui->Close();
    // Gives a reload that Close had left in the queue the chance to run, which the checks below
    // would notice.
    HalvaneTests::DispatchPendingMessages();
    EXPECT_FALSE(f.gui->IsReloadPending());
    EXPECT_FALSE(f.gui->GetSkinWidget().HasNativeHandle());
    // The skin stays as it was loaded; the next attachment loads it anew.
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 1.0);
    EXPECT_EQ(f.gui->GetNativeHandle(), 0U);
    EXPECT_TRUE(f.gui->AttachToParent(f.Parent()));
    HalvaneTests::DispatchPendingMessages();
    // The 2.0 asked for before Close was not lost with the cancelled reload: it applies to this
    // attachment.
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 2.0);
}

TEST(SkinGUI, SecondAttachOnlyReparentsAndAttachAfterCloseLoadsAgain)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    CCounter sizes;
    f.gui->GetSizeChangedEvent().Connect(sizes);
    Orvex::GUI::CFrameWindow other;
    ASSERT_TRUE(other.Create(Platform::Windowing::WindowHandle()));
    const int before = f.loads.count;
    EXPECT_TRUE(f.gui->AttachToParent(static_cast<std::uintptr_t>(other.GetNativeHandle().Value())));
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, before);
    Orvex::AppEngine::CGUISkinWidget& widget = f.gui->GetSkinWidget();
    EXPECT_EQ(Platform::Windowing::WindowSystem::Instance().Parent(widget.GetNativeHandle()),
              other.GetNativeHandle());
    // The size command is connected once: one resize, one event.
    widget.SetSize(Orvex::Core::C2DSize(50, 50));
    EXPECT_EQ(sizes.count, 1);

    f.gui->Close();
    widget.SetSize(Orvex::Core::C2DSize(60, 60));
    // Close ends the forwarding of the widget's size, so the change to 60 by 60 is not reported.
    EXPECT_EQ(sizes.count, 1);
    EXPECT_TRUE(f.gui->AttachToParent(f.Parent()));
    HalvaneTests::DispatchPendingMessages();
    EXPECT_GT(f.loads.count, before);
    EXPECT_TRUE(widget.HasNativeHandle());
    // Attaching and loading may report sizes of their own, so the count is read anew here.
    const int afterAttach = sizes.count;
    widget.SetSize(Orvex::Core::C2DSize(70, 70));
    EXPECT_EQ(sizes.count, afterAttach + 1);
    // sizes is declared after f and therefore destroyed before it, so it is disconnected while
    // both still exist.
    f.gui->GetSizeChangedEvent().DisconnectAll(&sizes);
}

TEST(SkinGUI, SizeChangeDuringALoadReachesTheOwnerOnceAfterIt)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    CCounter sizes;
    double scaleSeen = 0.0;
    // Notes the loaded scale at the moment of the event: 2.0 means that the load was finished, 1.0
    // that the owner was told too early.
    sizes.run = [&] { scaleSeen = f.gui->GetSkinWidget().GetLoadedScale(); };
    f.gui->GetSizeChangedEvent().Connect(sizes);
    f.gui->SetScale(2.0);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(sizes.count, 1);
    EXPECT_EQ(scaleSeen, 2.0);
    Orvex::Core::C2DSize size;
    // The 40 wide skin at scale 2.0 is 80 wide.
    EXPECT_EQ(f.gui->GetSize(size).width, 80);
    f.gui->GetSizeChangedEvent().DisconnectAll(&sizes);
}

TEST(SkinGUI, VisibilityAndBoundsActOnTheSkinWidget)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    Orvex::AppEngine::CGUISkinWidget& widget = f.gui->GetSkinWidget();
    f.gui->SetVisible(false);
    EXPECT_FALSE(widget.IsShown());
    f.gui->SetVisible(true);
    EXPECT_TRUE(widget.IsShown());
    // The bounds are left, top, right and bottom, so the size is 25 - 5 = 20 by 36 - 6 = 30.
    f.gui->SetBounds({5, 6, 25, 36});
    EXPECT_EQ(widget.GetPosition().x, 5);
    EXPECT_EQ(widget.GetPosition().y, 6);
    EXPECT_EQ(widget.GetSize().width, 20);
    EXPECT_EQ(widget.GetSize().height, 30);
    EXPECT_EQ(f.gui->GetOpacity(), 1.0);
}

TEST(SkinGUI, DisablingOnTheGUIThreadActsAtOnce)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    f.WatchProxies();
    Orvex::AppEngine::ISkinModel& model = f.gui->GetSkinWidget().GetDocument().GetModel();
    f.gui->DisableSkinModel();
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_TRUE(f.proxies.active);
    EXPECT_EQ(f.proxies.calls, 1);
    f.gui->EnableSkinModel();
    EXPECT_TRUE(model.IsEnabled());
}

TEST(SkinGUI, DisablingFromAHostThreadSwitchesTheFlagOffThenPostsTheRest)
{
    CGUIFixture f;
    ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
    f.WatchProxies();
    Orvex::AppEngine::ISkinModel& model = f.gui->GetSkinWidget().GetDocument().GetModel();
    // The temporary thread is joined in the same statement, so the checks below see the state
    // after the call and before its message is handled.
    std::thread([&f] { f.gui->DisableSkinModel(); }).join();
    EXPECT_FALSE(f.proxies.active);
    // From another thread the model is changed only by the posted message; until that is
    // dispatched it stays enabled.
    EXPECT_TRUE(model.IsEnabled());
    HalvaneTests::DispatchPendingMessages();
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_TRUE(f.proxies.active);
    std::thread([&f] { f.gui->EnableSkinModel(); }).join();
    EXPECT_FALSE(model.IsEnabled());
    HalvaneTests::DispatchPendingMessages();
    EXPECT_TRUE(model.IsEnabled());
}

TEST(SkinGUI, EnablingWithoutAWindowLeavesTheModelDisabled)
{
    CGUIFixture f;
    Orvex::AppEngine::ISkinModel& model = f.gui->GetSkinWidget().GetDocument().GetModel();
    f.gui->DisableSkinModel();
    EXPECT_FALSE(model.IsEnabled());
    // Both the immediate and the ordinary way of enabling are tried, and neither may switch the
    // model on without a window.
    f.gui->EnableSkinModelNow();
    EXPECT_FALSE(model.IsEnabled());
    f.gui->EnableSkinModel();
    EXPECT_FALSE(model.IsEnabled());
}

TEST(SkinGUI, WorkPostedBeforeTheGUIGoesDoesNothing)
{
    // Each round leaves one kind of work in the queue: 0 a scale change, 1 disabling, 2 enabling.
    for (int which = 0; which < 3; ++which)
    {
        CGUIFixture f;
        ASSERT_TRUE(f.AttachWith(SizedSkin(40, 30)));
        std::thread([&f, which] {
            if (which == 0)
                f.gui->SetScale(2.0);
            else if (which == 1)
                f.gui->DisableSkinModel();
            else
                f.gui->EnableSkinModel();
        }).join();
        // The posted work is still queued while the GUI and its window go.
        f.gui.reset();
        // No value is compared here: a leftover message that still used the GUI would touch a
        // destroyed object.
        HalvaneTests::DispatchPendingMessages();
    }
}

TEST(SkinGUI, DefinesReachTheSkinAsVariables)
{
    CGUIFixture f;
    // Set before the attachment that loads the skin, so that $SCRIPT_EDIT_MODE$ in the default
    // attribute becomes the text false.
    f.gui->SetConstant("SCRIPT_EDIT_MODE", "false");
    ASSERT_TRUE(f.AttachWith("<SKIN><STRING id=\"s\" default=\"$SCRIPT_EDIT_MODE$\"/><PERSISTENT_OBJECTS object_ids=\"s\"/></SKIN>"));
    auto* text = f.Find<Orvex::DataModel::IConstCaptureString>("s");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetValue(), "false");
}

} // namespace
} // namespace SkinGUITest
