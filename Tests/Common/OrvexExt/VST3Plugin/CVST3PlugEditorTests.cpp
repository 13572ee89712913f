// The player's VST3 view: made by createView only with a skin GUI, the GUI
// opened in a null window when the host asks for the size first, moved into
// the host's window at attached, driven by the host's run loop until
// removed, and the host's frame asked to follow the skin's size.
#include "Common/OrvexExt/VST3Plugin/VST3ViewFixture.h"
#include "Filters/Player/GainPlayer.h"
#include "Filters/Player/PlayerSkinFixture.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/FontconfigLeakHooks.h"

#include <gtest/gtest.h>

namespace
{

using namespace OrvexTest::VST3Plugin;
using OrvexExt::VST3Plugin::CVST3PlugEditor;
namespace W = Platform::Windowing;

// Whether the window lies inside the other, at any depth.
bool IsInside(W::WindowHandle window, W::WindowHandle ancestor)
{
    // The walk starts at the parent, so a window does not count as inside itself. It ends at the
    // null handle above the topmost window.
    for (W::WindowHandle at = W::WindowSystem::Instance().Parent(window); at; at = W::WindowSystem::Instance().Parent(at))
        if (at == ancestor)
            return true;
    return false;
}

// Counts its runs.
struct CCount : Orvex::Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

TEST_F(VST3ViewTest, CreateViewMakesAnEditorOnlyWithASkinGUI)
{
    MakePlug();
    EXPECT_EQ(CreateView(), nullptr) << "no GUI, no view";
    MakePlugWithGUI();
    // The name is compared exactly: another case, an empty name and an unknown one each give no
    // view.
    for (const char* name : {"Editor", "", "other"})
        EXPECT_EQ(CreateView(name), nullptr) << name;
    EXPECT_EQ(Controller().createView(nullptr), nullptr);
    Steinberg::IPlugView* view = CreateView();
    ASSERT_NE(view, nullptr);
    void* asView = nullptr;
    ASSERT_EQ(Steinberg::kResultOk, view->queryInterface(Steinberg::IPlugView::iid.toTUID(), &asView));
    EXPECT_EQ(asView, view);
    // queryInterface added a reference to the one that createView handed out, so the first release
    // leaves 1 and the last one at the end returns 0.
    EXPECT_EQ(view->release(), 1U);
    EXPECT_EQ(view->canResize(), Steinberg::kNotImplemented);
    EXPECT_EQ(view->onSize(nullptr), Steinberg::kNotImplemented);
    // A null rectangle is answered with a failure instead of being written to.
    EXPECT_EQ(view->getSize(nullptr), Steinberg::kResultFalse);
    EXPECT_EQ(view->release(), 0U);
}

TEST_F(VST3ViewTest, OnlyTheX11EmbedWindowTypeIsSupportedInItsExactCase)
{
    MakePlugWithGUI();
    Steinberg::IPlugView* view = CreateView();
    ASSERT_NE(view, nullptr);
    // The frame is set first so that a missing run loop cannot be the reason for a refusal. Only
    // the type is then left to decide.
    view->setFrame(&Frame());
    const struct
    {
        const char* type;
        Steinberg::tresult answer;
    } cases[] = {{"X11EmbedWindowID", Steinberg::kResultOk},
                 {"x11embedwindowid", Steinberg::kInvalidArgument},
                 {"HWND", Steinberg::kInvalidArgument},
                 {"", Steinberg::kInvalidArgument},
                 {nullptr, Steinberg::kInvalidArgument}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.type != nullptr ? test.type : "null");
        EXPECT_EQ(view->isPlatformTypeSupported(test.type), test.answer);
        if (test.answer != Steinberg::kResultOk)
        {
            // Refused before anything opens.
            EXPECT_EQ(view->attached(HostParent(), test.type), Steinberg::kInvalidArgument);
            // The type is checked before any work: no GUI window exists afterwards and no timer
            // was registered with the host, so nothing has to be undone.
            EXPECT_EQ(gui->GetNativeHandle(), 0U);
            EXPECT_TRUE(Frame().timers.empty());
        }
    }
    view->release();
}

TEST_F(VST3ViewTest, GetSizeBeforeAttachedOpensTheGUIInTheNullWindowOnce)
{
    MakePlugWithGUI();
    auto* view = static_cast<CVST3PlugEditor*>(CreateView());
    ASSERT_NE(view, nullptr);
    int loads = 0;
    // A local type cannot reach the test's local variables, so the counter is passed in as a
    // pointer before the command is connected.
    struct : Orvex::Core::ICommand
    {
        void Execute() override { ++*count; }
        int* count = nullptr;
    } loaded;
    loaded.count = &loads;
    gui->GetSkinWidget().GetLoadedChangedEvent().Connect(loaded);

    // The rectangle starts with values that are all wrong, so that the zeros for left and top
    // prove they were written.
    Steinberg::ViewRect rect{1, 2, 3, 4};
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, kWidth);
    EXPECT_EQ(rect.bottom, kHeight);
    const W::WindowHandle opened = GUIWindow();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(view->GetNullWindow().HasNativeHandle());
    const W::WindowHandle null = view->GetNullWindow().GetNativeHandle();
    // The mark tells the null window apart from a real host window.
    EXPECT_TRUE(Orvex::GUI::HasNullWindowMark(null));
    EXPECT_TRUE(IsInside(opened, null));
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindowVisible(null)) << "the null window stays hidden";
    // The count is kept rather than compared with a fixed number, since opening may report more
    // than one change. What matters is that the second getSize adds none.
    const int loadsAfterFirst = loads;
    EXPECT_GT(loadsAfterFirst, 0);

    rect = Steinberg::ViewRect{};
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    EXPECT_EQ(rect.right, kWidth);
    EXPECT_EQ(rect.bottom, kHeight);
    EXPECT_EQ(GUIWindow(), opened) << "not opened again";
    EXPECT_EQ(loads, loadsAfterFirst);
    // The command lives on this test's stack, so it is disconnected before the view goes and can
    // cause further events.
    gui->GetSkinWidget().GetLoadedChangedEvent().DisconnectAll(&loaded);
    view->release();
}

TEST_F(VST3ViewTest, AttachedMovesTheGUIIntoTheHostWindowOnTheRunLoopUntilRemoved)
{
    MakePlugWithGUI();
    auto* view = static_cast<CVST3PlugEditor*>(CreateView());
    ASSERT_NE(view, nullptr);
    view->setFrame(&Frame());
    Steinberg::ViewRect rect{};
    // Asking for the size first opens the GUI in the null window, so attached has a window to
    // move. The same handle before and after shows that it was moved.
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    const W::WindowHandle opened = GUIWindow();

    ASSERT_EQ(view->attached(HostParent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);
    EXPECT_EQ(GUIWindow(), opened) << "moved, not made again";
    EXPECT_TRUE(IsInside(GUIWindow(), host.GetNativeHandle()));
    EXPECT_TRUE(W::WindowSystem::Instance().IsWindowVisible(GUIWindow()));
    // The host's run loop gets two things from the view: a watch on the descriptor that wakes the
    // window system, and a timer. Both are needed again below, where each runs the main thread's
    // work.
    ASSERT_EQ(Frame().watches.size(), 1U);
    EXPECT_EQ(Frame().watches[0].second, W::WindowSystem::Instance().WakeDescriptor());
    ASSERT_EQ(Frame().timers.size(), 1U);
    EXPECT_EQ(Frame().timers[0].second, CVST3PlugEditor::kTimerMs);

    // The run loop's handlers run the main thread's work.
    CCount posted;
    Orvex::GUI::CMainThreadInvoker* invoker = plug->GetInternals().GetMainThreadInvoker();
    ASSERT_NE(invoker, nullptr);
    // Turn 0 goes through the timer and turn 1 through the descriptor. Each turn posts one command
    // and expects turn + 1 runs, so either handler must drain the queue by itself.
    for (int turn = 0; turn < 2; ++turn)
    {
        ASSERT_TRUE(invoker->InvokeAsync(&posted, false));
        if (turn == 0)
            Frame().timers[0].first->onTimer();
        else
            Frame().watches[0].first->onFDIsSet(Frame().watches[0].second);
        EXPECT_EQ(posted.runs, turn + 1);
    }

    // The skin grows: the frame follows.
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
    // One change of size asks the frame once, with the new size measured from the origin.
    ASSERT_EQ(Frame().resizes.size(), 1U);
    EXPECT_EQ(Frame().resizes[0].right, kWidth + 100);
    EXPECT_EQ(Frame().resizes[0].bottom, kHeight + 50);

    // The pointers are copied before removed, because removed empties the frame's lists. The view
    // is released only after the late calls, so the handlers still exist when they are called.
    Steinberg::Linux::ITimerHandler* timer = Frame().timers[0].first;
    Steinberg::Linux::IEventHandler* watch = Frame().watches[0].first;
    ASSERT_EQ(view->removed(), Steinberg::kResultOk);
    EXPECT_TRUE(Frame().timers.empty());
    EXPECT_TRUE(Frame().watches.empty());
    EXPECT_EQ(gui->GetNativeHandle(), 0U) << "closed";
    // A host that still calls a handler it forgot: nothing runs.
    ASSERT_TRUE(invoker->InvokeAsync(&posted, false));
    timer->onTimer();
    watch->onFDIsSet(0);
    EXPECT_EQ(posted.runs, 2);
    // The command posted after removed was not lost, only left waiting: the plug's own drain runs
    // it and the count goes from 2 to 3.
    plug->RunMainThreadWork();
    EXPECT_EQ(posted.runs, 3);
    view->release();
}

TEST_F(VST3ViewTest, WithoutARunLoopOrAFrameAttachedFailsAndNothingOpens)
{
    // The round with a frame comes first. Its frame is released and cleared at the end of the
    // round, so the second one really starts without any.
    for (const bool withFrame : {true, false})
    {
        SCOPED_TRACE(withFrame ? "a frame without a run loop" : "no frame");
        MakePlugWithGUI();
        auto* view = static_cast<CVST3PlugEditor*>(CreateView());
        ASSERT_NE(view, nullptr);
        if (withFrame)
            view->setFrame(&Frame(false));
        // The view needs the host's run loop to live, so attached fails before it opens the GUI or
        // registers anything. The size was not asked for here, so there is no window in the null
        // window either.
        EXPECT_EQ(view->attached(HostParent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultFalse);
        EXPECT_EQ(gui->GetNativeHandle(), 0U);
        EXPECT_FALSE(view->IsRunLoopRegistered());
        view->release();
        // The frame goes after the view that was given it, and the pointer is cleared so that the
        // next round cannot use it.
        if (frame != nullptr)
            frame->release();
        frame = nullptr;
    }
}

TEST_F(VST3ViewTest, ASkinResizeWithoutAFrameCallsNothing)
{
    MakePlugWithGUI();
    auto* view = static_cast<CVST3PlugEditor*>(CreateView());
    ASSERT_NE(view, nullptr);
    Steinberg::ViewRect rect{};
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    // This change finds no frame to tell. It must neither fail nor be kept for later, which the
    // empty list below proves once a frame is set.
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 10, kHeight + 10));
    EXPECT_EQ(frame, nullptr);
    // A frame set later hears of the next change only.
    view->setFrame(&Frame());
    EXPECT_TRUE(Frame().resizes.empty());
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 20, kHeight + 20));
    ASSERT_EQ(Frame().resizes.size(), 1U);
    // The one request carries the second size, kWidth + 20, and not the earlier kWidth + 10.
    EXPECT_EQ(Frame().resizes[0].right, kWidth + 20);
    view->release();
}

// The host destroys its window before removed: the GUI's window went with
// it, removed is harmless and the next getSize parks the GUI in the null
// window again.
// The views of an instance share its GUI. A host that makes a second view (a
// size probe, or a new editor window before the old view's last release)
// keeps the editor it shows when the older view goes, and only the view the
// GUI was last opened through follows the skin's size.
TEST_F(VST3ViewTest, AnOlderViewNeitherClosesNorResizesTheEditorOfANewerOne)
{
    MakePlugWithGUI();
    struct Case
    {
        const char* name;
        // The newer view is attached (else it only asks for the size).
        bool newerAttached;
    };
    // Both rounds share one plug and one GUI, so each round has to leave the GUI closed and at its
    // first size.
    for (const Case& row : {Case{"a size probe released", false}, Case{"a newer editor attached", true}})
    {
        SCOPED_TRACE(row.name);
        auto* older = static_cast<CVST3PlugEditor*>(CreateView());
        ASSERT_NE(older, nullptr);
        // Each view gets a frame of its own, so that the test can tell which of the two was asked
        // to resize.
        auto* olderFrame = new CRecordingFrame();
        older->setFrame(olderFrame);
        ASSERT_EQ(older->attached(HostParent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);

        auto* newer = static_cast<CVST3PlugEditor*>(CreateView());
        ASSERT_NE(newer, nullptr);
        auto* newerFrame = new CRecordingFrame();
        newer->setFrame(newerFrame);
        Steinberg::ViewRect rect{};
        // The older view already shows the GUI. The newer one answers with its size all the same,
        // and in the first round that is all it does.
        ASSERT_EQ(newer->getSize(&rect), Steinberg::kResultOk);
        EXPECT_EQ(rect.right, kWidth);
        Orvex::GUI::CFrameWindow newerHost;
        if (row.newerAttached)
        {
            newerHost.SetSize(Orvex::Core::C2DSize(400, 300));
            newerHost.Create(W::WindowHandle());
            // For this window type the parent pointer is not an address: it carries the X11
            // window's number, widened to the size of a pointer.
            ASSERT_EQ(newer->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(
                                          newerHost.GetNativeHandle().Value())),
                                      Steinberg::kPlatformTypeX11EmbedWindowID),
                      Steinberg::kResultOk);
            // The older view goes: removed, then its last release.
            EXPECT_EQ(older->removed(), Steinberg::kResultOk);
            older->release();
            older = nullptr;
        }
        else
        {
            // The probe goes by its release alone, without removed, since it was never attached.
            newer->release();
            newer = nullptr;
        }
        // In the first round the older view survives and in the second the newer one. The checks
        // below are the same for both.
        CVST3PlugEditor* live = row.newerAttached ? newer : older;
        CRecordingFrame* liveFrame = row.newerAttached ? newerFrame : olderFrame;
        CRecordingFrame* goneFrame = row.newerAttached ? olderFrame : newerFrame;
        ASSERT_TRUE(GUIWindow()) << "the live editor stays open";
        EXPECT_TRUE(IsInside(GUIWindow(), row.newerAttached ? newerHost.GetNativeHandle() : host.GetNativeHandle()));

        // Only the frame of the surviving view may hear of this change, and just once.
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 30, kHeight + 20));
        EXPECT_TRUE(goneFrame->resizes.empty()) << "the view that went resizes nothing";
        ASSERT_EQ(liveFrame->resizes.size(), 1U);
        EXPECT_EQ(liveFrame->resizes[0].right, kWidth + 30);

        EXPECT_EQ(live->removed(), Steinberg::kResultOk);
        EXPECT_EQ(gui->GetNativeHandle(), 0U) << "the live view closes it";
        live->release();
        // The GUI outlives the round, so its size is put back: the next round expects kWidth
        // again. The views are gone, so no frame is asked.
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth, kHeight));
        olderFrame->release();
        newerFrame->release();
        // The second host window is created in the attached round only, so in the other round
        // there is nothing to destroy.
        if (newerHost.HasNativeHandle())
            newerHost.DestroyNative();
        HalvaneTests::DispatchPendingMessages();
    }
}

TEST_F(VST3ViewTest, AHostWindowDestroyedBeforeRemovedLeavesTheGUIParkedInTheNullWindow)
{
    MakePlugWithGUI();
    auto* view = static_cast<CVST3PlugEditor*>(CreateView());
    ASSERT_NE(view, nullptr);
    view->setFrame(&Frame());
    ASSERT_EQ(view->attached(HostParent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);
    ASSERT_TRUE(GUIWindow());
    // Destroying a window takes its children with it, so the GUI's window goes too. The GUI learns
    // of it from the messages handled next, and its handle is then 0.
    host.DestroyNative();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
    // What the run loop still delivers finds nothing to draw into.
    Frame().timers[0].first->onTimer();
    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    Steinberg::ViewRect rect{};
    // The GUI can be opened again after this loss: the size is still known and the new window sits
    // in the view's null window.
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    EXPECT_EQ(rect.right, kWidth);
    EXPECT_EQ(rect.bottom, kHeight);
    ASSERT_TRUE(GUIWindow());
    EXPECT_TRUE(IsInside(GUIWindow(), view->GetNullWindow().GetNativeHandle()));
    view->release();
}

// The gain package's knob skin in the view, headless: the picture the X11
// cases compare what the X server shows with (written again with
// HALVANE_REGENERATE_FIXTURES=1).
TEST_F(VST3ViewTest, TheGainPackagesKnobSkinShowsItsReferencePicture)
{
    namespace T = Halvane::Testing;
    Orvex::Audio::Plugin::CPluginModelLoader loader;
    // The loader is set for the whole class, not for one plug, and it lives on this stack. The
    // plug is therefore released first at the end and the pointer cleared after it.
    Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&loader);
    T::CRenamablePlayer* player = T::MakeGainPlayer(temp / "export");
    ASSERT_NE(player, nullptr);
    const std::string skin = T::WritePlayerKnobSkin(std::filesystem::path(temp / "export") / "Gain data");
    gui = new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
    MakePlugOver(player, true, gui);
    // The skin path is set before a view exists, so that the GUI opens with the knob skin.
    gui->SetPresetSkinPath(skin.c_str());
    auto* view = static_cast<CVST3PlugEditor*>(CreateView());
    ASSERT_NE(view, nullptr);
    view->setFrame(&Frame());
    ASSERT_EQ(view->attached(HostParent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);
    // Windows paint when their messages are handled, so the queue is emptied before the picture is
    // taken.
    HalvaneTests::DispatchPendingMessages();
    W::CapturedImage image;
    ASSERT_TRUE(W::WindowSystem::Instance().CaptureWindow(gui->GetSkinWidget().GetNativeHandle(), image));
    ASSERT_EQ(image.width, T::kKnobSkinWidth);
    ASSERT_EQ(image.height, T::kKnobSkinHeight);
    // The pictures side by side, the knob at the default gain (half the
    // range) on its upper frame.
    EXPECT_EQ(image.At(5, 5) & 0xFFFFFFU, T::kKnobSkinLeftColour);
    EXPECT_EQ(image.At(T::kKnobSkinSide + T::kKnobSize / 2, 10) & 0xFFFFFFU, 0x00FF00U);
    EXPECT_EQ(image.At(T::kKnobSkinWidth - 5, 5) & 0xFFFFFFU, T::kKnobSkinRightColour);
    const std::string reference = std::string(HALVANE_TEST_DATA_DIR "/Graphics/") + T::kKnobSkinPicture;
    // When the fixtures are regenerated, the reference is written first and then compared like any
    // other, which also checks that it can be read back.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, reference));
    }
    // No tolerance: a difference of one step in one channel fails the test.
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, reference), 0);
    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    view->release();
    ReleasePlug();
    Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(nullptr);
}

} // namespace
