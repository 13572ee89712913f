// The host action made by a real skin's load: it connects to the objects the
// skin's model was offered, and "Map All Params" moves the skin's knob and
// name to the hosted parameters, as the reference picture the X11 case
// compares with shows (rewritten from this capture with
// HALVANE_REGENERATE_FIXTURES=1).
#include "HostSkinScene.h"

#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/FunctionCommand.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

#include <thread>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;

TEST(HostActionInASkin, MapAllParamsMovesTheSkinsControlsAsTheReferencePictureShows)
{
    CHostSkinScene scene;
    scene.Load();
    ASSERT_TRUE(scene.Create());
    ASSERT_NE(scene.action->GetLoadedPlugin(), nullptr);
    EXPECT_EQ(scene.action->GetInputPropertyIndex(), 3);
    ASSERT_EQ(scene.action->GetMappingParameters().size(), 2U);
    const Orvex::Core::C2DPoint button = scene.ButtonCentre();
    EXPECT_GE(button.x, 0);
    EXPECT_GE(button.y, 0);

    scene.action->OnMapAllParams();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(scene.Table(), (std::vector<std::vector<std::pair<int, int>>>{{{3, 0}}, {{3, 1}}}));
    EXPECT_EQ(scene.controls[0].GetValue(), 2.0);
    EXPECT_EQ(scene.controls[1].GetValue(), 1.0);
    EXPECT_STREQ(scene.names[0].GetValue(), "P0");
    // Three parameters, two controls: what fitted is stored, and said.
    EXPECT_STREQ(scene.message.GetValue(), "Not enough controls for all parameters.");

    W::CapturedImage image;
    ASSERT_TRUE(W::WindowSystem::Instance().CaptureWindow(scene.Window(), image));
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, HostSkinMappedReference()));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, HostSkinMappedReference()), 0)
        << HostSkinMappedReference();
}

// A host thread posts a skin reload while the host menu is open, and the
// menu's modal loop runs it: the skin that owns the action goes inside the
// action's Execute. The action outlives its Execute and then leaves the
// plug-in's events, so the plug-in's later gestures and bypass changes reach
// nothing of it.
TEST(HostActionInASkin, ASkinUnloadedWhileTheMenuIsOpenLeavesThePluginOffTheAction)
{
    CHostSkinScene scene;
    CFakePlugin* plugin = scene.Load();
    ASSERT_TRUE(scene.Create());
    ASSERT_EQ(scene.action->GetLoadedPlugin(), plugin);
    Orvex::AppEngine::CGUISkinWidget& widget = *scene.widget;
    bool unloadedWhileTracked = false;
    scene.action->whileTracked = [&widget, &unloadedWhileTracked] {
        std::thread host([&widget] {
            widget.GetThreadInvoker().InvokeAsync(new HalvaneTests::CFunctionCommand([&widget] { widget.UnloadSkin(); }),
                                                  true);
        });
        host.join();
        HalvaneTests::DispatchPendingMessages();
        unloadedWhileTracked = !widget.IsLoaded();
    };
    Orvex::Runtime::IDynamicObject* object = widget.GetDocument().GetModel().GetObjectsDictionary().GetObject("host");
    ASSERT_NE(object, nullptr);
    auto* host = static_cast<Orvex::DataModel::Objects::IConstAction*>(
        object->GetObject(Orvex::DataModel::Objects::IConstAction::GetStaticTypeGUID()));
    ASSERT_NE(host, nullptr);
    scene.action = nullptr;
    host->Execute();
    EXPECT_TRUE(unloadedWhileTracked);

    const std::size_t told = scene.owner.command.Count();
    plugin->processor.Gesture(0, 3);
    plugin->processor.SetBypass(true);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(scene.owner.command.Count(), told);
}

} // namespace
} // namespace OrvexTest::HostAction
