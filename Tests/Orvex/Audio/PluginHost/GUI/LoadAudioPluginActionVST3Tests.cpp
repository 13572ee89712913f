/*
 * Drives the host action with the VST3 test bundle on the headless window back end, where file
 * dialogs take their answers from a queue. Each test queues its answers first, connects the action
 * to the model, calls the menu handler directly and then reads the outcome from the model's
 * parameters. The back end is reached through the process-wide window system, so the tests clear
 * its queues before they start and after they disconnect, which keeps one test's answers out of
 * another.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "../../../DataModel/Support/CTestMetadataStore.h"
#include "HostActionTestSupport.h"

#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/VST3Host/CVST3ComponentHandler.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;

// The VST3 test bundle chosen in the "Load VST3..." dialog: it loads, its
// editor follows the show-editor parameter, and the gestures its controller
// reports from another thread reach the owner on the model's thread only.
TEST(LoadAudioPluginActionVST3, TheTestBundleLoadsShowsItsEditorAndItsGesturesReachTheOwnerOnTheModelsThread)
{
    Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
    auto* backend = dynamic_cast<W::HeadlessBackend*>(W::WindowSystem::Instance().Backend());
    ASSERT_NE(backend, nullptr);
    backend->FileDialogs().Clear();
    W::FileDialogAnswer answer;
    answer.outcome = W::FileDialogOutcome::Chosen;
    answer.path = HALVANE_TEST_VST3_BUNDLE;
    backend->FileDialogs().QueueAnswer(answer);

    CHostModel m;
    auto* metadata = new DataModelSupport::CTestMetadataStore();
    // What is registered is a factory, not an object: each call of the lambda makes a new loader.
    metadata->Register<DMO::IDynamicPropertyValueLoader>(
        "vst3_file_loader", Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValueLoader,
        [] { return new Orvex::Audio::VST3Host::CVST3PluginPropertyLoader(); });
    m.property.GetEditableInfo().SetMetadata(metadata, true);
    const auto action = m.MakeFullAction();
    ASSERT_TRUE(action->Connect(m.model));
    action->OnLoadVST3();

    // Read straight after OnLoadVST3 with no messages pumped between, so the load has to be
    // complete when that call returns. The cast also shows that the VST3 loader made the plug-in.
    auto* plugin = dynamic_cast<Orvex::Audio::VST3Host::CVST3PluginAdapter*>(action->GetLoadedPlugin());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(m.loaded.GetValue(), 1.0);
    EXPECT_EQ(m.error.GetValue(), 0.0);
    EXPECT_STRNE(m.name.GetValue(), "");
    EXPECT_EQ(m.showEditor.GetValue(), 1.0);
    ASSERT_NE(action->GetEditorWindow(), nullptr);
    EXPECT_TRUE(action->GetEditorWindow()->HasNativeHandle());
    // Hiding the editor takes away its native handle but not the window object, which is
    // dereferenced again on the next line and after the editor is shown once more.
    m.showEditor.SetValue(0.0);
    EXPECT_FALSE(action->GetEditorWindow()->HasNativeHandle());
    m.showEditor.SetValue(1.0);
    EXPECT_TRUE(action->GetEditorWindow()->HasNativeHandle());
    // The editor window's picture, which the X11 case compares with
    // (rewritten from this capture with HALVANE_REGENERATE_FIXTURES=1).
    W::CapturedImage image;
    // The capture needs a native handle, so it comes after the editor has been shown again.
    ASSERT_TRUE(W::WindowSystem::Instance().CaptureWindow(action->GetEditorWindow()->GetNativeHandle(), image));
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, VST3EditorWindowReference()));
    }
    // The tolerance is zero: one channel of one pixel that differs by 1 fails. When regenerating,
    // the reference was written just above, so this reads back the same capture.
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, VST3EditorWindowReference()), 0)
        << VST3EditorWindowReference();

    // From here the invoker reports that callers are off its thread, so notifications wait in its
    // queue until RunAll. It is switched only now, after the load has run directly.
    m.invoker.onInvokerThread = false;
    std::thread controller([plugin] {
        Orvex::Audio::VST3Host::CVST3ComponentHandler* handler = plugin->GetComponentHandler();
        handler->beginEdit(100);
        handler->performEdit(100, 0.3);
        handler->performEdit(100, 0.4);
        handler->endEdit(100);
    });
    // Joining first makes the next check exact: all four handler calls have returned, and still
    // the owner has heard nothing.
    controller.join();
    EXPECT_EQ(m.owner.command.Count(), 0U);
    m.invoker.RunAll();
    const auto runs = m.owner.command.Runs();
    // The four handler calls of one gesture reach the owner as two runs. This is an assertion
    // because runs[1] is read below.
    ASSERT_EQ(runs.size(), 2U);
    for (const auto& run : runs)
        EXPECT_EQ(run.thread, std::this_thread::get_id());
    EXPECT_TRUE(runs[1].underLock);

    action->Disconnect();
    backend->FileDialogs().Clear();
}

// The test bundle's audio class.
constexpr Steinberg::FUID kTestProcessorCID{0x48616C76, 0x54657374, 0x56535433, 0x50726F63};

TEST(LoadAudioPluginActionVST3, RelocationAsksAgainUntilTheBundleReloads)
{
    Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
    auto* backend = dynamic_cast<W::HeadlessBackend*>(W::WindowSystem::Instance().Backend());
    ASSERT_NE(backend, nullptr);
    backend->FileDialogs().Clear();
    backend->MessageBoxes().Clear();
    CHostModel m;
    Orvex::Audio::VST3Host::CVST3PluginPropertyValue missing;
    missing.Load("/nowhere/HalvaneTestVST3.vst3", kTestProcessorCID);
    // A value whose plug-in failed to load may have no item at all or an item that holds no
    // plug-in; either will do here.
    ASSERT_TRUE(missing.GetPlugin() == nullptr || missing.GetPlugin()->Get() == nullptr);
    // Set before Connect, so the action meets the missing plug-in while connecting and must report
    // it then.
    m.property.SetValue(missing);
    const auto action = m.MakeFullAction();
    ASSERT_TRUE(action->Connect(m.model));
    EXPECT_EQ(m.error.GetValue(), 1.0);
    EXPECT_STREQ(m.name.GetValue(), "Plug-In Missing!");

    // Both answers are queued up front because OnRelocateVST3 asks again within a single call. The
    // path that cannot load goes first, so the retry is exercised.
    for (const char* path : {"/nowhere/Other.vst3", HALVANE_TEST_VST3_BUNDLE})
    {
        W::FileDialogAnswer answer;
        answer.outcome = W::FileDialogOutcome::Chosen;
        answer.path = path;
        backend->FileDialogs().QueueAnswer(answer);
    }
    action->OnRelocateVST3();
    // Two dialogs and one message box: the first path fails and is reported, the second loads and
    // ends the asking.
    EXPECT_EQ(backend->FileDialogs().ShownCount(), 2U);
    ASSERT_EQ(backend->MessageBoxes().ShownCount(), 1U);
    EXPECT_EQ(backend->MessageBoxes().Shown()[0].title, "Error Relocating the Plug-In");
    EXPECT_NE(action->GetLoadedPlugin(), nullptr);
    EXPECT_EQ(m.error.GetValue(), 0.0);
    EXPECT_EQ(m.loaded.GetValue(), 1.0);

    action->Disconnect();
    backend->FileDialogs().Clear();
    backend->MessageBoxes().Clear();
}

} // namespace
} // namespace OrvexTest::HostAction
