/*
 * Drives a skin widget from loading to teardown and checks what a host can see of it: loaded path,
 * running state, stored values, undo steps, context commands, window opacity and change reports.
 * Many cases load a small skin as text, show it in a headless window, then set a parameter or
 * simulate input. Loading and running are separate: the skin runs only while the widget's window
 * exists, and its persistent values pass through the stored state to the next load or window.
 * Histories and context commands are locals that die before the fixture, so the cases take them
 * back at the end.
 */
#include "SkinHostTestSupport.h"

#include "Orvex/Audio/Serialization/CIncrementalHistoryManager.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace SkinHostTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CModelState;

// One persistent parameter "a" (0 to 10 in steps of 1) and a button that
// steps it.
const char* const kButtonSkin = R"(<SKIN width="60" height="60">
  <PARAM id="a" max="10" type="integer"/>
  <PERSISTENT_OBJECTS object_ids="a"/>
  <INVISIBLE_PARAM_BUTTON param_id="a" width="40" height="40"/>
</SKIN>)";

// A file that cannot be opened gives an empty text, so a report that was never written fails the
// search for its message.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The report file gets the message whether or not a box is shown; show_messages decides only about
// the box.
TEST(SkinWidget, FailedLoadReportsAndStaysUnloaded)
{
    for (const bool show : {true, false})
    {
        CSkinWidgetFixture f;
        const std::string report = f.folder / "report.txt";
        const std::string skin = f.Write("skin.xml", std::string("<SKIN show_messages=\"") + (show ? "true" : "false") +
                                                         "\" log_file_path=\"" + report + "\"><LOAD_FONT/></SKIN>");
        EXPECT_FALSE(f.widget->LoadSkinFile(skin.c_str(), 1.0)) << show;
        // Must stop the case on a mismatch: the first box is read next, which needs one to exist.
        ASSERT_EQ(f.Boxes(), show ? 1U : 0U);
        if (show)
        {
            EXPECT_EQ(f.sink->Shown()[0].title, "VELUM Loading Error");
        }
        EXPECT_STREQ(f.widget->GetLoadedPath(), "");
        EXPECT_EQ(f.widget->GetLoadedScale(), 0.0);
        EXPECT_FALSE(f.widget->IsSameSkin(skin.c_str(), 1.0));
        EXPECT_NE(ReadFile(report).find("Cannot load font"), std::string::npos) << show;
        ASSERT_TRUE(f.Show());
        EXPECT_FALSE(f.widget->IsLoaded());
    }
}

TEST(SkinWidget, DocumentFindsItsRefreshTimingAndHostWidget)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText("<SKIN/>", 1.0));
    Orvex::AppEngine::ISkinModel& model = f.widget->GetDocument().GetModel();
    // Find casts the object it gets to the type without a check, so type and key must name the
    // same interface.
    auto* refresh = f.Find<Orvex::Core::IRefreshTime>(model, "orvexUI.model_thread",
                                                       Orvex::Runtime::GUIDs::TypeGUID::IRefreshTime);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetRefreshTime(), 50);
    EXPECT_EQ(f.Find<Orvex::GUI::IWidget>(model, "orvexUI.widget", Orvex::GUI::IWidget::kInterfaceId),
              static_cast<Orvex::GUI::IWidget*>(f.widget.get()));
}

TEST(SkinWidget, SameSkinIsTheLoadedPathAtTheLoadedScale)
{
    CSkinWidgetFixture f;
    const std::string skin = f.Write("skin.xml", "<SKIN/>");
    const std::string other = f.Write("other.xml", "<SKIN/>");
    ASSERT_TRUE(f.widget->LoadSkinFile(skin.c_str(), 1.5));
    // Path and scale must both match. One slash added to the path is enough to make it another
    // skin.
    const struct
    {
        std::string path;
        double scale;
        bool same;
    } cases[] = {{skin, 1.5, true}, {skin, 1.0, false}, {other, 1.5, false}, {skin + "/", 1.5, false}};
    for (const auto& test : cases)
        EXPECT_EQ(f.widget->IsSameSkin(test.path.c_str(), test.scale), test.same) << test.path << " " << test.scale;
    // A text has no path.
    ASSERT_TRUE(f.widget->LoadSkinText("<SKIN/>", 1.5));
    EXPECT_FALSE(f.widget->IsSameSkin(skin.c_str(), 1.5));
}

TEST(SkinWidget, RunsWhileItsWindowExistsAndKeepsPersistentValues)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    // Loaded but inactive: nothing runs before the window exists.
    EXPECT_FALSE(f.widget->IsLoaded());
    ASSERT_TRUE(f.Show());
    EXPECT_TRUE(f.widget->IsLoaded());
    EXPECT_TRUE(f.widget->GetDocument().GetOpenList().IsOpen());
    ASSERT_NE(f.Param("a"), nullptr);
    f.Param("a")->SetValue(7.0);
    // Removing the window stops the skin and moves the live value 7 into the stored state, from
    // which the next load takes it.
    f.widget->DestroyNative();
    EXPECT_FALSE(f.widget->IsLoaded());
    EXPECT_FALSE(f.widget->GetDocument().GetOpenList().IsOpen());
    ASSERT_EQ(f.widget->GetStoredState().GetParams().size(), 1U);
    EXPECT_EQ(f.widget->GetStoredState().GetParams().front().GetValue(), 7.0);
    // The next load, and the next window, find the value again.
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    EXPECT_EQ(f.Param("a")->GetValue(), 7.0);
    ASSERT_TRUE(f.Show());
    EXPECT_TRUE(f.widget->IsLoaded());
    EXPECT_EQ(f.Param("a")->GetValue(), 7.0);
    // A reload over the running skin keeps them too.
    f.Param("a")->SetValue(3.0);
    // The window is still there, so the reloaded skin runs at once without another Show.
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    EXPECT_TRUE(f.widget->IsLoaded());
    EXPECT_EQ(f.Param("a")->GetValue(), 3.0);
}

// A host's own window (one the framework did not make) takes the widget.
TEST(SkinWidget, NativeWindowInsideAnotherWindow)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    EXPECT_FALSE(f.widget->CreateNativeWindow(W::WindowHandle()));
    ASSERT_TRUE(f.window.Create({}));
    ASSERT_TRUE(f.widget->CreateNativeWindow(f.window.GetNativeHandle()));
    W::WindowSystem& system = W::WindowSystem::Instance();
    EXPECT_EQ(system.Parent(f.widget->GetNativeHandle()), f.window.GetNativeHandle());
    EXPECT_TRUE(system.IsWindowVisible(f.widget->GetNativeHandle()));
    EXPECT_TRUE(f.widget->IsLoaded());
}

TEST(SkinWidget, ThreadedTimerRunsOnlyWhileActiveAtPriorityOneOrTwo)
{
    // Only normal and high start the threaded timer; low and no attribute at all leave it off,
    // even with the window shown.
    const struct
    {
        const char* attribute;
        bool threaded;
    } cases[] = {{"", false}, {R"( refresh_priority="normal")", true}, {R"( refresh_priority="high")", true},
                 {R"( refresh_priority="low")", false}};
    for (const auto& test : cases)
    {
        CSkinWidgetFixture f;
        ASSERT_TRUE(f.widget->LoadSkinText((std::string("<SKIN") + test.attribute + "/>").c_str(), 1.0));
        EXPECT_FALSE(f.widget->IsThreadedTimerRunning()) << test.attribute;
        ASSERT_TRUE(f.Show());
        EXPECT_EQ(f.widget->IsThreadedTimerRunning(), test.threaded) << test.attribute;
        f.widget->DestroyNative();
        EXPECT_FALSE(f.widget->IsThreadedTimerRunning()) << test.attribute;
    }
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(R"(<SKIN refresh_priority="high"/>)", 1.0));
    ASSERT_TRUE(f.Show());
    // The running timer follows the priority at once, with no reload: on at 1 and 2, off at 0.
    f.widget->SetRefreshPriority(1);
    EXPECT_EQ(f.widget->GetDocument().GetRefreshPriority(), 1);
    EXPECT_TRUE(f.widget->IsThreadedTimerRunning());
    f.widget->SetRefreshPriority(0);
    EXPECT_FALSE(f.widget->IsThreadedTimerRunning());
    f.widget->SetRefreshPriority(2);
    EXPECT_TRUE(f.widget->IsThreadedTimerRunning());
}

// BeginCapture and EndCapture bracket a gesture. A step and the finished event come at its end
// only if a value changed, a history is set and that history is not restoring.
TEST(SkinWidget, EachGestureThatChangedValuesIsOneUndoStep)
{
    const struct
    {
        const char* name;
        bool change;
        bool restoring;
        bool history;
        int steps;
    } cases[] = {
        {"a change", true, false, true, 1},
        {"no change", false, false, true, 0},
        {"while restoring", true, true, true, 0},
        {"without history", true, false, false, 0},
    };
    for (const auto& test : cases)
    {
        CSkinWidgetFixture f;
        ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
        ASSERT_TRUE(f.Show());
        CRecordingHistory history;
        history.restoring = test.restoring;
        if (test.history)
            f.widget->SetUndoHistory(&history);
        CCounter finished;
        f.widget->GetEditFinishedEvent().Connect(finished);
        Orvex::AppEngine::CGUISkinData& document = f.widget->GetDocument();
        document.BeginCapture();
        if (test.change)
            f.Param("a")->SetValue(4.0);
        document.EndCapture();
        EXPECT_EQ(history.steps, test.steps) << test.name;
        EXPECT_EQ(finished.count, test.steps) << test.name;
        // The change is counted even when no step is stored: while restoring and without history
        // the count is 1 and the steps are 0.
        EXPECT_EQ(f.widget->GetChangeCount(), test.change ? 1 : 0) << test.name;
        // The history is destroyed before the widget, which must not keep a pointer to it.
        f.widget->SetUndoHistory(nullptr);
    }
}

TEST(SkinWidget, ClickOnAControlIsOneUndoStepOfTheLandedHistory)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    ASSERT_TRUE(f.Show());
    Orvex::Serialization::CIncrementalHistoryManager history(f.widget.get());
    // The first step holds the value before the click, so there is something to undo to; the click
    // adds the second.
    history.StoreState();
    f.widget->SetUndoHistory(&history);
    CCounter finished;
    f.widget->GetEditFinishedEvent().Connect(finished);
    const double before = f.Param("a")->GetValue();
    f.Click(30, 30);
    EXPECT_NE(f.Param("a")->GetValue(), before);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(history.GetCount(), 2);
    // Undoing restores the value and records nothing itself.
    history.Undo();
    EXPECT_EQ(f.Param("a")->GetValue(), before);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(history.GetCount(), 2);
    f.widget->SetUndoHistory(nullptr);
}

// Right clicks on the skin's background run its context command: the skin's
// own right-click action, else the host's default (given before the load,
// which makes the background take the mouse).
TEST(SkinWidget, RightClickOnTheBackgroundRunsTheContextCommand)
{
    CSkinWidgetFixture f;
    CCounter fallback;
    f.widget->SetDefaultContextCommand(&fallback, false);
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    ASSERT_TRUE(f.Show());
    f.Click(2, 2, true);
    EXPECT_EQ(fallback.count, 1);
    CCounter action;
    f.widget->SetRightClickAction(&action, false);
    f.Click(2, 2, true);
    EXPECT_EQ(action.count, 1);
    EXPECT_EQ(fallback.count, 1);
    // A plain left click runs nothing; with Ctrl held it is a right click.
    f.Click(2, 2);
    EXPECT_EQ(action.count, 1);
    W::WindowSystem& system = W::WindowSystem::Instance();
    // Ctrl goes in as key input, so window and widget are made active and focused first. Each key
    // change is dispatched before the next step: Ctrl is down for the whole click and up after it.
    system.SetActiveWindow(f.window.GetNativeHandle());
    system.SetFocus(f.widget->GetNativeHandle());
    W::KeyInput control;
    control.key = W::VK_CONTROL;
    system.InputKey(control);
    HalvaneTests::DispatchPendingMessages();
    f.Click(2, 2);
    control.down = false;
    system.InputKey(control);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(action.count, 2);
    // Both counters die before the widget does, so it is made to let go of them.
    f.widget->SetRightClickAction(nullptr, false);
    f.widget->SetDefaultContextCommand(nullptr, false);
}

TEST(SkinWidget, RestoredStatesCountNoChange)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    ASSERT_TRUE(f.Show());
    CRecordingHistory history;
    f.widget->SetUndoHistory(&history);
    CModelState state;
    state.GetParams().emplace_back("a", 9.0);
    f.widget->GetDocument().BeginCapture();
    // The parameter becomes 9 inside a gesture, yet no change is counted because the value came
    // from a loaded state.
    f.widget->LoadState(state);
    f.widget->GetDocument().EndCapture();
    EXPECT_EQ(f.Param("a")->GetValue(), 9.0);
    EXPECT_EQ(f.widget->GetChangeCount(), 0);
    EXPECT_EQ(history.steps, 0);
    // Counting goes on afterwards.
    f.widget->GetDocument().BeginCapture();
    f.Param("a")->SetValue(2.0);
    f.widget->GetDocument().EndCapture();
    EXPECT_EQ(history.steps, 1);
    f.widget->SetUndoHistory(nullptr);
}

// The alpha runs in a straight line from 35 at opacity 0 to 255 at 1; half way, 0.5 gives 35 + 110
// = 145. At -1 the line would reach 35 - 220 = -185.
TEST(SkinWidget, WindowOpacityIsNeverFullyClear)
{
    const struct
    {
        double opacity;
        bool layered;
        int alpha;
    } cases[] = {{0.0, true, 35}, {0.5, true, 145}, {1.0, false, 255}, {-1.0, false, 255}};
    for (const auto& test : cases)
    {
        CSkinWidgetFixture f;
        ASSERT_TRUE(f.widget->LoadSkinText("<SKIN/>", 1.0));
        ASSERT_TRUE(f.Show());
        const W::WindowHandle top = f.window.GetNativeHandle();
        CCounter changes;
        f.widget->GetWindowOpacityChangedEvent().Connect(changes);
        f.widget->SetWindowOpacity(test.opacity);
        if (test.opacity == -1.0)
        {
            // Far below 0 is still a window one can see: its alpha is cut at 0.
            EXPECT_EQ(W::WindowSystem::Instance().GetLayeredAlpha(top), 0);
            continue;
        }
        EXPECT_EQ(!Orvex::GUI::IsOpaqueNative(top), test.layered) << test.opacity;
        if (test.layered)
        {
            EXPECT_EQ(W::WindowSystem::Instance().GetLayeredAlpha(top), test.alpha) << test.opacity;
        }
        // 1.0 is the opacity the widget starts with, so setting it again changes nothing and fires
        // no event.
        EXPECT_EQ(changes.count, test.opacity != 1.0 ? 1 : 0) << test.opacity;
        EXPECT_EQ(f.widget->GetWindowOpacity(), test.layered ? test.opacity : 1.0) << test.opacity;
    }
}

// The widget changes the opacity of its top-level window and puts back what it found: a window
// that was opaque is opaque again, one at alpha 100 returns to 100.
TEST(SkinWidget, TopLevelOpacityReturnsWhenTheWidgetGoes)
{
    for (const int alpha : {255, 100})
    {
        CSkinWidgetFixture f;
        // Created here and not by Show, so that its own opacity is in place before the widget
        // arrives.
        ASSERT_TRUE(f.window.Create({}));
        const W::WindowHandle top = f.window.GetNativeHandle();
        // The half is a margin for the conversion back: 100.5 / 255 * 255 is about 100.5 and cuts
        // to 100, where a result just under 100 would cut to 99.
        if (alpha != 255)
            Orvex::GUI::SetWindowOpacity(top, (alpha + 0.5f) / 255.0f);
        ASSERT_TRUE(f.widget->LoadSkinText("<SKIN/>", 1.0));
        ASSERT_TRUE(f.Show());
        f.widget->SetWindowOpacity(0.0);
        EXPECT_FALSE(Orvex::GUI::IsOpaqueNative(top));
        f.widget->DestroyNative();
        EXPECT_EQ(Orvex::GUI::IsOpaqueNative(top), alpha == 255) << alpha;
        if (alpha != 255)
        {
            EXPECT_EQ(W::WindowSystem::Instance().GetLayeredAlpha(top), alpha);
        }
    }
}

} // namespace
} // namespace SkinHostTest

namespace SkinHostTest
{
namespace
{

// Reports made on the GUI thread run the commands directly; those from another thread wait for the
// messages to be dispatched, and several waiting ones become one.
TEST(SkinWidget, StateChangesAreReportedOnTheGUIThreadOnly)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(kButtonSkin, 1.0));
    ASSERT_TRUE(f.Show());
    const std::thread::id gui = std::this_thread::get_id();
    int changes = 0;
    CLambdaCommand record([&] {
        EXPECT_EQ(std::this_thread::get_id(), gui);
        ++changes;
    });
    f.widget->GetStateChangedEvent().Connect(record);
    f.Param("a")->SetValue(1.0);
    EXPECT_EQ(changes, 1);
    // From elsewhere: posted, at most one waiting.
    std::thread other([&] {
        for (int i = 0; i < 3; ++i)
            f.widget->GetStateChangedRelay().Execute();
    });
    other.join();
    // All three reports were made, but nothing has run yet; the dispatch below runs the command
    // once for the three, so the count goes from 1 to 2.
    EXPECT_EQ(changes, 1);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(changes, 2);
    // One waits while the widget goes: nothing runs afterwards.
    ReportStateChangeFromAThread(*f.widget);
    // The waiting report must be dropped with the widget, or the dispatch below would reach a
    // deleted object.
    f.widget.reset();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace SkinHostTest
