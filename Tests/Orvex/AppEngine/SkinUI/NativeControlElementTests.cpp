/*
 * Builds system buttons, check boxes, drop-down lists and edit boxes from skin elements, drives
 * them with simulated mouse and keyboard input, and compares the outcome with the model. A capture
 * log attached to a parameter or string records each begin, written value and end, so the tests
 * check the grouping of writes as well as the final value. Other tests cover sizes at a pixel
 * scale of two, default buttons, check box styles, a pixel comparison with a reference picture,
 * and a skin with an unknown parameter.
 */
#include "NativeControlSkins.h"

#include "Orvex/DataModel/GUIWidgets/CGUISysActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "Orvex/GUI/CDefaultButtonManager.h"
#include "Orvex/GUI/IWindow.h"
#include "Support/CapturedPictureFixture.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;
using ModelFactoryTest::TextOf;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUISysActionButton;
using Orvex::DataModel::GUIWidgets::CGUISysParamCheckBox;
using Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList;
using Orvex::DataModel::GUIWidgets::CGUISysParamTextEditBox;
using Orvex::DataModel::GUIWidgets::CGUISysStringEditBox;

// Every editing, from the focus to Enter or from Enter to leaving the box,
// is one capture holding its writes.
TEST(SkinUINativeControls, AStringBoxWritesOnLeavingAndEnterUnlessItWritesAsTyped)
{
    // Without writing as typed, "ab" is written on Enter and "abc" on leaving, each in its own
    // capture. With it, "a" and "ab" are written key by key and Enter merely ends the capture,
    // with no second "ab". Enter leaves the focus in the box, so a new capture begins at once.
    // Leaving the attribute out is the same as "false".
    const struct
    {
        const char* attribute;
        std::vector<std::string> log;
    } cases[] = {
        {"", {"begin", "ab", "end", "begin", "abc", "end"}},
        {R"( change_on_type="false")", {"begin", "ab", "end", "begin", "abc", "end"}},
        {R"( change_on_type="true")", {"begin", "a", "ab", "end", "begin", "abc", "end"}},
    };
    for (const auto& test : cases)
    {
        CNativeControlsFixture f;
        ASSERT_TRUE(f.Show(std::string(R"(<TEXT_EDIT_BOX string_id="name")") + test.attribute + "/>"))
            << ::testing::PrintToString(f.Messages());
        auto* box = f.Native<CGUISysStringEditBox>();
        Orvex::DataModel::ICaptureString* name = f.String("name");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(name, nullptr);
        // Attached before the box gets the focus, because the first "begin" comes from the focus
        // and not from the typing.
        CCaptureLog log(*name);
        box->SetFocus(true);
        f.Pump();
        f.Type(u"ab");
        f.Key(W::VK_RETURN);
        f.Type(u"c");
        // Moving the focus to the host window is what makes the box write "abc" and end its second
        // capture.
        f.system.SetFocus(f.host.adapter->GetNativeHandle());
        f.Pump();
        EXPECT_EQ(log.entries, test.log) << test.attribute;
        // An unfinished capture would keep the string held after the editing is over.
        EXPECT_FALSE(name->IsCaptured()) << test.attribute;
    }
}

TEST(SkinUINativeControls, AParameterBoxWritesItsTextOnceOnEnterAndShowsTheParametersText)
{
    CNativeControlsFixture f;
    ASSERT_TRUE(f.Show(R"(<PARAM_TEXT_EDIT_BOX param_id="gain" value_format=".2"/>)"))
        << ::testing::PrintToString(f.Messages());
    auto* box = f.Native<CGUISysParamTextEditBox>();
    Orvex::DataModel::ICaptureParam* gain = f.Param("gain");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(std::string(box->GetText()), TextOf(*gain));
    CCaptureLog log(*gain);
    box->SetFocus(true);
    f.Pump();
    // The box already shows the parameter's text, so it is selected for the typed digits to
    // replace it rather than join it.
    box->SelectAll();
    f.Type(u"0.25");
    // Typing alone leaves the parameter at 0.0; the text is turned into a value on Enter.
    EXPECT_EQ(gain->GetValue(), 0.0);
    f.Key(W::VK_RETURN);
    EXPECT_EQ(gain->GetValue(), 0.25);
    // The last "begin" has no "end" because the box still has the focus after Enter and is ready
    // for the next edit. There is a single value entry, so Enter wrote once.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", TextOf(*gain), "end", "begin"}));
    EXPECT_EQ(std::string(box->GetText()), TextOf(*gain));
    // A value set from outside also reaches the box, even while the box has the focus.
    gain->SetValue(0.5);
    EXPECT_EQ(std::string(box->GetText()), TextOf(*gain));
}

TEST(SkinUINativeControls, UnsizedControlsAtPixelScaleTwo)
{
    // The sizes are in device pixels. A given width of 20 and height of 9 become 40 by 18, and the
    // button's 150 by 46 corresponds to 75 by 23 in markup.
    const struct
    {
        const char* element;
        C2DSize size;
    } cases[] = {
        {R"(<SYSTEM_ACTION_BUTTON action_id="hello"/>)", C2DSize(150, 46)},
        // 13 device pixels are 7 markup pixels at scale 2.
        {R"(<SYSTEM_PARAM_CHECKBOX param_id="level"/>)", C2DSize(14, 14)},
        {R"(<SYSTEM_PARAM_DROPDOWN_LIST param_id="level"/>)", C2DSize(150, 46)},
        {R"(<SYSTEM_PARAM_CHECKBOX param_id="level" width="20" height="9"/>)", C2DSize(40, 18)},
        {R"(<TEXT_EDIT_BOX string_id="name"/>)", C2DSize(200, 40)},
    };
    for (const auto& test : cases)
    {
        CNativeControlsFixture f;
        // The scale has to be set before the skin is loaded, since the sizes are worked out while
        // the controls are built.
        f.host.skinUI->scale = 2.0;
        ASSERT_TRUE(f.Show(test.element)) << test.element << ::testing::PrintToString(f.Messages());
        auto* widget = f.Native<Orvex::GUI::CWidget>();
        ASSERT_NE(widget, nullptr) << test.element;
        EXPECT_EQ(widget->GetSize(), test.size) << test.element;
    }
}

TEST(SkinUINativeControls, TheLaterDefaultButtonOfAWindowIsItsDefault)
{
    // The dialog has two buttons marked as default and one unmarked, and the fourth button stands
    // outside it. The third names its action with "action" instead of "action_id", and both
    // spellings must work.
    CNativeControlsFixture f;
    ASSERT_TRUE(f.factory.LoadSkinText((std::string("<SKIN>") + kNativeControlsModel + R"(
        <WINDOW id="dialog">
          <SYSTEM_ACTION_BUTTON action_id="hello" default_button="true"/>
          <SYSTEM_ACTION_BUTTON action_id="hello"/>
          <SYSTEM_ACTION_BUTTON action="hello" default_button="true"/>
        </WINDOW>
        <SYSTEM_ACTION_BUTTON action_id="hello" default_button="1"/></SKIN>)")
                                           .c_str()))
        << ::testing::PrintToString(f.Messages());
    Orvex::GUI::IWindow* window = nullptr;
    // The list holds objects of a more general type, so the first one that is also a window is
    // taken; here that is the dialog.
    for (const auto& object : f.host.skinUI->windows)
        if ((window = dynamic_cast<Orvex::GUI::IWindow*>(object.get())) != nullptr)
            break;
    ASSERT_NE(window, nullptr);
    std::vector<CGUISysActionButton*> buttons;
    // The index follows the order of the elements, which makes 3 the button outside the dialog.
    for (int i = 0; i < 4; ++i)
        buttons.push_back(f.Native<CGUISysActionButton>(i));
    ASSERT_NE(buttons[3], nullptr);
    Orvex::GUI::CDefaultButtonManager& manager = window->GetDefaultButtonManager();
    // The manager counts all three buttons of the dialog, marked or not, and leaves out the one
    // outside. Of the two marked, the later one wins and the first loses its mark.
    EXPECT_EQ(manager.GetButtonCount(), 3u);
    EXPECT_EQ(manager.GetDefaultButton(), static_cast<Orvex::GUI::IButton*>(buttons[2]));
    EXPECT_FALSE(buttons[0]->IsDefault());
    EXPECT_TRUE(buttons[2]->IsDefault());
    // Outside a window the button only marks itself.
    EXPECT_TRUE(buttons[3]->IsDefault());
    // No element gives a text, so each button takes its text from the action, whichever attribute
    // named it.
    for (CGUISysActionButton* button : buttons)
        EXPECT_STREQ(button->GetText(), "Hello");
    // The window outlives the skin's buttons: they leave it with the skin.
    f.host.skinUI->Disconnect();
    EXPECT_EQ(manager.GetButtonCount(), 0u);
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
}

TEST(SkinUINativeControls, ButtonStyleMakesAPushLikeCheckBox)
{
    // A null value leaves the attribute out altogether. Both "true" and "1" turn the style on,
    // while another word such as "yes" counts as false.
    const struct
    {
        const char* value;
        bool pushLike;
    } cases[] = {{nullptr, false}, {"true", true}, {"1", true}, {"false", false}, {"yes", false}};
    for (const auto& test : cases)
    {
        CNativeControlsFixture f;
        const std::string element = std::string(R"(<SYSTEM_PARAM_CHECKBOX param_id="level")") +
                                    (test.value != nullptr ? std::string(" button_style=\"") + test.value + "\"" : "") +
                                    "/>";
        ASSERT_TRUE(f.factory.LoadSkinText(("<SKIN>" + std::string(kNativeControlsModel) + element + "</SKIN>").c_str()))
            << element;
        auto* box = f.Native<CGUISysParamCheckBox>();
        ASSERT_NE(box, nullptr) << element;
        EXPECT_EQ(box->IsPushLike(), test.pushLike) << element;
    }
}

// Each gesture on a control is one capture of its model object.
TEST(SkinUINativeControls, ClicksAndPicksReachTheModelOneCaptureEach)
{
    CNativeControlsFixture f;
    ASSERT_TRUE(f.Show(kFiveControls)) << ::testing::PrintToString(f.Messages());
    auto* boxes = dynamic_cast<W::HeadlessMessageBoxSink*>(&f.system.Backend()->MessageBoxes());
    ASSERT_NE(boxes, nullptr);
    boxes->Clear();
    Orvex::DataModel::ICaptureParam* level = f.Param("level");
    ASSERT_NE(level, nullptr);
    CCaptureLog log(*level);
    // The log holds values as text, so expected entries are formatted through the parameter's own
    // info instead of being written out as numbers.
    const auto shown = [level](double value) { return ModelFactoryTest::Shown(level->GetInfo(), value); };

    auto* button = f.Native<CGUISysActionButton>();
    ASSERT_NE(button, nullptr);
    // The click can reach the action only if the button is enabled, so this is checked first to
    // tell the two failures apart.
    EXPECT_TRUE(button->IsEnabled());
    f.Click(f.ScreenPoint(*button, 10, 10));
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "pressed");

    auto* check = f.Native<CGUISysParamCheckBox>();
    ASSERT_NE(check, nullptr);
    f.Click(f.ScreenPoint(*check, 5, 5), 2000);
    EXPECT_EQ(level->GetValue(), 1.0);
    // One click gives one capture with one write, from "begin" to "end".
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", shown(1.0), "end"}));

    auto* list = f.Native<CGUISysParamDropDownList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 5);
    EXPECT_TRUE(check->IsChecked());
    // Index 2 is the middle one of the five entries and stands for 0.5.
    f.Pick(*list, 2, 5);
    EXPECT_EQ(level->GetValue(), 0.5);
    // The log was not cleared after the click, so the check box's capture comes first and the
    // list's follows as a separate one.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"begin", shown(1.0), "end", "begin", shown(0.5), "end"}));
    // 0.5 is not above one half.
    EXPECT_FALSE(check->IsChecked());
    boxes->Clear();
}

// The capture is the reference picture, rewritten from it first with
// HALVANE_REGENERATE_FIXTURES=1; the X11 test shows the same.
TEST(SkinUINativeControls, TheFiveControlsShowAsTheirPicture)
{
    CNativeControlsFixture f;
    ASSERT_TRUE(ShowSkin(f, FiveControlsSkin())) << ::testing::PrintToString(f.Messages());
    // Pending messages are handled first, so that the controls have painted themselves before the
    // window is captured.
    f.Pump();
    W::CapturedImage image;
    ASSERT_TRUE(f.system.CaptureWindow(f.host.window.GetNativeHandle(), image));
    const std::string reference = FiveControlsReference();
    // Regenerating replaces the reference with the present capture, and the comparison below then
    // runs against that new file.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, reference));
    }
    // The capture is saved to the build folder before the comparison, so it can be looked at when
    // the pictures differ.
    EXPECT_TRUE(HalvaneTests::WritePicture(image, std::string(HALVANE_TEST_BUILD_DIR) + "/native-controls.png"));
    // No tolerance is given: a single channel of one pixel that is off by 1 fails the test.
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, reference), 0) << reference;
}

TEST(SkinUINativeControls, AMissingObjectFailsTheBuildAndTheOthersStillConnect)
{
    CNativeControlsFixture f;
    // The check box with the unknown parameter comes first, so the edit box after it shows that
    // the build carries on past the error.
    EXPECT_FALSE(f.factory.LoadSkinText((std::string("<SKIN>") + kNativeControlsModel + R"(
        <SYSTEM_PARAM_CHECKBOX param_id="nowhere"/><TEXT_EDIT_BOX string_id="name"/></SKIN>)")
                                            .c_str()));
    auto* box = f.Native<CGUISysStringEditBox>();
    ASSERT_NE(box, nullptr);
    // Setting the string and reading it back from the control proves that the box is connected to
    // the model and not merely created.
    f.String("name")->SetValue("linked");
    EXPECT_STREQ(box->GetStringControl().GetValue(), "linked");
}

} // namespace
} // namespace SkinUITest
