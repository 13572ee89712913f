/*
 * Builds knobs, sliders, buttons and group boxes from markup and checks that each attribute
 * reaches the right part of the control. The fixture writes test pictures and a skin file into one
 * temporary folder, loads that file with a parameter "p" already declared, and the tests then cast
 * the built light widgets to their classes. Several tests go on through the model: they list ids
 * such as "k.pushed" as required, fetch the parameters published under them and write to them to
 * see the control follow. The scale and custom action factories have to be in place before the
 * skin is loaded.
 */
#include "AttributeApplierSupport.h"
#include "PictureFiles.h"

#include "../ModelFactory/ActionsTestSupport.h"

#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "Orvex/DataModel/GUIWidgets/CToggleSwitchUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"
#include "Orvex/DataModel/GUIWidgets/CParamSliderMouseTarget.h"
#include "Orvex/DataModel/GUIWidgets/CImageGroupBoxGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "Orvex/DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "Orvex/Graphics/CImageCatalog.h"
#include "Orvex/Layout/CBaseGroupLayoutCell.h"
#include "Orvex/Graphics/CMultiFilmStripDrawer.h"
#include "Orvex/Graphics/CMultiImageDrawer.h"
#include "Support/ScopedTempFolder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DSize;
namespace Widgets = Orvex::DataModel::GUIWidgets;

// A skin folder with pictures: "knob.png" 30 x 40 (a strip of two 30 x 20
// frames), "track.png" 100 x 20, "thumb.png" 10 x 30, "square.png" 8 x 8.
struct CControlSkin : CAppliedSkinFixture
{
    // The pictures must exist before `LoadFile` runs, since the elements take their sizes from
    // them.
    CControlSkin()
    {
        WritePng(temp / "knob.png", 30, 40, 0, 0, 30, 40);
        WritePng(temp / "track.png", 100, 20, 0, 0, 100, 20);
        WritePng(temp / "thumb.png", 10, 30, 0, 0, 10, 30);
        WritePng(temp / "square.png", 8, 8, 0, 0, 8, 8);
    }

    // Loads a skin file of the content with a parameter "p" (0 to 10, at 2);
    // the ids in `references` (';'-separated) are exposed.
    bool LoadFile(const std::string& content, const std::string& references = "")
    {
        // At 2 on a range of 0 to 10 the parameter's normalized value is 0.2, which the knob tests
        // below rely on.
        std::string skin = "<SKIN><PARAM id=\"p\" min=\"0\" max=\"10\" default=\"2\"/>";
        if (!references.empty())
            skin += "<REQUIRED_OBJECTS object_ids=\"" + references + "\"/>";
        // The references come ahead of the content, so they are known by the time the controls are
        // built.
        skin += content + "</SKIN>";
        // The skin lies beside the pictures, which lets the markup name them without a folder.
        path = temp.WriteFile("skin.xml", skin);
        return factory.LoadSkinFile(path.c_str());
    }

    // The last light widget built, as its class.
    template <typename T>
    T* Last()
    {
        auto& widgets = host.skinUI->lightWidgets;
        // Null stands both for an empty list and for a widget of another class, so callers check
        // the result before using it.
        return widgets.empty() ? nullptr : dynamic_cast<T*>(widgets.back().get());
    }

    Halvane::Testing::ScopedTempFolder temp;
    std::string path;
};

// Whether each of the five state strips of a knob holds a picture.
std::string FilledSlots(const Widgets::CParamKnobGraphics& graphics)
{
    // The drawer hands its catalog out only for writing; reading it here
    // changes nothing.
    auto& drawer = const_cast<Orvex::Graphics::CMultiFilmStripDrawer&>(graphics.GetDrawer());
    std::string slots;
    // One character per state in slot order: "11111" when each state has a picture, "00000" when
    // none has.
    for (int slot = 0; slot < Widgets::CParamKnobGraphics::kStateCount; ++slot)
        slots += drawer.GetCatalog().GetImage(slot) != nullptr ? '1' : '0';
    return slots;
}

TEST(SkinUIKnob, OnlyImageFillsEveryStateAndSizesToOneFrame)
{
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_KNOB param_id="p" image="knob.png"/>
                                 <IMAGE_PARAM_KNOB param_id="p" images_count="11"/>)"))
        << ::testing::PrintToString(skin.Messages());
    // Elements append their widgets in markup order, so the first of two knobs is the last but
    // one.
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 2U);
    auto* knob = dynamic_cast<Widgets::CGUIImageParamKnob*>(widgets[widgets.size() - 2].get());
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(FilledSlots(knob->GetKnobGraphics()), "11111");
    // Without `images_count` the strip counts as two frames, which makes one frame 40 / 2 = 20
    // high.
    EXPECT_EQ(knob->GetKnobGraphics().GetFramesCount(), 2);
    EXPECT_EQ(knob->GetSize(), C2DSize(30, 20));
    // Connected: at its next refresh a knob of eleven frames shows the
    // parameter's position.
    auto* fine = skin.Last<Widgets::CGUIImageParamKnob>();
    ASSERT_NE(fine, nullptr);
    // This knob names no picture, so its slots stay empty, yet it is still built and bound.
    EXPECT_EQ(FilledSlots(fine->GetKnobGraphics()), "00000");
    // The binding takes over the parameter's value on a refresh, so the test triggers one itself.
    // Value 2 of 0 to 10 gives 0.2.
    fine->GetBinding().Update();
    EXPECT_DOUBLE_EQ(fine->GetBinding().GetNormalizedValue(), 0.2);
}

TEST(SkinUIKnob, MouseAndKeyboardSettings)
{
    // The attributes are matched strictly and not all alike: "ctrl" gives modifier 3 while "Ctrl"
    // leaves 0, and the wheel is reversed by "true" but not by "1". Fine editing is on unless
    // switched off, and the wheel delay is 200 unless given.
    const struct
    {
        const char* attributes;
        double scale;
        std::int32_t resetModifier;
        bool reverseWheel;
        bool fineEdit;
        std::uint32_t wheelDelay;
    } cases[] = {
        {"", 1.0, 0, false, true, 200},
        {R"(reset_modifier_key="ctrl")", 1.0, 3, false, true, 200},
        {R"(reset_modifier_key="Ctrl")", 1.0, 0, false, true, 200},
        {R"(reverse_mouse_wheel="true")", 1.0, 0, true, true, 200},
        {R"(reverse_mouse_wheel="1")", 1.0, 0, false, true, 200},
        {R"(fine_edit_dialog_enabled="0")", 1.0, 0, false, false, 200},
        {R"(mouse_wheel_end_capture_delay_ms="50")", 1.0, 0, false, true, 50},
    };
    for (const auto& test : cases)
    {
        CControlSkin skin;
        skin.host.skinUI->scale = test.scale;
        ASSERT_TRUE(skin.LoadFile(std::string("<IMAGE_PARAM_KNOB param_id=\"p\" ") + test.attributes + "/>"))
            << test.attributes;
        auto* knob = skin.Last<Widgets::CGUIImageParamKnob>();
        ASSERT_NE(knob, nullptr) << test.attributes;
        EXPECT_EQ(knob->GetMouseControl().GetResetModifier(), test.resetModifier) << test.attributes;
        EXPECT_EQ(knob->GetMouseControl().IsReverseWheel(), test.reverseWheel) << test.attributes;
        EXPECT_EQ(knob->GetMouseControl().IsFineEditEnabled(), test.fineEdit) << test.attributes;
        // One attribute governs two parts, the mouse control and the keyboard control, and has to
        // reach both.
        EXPECT_EQ(knob->GetKeyboardControl().IsFineEditEnabled(), test.fineEdit) << test.attributes;
        EXPECT_EQ(knob->GetMouseControl().GetWheelEndCaptureDelay(), test.wheelDelay) << test.attributes;
    }
}

TEST(SkinUIKnob, PixelRangeAtThePixelScaleOrTheControlsOwn)
{
    // Built only to read the control's own pixel range, so the test does not repeat that number. A
    // changed default needs no change here.
    Orvex::DataModel::GUIWidgets::CGUIInvisibleParamKnob fresh(nullptr, nullptr);
    const double own = fresh.GetMouseControl().GetPixelRange();
    const struct
    {
        const char* attributes;
        // A given range is multiplied by the scale: 100 * 1.5 = 150. A range of -1 counts as not
        // given, and the control's own range is then left unscaled.
        double expected;
    } cases[] = {{R"(pixel_range="100")", 150.0}, {R"(pixel_range="-1")", own}, {"", own}};
    for (const auto& test : cases)
    {
        CControlSkin skin;
        // Set before the load, because the range is converted when the element is built.
        skin.host.skinUI->scale = 1.5;
        ASSERT_TRUE(skin.LoadFile(std::string("<INVISIBLE_PARAM_KNOB param_id=\"p\" ") + test.attributes + "/>"));
        auto* knob = skin.Last<Widgets::CGUIInvisibleParamKnob>();
        ASSERT_NE(knob, nullptr) << test.attributes;
        EXPECT_EQ(knob->GetMouseControl().GetPixelRange(), test.expected) << test.attributes;
    }
}

TEST(SkinUIKnob, InvisibleKnobTakesItsSizeFromTheMarkupOrTheLayout)
{
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<ROW><INVISIBLE_PARAM_KNOB param_id="p"/></ROW>
                                 <INVISIBLE_PARAM_KNOB param_id="p" width="40" height="30"/>)"));
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 2U);
    // The knob in the ROW gives no size, so the element itself leaves it at 0 x 0.
    EXPECT_EQ(widgets[widgets.size() - 2]->GetSize(), C2DSize(0, 0));
    EXPECT_EQ(widgets.back()->GetSize(), C2DSize(40, 30));
}

TEST(SkinUIControls, RequestedSizeAndAutomaticDimensions)
{
    // What matters is whether a side is given, not whether its value is usable: a width of -4
    // requests 0 but is still not automatic. Image controls ignore `width`, so even 40 leaves
    // their request at 0 x 0.
    const struct
    {
        const char* element;
        C2DSize requested;
        bool autoWidth;
        bool autoHeight;
    } cases[] = {
        // Invisible controls follow the layout in each dimension not given.
        {"<INVISIBLE_PARAM_KNOB/>", {0, 0}, true, true},
        {R"(<INVISIBLE_PARAM_KNOB width="40"/>)", {40, 0}, false, true},
        {R"(<INVISIBLE_PARAM_SLIDER height="30"/>)", {0, 30}, true, false},
        {R"(<INVISIBLE_ACTION_BUTTON width="-4" height="6"/>)", {0, 6}, false, false},
        {"<XYZ_PARAM_CLICK_PAD/>", {0, 0}, true, true},
        {R"(<IMAGE_GROUP_BOX width="50"/>)", {50, 0}, false, true},
        // Image controls take their pictures' size, never the layout's.
        {R"(<IMAGE_PARAM_KNOB width="40"/>)", {0, 0}, false, false},
        {"<IMAGE_PARAM_METER/>", {0, 0}, false, false},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        // The result of the load is not checked; the rows only concern the layout cell that the
        // element leaves behind.
        fixture.factory.LoadSkinText((std::string("<SKIN>") + test.element + "</SKIN>").c_str());
        const auto& cells = fixture.host.skinUI->layoutCells;
        // The root cell comes first, the element's own cell second.
        ASSERT_EQ(cells.size(), 2U) << test.element;
        auto* cell = dynamic_cast<Orvex::Layout::CBaseGroupLayoutCell*>(cells[1].get());
        ASSERT_NE(cell, nullptr) << test.element;
        EXPECT_EQ(cell->GetRequestedSize().width, test.requested.width) << test.element;
        EXPECT_EQ(cell->GetRequestedSize().height, test.requested.height) << test.element;
        EXPECT_EQ(cell->IsAutoWidth(), test.autoWidth) << test.element;
        EXPECT_EQ(cell->IsAutoHeight(), test.autoHeight) << test.element;
    }
}

TEST(SkinUIKnob, DefaultKeysSwitchExposedAndFollowed)
{
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_KNOB id="k" param_id="p"/>)", "k.default_keys_enabled"))
        << ::testing::PrintToString(skin.Messages());
    auto* knob = skin.Last<Widgets::CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    Orvex::DataModel::ICaptureParam* keys = skin.Param("k.default_keys_enabled");
    ASSERT_NE(keys, nullptr);
    // Default keys are on when the markup says nothing, and the published parameter starts from
    // that state.
    EXPECT_EQ(keys->GetValue(), 1.0);
    keys->SetValue(0.0);
    // The switch works at once, without a refresh of the control.
    EXPECT_FALSE(knob->GetKeyboardControl().IsEnabled());
    keys->SetValue(1.0);
    EXPECT_TRUE(knob->GetKeyboardControl().IsEnabled());

    // The attribute sets the same switch with neither an id nor a reference, so it does not depend
    // on the parameter being published.
    CControlSkin off;
    ASSERT_TRUE(off.LoadFile(R"(<IMAGE_PARAM_KNOB param_id="p" default_keys_enabled="false"/>)"));
    EXPECT_FALSE(off.Last<Widgets::CGUIImageParamKnob>()->GetKeyboardControl().IsEnabled());
}

TEST(SkinUIKnob, PushedAndValueOnlyWhenReferenced)
{
    CControlSkin skin;
    // Both knobs have an id, but only the names of "k" are referenced. For "q" nothing is
    // published.
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_KNOB id="k" param_id="p" images_count="11"/>
                                 <IMAGE_PARAM_KNOB id="q" param_id="p"/>)",
                              "k.pushed;k.value"))
        << ::testing::PrintToString(skin.Messages());
    EXPECT_EQ(skin.Param("q.pushed"), nullptr);
    EXPECT_EQ(skin.Param("q.value"), nullptr);
    Orvex::DataModel::ICaptureParam* pushed = skin.Param("k.pushed");
    ASSERT_NE(pushed, nullptr);
    EXPECT_STREQ(pushed->GetInfo().GetName(), "Pushed");
    EXPECT_EQ(pushed->GetValue(), 0.0);
    Orvex::DataModel::ICaptureParam* value = skin.Param("k.value");
    ASSERT_NE(value, nullptr);
    // The published value is normalized: it runs from 0 to 1 although the parameter itself runs
    // from 0 to 10.
    EXPECT_EQ(value->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(value->GetInfo().GetMax(), 1.0);
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 2U);
    auto* knob = dynamic_cast<Widgets::CGUIImageParamKnob*>(widgets[widgets.size() - 2].get());
    ASSERT_NE(knob, nullptr);
    // The published value follows the binding, so the binding has to be refreshed before 0.2 can
    // be read.
    knob->GetBinding().Update();
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.2);
    // Written through the model, the control moves its parameter.
    value->SetValue(0.5);
    // The way back converts too: 0.5 of the range 0 to 10 is 5.
    EXPECT_DOUBLE_EQ(skin.Param("p")->GetValue(), 5.0);
}

TEST(SkinUISlider, NaturalSizeOfTrackAndThumb)
{
    // A margin absorbs the overhang on its own side. Without margins the width is 100 + 4 + 5 =
    // 109; margins of 5 and 5 cover both sides and leave 100; margins of 2 and 7 leave 2 uncovered
    // before the track, giving 102. Without a thumb the track's own 100 x 20 remains, and a given
    // width replaces only the width.
    const struct
    {
        const char* attributes;
        C2DSize size;
    } cases[] = {
        // The thumb's overhang of 4 before and 5 after its centre widens
        // the track; its height sets the height.
        {R"(thumb_image="thumb.png")", {109, 30}},
        {R"(thumb_image="thumb.png" margin_before="5" margin_after="5")", {100, 30}},
        {R"(thumb_image="thumb.png" margin_before="2" margin_after="7")", {102, 30}},
        {"", {100, 20}},
        {R"(width="20")", {20, 20}},
    };
    for (const auto& test : cases)
    {
        CControlSkin skin;
        ASSERT_TRUE(skin.LoadFile(std::string(R"(<IMAGE_PARAM_SLIDER param_id="p" orientation="horizontal" )"
                                              R"(image="track.png" )") +
                                  test.attributes + "/>"))
            << test.attributes;
        auto* slider = skin.Last<Widgets::CSkinLinearParamSlider>();
        ASSERT_NE(slider, nullptr) << test.attributes;
        EXPECT_EQ(slider->GetSize(), test.size) << test.attributes;
    }
}

TEST(SkinUISlider, MarginsAndCentresAtThePixelScale)
{
    CControlSkin skin;
    // Doubles the given lengths: the margins 3 and 4 become 6 and 8, the horizontal centre 5
    // becomes 10.
    skin.host.skinUI->scale = 2;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_SLIDER param_id="p" image="track.png" margin_before="3"
                                 margin_after="4" h_center="5" v_center="-1" thumb_h_center="1"/>)"));
    auto* slider = skin.Last<Widgets::CSkinLinearParamSlider>();
    ASSERT_NE(slider, nullptr);
    auto& graphics = slider->GetSliderGraphics();
    EXPECT_EQ(graphics.GetMarginBefore(), 6);
    EXPECT_EQ(graphics.GetMarginAfter(), 8);
    // A centre of -1 is not a length and stays -1 instead of becoming -2.
    EXPECT_EQ(graphics.GetBarCenter(), Orvex::Core::C2DPoint(10, -1));
    // The vertical thumb centre is missing from the markup and reads -1, the same as one given as
    // -1.
    EXPECT_EQ(graphics.GetThumbCenter(), Orvex::Core::C2DPoint(2, -1));
    // No orientation is given, and the slider is then vertical.
    EXPECT_FALSE(graphics.IsHorizontal());
}

TEST(SkinUISlider, GivenPixelRangeOutlivesThePlacement)
{
    // The layout sizes each slider after the element set its range, and
    // again whenever the window changes: a given range stays, the slider's
    // own follows its track.
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<ROW><IMAGE_PARAM_SLIDER param_id="p" image="track.png" pixel_range="70"/>
                                 <IMAGE_PARAM_SLIDER param_id="p" image="track.png" orientation="horizontal"/>
                                 <INVISIBLE_PARAM_SLIDER param_id="p" pixel_range="70" height="20"/></ROW>)"));
    // The three sliders are read from the end of the list, in markup order.
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 3U);
    auto* given = dynamic_cast<Widgets::CSkinLinearParamSlider*>(widgets[widgets.size() - 3].get());
    auto* own = dynamic_cast<Widgets::CSkinLinearParamSlider*>(widgets[widgets.size() - 2].get());
    auto* invisible = dynamic_cast<Widgets::CGUIInvisibleParamLinearSlider*>(widgets.back().get());
    ASSERT_NE(given, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(invisible, nullptr);
    // Resizing by hand plays the part of a later layout pass. The casts give the three classes one
    // common pointer type, which the braced list needs.
    for (Orvex::GUI::ILightWidget* slider : {static_cast<Orvex::GUI::ILightWidget*>(given),
                                             static_cast<Orvex::GUI::ILightWidget*>(own),
                                             static_cast<Orvex::GUI::ILightWidget*>(invisible)})
        slider->SetSize(C2DSize(120, 40));
    EXPECT_EQ(given->GetSliderMouseTarget().GetPixelRange(), 70.0);
    // The range is held by the mouse target and by the keyboard control separately, and both
    // copies have to survive the resize.
    EXPECT_EQ(given->GetKeyboardControl().GetPixelRange(), 70.0);
    EXPECT_EQ(invisible->GetMouseControl().GetPixelRange(), 70.0);
    // A horizontal slider without a given range follows the new width of 120, not the height of
    // 40.
    EXPECT_EQ(own->GetSliderMouseTarget().GetPixelRange(), 120.0);
}

TEST(SkinUIButton, LoopFromMarkupAndModel)
{
    // Looping is on unless "0" or "false" switches it off.
    const struct
    {
        const char* attributes;
        bool loop;
    } cases[] = {{"", true}, {R"(loop="0")", false}, {R"(loop="false")", false}, {R"(loop="1")", true}};
    for (const auto& test : cases)
    {
        // Both kinds of button read the same attribute, so each row is run for each tag.
        for (const char* tag : {"IMAGE_PARAM_BUTTON", "INVISIBLE_PARAM_BUTTON"})
        {
            CControlSkin skin;
            ASSERT_TRUE(skin.LoadFile(std::string("<") + tag + " param_id=\"p\" " + test.attributes + "/>"));
            auto& widgets = skin.host.skinUI->lightWidgets;
            ASSERT_FALSE(widgets.empty());
            // The two classes are cast one by one, but they expose the same kind of user control,
            // so the check below is shared. Null after both casts means that another class was
            // built.
            Widgets::CButtonUserControl* control = nullptr;
            if (auto* image = dynamic_cast<Widgets::CGUIImageParamButton*>(widgets.back().get()))
                control = &image->GetUserControl();
            else if (auto* invisible = dynamic_cast<Widgets::CGUIInvisibleParamButton*>(widgets.back().get()))
                control = &invisible->GetUserControl();
            ASSERT_NE(control, nullptr) << tag;
            EXPECT_EQ(control->IsLoop(), test.loop) << tag << " " << test.attributes;
        }
    }

    // The second half goes through the model: the published parameter starts at the button's
    // current setting, and writing 0 has to reach the control.
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_BUTTON id="b" param_id="p"/>)", "b.loop"));
    auto* button = skin.Last<Widgets::CGUIImageParamButton>();
    ASSERT_NE(button, nullptr);
    Orvex::DataModel::ICaptureParam* loop = skin.Param("b.loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_STREQ(loop->GetInfo().GetName(), "Loop");
    EXPECT_EQ(loop->GetValue(), 1.0);
    loop->SetValue(0.0);
    EXPECT_FALSE(button->GetUserControl().IsLoop());
}

TEST(SkinUIButton, ResetModifierAndStrip)
{
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_BUTTON param_id="p" image="knob.png" images_count="4"
                                 reset_modifier_key="ctrl"/>)"));
    auto* button = skin.Last<Widgets::CGUIImageParamButton>();
    ASSERT_NE(button, nullptr);
    // The modifier "ctrl" gives the same code 3 as for a knob.
    EXPECT_EQ(button->GetUserControl().GetResetModifierKey(), 3);
    EXPECT_EQ(button->GetButtonGraphics().GetFramesCount(), 4);
    EXPECT_EQ(FilledSlots(button->GetButtonGraphics()), "11111");
    // Four frames in a picture 40 high make each one 40 / 4 = 10 high, and the button takes the
    // size of one frame.
    EXPECT_EQ(button->GetSize(), C2DSize(30, 10));
}

TEST(SkinUIButton, ImageToggleSwitchSizedByItsPictures)
{
    CControlSkin skin;
    // The switch is turned off in the markup and published at the same time, so the test can start
    // from off and turn it on through the model.
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_TOGGLE_SWITCH id="t" param_id="p" image="square.png" width="50"
                                 default_keys_enabled="false"/>)",
                              "t.pushed;t.default_keys_enabled"));
    auto* toggle = skin.Last<Widgets::CGUIImageParamToggleSwitch>();
    ASSERT_NE(toggle, nullptr);
    // Its size is its pictures': "width" is not read.
    EXPECT_EQ(toggle->GetSize(), C2DSize(8, 8));
    EXPECT_FALSE(toggle->GetUserControl().IsEnabled());
    // Asserted first because the next line uses the pointer.
    ASSERT_NE(skin.Param("t.default_keys_enabled"), nullptr);
    skin.Param("t.default_keys_enabled")->SetValue(1.0);
    EXPECT_TRUE(toggle->GetUserControl().IsEnabled());
    EXPECT_NE(skin.Param("t.pushed"), nullptr);
    // A parameter in the binding shows that `param_id` was resolved.
    EXPECT_NE(toggle->GetBinding().GetParam(), nullptr);
}

TEST(SkinUIActionButton, OlderActionAttributeAndPressExecution)
{
    for (const char* tag : {"IMAGE_ACTION_BUTTON", "INVISIBLE_ACTION_BUTTON"})
    {
        CControlSkin skin;
        ModelFactoryTest::SActionRuns runs;
        // Registered before the load, because the ACTION element in the skin looks up its type
        // "Count" while it is handled.
        skin.Handler().GetModelFactory().AddCustomActionFactory(
            "Count", new ModelFactoryTest::CCountingActionFactory(runs), true);
        ASSERT_TRUE(skin.LoadFile(std::string("<ACTION id=\"go\" type=\"Count\"/><") + tag +
                                  R"( action="go" execute_on_mouse_down="1"/>)"))
            << ::testing::PrintToString(skin.Messages());
        auto& widgets = skin.host.skinUI->lightWidgets;
        ASSERT_FALSE(widgets.empty());
        // The two classes reach their action through different accessors, so both results are
        // gathered here and checked once below.
        Orvex::DataModel::Controls::CActionControl* action = nullptr;
        bool onDown = false;
        if (auto* image = dynamic_cast<Widgets::CGUIImageActionButton*>(widgets.back().get()))
        {
            action = &image->GetLeftAction();
            onDown = image->GetUserControl().GetExecuteOnMouseDown();
        }
        else if (auto* invisible = dynamic_cast<Widgets::CGUIInvisibleActionButton*>(widgets.back().get()))
        {
            action = &invisible->GetAction();
            onDown = invisible->GetUserControl().GetExecuteOnMouseDown();
        }
        ASSERT_NE(action, nullptr) << tag;
        // Only the setting is checked; no mouse press is simulated.
        EXPECT_TRUE(onDown) << tag;
        EXPECT_TRUE(action->IsEnabled()) << tag;
        ASSERT_NE(action->GetAction(), nullptr) << tag;
        // Runs the connected action directly, which shows that the `action` attribute led to "go"
        // and not merely to some action.
        action->GetAction()->Execute();
        EXPECT_EQ(runs.counts["go"], 1) << tag;
    }
}

TEST(SkinUIActionButton, OlderActionAttributeWinsOverActionId)
{
    CControlSkin skin;
    ModelFactoryTest::SActionRuns runs;
    skin.Handler().GetModelFactory().AddCustomActionFactory("Count", new ModelFactoryTest::CCountingActionFactory(runs),
                                                            true);
    // The two ids differ, so the counters tell which attribute was followed. The right click has
    // an attribute of its own and must stay unaffected by `action`.
    ASSERT_TRUE(skin.LoadFile(R"(<ACTION id="old" type="Count"/><ACTION id="new" type="Count"/>
                                 <IMAGE_ACTION_BUTTON action="old" action_id="new" right_click_action_id="new"/>)"));
    auto* button = skin.Last<Widgets::CGUIImageActionButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetLeftAction().GetAction(), nullptr);
    ASSERT_NE(button->GetRightAction().GetAction(), nullptr);
    button->GetLeftAction().GetAction()->Execute();
    EXPECT_EQ(runs.counts["old"], 1);
    // Has to be read before the right action runs, as that one counts under "new" as well.
    EXPECT_EQ(runs.counts["new"], 0);
    button->GetRightAction().GetAction()->Execute();
    EXPECT_EQ(runs.counts["new"], 1);
}

// No warning or error in the log.
bool Silent(const std::vector<std::string>& messages)
{
    // With a start position of 0, `rfind` matches only at the beginning of a line, so "W:" or "E:"
    // further inside a message does not count. An empty log is silent.
    return std::none_of(messages.begin(), messages.end(), [](const std::string& line) {
        return line.rfind("W:", 0) == 0 || line.rfind("E:", 0) == 0;
    });
}

TEST(SkinUIActionButton, WithoutIdsControlsAreBuiltAndSilent)
{
    // A control with no parameter or action to connect to is a valid element: it is built
    // unconnected, and nothing is logged about it.
    for (const char* element : {"<IMAGE_PARAM_KNOB/>", "<IMAGE_PARAM_SLIDER/>", "<INVISIBLE_PARAM_BUTTON/>",
                                "<INVISIBLE_ACTION_BUTTON/>", "<IMAGE_PARAM_MENU_BUTTON/>"})
    {
        CControlSkin skin;
        EXPECT_TRUE(skin.LoadFile(element)) << element;
        EXPECT_TRUE(Silent(skin.Messages())) << element << ::testing::PrintToString(skin.Messages());
        // Exactly one widget: the control is neither dropped nor accompanied by another.
        EXPECT_EQ(skin.host.skinUI->lightWidgets.size(), 1U) << element;
    }
    CControlSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_ACTION_BUTTON image="square.png"/>)"))
        << ::testing::PrintToString(skin.Messages());
    EXPECT_TRUE(Silent(skin.Messages()));
    auto* button = skin.Last<Widgets::CGUIImageActionButton>();
    ASSERT_NE(button, nullptr);
    // The picture sets the size even though no action is connected.
    EXPECT_EQ(button->GetSize(), C2DSize(8, 8));
    // Running on mouse down has to be asked for.
    EXPECT_FALSE(button->GetUserControl().GetExecuteOnMouseDown());
}

TEST(SkinUIGroupBox, OnlyImageFillsAllNinePieces)
{
    CControlSkin skin;
    // The second box names a picture that is not in the folder. The load still succeeds and the
    // box is built without pieces.
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_GROUP_BOX image="square.png" width="50" height="40"/>
                                 <IMAGE_GROUP_BOX image="none.png"/>)"));
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 2U);
    auto* box = dynamic_cast<Widgets::CGUIImageGroupBox*>(widgets[widgets.size() - 2].get());
    auto* empty = dynamic_cast<Widgets::CGUIImageGroupBox*>(widgets.back().get());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(empty, nullptr);
    // The corners keep the picture's size, the edges and centre fill what
    // is between: every piece has a picture.
    const Orvex::Core::C2DRectangle pieces[] = {{0, 0, 8, 8},   {8, 0, 34, 8},   {42, 0, 8, 8},
                                                {0, 8, 8, 24},  {8, 8, 34, 24},  {42, 8, 8, 24},
                                                {0, 32, 8, 8},  {8, 32, 34, 8},  {42, 32, 8, 8}};
    // The pieces are numbered row by row from the top left. With corners of 8 x 8 in a box of 50 x
    // 40, the middle column is 50 - 2 * 8 = 34 wide and the middle row 40 - 2 * 8 = 24 high.
    for (int piece = 0; piece < 9; ++piece)
    {
        EXPECT_EQ(box->GetGroupBoxGraphics().GetPieceRectangle(piece), pieces[piece]) << piece;
        const Orvex::Core::C2DRectangle none = empty->GetGroupBoxGraphics().GetPieceRectangle(piece);
        // The area is zero as soon as one side is, so the check does not depend on where an empty
        // piece lies.
        EXPECT_EQ(none.width * none.height, 0) << piece;
    }
    // The given size holds here: unlike the image knob and toggle switch, a group box reads its
    // width and height.
    EXPECT_EQ(box->GetSize(), C2DSize(50, 40));
    // The box is decoration and must not react to the mouse itself.
    EXPECT_FALSE(box->IsMouseSensitive());
}

} // namespace
} // namespace SkinUITest
