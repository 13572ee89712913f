/*
 * Plays mouse and key gestures on an image button that steps a parameter, and checks the value
 * written, the captures the parameter reports and the picture drawn. The fixture's parameter
 * starts at 0 and resets to 0.5; with three frames a step is 1 / (3 - 1) = 0.5, which the expected
 * values build on. A press opens a capture and shows the pushed picture, and the value moves at
 * the release. Two tests feed a button without a window through the headless input helper instead.
 */
#include "KnobFixture.h"

#include "HeadlessWidgetInput.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/Graphics/CDIBBitmap.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The stepping image button through the headless back end on a real
// parameter: steps, loop, presses that leave, fine steps, resets and keys,
// with the captures the host sees.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIImageParamButton;
using Orvex::DataModel::GUIWidgets::PushableWidget::EStateValue;

constexpr int kFrameSize = 16;

// A strip of `frames` square frames whose pixels tell the state and frame.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> ButtonStrip(int frames, int state)
{
    // The integer division makes the frame number: for state 2, y = 20 gives 20 / 16 = 1, so the
    // pixel is 0xFF501E00, with 2 * 40 in red and 1 * 30 in green.
    return CatalogPicture(Orvex::Core::C2DSize(kFrameSize, kFrameSize * frames), [state](int, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(state * 40) << 16 |
               static_cast<std::uint32_t>(y / kFrameSize * 30) << 8;
    });
}

class ButtonGestures : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.5);
        UseFrames(3);
        Host(button);
        PointerTo(8, 8);
    }
    void TearDown() override
    {
        Hold(W::VK_SHIFT, false);
        KnobFixtureTest::TearDown();
    }
    // Every state's strip with `frames` frames, as a skin's "images_count".
    void UseFrames(int frames)
    {
        for (int state = 0; state < 5; ++state)
        {
            m_strips[static_cast<std::size_t>(state)] = ButtonStrip(frames, state);
            button.GetButtonGraphics().SetImage(state, *m_strips[static_cast<std::size_t>(state)], nullptr);
        }
        button.GetButtonGraphics().SetImagesCount(frames);
        button.GetButtonGraphics().UpdateSize();
    }
    void ExpectCaptures(int count)
    {
        EXPECT_EQ(begins.Count(), count);
        EXPECT_EQ(ends.Count(), count);
        EXPECT_FALSE(param.IsCaptured());
    }
    // Reads the picture index the drawer holds, not the button's state, so a state change that
    // never reached the graphics would be noticed.
    EStateValue Shown() { return static_cast<EStateValue>(button.GetButtonGraphics().GetDrawer().GetImageIndex()); }

    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 5> m_strips;
    CGUIImageParamButton button{&param};
};

// From 0 the steps give 0.5 and 1.0; the third click wraps to 0.0 when looping and otherwise stays
// at 1.0. A click that cannot move the value still opens and closes a capture, so both cases
// expect four.
TEST_F(ButtonGestures, ClicksStepThroughTheFramesAndLoopOrStop)
{
    struct Case
    {
        bool loop;
        std::vector<double> values;
    };
    const std::vector<Case> cases = {
        {true, {0.5, 1.0, 0.0, 0.5}},
        {false, {0.5, 1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loop ? "looping" : "not looping");
        param.SetValue(0.0);
        begins.Reset();
        ends.Reset();
        button.GetUserControl().SetLoop(c.loop);
        for (const double expected : c.values)
        {
            Click();
            EXPECT_DOUBLE_EQ(param.GetValue(), expected);
        }
        ExpectCaptures(static_cast<int>(c.values.size()));
    }
}

// One frame leaves no second value to step to: the press still captures and shows the pushed
// picture, but nothing is written.
TEST_F(ButtonGestures, OneFrameShowsThePushedFrameAndWritesNothing)
{
    UseFrames(1);
    Left(true);
    EXPECT_EQ(Shown(), EStateValue::Pushed);
    EXPECT_EQ(button.GetButtonGraphics().GetDrawer().GetFrameIndex(), 0);
    Left(false);
    EXPECT_NE(Shown(), EStateValue::Pushed);
    EXPECT_EQ(writes.Count(), 0);
    ExpectCaptures(1);
}

TEST_F(ButtonGestures, LeavingWhileHeldReleasesWithoutAStepAndComingBackPushesAgain)
{
    Left(true);
    PointerTo(60, 8);
    EXPECT_NE(Shown(), EStateValue::Pushed);
    ExpectCaptures(1);
    Left(false);
    EXPECT_EQ(writes.Count(), 0) << "released outside";
    ExpectCaptures(1);

    // Far enough from the first press that it is no double click.
    m_time += 1000;
    // Capture 2 opens at the press below and ends on leaving; capture 3 spans the return and the
    // release. That release makes the one step, from 0 to 0.5.
    PointerTo(8, 8);
    Left(true);
    PointerTo(60, 8);
    PointerTo(8, 8);
    EXPECT_EQ(Shown(), EStateValue::Pushed);
    EXPECT_EQ(begins.Count(), 3) << "coming back begins a capture of its own";
    EXPECT_TRUE(param.IsCaptured());
    Left(false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5) << "released over the button";
    ExpectCaptures(3);
}

// Shift goes down after the press, so it is the key's state at the release that counts: 0.5 / 10 =
// 0.05.
TEST_F(ButtonGestures, ShiftAtTheReleaseTakesAFineStep)
{
    button.GetBinding().SetFineRatio(10);
    Left(true);
    Hold(W::VK_SHIFT, true);
    Left(false);
    EXPECT_NEAR(param.GetValue(), 1.0 / 20.0, 1e-7);
    Hold(W::VK_SHIFT, false);
    ExpectCaptures(1);
}

// Starting from 1.0 tells a reset from a step, which would loop to 0.0.
TEST_F(ButtonGestures, RightClickAndDResetInOneCapture)
{
    param.SetValue(1.0);
    Click(W::PointerButton::Right);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    ExpectCaptures(1);

    param.SetValue(1.0);
    Type(u"d");
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    ExpectCaptures(2);
    EXPECT_NE(Shown(), EStateValue::Pushed);
}

// The text is compared by case: ctrl in lower case selects Control, while null and Ctrl give Alt.
// With the other key held the click is a plain step.
TEST_F(ButtonGestures, ResetModifierKeyFollowsItsText)
{
    struct Case
    {
        const char* text;
        W::VirtualKey modifier;
        bool resets;
    };
    const std::vector<Case> cases = {
        {nullptr, W::VK_MENU, true},     {nullptr, W::VK_CONTROL, false}, {"ctrl", W::VK_CONTROL, true},
        {"ctrl", W::VK_MENU, false},     {"Ctrl", W::VK_MENU, true},      {"Ctrl", W::VK_CONTROL, false},
        {"alt", W::VK_MENU, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.text != nullptr ? c.text : "absent") << " with key " << c.modifier);
        param.SetValue(1.0);
        button.GetUserControl().SetResetModifierKey(Orvex::DataModel::GUIWidgets::KnobSteps::ResetModifierFromText(c.text));
        Hold(c.modifier, true);
        Click();
        Hold(c.modifier, false);
        EXPECT_DOUBLE_EQ(param.GetValue(), c.resets ? 0.5 : 0.0) << "a step from 1 loops to 0";
        EXPECT_FALSE(param.IsCaptured());
    }
}

TEST_F(ButtonGestures, PressKeysPushUntilTheirReleaseAndDefaultKeysOffPassThem)
{
    // The second down without an up stands for auto-repeat and must not add a step.
    Hold(W::VK_RETURN, true);
    Hold(W::VK_RETURN, true);
    EXPECT_EQ(Shown(), EStateValue::Pushed);
    EXPECT_EQ(writes.Count(), 0);
    Hold(W::VK_RETURN, false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5) << "one step however long the key was held";
    ExpectCaptures(1);

    for (const W::VirtualKey key : {W::VK_UP, W::VK_DOWN, W::VK_LEFT, W::VK_RIGHT, W::VK_PRIOR, W::VK_NEXT})
        Press(key);
    // Six steps run 1.0, 0.0, 0.5, 1.0, 0.0, 0.5 and end where they began, so the capture count, 1
    // + 6 = 7, is what shows that the six keys acted.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5) << "six more steps of three frames, looping";
    ExpectCaptures(7);

    button.GetUserControl().SetEnabled(false);
    Press(W::VK_RETURN);
    Type(u"d");
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    ExpectCaptures(7);
}

TEST_F(ButtonGestures, AKeyPressEndsWhenTheFocusLeaves)
{
    Hold(W::VK_RETURN, true);
    EXPECT_TRUE(param.IsCaptured());
    // Losing the focus must close the capture without a step, since the key's release can then go
    // elsewhere.
    m_system.SetFocus({});
    Pump();
    EXPECT_NE(Shown(), EStateValue::Pushed);
    EXPECT_EQ(writes.Count(), 0);
    ExpectCaptures(1);
    Hold(W::VK_RETURN, false);
}

TEST_F(ButtonGestures, DisabledWhileHeldStillEndsItsCaptureAtTheRelease)
{
    Left(true);
    button.SetEnabled(false);
    EXPECT_EQ(Shown(), EStateValue::Disabled);
    // SetPushed is called on the control itself, so the check does not depend on whether a
    // disabled button still gets the mouse release.
    button.GetUserControl().SetPushed(false, false);
    EXPECT_FALSE(button.GetState().IsPushed());
    ExpectCaptures(1);
    button.SetEnabled(true);
    EXPECT_NE(Shown(), EStateValue::Pushed);
}

TEST_F(ButtonGestures, DestroyedWhileHeldEndsTheCapture)
{
    auto doomed = std::make_unique<CGUIImageParamButton>(&param);
    CHeadlessWidgetInput input(*doomed);
    input.Enter();
    input.Press(true);
    EXPECT_TRUE(param.IsCaptured());
    // The button dies before the input helper, so the recording input manager it was given
    // outlives it. The helper's widget reference dangles from here on and must not be used again.
    doomed.reset();
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(writes.Count(), 0);
}

// The pictures a state shows: disabled never pushed, hover over focus.
TEST(ImageParamButtonStates, DisabledShowsEntryZeroEvenPressedAndHoverWinsOverFocus)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    CGUIImageParamButton button(&param);
    CHeadlessWidgetInput input(button);
    button.SetEnabled(false);
    input.Enter();
    input.Press(true);
    EXPECT_EQ(button.GetButtonGraphics().GetDrawer().GetImageIndex(), EStateValue::Disabled);
    input.Press(false);
    input.Leave();

    // Press and hover were undone before enabling, so neither can mask Focused. The focus then
    // stays while the mouse enters, which makes Hovered a matter of precedence.
    button.SetEnabled(true);
    input.Focus(true);
    EXPECT_EQ(button.GetButtonGraphics().GetDrawer().GetImageIndex(), EStateValue::Focused);
    input.Enter();
    EXPECT_EQ(button.GetButtonGraphics().GetDrawer().GetImageIndex(), EStateValue::Hovered);
    input.Focus(false);
}

} // namespace
} // namespace OrvexTest
