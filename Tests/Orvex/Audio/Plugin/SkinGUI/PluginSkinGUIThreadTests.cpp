/*
 * Runs one host thread against the GUI thread: the host rescales, disables, serializes, restores
 * and enables the skin model while the main thread dispatches messages and processes blocks. Once
 * the host is done, the skin must settle at the last scale asked for, with no reload pending and
 * its model enabled.
 */
#include "PluginSkinScene.h"

#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace SkinGUITest
{
namespace
{

namespace W = Platform::Windowing;

// A host thread makes the calls a plug-in core makes from its own threads
// while the GUI thread shows the skin and the instance processes blocks.
TEST(PluginSkinGUIThreads, HostCallsFromAnotherThreadMeetTheGUIAndTheBlocks)
{
    CPluginSkinScene scene;
    scene.Start();
    Orvex::GUI::CFrameWindow window;
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    window.Show(true);
    ASSERT_TRUE(scene.gui->AttachToParent(static_cast<std::uintptr_t>(window.GetNativeHandle().Value())));
    HalvaneTests::DispatchPendingMessages();
    Orvex::Audio::Plugin::IPluginGUI& gui = *scene.gui;

    std::atomic<bool> finished{false};
    std::thread host([&] {
        for (int round = 0; round < 60; ++round)
        {
            gui.SetScale(round % 2 == 0 ? 1.5 : 1.0);
            gui.DisableSkinModel();
            Orvex::Serialization::CMemDataObject state;
            gui.SerializeTo(state);
            gui.DeSerializeFrom(state);
            gui.EnableSkinModel();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The rounds use only 1.5 and 1.0, so a loaded scale of 2.0 can come from this last
        // request alone.
        gui.SetScale(2.0);
        finished.store(true);
    });
    while (!finished.load())
    {
        HalvaneTests::DispatchPendingMessages();
        scene.driver->Block(64);
    }
    // Joined only after the flag is set, so messages are still dispatched while the host makes its
    // calls. The ASSERT comes after the join, since returning with a joinable std::thread would
    // terminate the program.
    host.join();
    ASSERT_TRUE(PumpUntil([&] { return scene.GUI().GetSkinWidget().GetLoadedScale() == 2.0; }));
    EXPECT_FALSE(scene.GUI().IsReloadPending());
    EXPECT_TRUE(scene.GUI().GetSkinWidget().GetDocument().GetModel().IsEnabled());
    scene.gui->Close();
    HalvaneTests::DispatchPendingMessages();
}

} // namespace
} // namespace SkinGUITest
