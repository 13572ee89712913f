/*
 * Feeds synthetic mouse and key input to an image button bound to two counting commands, and
 * checks how often the left and right action ran, how many captures the bindings opened and
 * closed, and which picture reaches the window. The fixture's set-up has an order: the base first,
 * then the pictures and the size, then hosting and the pointer. Two tests leave that path: one
 * calls a separate user control directly, the other builds a button with neither a left action nor
 * a host.
 */
#include "KnobFixture.h"
#include "PushableImageControl.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The image action button through the headless back end: which action runs
// for which gesture, the captures around each press, and the picture shown.
namespace OrvexTest
{
namespace
{

namespace P = Orvex::DataModel::GUIWidgets::PushableWidget;
namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIImageActionButton;
using Orvex::DataModel::Objects::CAction;

// Members are built in the order they are declared: the commands before the actions that point at
// them, the actions before the button, the button before the watchers on its events. They are
// destroyed in reverse, so a watcher never outlives the button it listens to.
class ActionButtonInput : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        for (int state = 0; state < 5; ++state)
        {
            m_pictures[static_cast<std::size_t>(state)] = StatePicture(state);
            button.GetImageGraphics().SetImage(state, *m_pictures[static_cast<std::size_t>(state)], nullptr);
        }
        button.GetImageGraphics().UpdateSize();
        Host(button);
        PointerTo(5, 5);
    }
    void TearDown() override
    {
        // A failed ASSERT can end a test with a button held, as in the pushed step of the last
        // test, so both are released before the fixture is taken down.
        Left(false);
        Button(W::PointerButton::Right, false);
        KnobFixtureTest::TearDown();
    }
    void Outside() { PointerTo(kStatePictureWidth + 30, 5); }
    // The captures of the left binding; the right one moves with it.
    void ExpectCaptures(int count)
    {
        // Counts run from the start of the test and are not reset. No watcher counts the right
        // binding's ends, so IsCaptured tells that its capture is closed.
        EXPECT_EQ(leftBegins.Count(), count);
        EXPECT_EQ(leftEnds.Count(), count);
        EXPECT_EQ(rightBegins.Count(), count);
        EXPECT_FALSE(button.GetLeftAction().IsCaptured());
        EXPECT_FALSE(button.GetRightAction().IsCaptured());
    }
    bool Pushed() { return button.GetState().GetValue() == P::Pushed; }
    // Whether the window shows the state's picture at the button.
    ::testing::AssertionResult Shows(int state)
    {
        Pump();
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_top, image))
            return ::testing::AssertionFailure() << "no capture";
        const Orvex::Graphics::CDIBBitmap& picture = *m_pictures[static_cast<std::size_t>(state)];
        for (int y = 0; y < kStatePictureHeight; ++y)
            for (int x = 0; x < kStatePictureWidth; ++x)
            {
                // The window is captured as a whole, so the button's place in it is added; the
                // mask drops the top byte and leaves the colour to compare.
                const std::uint32_t shown = image.At(kWidgetAt.x + x, kWidgetAt.y + y) & 0xFFFFFFu;
                const std::uint32_t expected = BitmapPixel(picture, x, y) & 0xFFFFFFu;
                if (shown != expected)
                    return ::testing::AssertionFailure()
                           << "at " << x << ", " << y << ": " << std::hex << shown << " instead of " << expected;
            }
        return ::testing::AssertionSuccess();
    }

    InfoTest::CCountingCommand leftRan;
    InfoTest::CCountingCommand rightRan;
    CAction left{&leftRan, false};
    CAction right{&rightRan, false};
    CGUIImageActionButton button{&left, &right};
    InfoTest::CEventWatcher leftBegins{button.GetLeftAction().GetBeginCaptureEvent()};
    InfoTest::CEventWatcher leftEnds{button.GetLeftAction().GetEndCaptureEvent()};
    InfoTest::CEventWatcher rightBegins{button.GetRightAction().GetBeginCaptureEvent()};
    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 5> m_pictures;
};

TEST_F(ActionButtonInput, AClickRunsTheLeftActionInOneCapture)
{
    Left(true);
    EXPECT_TRUE(Pushed());
    EXPECT_EQ(leftRan.count, 0) << "the release runs it";
    Left(false);
    EXPECT_EQ(leftRan.count, 1);
    EXPECT_EQ(rightRan.count, 0);
    EXPECT_FALSE(Pushed());
    ExpectCaptures(1);
}

TEST_F(ActionButtonInput, ReleasingOutsideRunsNothingAndShowsPushedOnlyOver)
{
    Left(true);
    Outside();
    EXPECT_FALSE(Pushed());
    Left(false);
    EXPECT_EQ(leftRan.count, 0);
    ExpectCaptures(1);
}

// The press opens the first capture and leaving closes it, though the mouse button stays down;
// coming back opens the second and the release closes that. The action runs once, because it is
// the release over the button that counts.
TEST_F(ActionButtonInput, LeavingAndComingBackRunsOnceWithTwoCaptures)
{
    Left(true);
    Outside();
    EXPECT_FALSE(Pushed());
    PointerTo(6, 6);
    EXPECT_TRUE(Pushed()) << "coming back pushes again";
    Left(false);
    EXPECT_EQ(leftRan.count, 1);
    ExpectCaptures(2);
}

// Running at the press moves the run, not the capture: one capture still opens and closes around
// the gesture, and the release adds no second run.
TEST_F(ActionButtonInput, ExecuteOnMouseDownRunsOnThePressOnly)
{
    button.SetExecuteOnMouseDown(true);
    Left(true);
    EXPECT_EQ(leftRan.count, 1);
    Left(false);
    EXPECT_EQ(leftRan.count, 1);
    ExpectCaptures(1);
}

TEST_F(ActionButtonInput, ADoubleClickRunsTwice)
{
    DoubleClick();
    EXPECT_EQ(leftRan.count, 2);
    EXPECT_FALSE(Pushed());
    ExpectCaptures(2);
}

// A right press during a left one joins the open capture instead of starting another, so the total
// stays 1. The right release clears the pushed state, which is why the later left release finds no
// press to finish.
TEST_F(ActionButtonInput, TheRightReleaseEndsALeftPress)
{
    Left(true);
    Button(W::PointerButton::Right, true);
    Button(W::PointerButton::Right, false);
    EXPECT_EQ(rightRan.count, 1);
    EXPECT_EQ(leftRan.count, 0);
    EXPECT_FALSE(Pushed());
    Left(false);
    EXPECT_EQ(leftRan.count, 0) << "the press already ended";
    ExpectCaptures(1);
}

// Unlike a mouse release, the release of Enter runs the action with the pointer outside. Focus is
// asserted first, since the keys go to the focused widget and the counts below would otherwise say
// nothing.
TEST_F(ActionButtonInput, EnterRunsWhereverTheMouseIsOtherKeysGoOn)
{
    ASSERT_TRUE(button.HasFocus());
    Outside();
    Hold(W::VK_RETURN, true);
    EXPECT_TRUE(button.GetState().IsPushed());
    Hold(W::VK_RETURN, false);
    EXPECT_EQ(leftRan.count, 1);
    ExpectCaptures(1);

    button.GetUserControl().SetEnabled(false);
    Press(W::VK_RETURN);
    EXPECT_EQ(leftRan.count, 1) << "default keys off";
}

// Records the keys that reach it.
class CKeyRecorder final : public Orvex::GUI::CKeyboardTarget
{
public:
    bool WantsKey(const Orvex::GUI::IKeyEvent&) override { return wants; }
    void OnKeyDown(const Orvex::GUI::IKeyEvent& event) override { downs.push_back(event.GetNativeKeyCode()); }
    void OnKeyUp(const Orvex::GUI::IKeyEvent& event) override { ups.push_back(event.GetNativeKeyCode()); }

    bool wants = false;
    std::vector<std::int32_t> downs;
    std::vector<std::int32_t> ups;
};

// The control under test is a second one, built over the button's own bindings and state with the
// recorder as its next target, so Enter still counts in leftRan.
TEST_F(ActionButtonInput, KeysGoOnToTheNextTarget)
{
    CKeyRecorder next;
    Orvex::DataModel::GUIWidgets::CActionButtonUserControl control(
        nullptr, &next, button, button.GetLeftAction(), button.GetRightAction(), button.GetState());
    Orvex::GUI::CWin32NativeEvent spaceNative(W::WindowHandle(), W::WM_KEYDOWN, W::VK_SPACE, 1);
    Orvex::GUI::CWin32NativeEvent enterNative(W::WindowHandle(), W::WM_KEYDOWN, W::VK_RETURN, 1);
    Orvex::GUI::CWin32NativeEvent enterUpNative(W::WindowHandle(), W::WM_KEYUP, W::VK_RETURN, 1);
    const Orvex::GUI::CWin32KeyEvent spaceDown(spaceNative);
    const Orvex::GUI::CWin32KeyEvent enterDown(enterNative);
    const Orvex::GUI::CWin32KeyEvent enterUp(enterUpNative);
    EXPECT_FALSE(control.WantsKey(spaceDown));
    next.wants = true;
    EXPECT_TRUE(control.WantsKey(spaceDown)) << "the next target's answer";
    // With wants back to false, a true answer for Enter must come from the control itself. The
    // recorder still gets both keys below, so passing on does not depend on its WantsKey.
    next.wants = false;
    EXPECT_TRUE(control.WantsKey(enterDown));
    control.OnKeyDown(spaceDown);
    control.OnKeyDown(enterDown);
    control.OnKeyUp(enterUp);
    EXPECT_EQ(leftRan.count, 1);
    EXPECT_EQ(next.downs, (std::vector<std::int32_t>{W::VK_SPACE, W::VK_RETURN})) << "all passed on";
    EXPECT_EQ(next.ups, std::vector<std::int32_t>{W::VK_RETURN});
    control.SetEnabled(false);
    EXPECT_FALSE(control.WantsKey(enterDown));
}

TEST_F(ActionButtonInput, ADisabledLeftActionDisablesTheButton)
{
    left.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.GetState().GetValue(), P::Disabled);
    EXPECT_TRUE(Shows(P::Disabled));
    // Both mouse buttons are tried because the right action itself is still enabled; the left
    // one's state decides for the whole button.
    for (const W::PointerButton which : {W::PointerButton::Left, W::PointerButton::Right})
        Click(which);
    EXPECT_EQ(leftRan.count + rightRan.count, 0) << "no mouse input, whatever the right action";
    EXPECT_EQ(leftBegins.Count(), 0);
    left.SetEnabled(true);
    EXPECT_TRUE(button.IsEnabled());
    Click();
    EXPECT_EQ(leftRan.count, 1);
}

TEST(ActionButtonBinding, WithoutALeftActionTheButtonIsDisabled)
{
    InfoTest::CCountingCommand ran;
    CAction right{&ran, false};
    CAction left{&ran, false};
    CGUIImageActionButton button{nullptr, &right};
    EXPECT_FALSE(button.IsEnabled()) << "whatever the right action";
    EXPECT_EQ(button.GetState().GetValue(), P::Disabled);
    button.GetLeftAction().Connect(left);
    EXPECT_TRUE(button.IsEnabled());
}

// The steps build on each other, so their order matters: focus is set with the pointer still
// outside, hover is then added without dropping the focus, and the press comes on top of both. The
// pictures thus also show which condition wins.
TEST_F(ActionButtonInput, EachStateShowsItsPicture)
{
    struct Step
    {
        const char* name;
        P::EStateValue state;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"normal", P::Normal, [this] {
             Outside();
             button.SetFocus(false);
         }},
        {"focused", P::Focused, [this] { button.SetFocus(true); }},
        {"hovered", P::Hovered, [this] { PointerTo(5, 5); }},
        {"pushed", P::Pushed, [this] { Left(true); }},
        {"disabled", P::Disabled, [this] {
             Left(false);
             left.SetEnabled(false);
         }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_EQ(button.GetState().GetValue(), step.state);
        EXPECT_TRUE(Shows(step.state));
    }
}

} // namespace
} // namespace OrvexTest
