/*
 * Drives native controls with simulated typing, clicks and focus changes, then reads the result
 * from the controls and the model objects behind them. The cases turn on when an edit reaches the
 * model: at once for the string box, on leaving for the parameter box. The button takes its text
 * and enabled state from the action it is connected to, and a click runs that action's command.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISysActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringEditBox.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"

#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The native edit boxes and push button bound to model objects, over the
// headless window layer.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUISysActionButton;
using Orvex::DataModel::GUIWidgets::CGUISysParamTextEditBox;
using Orvex::DataModel::GUIWidgets::CGUISysStringEditBox;
using Orvex::DataModel::Objects::CAction;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;

class CCounting final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class ModelBoundControls : public ControlWidgetTest
{
protected:
    template <typename TBox>
    void CreateFocused(TBox& box)
    {
        box.SetPosition(C2DPoint(10, 10));
        // The assertion needs a void return, and a failure leaves only this helper, so the calling
        // test goes on.
        ASSERT_TRUE(box.Create(*m_parent));
        box.SetFocus(true);
        Pump();
    }
    void ClickCentre(const Orvex::GUI::IWidget& widget)
    {
        // Position and size are read at each click; an 80 x 24 button is hit 40 right of and 12
        // below its corner.
        const C2DPoint at = widget.GetPosition();
        const C2DSize size = widget.GetSize();
        ClickAt(W::Point{at.x + size.width / 2, at.y + size.height / 2});
    }
};

TEST_F(ModelBoundControls, AStringBoxWritesAsItIsTyped)
{
    CCaptureString string("");
    CGUISysStringEditBox box(&string);
    EXPECT_TRUE(box.GetChangeOnType());
    CreateFocused(box);
    EXPECT_TRUE(string.IsCaptured());
    Type(u"hi");
    EXPECT_STREQ(string.GetValue(), "hi");
    // Moving the focus to the top window ends the capture that the focused box held.
    m_system.SetFocus(m_top);
    Pump();
    EXPECT_FALSE(string.IsCaptured());
}

TEST_F(ModelBoundControls, AParameterBoxWritesWhenLeft)
{
    CCaptureParam param;
    param.GetEditableInfo().SetMax(10.0);
    CGUISysParamTextEditBox box(&param);
    EXPECT_FALSE(box.GetChangeOnType());
    CreateFocused(box);
    EXPECT_STREQ(box.GetText(), "0.00");
    // Typing replaces selected text, so the box holds 42 and not digits mixed into 0.00.
    box.SelectAll();
    Type(u"42");
    EXPECT_EQ(param.GetValue(), 0.0);
    m_system.SetFocus(m_top);
    Pump();
    // Clamped, and the box shows the parameter's own text again.
    EXPECT_EQ(param.GetValue(), 10.0);
    EXPECT_STREQ(box.GetText(), "10.00");
    EXPECT_FALSE(param.IsCaptured());
}

TEST_F(ModelBoundControls, AnActionButtonFollowsItsAction)
{
    CCounting ran;
    CAction action(&ran, false);
    action.GetActionInfo().SetName("Play");
    CCounting otherRan;
    CAction other(&otherRan, false);
    other.GetActionInfo().SetName("Stop");
    CGUISysActionButton button(&action);
    button.SetSize(C2DSize(80, 24));
    ASSERT_TRUE(button.Create(*m_parent));
    EXPECT_STREQ(button.GetText(), "Play");
    ClickCentre(button);
    EXPECT_EQ(ran.count, 1);

    action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    ClickCentre(button);
    // A direct Click() does without the mouse; neither way may run a disabled action.
    button.Click();
    Pump();
    EXPECT_EQ(ran.count, 1);

    // The first action is still disabled here, so an enabled button shows that its state now comes
    // from the second.
    button.GetActionControl().Connect(other);
    EXPECT_STREQ(button.GetText(), "Stop");
    EXPECT_TRUE(button.IsEnabled());
    ClickCentre(button);
    EXPECT_EQ(otherRan.count, 1);
    EXPECT_EQ(ran.count, 1);
}

TEST_F(ModelBoundControls, AnActionButtonWithoutActionDoesNothing)
{
    CGUISysActionButton button;
    ASSERT_TRUE(button.Create(*m_parent));
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_STREQ(button.GetText(), "");
    button.Click();
    Pump();
}

} // namespace
} // namespace OrvexTest
