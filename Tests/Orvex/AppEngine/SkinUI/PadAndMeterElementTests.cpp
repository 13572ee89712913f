/*
 * Loads small skins of pad, meter and parameter text elements from a temporary folder and checks
 * the widgets built from them. A case makes a CPadSkin, whose constructor paints the pictures,
 * then calls LoadFile, which wraps the elements in a skin with shared model objects, writes it to
 * disk and loads it. The result is read from the host's lightWidgets, newest last, and from the
 * model objects the elements expose under their own ids. Warnings are read back from the log, so
 * the table-driven cases make a fresh fixture for each row to keep one row's messages and widgets
 * out of the next.
 */
#include "AttributeApplierSupport.h"
#include "PictureFiles.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeterGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamPad.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "Orvex/DataModel/GUIWidgets/CGUIStringEditableViewer.h"
#include "Orvex/DataModel/GUIWidgets/CImageJoystickGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Orvex/DataModel/GUIWidgets/CScratchPadMouseControl.h"
#include "Orvex/DataModel/GUIWidgets/CTextControlGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "Orvex/Graphics/CImageCatalog.h"
#include "Orvex/Graphics/CMultiFilmStripDrawer.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Graphics/TextFunctions.h"
#include "Support/ScopedTempFolder.h"

#include <algorithm>
#include <string>

namespace SkinUITest
{
namespace
{

using Orvex::Core::C2DSize;
using Orvex::Core::CRGBColor;
namespace Widgets = Orvex::DataModel::GUIWidgets;

// A skin file in a folder with "bar.png" (12 x 50) and "thumb.png" (6 x 6),
// and the parameters "x", "y", "z" and the string "s".
struct CPadSkin : CAppliedSkinFixture
{
    CPadSkin()
    {
        // The rectangle covers the whole picture, so both files are solid in the default colour.
        // The cases depend on the sizes: 50 rows split into 5 images make frames 10 high.
        WritePng(temp / "bar.png", 12, 50, 0, 0, 12, 50);
        WritePng(temp / "thumb.png", 6, 6, 0, 0, 6, 6);
    }

    // Returns the factory's result without asserting it, so a case that is only after the warnings
    // can ignore it. Several references are separated by semicolons, as in "a.b;a.c".
    bool LoadFile(const std::string& content, const std::string& references = "")
    {
        std::string skin = R"(<SKIN><PARAM id="x"/><PARAM id="y"/><PARAM id="z"/><STRING id="s" value="hello"/>)";
        // Written ahead of the content, so the ids are already listed when the elements that
        // expose them are read.
        if (!references.empty())
            skin += "<REQUIRED_OBJECTS object_ids=\"" + references + "\"/>";
        skin += content + "</SKIN>";
        // Kept in the member because the expected warnings contain the full path of the skin.
        path = temp.WriteFile("skin.xml", skin);
        return factory.LoadSkinFile(path.c_str());
    }

    // Gives the newest light widget, still owned by the host's list. The result is null both when
    // nothing was built and when the widget is of another type, so callers assert it before use.
    template <typename T>
    T* Last()
    {
        auto& widgets = host.skinUI->lightWidgets;
        return widgets.empty() ? nullptr : dynamic_cast<T*>(widgets.back().get());
    }

    // The warnings about pads without any axis.
    std::vector<std::string> NotConnected() const
    {
        // Keeps the whole lines, with level prefix and path, so a case can compare the exact text
        // and also see a warning that came twice.
        std::vector<std::string> lines;
        for (const std::string& line : Messages())
        {
            if (line.find("not connected to any parameter") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    Halvane::Testing::ScopedTempFolder temp;
    std::string path;
};

TEST(SkinUIPad, ClickPadWithOnlyXDisablesTheOtherAxes)
{
    CPadSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<XYZ_PARAM_CLICK_PAD x_param_id="x"/>)"))
        << ::testing::PrintToString(skin.Messages());
    auto* pad = skin.Last<Widgets::CGUIInvisibleParamPad>();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->GetX().IsEnabled());
    EXPECT_FALSE(pad->GetY().IsEnabled());
    EXPECT_FALSE(pad->GetZ().IsEnabled());
    // Without a z axis the pad's fine-edit dialog (which edits z) is off.
    EXPECT_FALSE(pad->GetMouseControl().IsFineEditEnabled());
    // One bound axis is enough to keep the warning away.
    EXPECT_TRUE(skin.NotConnected().empty());
    // The element gives no width or height, and the size stays zero rather than taking some
    // default.
    EXPECT_EQ(pad->GetSize(), C2DSize(0, 0));
}

TEST(SkinUIPad, AxisEnableReadAndExposedWithItsPrefix)
{
    CPadSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<XYZ_PARAM_CLICK_PAD id="pad" x_param_id="x" y_param_id="y" y_enabled="false"
                                  width="30" height="20"/>)",
                              "pad.y_enabled"));
    auto* pad = skin.Last<Widgets::CGUIInvisibleParamPad>();
    ASSERT_NE(pad, nullptr);
    // The attribute wins over the binding: y has a parameter, yet the axis starts disabled.
    EXPECT_FALSE(pad->GetY().IsEnabled());
    // The id is made of the element's id and the attribute's name. It is listed in the references
    // of the load above, which asks for it to be exposed.
    Orvex::DataModel::ICaptureParam* enabled = skin.Param("pad.y_enabled");
    ASSERT_NE(enabled, nullptr);
    // The write reaches the built widget directly; the skin is not loaded again.
    enabled->SetValue(1.0);
    EXPECT_TRUE(pad->GetY().IsEnabled());
    EXPECT_EQ(pad->GetSize(), C2DSize(30, 20));
}

// Each row pairs an element without any axis with the end of its warning. The text differs by
// element: XY_PARAM_PAD speaks of x or y only, the others of z too.
TEST(SkinUIPad, WarningWhenNoAxisIsConnected)
{
    const struct
    {
        const char* element;
        const char* axes;
    } cases[] = {
        {"<XY_PARAM_PAD/>", "(x or y)"},
        {"<XYZ_PARAM_CLICK_PAD/>", "(x, y or z)"},
        {"<XYZ_IMAGE_PARAM_JOYSTICK/>", "(x, y or z)"},
        {"<XYZ_PARAM_SCRATCH_PAD/>", "(x, y or z)"},
    };
    for (const auto& test : cases)
    {
        CPadSkin skin;
        // The result is left unchecked, since the case is about the message and the widget, not
        // about whether the load counts as a success.
        skin.LoadFile(test.element);
        // Comparing the whole list demands exactly one warning; a missing or a repeated one fails
        // alike.
        EXPECT_EQ(skin.NotConnected(),
                  std::vector<std::string>{"W: " + skin.path + ", not connected to any parameter " + test.axes})
            << test.element;
        // The missing axes bring a warning only; the widget is built all the same.
        EXPECT_NE(skin.host.skinUI->lightWidgets.size(), 0U) << test.element;
    }
    // A single axis silences the warning, and it need not be x: here y or z stands alone.
    for (const char* connected : {R"(<XY_PARAM_PAD y_param_id="y"/>)", R"(<XYZ_PARAM_SCRATCH_PAD z_param_id="z"/>)",
                                  R"(<XYZ_IMAGE_PARAM_JOYSTICK y_param_id="y"/>)"})
    {
        CPadSkin skin;
        ASSERT_TRUE(skin.LoadFile(connected)) << connected;
        EXPECT_TRUE(skin.NotConnected().empty()) << connected;
    }
}

TEST(SkinUIPad, JoystickMarginsScaleAndThumbSizeDoesNot)
{
    CPadSkin skin;
    // Set before the load, because the margins are expected to be multiplied already when the
    // element has been read.
    skin.host.skinUI->scale = 2;
    ASSERT_TRUE(skin.LoadFile(R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="x" y_param_id="y" thumb_image="thumb.png"
                                  margin="4" v_margin="2" thumb_width="10"/>)"));
    auto* joystick = skin.Last<Widgets::CGUIImageParamJoystick>();
    ASSERT_NE(joystick, nullptr);
    const Widgets::CImageJoystickGraphics& graphics = joystick->GetJoystickGraphics();
    // The general margin of 4 becomes 4 * 2 = 8 across. Vertically v_margin takes its place,
    // giving 2 * 2 = 4 instead of 8.
    EXPECT_EQ(graphics.GetHMargin(), 8);
    EXPECT_EQ(graphics.GetVMargin(), 4);
    // The width as written; the height that of the picture (loaded at the
    // pixel scale).
    EXPECT_EQ(graphics.GetThumbBox(), C2DSize(10, 12));
}

TEST(SkinUIPad, WithoutZTheFineEditDialogIsOff)
{
    // The dialog edits z: a pad without z has none.
    const struct
    {
        const char* element;
        bool dialog;
    } cases[] = {
        {R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="x"/>)", false},
        {R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="x" z_param_id="z"/>)", true},
        {R"(<XYZ_PARAM_SCRATCH_PAD x_param_id="x" y_param_id="y"/>)", false},
        {R"(<XYZ_PARAM_SCRATCH_PAD z_param_id="z"/>)", true},
        {R"(<XYZ_PARAM_CLICK_PAD x_param_id="x" z_param_id="z"/>)", true},
    };
    for (const auto& test : cases)
    {
        CPadSkin skin;
        ASSERT_TRUE(skin.LoadFile(test.element)) << test.element;
        auto& widget = *skin.host.skinUI->lightWidgets.back();
        // Starts as the opposite of what is expected, so a widget that matches none of the casts
        // below fails the row instead of passing unnoticed.
        bool dialog = !test.dialog;
        if (auto* joystick = dynamic_cast<Widgets::CGUIImageParamJoystick*>(&widget))
            dialog = joystick->GetMouseControl().IsFineEditEnabled();
        else if (auto* scratch = dynamic_cast<Widgets::CParamScratchPad*>(&widget))
            dialog = scratch->GetMouseControl().IsFineEditEnabled();
        else if (auto* pad = dynamic_cast<Widgets::CGUIInvisibleParamPad*>(&widget))
            dialog = pad->GetMouseControl().IsFineEditEnabled();
        EXPECT_EQ(dialog, test.dialog) << test.element;
    }
}

TEST(SkinUIPad, ScratchPadPixelRangeScaledAndExposed)
{
    CPadSkin skin;
    skin.host.skinUI->scale = 1.5;
    ASSERT_TRUE(skin.LoadFile(R"(<XYZ_PARAM_SCRATCH_PAD id="sp" x_param_id="x" y_param_id="y" y_pixel_range="50"/>)",
                              "sp.y_pixel_range;sp.x_pixel_range"));
    auto* pad = skin.Last<Widgets::CParamScratchPad>();
    ASSERT_NE(pad, nullptr);
    // The written 50 is multiplied by the scale of 1.5, giving 75. The exposed parameter below
    // reports that same scaled number as both its value and its default.
    EXPECT_EQ(pad->GetYPixelRange(), 75);
    Orvex::DataModel::ICaptureParam* range = skin.Param("sp.y_pixel_range");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetValue(), 75.0);
    EXPECT_EQ(range->GetInfo().GetDefault(), 75.0);
    // A value written through the model is taken in final pixels: 40 stays 40 and does not become
    // 60.
    range->SetValue(40.0);
    EXPECT_EQ(pad->GetYPixelRange(), 40);
    // Without the attribute the axis keeps its own range.
    ASSERT_NE(skin.Param("sp.x_pixel_range"), nullptr);
    // Compared with the pad's own getter rather than a number, so the case holds whatever the
    // built-in range is.
    EXPECT_EQ(skin.Param("sp.x_pixel_range")->GetValue(), static_cast<double>(pad->GetXPixelRange()));
}

TEST(SkinUIMeter, OnlyImageFillsBothStrips)
{
    CPadSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_METER param_id="x" image="bar.png" images_count="5"/>)"));
    auto* meter = skin.Last<Widgets::CGUIImageParamMeter>();
    ASSERT_NE(meter, nullptr);
    // The drawer hands its catalog out only for writing; reading changes
    // nothing.
    auto& drawer = const_cast<Orvex::Graphics::CMultiFilmStripDrawer&>(meter->GetMeterGraphics().GetDrawer());
    // The element names one picture only, yet both catalog entries must be filled from it.
    EXPECT_NE(drawer.GetCatalog().GetImage(0), nullptr);
    EXPECT_NE(drawer.GetCatalog().GetImage(1), nullptr);
    // The strip is cut along its height: 50 / 5 images = 10, with the full width of 12.
    EXPECT_EQ(meter->GetSize(), C2DSize(12, 10));
    EXPECT_FALSE(meter->IsMouseSensitive());
}

TEST(SkinUIMeter, LinearMeterGivenWidthKeepsTheImageHeight)
{
    CPadSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<IMAGE_PARAM_LINEAR_METER id="m" param_id="x" image="bar.png" width="10"/>
                                 <IMAGE_PARAM_LINEAR_METER param_id="x" image="bar.png"/>)",
                              "m.value"));
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 2U);
    // Widgets are counted from the end, so the first element is the last but one. Its height stays
    // 50 and does not shrink in proportion to the width, which would give about 42.
    EXPECT_EQ(widgets[widgets.size() - 2]->GetSize(), C2DSize(10, 50));
    EXPECT_EQ(widgets.back()->GetSize(), C2DSize(12, 50));
    // The meter's value is read-only in the model.
    EXPECT_EQ(skin.Param("m.value"), nullptr);
    const auto* value = skin.ConstParam("m.value");
    ASSERT_NE(value, nullptr);
    // It reports the meter's own capture, as a control's value reports the
    // control's, not one of its own.
    auto* meter = dynamic_cast<Widgets::CGUIImageParamLinearMeter*>(widgets[widgets.size() - 2].get());
    ASSERT_NE(meter, nullptr);
    const Orvex::Core::IConstCapture& viewer = meter->GetViewer();
    // Addresses are compared, not behaviour: the exposed value must hand out the very event
    // objects of the meter's viewer, so whoever connects to either one hears the same gestures.
    EXPECT_EQ(&value->GetBeginCaptureEvent(), &viewer.GetBeginCaptureEvent());
    EXPECT_EQ(&value->GetEndCaptureEvent(), &viewer.GetEndCaptureEvent());
}

TEST(SkinUIParamText, WrapsOnlyWithAWidth)
{
    CPadSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<PARAM_TEXT param_id="x" word_break="true"/>
                                 <PARAM_TEXT param_id="x" word_break="true" width="80"/>)"));
    auto& widgets = skin.host.skinUI->lightWidgets;
    ASSERT_GE(widgets.size(), 2U);
    auto* free = dynamic_cast<Widgets::CGUIParamTextWidget*>(widgets[widgets.size() - 2].get());
    auto* wrapped = dynamic_cast<Widgets::CGUIParamTextWidget*>(widgets.back().get());
    ASSERT_NE(free, nullptr);
    ASSERT_NE(wrapped, nullptr);
    using Format = Orvex::Graphics::CTextFormat;
    // Both elements ask for word_break, but without a width there is no line length to wrap at, so
    // the flag stays off.
    EXPECT_EQ(free->GetTextDrawer().GetTextFormat().flags & Format::kWordBreak, 0);
    EXPECT_NE(wrapped->GetTextDrawer().GetTextFormat().flags & Format::kWordBreak, 0);
    EXPECT_EQ(wrapped->GetSize().width, 80);
}

TEST(SkinUIParamText, TextControlStateColours)
{
    namespace P = Widgets::PushableWidget;
    const CRGBColor inherited{0x10, 0x20, 0x30};
    const CRGBColor given{0xaa, 0xbb, 0xcc};
    // A state without a colour of its own takes that of the state before it, in the order normal,
    // hover, focus, pushed. A hover colour therefore reaches all three later states, a focus
    // colour reaches focus and pushed, and a pushed colour stays alone.
    const struct
    {
        const char* attributes;
        CRGBColor hover;
        CRGBColor focus;
        CRGBColor pushed;
    } cases[] = {
        {R"(text_color_hover="#aabbcc")", given, given, given},
        {R"(text_color_focus="#aabbcc")", inherited, given, given},
        {R"(text_color_pushed="#aabbcc")", inherited, inherited, given},
        {"", inherited, inherited, inherited},
    };
    for (const auto& test : cases)
    {
        CPadSkin skin;
        // The raw string ends in a space, which separates the row's attribute from text_color and
        // leaves valid markup when the row adds nothing.
        ASSERT_TRUE(skin.LoadFile(std::string(R"(<PARAM_TEXT_CONTROL param_id="x" text_color="#102030" )") +
                                  test.attributes + "/>"))
            << test.attributes;
        auto* control = skin.Last<Widgets::CGUIParamTextControl>();
        ASSERT_NE(control, nullptr) << test.attributes;
        const Widgets::CTextControlGraphics& graphics = control->GetTextGraphics();
        EXPECT_EQ(graphics.GetStateTextColor(P::Normal), inherited) << test.attributes;
        // Disabled stands outside the chain and keeps the normal colour in every row.
        EXPECT_EQ(graphics.GetStateTextColor(P::Disabled), inherited) << test.attributes;
        EXPECT_EQ(graphics.GetStateTextColor(P::Hovered), test.hover) << test.attributes;
        EXPECT_EQ(graphics.GetStateTextColor(P::Focused), test.focus) << test.attributes;
        EXPECT_EQ(graphics.GetStateTextColor(P::Pushed), test.pushed) << test.attributes;
        EXPECT_TRUE(control->IsMouseSensitive()) << test.attributes;
    }
}

TEST(SkinUIParamText, TextFieldFixedHeightWidthFromTheText)
{
    CPadSkin skin;
    ASSERT_TRUE(skin.LoadFile(R"(<TEXT_FIELD string_id="s" height="20"/>)"))
        << ::testing::PrintToString(skin.Messages());
    auto* field = skin.Last<Widgets::CGUIStringEditableViewer>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetSize().height, 20);
    // The width is measured from "hello" and depends on the font, so only its being positive is
    // checked.
    EXPECT_GT(field->GetSize().width, 0);
}

} // namespace
} // namespace SkinUITest
