/*
 * Drives a window through its x.* model values and checks that window and model stay in step in
 * both directions. A typical test writes values, opens the skin, shows the window and compares
 * what the model reads with the native window; counters on the change events catch missing or
 * repeated notifications. Order matters: the window's open list runs only once the skin has opened
 * the window and it is shown, and a position is taken up at that showing. Later tests close,
 * disconnect or delete the window and check what the controller and model still answer.
 */
#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Platform/Windowing/WindowSystem.h"
#include "SkinWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CWindowController;
using Orvex::Core::C2DPoint;
using SkinBindingsTest::CNotificationCount;
using SkinBindingsTest::CSkinWindowFixture;
using SkinBindingsTest::kNoPosition;

bool IsOwnerEnabled(const CSkinWindowFixture& fixture)
{
    return W::WindowSystem::Instance().IsWindowEnabled(fixture.owner.GetNativeHandle());
}

// Records the entries the window's own open list runs.
class CLoggedOpen final : public Orvex::Core::TIReturnCommand<bool>
{
public:
    explicit CLoggedOpen(std::vector<std::string>& log) : m_log(log) {}
    bool Execute() override
    {
        m_log.push_back("opened");
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

class WindowControllerTest : public ::testing::Test, public CSkinWindowFixture
{
};

TEST_F(WindowControllerTest, PositionsReadUnsetUntilTheWindowIsPlaced)
{
    EXPECT_EQ(Read("x.h_position"), kNoPosition);
    EXPECT_EQ(Read("x.v_position"), kNoPosition);
    EXPECT_EQ(Read("x.visible"), 0.0);
    EXPECT_EQ(Read("x.modal"), 0.0);
}

TEST_F(WindowControllerTest, AnHPositionAloneCentresFirstThenReplacesX)
{
    Write("x.h_position", 30);
    EXPECT_EQ(Read("x.h_position"), 30.0);
    OpenSkin();
    // Taken before the window is shown, to be compared with where it lands; only the y part
    // survives, since h_position was written and v_position was not.
    const C2DPoint centred = CentredOnOwner();
    Write("x.visible", 1);
    EXPECT_TRUE(window.IsShown());
    EXPECT_EQ(WindowPosition(), C2DPoint(30, centred.y));
    // Once placed, the positions are where the window is.
    EXPECT_EQ(Read("x.h_position"), 30.0);
    EXPECT_EQ(Read("x.v_position"), centred.y);
    EXPECT_TRUE(controller->IsPositioned());
}

TEST_F(WindowControllerTest, PositionsRoundHalfAwayFromZeroAndSaturate)
{
    OpenSkin();
    // Shown first, so each write below moves the window directly; such moves are not pulled back
    // onto the screen, unlike the position used at first showing.
    Write("x.visible", 1);
    struct Row
    {
        double written;
        int placed;
    };
    // Far out, the window's far edge still is an int32.
    const int height = Orvex::GUI::GetWindowOuterSize(window.GetNativeHandle()).height;
    // Halves go away from zero: 10.5 gives 11 and -0.5 gives -1. At the top end y stops short by
    // the window's height, so that y plus height is exactly the largest int; the low end needs no
    // such room, as adding the height moves away from the limit.
    const Row rows[] = {{10.5, 11},
                        {-10.5, -11},
                        {2.4, 2},
                        {-0.5, -1},
                        {1e12, std::numeric_limits<int>::max() - height},
                        {-1e12, std::numeric_limits<int>::min()}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.written);
        Write("x.v_position", row.written);
        EXPECT_EQ(WindowPosition().y, row.placed);
        // The model reads where the window went.
        EXPECT_EQ(Read("x.v_position"), row.placed);
    }
}

TEST_F(WindowControllerTest, ANaNWritesNothing)
{
    Write("x.h_position", 30);
    CNotificationCount changed(&controller->GetHPositionChangedEvent());
    Write("x.h_position", std::nan(""));
    EXPECT_EQ(Read("x.h_position"), 30.0);
    EXPECT_EQ(changed.count, 0);
}

TEST_F(WindowControllerTest, AWindowHalfOffTheScreenIsMovedInsideWhenShown)
{
    const int screenWidth = W::WindowSystem::Instance().GetSystemMetrics(W::SM_CXVIRTUALSCREEN);
    // Leaves 100 pixels on screen. With a screen 1920 wide and a window 300 wide, 1820 is asked
    // for and the window lands at 1620, its right edge on the screen's.
    Write("x.h_position", screenWidth - 100.0);
    Write("x.v_position", 20);
    OpenSkin();
    Write("x.visible", 1);
    const int width = Orvex::GUI::GetWindowOuterSize(window.GetNativeHandle()).width;
    EXPECT_EQ(WindowPosition(), C2DPoint(screenWidth - width, 20));
    EXPECT_EQ(Read("x.h_position"), screenWidth - width);
}

TEST_F(WindowControllerTest, AModalWindowDisablesItsOwnerWhileShown)
{
    OpenSkin();
    Write("x.modal", 1);
    // The modal flag alone changes nothing; the owner is disabled only when the window is shown as
    // well.
    EXPECT_TRUE(IsOwnerEnabled(*this)) << "hidden";
    Write("x.visible", 1);
    EXPECT_FALSE(IsOwnerEnabled(*this));
    Write("x.visible", 0);
    EXPECT_TRUE(IsOwnerEnabled(*this));
    Write("x.visible", 1);
    EXPECT_FALSE(IsOwnerEnabled(*this));
    Write("x.modal", 0);
    EXPECT_TRUE(IsOwnerEnabled(*this));
    EXPECT_EQ(Read("x.modal"), 0.0);
}

TEST_F(WindowControllerTest, MovesAreFollowedOnlyOnceTheWindowWasPlaced)
{
    OpenSkin();
    // This move comes before the first showing, so the model must go on reading unset instead of
    // taking 70.
    Orvex::GUI::MoveTopLevelTo(window.GetNativeHandle(), C2DPoint(70, 80));
    EXPECT_EQ(Read("x.h_position"), kNoPosition);

    Write("x.visible", 1);
    // Counting starts after the showing, whose own placement could otherwise add to the numbers.
    CNotificationCount hChanged(&controller->GetHPositionChangedEvent());
    CNotificationCount vChanged(&controller->GetVPositionChangedEvent());
    // The user drags it.
    Orvex::GUI::MoveTopLevelTo(window.GetNativeHandle(), C2DPoint(123, 45));
    EXPECT_EQ(Read("x.h_position"), 123.0);
    EXPECT_EQ(Read("x.v_position"), 45.0);
    EXPECT_EQ(hChanged.count, 1);
    EXPECT_EQ(vChanged.count, 1);
}

TEST_F(WindowControllerTest, HidingWithResetPositionOnCloseForgetsThePositionAndTheNextShowCentres)
{
    controller->SetResetPositionOnClose(true);
    Write("x.h_position", 30);
    Write("x.v_position", 40);
    OpenSkin();
    Write("x.visible", 1);
    EXPECT_EQ(WindowPosition(), C2DPoint(30, 40));

    CNotificationCount hChanged(&controller->GetHPositionChangedEvent());
    CNotificationCount vChanged(&controller->GetVPositionChangedEvent());
    CNotificationCount visibility(&controller->GetVisibilityChangedEvent());
    Write("x.visible", 0);
    // Hiding drops the written 30 and 40 along with the place the window had, and each position
    // reports the change once.
    EXPECT_EQ(Read("x.h_position"), 9007199254740992.0);
    EXPECT_EQ(Read("x.v_position"), 9007199254740992.0);
    EXPECT_EQ(hChanged.Take(), 1);
    EXPECT_EQ(vChanged.Take(), 1);
    EXPECT_EQ(visibility.Take(), 1);
    EXPECT_EQ(Read("x.visible"), 0.0);

    Write("x.visible", 1);
    EXPECT_EQ(WindowPosition(), CentredOnOwner());
}

TEST_F(WindowControllerTest, TheModelFollowsTheWindowShownOrHiddenFromElsewhere)
{
    OpenSkin();
    CNotificationCount visibility(&controller->GetVisibilityChangedEvent());
    // Called on the window, not through the model, so the controller has to learn of it from the
    // window. One show and one hide make the two notifications counted below.
    window.Show(true);
    EXPECT_EQ(Read("x.visible"), 1.0);
    window.Show(false);
    EXPECT_EQ(Read("x.visible"), 0.0);
    EXPECT_EQ(visibility.count, 2);
}

TEST_F(WindowControllerTest, NothingOpensOrShowsBeforeTheSkinOpensTheWindow)
{
    std::vector<std::string> log;
    controller->GetOpenList().AddCommand(new CLoggedOpen(log));
    // The model already asks for a visible window, but the skin has not opened it, so its entries
    // do not run and it is not positioned.
    Write("x.visible", 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(controller->IsPositioned());
    Write("x.visible", 0);

    OpenSkin();
    EXPECT_TRUE(log.empty()) << "opened hidden";
    Write("x.visible", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"opened"}));
}

TEST_F(WindowControllerTest, ClosingResetsAndClosesTheListAndTheNextShowOpensItAgain)
{
    std::vector<std::string> log;
    controller->GetOpenList().AddCommand(new CLoggedOpen(log));
    Write("x.modal", 1);
    OpenSkin();
    Write("x.visible", 1);
    ASSERT_EQ(log.size(), 1u);

    // Destroys only the native window; the window object and the controller live on and are used
    // again below.
    window.DestroyNative();
    EXPECT_FALSE(controller->GetOpenList().IsOpen());
    EXPECT_FALSE(controller->IsPositioned());
    EXPECT_FALSE(controller->GetOpenList().Execute());
    EXPECT_EQ(log.size(), 1u);

    // Closed, the window is no longer opened: showing it waits for the
    // enclosing list to open it again, instead of making a window of its own
    // at once (as a model write while the skin's main window is gone would).
    EXPECT_FALSE(controller->IsOpened());
    // Written to 0 first so that the 1 is a real change whatever the model read after the close.
    Write("x.visible", 0);
    Write("x.visible", 1);
    EXPECT_FALSE(window.HasNativeHandle());
    EXPECT_EQ(log.size(), 1u);
    // The request is kept although there is no native window, and the reopening below acts on it.
    EXPECT_EQ(Read("x.visible"), 1.0);

    // Opened again, shown as the model asked: the native window is made anew
    // and its entries run again.
    skinList.Reset();
    // Together with the Reset this is the enclosing list opening the window again; a model write
    // alone did not.
    skinList.Execute();
    EXPECT_TRUE(controller->IsOpened());
    EXPECT_TRUE(window.HasNativeHandle());
    EXPECT_TRUE(controller->GetOpenList().IsOpen());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(controller->IsPositioned());
    // Owned by the same window as before, which the modal window disables.
    EXPECT_EQ(W::WindowSystem::Instance().GetOwner(window.GetNativeHandle()), owner.GetNativeHandle());
    EXPECT_FALSE(IsOwnerEnabled(*this));
}

TEST_F(WindowControllerTest, FocusOpacityAndTitleAreTheWindowsOwn)
{
    OpenSkin();
    Write("x.visible", 1);
    CNotificationCount opacityChanged(
        &models.Find<Orvex::DataModel::IConstCaptureParam>("x.opacity")->GetValueChangedEvent());
    CNotificationCount focusChanged(
        &models.Find<Orvex::DataModel::IConstCaptureParam>("x.focus")->GetValueChangedEvent());

    EXPECT_EQ(Read("x.opacity"), 1.0);
    Write("x.opacity", 0.25);
    EXPECT_FLOAT_EQ(window.GetOpacity(), 0.25f);
    EXPECT_EQ(Read("x.opacity"), 0.25);
    EXPECT_EQ(opacityChanged.Take(), 1);
    // The window keeps its opacity within 0..1.
    Write("x.opacity", 3);
    EXPECT_EQ(Read("x.opacity"), 1.0);
    // A change made by the window itself is heard too.
    window.SetOpacity(0.5f);
    // Two since the last Take: the write of 3 raised the opacity from 0.25 to 1, then the window's
    // own call lowered it to 0.5.
    EXPECT_EQ(opacityChanged.Take(), 2);

    Write("x.focus", 1);
    // Focus is waited for through its change event, as it need not have arrived when the write
    // returns.
    EXPECT_TRUE(WaitUntil([&] { return focusChanged.count > 0; }));
    EXPECT_TRUE(window.HasFocus());
    EXPECT_EQ(Read("x.focus"), 1.0);

    auto* title = models.Find<Orvex::DataModel::ICaptureString>("x.title");
    ASSERT_NE(title, nullptr);
    title->SetValue("Mixer");
    EXPECT_STREQ(window.GetTitle(), "Mixer");
    EXPECT_EQ(models.Text("x.title"), "Mixer");
}

TEST(WindowPropertiesTest, DescribedAsTheWindowElementSays)
{
    SkinBindingsTest::CElementModelFixture elements;
    elements.models.Reference({"x.*"});
    elements.attributes.SetAttribute("h_position.max", "800");
    elements.attributes.SetAttribute("opacity.name", "Fade");
    Orvex::GUI::CGenericWindow window;
    window.SetTitle("Editor");
    window.SetOpacity(0.75f);
    elements.ExposeWindow(&window);
    auto info = [&](const char* id) -> const Orvex::DataModel::Objects::IConstParamInfo& {
        return elements.models.Find<Orvex::DataModel::IConstCaptureParam>(id)->GetInfo();
    };
    // The default is the window's own opacity when it was exposed, not 1, so SetOpacity has to
    // come before ExposeWindow.
    EXPECT_EQ(info("x.opacity").GetDefault(), 0.75);
    EXPECT_STREQ(info("x.opacity").GetName(), "Fade");
    EXPECT_EQ(info("x.focus").GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
    EXPECT_EQ(info("x.h_position").GetMax(), 800.0);
    EXPECT_STREQ(info("x.v_position").GetName(), "V Position");
    // Unset, above the range text input is held to.
    EXPECT_EQ(info("x.v_position").GetDefault(), kNoPosition);
    EXPECT_EQ(elements.models.Text("x.title"), "Editor");
    // A window element without an id makes nothing.
    SkinBindingsTest::CElementModelFixture anonymous;
    anonymous.models.Reference({"*"});
    anonymous.attributes.SetAttribute("id", "");
    anonymous.ExposeWindow(&window);
    EXPECT_FALSE(anonymous.models.Has(".visible"));
}

TEST_F(WindowControllerTest, DisconnectingTwiceIsHarmless)
{
    OpenSkin();
    controller->Disconnect();
    controller->Disconnect();
    EXPECT_EQ(controller->GetWindow(), nullptr);
    // Cut from the window: its moves reach nothing.
    Orvex::GUI::MoveTopLevelTo(window.GetNativeHandle(), C2DPoint(5, 6));
    EXPECT_EQ(Read("x.h_position"), kNoPosition);
}

TEST(WindowControllerLifetimeTest, AControllerWhoseWindowGoesFirstForgetsIt)
{
    SkinBindingsTest::CElementModelFixture elements;
    SkinBindingsTest::CModelFixture& models = elements.models;
    models.Reference({"x.visible", "x.h_position", "x.focus", "x.opacity", "x.title"});
    // Held by pointer so that it can be deleted while the controller and its model are still
    // alive.
    auto window = std::make_unique<Orvex::GUI::CGenericWindow>();
    ASSERT_TRUE(window->Create({}));
    CWindowController* controller = elements.ExposeWindow(window.get());
    ASSERT_TRUE(controller->OnOpen());

    window.reset();
    EXPECT_EQ(controller->GetWindow(), nullptr);
    // Writes and the model's tear-down touch no deleted window (ASan watches).
    for (const char* id : {"x.visible", "x.h_position", "x.focus", "x.opacity"})
        models.Find<Orvex::DataModel::ICaptureParam>(id)->SetValue(1);
    models.Find<Orvex::DataModel::ICaptureString>("x.title")->SetValue("gone");
    // The written 1 is not kept here, unlike after a mere close, where the window object still
    // exists and the request waits for it.
    EXPECT_EQ(models.Value("x.visible"), 0.0);
    EXPECT_EQ(models.Value("x.focus"), 0.0);
    EXPECT_EQ(models.Value("x.opacity"), 1.0);
    EXPECT_EQ(models.Text("x.title"), "");
    models.model.Clear();
}

TEST(WindowControllerLifetimeTest, AControllerWithoutWindowDoesNothingAndIsOpenedAtOnce)
{
    CWindowController controller(nullptr);
    // Answering true lets an enclosing list count this entry as done, as there is no window to
    // wait for.
    EXPECT_TRUE(controller.OnOpen());
    controller.SetVisible(true);
    EXPECT_FALSE(controller.IsVisible());
    EXPECT_FALSE(controller.ApplyPositionIfShown());
    controller.Disconnect();
}

} // namespace
