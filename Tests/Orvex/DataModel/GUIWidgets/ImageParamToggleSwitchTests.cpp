/*
 * Plays press, leave, key and focus gestures on a hosted switch and checks the parameter's value
 * together with the counts of begun and ended captures. The fixture sets up the parameter, gives
 * the switch its five state pictures, sizes it and hosts it last, with the pointer resting on it.
 * Input then runs from the headless system through the adapter to the switch, and the inherited
 * watchers count the captures. The last test does without the fixture because it destroys the
 * switch mid-hold.
 */
#include "KnobFixture.h"

#include "HeadlessWidgetInput.h"
#include "PushableImageControl.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

// The momentary image switch through the headless back end on a real
// parameter: 1 exactly while held, each hold one capture.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using Orvex::DataModel::GUIWidgets::PushableWidget::EStateValue;

class ToggleSwitchGestures : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0);
        for (int state = 0; state < 5; ++state)
        {
            m_pictures[static_cast<std::size_t>(state)] = StatePicture(state);
            toggle.GetSwitchGraphics().SetImage(state, *m_pictures[static_cast<std::size_t>(state)], nullptr);
        }
        toggle.GetSwitchGraphics().UpdateSize();
        Host(toggle);
        PointerTo(8, 8);
    }
    void ExpectCaptures(int count)
    {
        EXPECT_EQ(begins.Count(), count);
        EXPECT_EQ(ends.Count(), count);
    }
    // SetUp stores the picture of state i at index i, so the drawer's index can be read as the
    // state.
    bool ShowsPushed() { return toggle.GetSwitchGraphics().GetDrawer().GetImageIndex() == EStateValue::Pushed; }

    // Declared before the switch, so the pictures are destroyed after it.
    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 5> m_pictures;
    CGUIImageParamToggleSwitch toggle{&param};
};

TEST_F(ToggleSwitchGestures, PressWritesOneAndReleaseZeroInOneCapture)
{
    Left(true);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    EXPECT_TRUE(ShowsPushed());
    EXPECT_TRUE(param.IsCaptured());
    Left(false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    EXPECT_FALSE(ShowsPushed());
    ExpectCaptures(1);
}

TEST_F(ToggleSwitchGestures, LeavingWhileHeldLetsGoAndComingBackTakesItAgain)
{
    Left(true);
    PointerTo(60, 8);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    ExpectCaptures(1);
    EXPECT_FALSE(param.IsCaptured());
    PointerTo(8, 8);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    // The button is still down, so two captures have begun but one has ended; ExpectCaptures would
    // not fit yet.
    EXPECT_EQ(begins.Count(), 2) << "a capture of its own";
    Left(false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    ExpectCaptures(2);

    // Released outside: coming back later takes nothing.
    m_time += 1000;
    Left(true);
    PointerTo(60, 8);
    Left(false);
    PointerTo(8, 8);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    // Two captures from the first hold and one from the second; the return with the button up adds
    // none.
    ExpectCaptures(3);
}

TEST_F(ToggleSwitchGestures, EnterHeldKeepsOneUntilTheKeyIsUp)
{
    // Key downs with no key up between them stand for auto-repeat.
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        Hold(W::VK_RETURN, true);
        EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    }
    EXPECT_EQ(begins.Count(), 1) << "repeats change nothing";
    Hold(W::VK_RETURN, false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    ExpectCaptures(1);

    toggle.GetUserControl().SetEnabled(false);
    Press(W::VK_RETURN);
    EXPECT_EQ(begins.Count(), 1) << "default keys off";
}

TEST_F(ToggleSwitchGestures, AKeyHoldEndsWhenTheFocusLeaves)
{
    Hold(W::VK_DOWN, true);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    m_system.SetFocus({});
    Pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    ExpectCaptures(1);
    // The key up comes after the checks, so the focus change alone accounts for the release.
    Hold(W::VK_DOWN, false);
}

TEST(ImageParamToggleSwitchParts, TwoPositionsAndDestroyedWhileHeldEndsTheCapture)
{
    Orvex::DataModel::Objects::CCaptureParam param;
    param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
    auto toggle = std::make_unique<CGUIImageParamToggleSwitch>(&param);
    EXPECT_EQ(toggle->GetBinding().GetPositionsCount(), 2);
    CHeadlessWidgetInput input(*toggle);
    input.Enter();
    input.Press(true);
    EXPECT_TRUE(param.IsCaptured());
    toggle.reset();
    EXPECT_FALSE(param.IsCaptured());
}

} // namespace
} // namespace OrvexTest
