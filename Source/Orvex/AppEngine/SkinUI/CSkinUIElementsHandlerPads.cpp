// The control elements over two or three parameters (pads and the
// joystick), the meters and the parameter and string texts.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/ControlElementSupport.h"
#include "Orvex/AppEngine/SkinUI/ViewerAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/Controls/CStringControl.h"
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
#include "Orvex/DataModel/GUIWidgets/TextSizing.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/CTextDrawer.h"

#include <limits>
#include <optional>
#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

namespace GUIWidgets = DataModel::GUIWidgets;
using DataModel::Controls::CParamControl;
using ControlElements::ConnectParam;

// Indexed by axis: 0 is x, 1 is y, 2 is z. The axis arrays below must keep this order, or an axis
// would read another one's attributes. A two-axis pad uses the first two entries.
const char* const kAxisPrefixes[] = {"x_", "y_", "z_"};

// The axis connections of the click pad and the joystick: a present id
// connects the axis and reads its "enabled" (exposed), an absent one
// disables it. Answers the AND of the enable set-ups; `connected` says
// whether any id was there, `hasZ` whether z was.
template <typename TPad>
bool ConnectSwitchableAxes(CSkinUIElementsHandler& handler, TPad& pad, const Attributes& attributes, bool& connected,
                           bool& hasZ)
{
    CParamControl* axes[] = {&pad.GetX(), &pad.GetY(), &pad.GetZ()};
    bool result = true;
    connected = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        const bool present = ConnectParam(handler, *axes[axis], attributes, kAxisPrefixes[axis]);
        // The call stands before "&& result" so that it runs even after an earlier axis failed.
        // Swapped, the first failure would leave the remaining axes without their enable set-up.
        // The same order is used throughout these handlers.
        if (present)
            result = handler.GetModelFactory().SetupEnable(*axes[axis], attributes, kAxisPrefixes[axis]) && result;
        else
            axes[axis]->SetEnabled(false);
        // Collects presence over the axes, so one connected axis is enough to prevent the caller's
        // warning.
        connected = connected || present;
    }
    // Taken from the attribute itself and not from the loop, so a z id that is written but empty
    // still counts here.
    hasZ = attributes.GetAttribute("z_param_id") != nullptr;
    return result;
}

// The parameter-control attributes of each axis under its prefix; all run.
bool ApplyAxesAttributes(CSkinUIElementsHandler& handler, CParamControl* const* axes, int count,
                         const Attributes& attributes)
{
    bool result = true;
    // The axes array must hold at least count entries, and count must not exceed the three
    // prefixes.
    for (int axis = 0; axis < count; ++axis)
        result = handler.ApplyParamControlAttributes(*axes[axis], attributes, kAxisPrefixes[axis]) && result;
    return result;
}

// The settings the three-axis pads share: the reset modifier and wheel of
// the mouse handling and the default keys switch (exposed).
template <typename TPad>
bool ApplyPadInput(CSkinUIElementsHandler& handler, TPad& pad, const Attributes& attributes)
{
    ControlElements::ApplyWheelSettings(pad.GetMouseControl(), attributes);
    // The prefix makes the enable set-up read the keyboard's own switch, apart from the "enabled"
    // attributes of the axes.
    return handler.GetModelFactory().SetupEnable(pad.GetKeyboardControl(), attributes, "default_keys_");
}

// An optional colour: set only when the attribute is there.
std::optional<Core::CRGBColor> ReadOptionalColor(const Attributes& attributes, const char* name)
{
    // Presence is tested first because the fallback colour passed below could not be told from a
    // colour that was really written.
    if (attributes.GetAttribute(name) == nullptr)
        return std::nullopt;
    return attributes.GetColorValue(name, Core::CRGBColor());
}

// The pointer leads into the optional given, so that optional must be a named variable that
// outlives the use. Null stands for a colour that was not written.
const Core::CRGBColor* Pointer(const std::optional<Core::CRGBColor>& color)
{
    return color.has_value() ? &*color : nullptr;
}

} // namespace

// ---- Pads ----

bool CSkinUIElementsHandler::HandleXYZParamClickPad(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    // The pad is made without parameters; the axes are connected afterwards from the attributes.
    auto* pad = new GUIWidgets::CGUIInvisibleParamPad(nullptr, nullptr, nullptr, GetModelInUse().GetTimerProvider());
    bool connected = false;
    bool hasZ = false;
    // Connects the axes and fills both flags, which the z switch and the warning below depend on.
    bool result = ConnectSwitchableAxes(*this, *pad, attributes, connected, hasZ);
    pad->SetZAxisEnabled(hasZ);
    result = ApplyPadInput(*this, *pad, attributes) && result;
    // A pad without connections is still built and placed. The warning goes to the log and leaves
    // the result as it is.
    if (!connected)
        WarnNotConnected("(x, y or z)");
    CParamControl* axes[] = {&pad->GetX(), &pad->GetY(), &pad->GetZ()};
    result = ApplyAxesAttributes(*this, axes, 3, attributes) && result;
    result = ExposePushedState(pad->GetState(), attributes) && result;
    // The pad is placed first and the collected result joined afterwards, so a bad attribute makes
    // the element report failure without removing the pad from the layout.
    return ControlElements::PlaceBySize(*this, pad, pad->GetGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleXYZImageParamJoystick(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* joystick = new GUIWidgets::CGUIImageParamJoystick(GetModelInUse().GetTimerProvider());
    bool connected = false;
    bool hasZ = false;
    // Axes without an id are disabled here, as for the click pad, so a joystick with only
    // x_param_id leaves y and z inactive.
    bool result = ConnectSwitchableAxes(*this, *joystick, attributes, connected, hasZ);
    // Its fine-edit dialog edits z.
    joystick->SetFineEditEnabled(hasZ);
    result = ApplyPadInput(*this, *joystick, attributes) && result;
    if (!connected)
        WarnNotConnected("(x, y or z)");
    CParamControl* axes[] = {&joystick->GetX(), &joystick->GetY(), &joystick->GetZ()};
    result = ApplyAxesAttributes(*this, axes, 3, attributes) && result;

    GUIWidgets::CImageJoystickGraphics& graphics = joystick->GetJoystickGraphics();
    ControlElements::LoadStateImages(*this, graphics, attributes, "thumb_image");
    const double scale = GetPixelScale();
    // The common margin is the fallback for both directions. With margin="4" and h_margin="10" the
    // horizontal margin is 10 and the vertical one 4, each then scaled to device pixels.
    const int margin = attributes.GetIntValue("margin", 0);
    graphics.SetHMargin(ToPixels(attributes.GetIntValue("h_margin", margin), scale));
    graphics.SetVMargin(ToPixels(attributes.GetIntValue("v_margin", margin), scale));
    // The thumb box is in pixels as written: it matches the picture's own
    // pixels, which the pixel scale does not resize.
    graphics.SetThumbSize(
        Core::C2DPoint(attributes.GetIntValue("thumb_width", -1), attributes.GetIntValue("thumb_height", -1)));
    result = ExposePushedState(joystick->GetState(), attributes) && result;
    return ControlElements::PlaceBySize(*this, joystick, graphics, attributes, true) && result;
}

// The two-axis pad has no z, timer, wheel or key settings. Unlike the click pad it does not
// disable an axis that has no id.
bool CSkinUIElementsHandler::HandleXYParamPad(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* pad = new GUIWidgets::CGUIParamMouseCoordinates();
    const bool x = ConnectParam(*this, pad->GetX(), attributes, "x_");
    // Both connections are made into variables before the test, so y is connected whatever x
    // answered.
    const bool y = ConnectParam(*this, pad->GetY(), attributes, "y_");
    // One connected axis is enough; the warning needs both to be absent.
    if (!x && !y)
        WarnNotConnected("(x or y)");
    CParamControl* axes[] = {&pad->GetX(), &pad->GetY()};
    const bool result = ApplyAxesAttributes(*this, axes, 2, attributes);
    return ControlElements::PlaceBySize(*this, pad, pad->GetGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleXYZParamScratchPad(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* pad = new GUIWidgets::CParamScratchPad(GetModelInUse().GetTimerProvider());
    CParamControl* axes[] = {&pad->GetX(), &pad->GetY(), &pad->GetZ()};
    bool connected = false;
    // ConnectParam stands to the left of || so that each axis is tried even when an earlier one
    // was connected. The other order would stop connecting after the first success.
    for (int axis = 0; axis < 3; ++axis)
        connected = ConnectParam(*this, *axes[axis], attributes, kAxisPrefixes[axis]) || connected;
    // As with the joystick, the fine-edit dialog is offered only when a z parameter is named. The
    // unconnected axes are left enabled here.
    pad->SetFineEditEnabled(attributes.GetAttribute("z_param_id") != nullptr);
    bool result = ApplyPadInput(*this, *pad, attributes);
    if (!connected)
        WarnNotConnected("(x, y or z)");
    result = ApplyAxesAttributes(*this, axes, 3, attributes) && result;

    using Pad = GUIWidgets::CParamScratchPad;
    using Getter = std::int32_t (Pad::*)() const;
    using Setter = void (Pad::*)(std::int32_t);
    // Getter and setter of each axis's pixel range, in the order of kAxisPrefixes, so that one
    // loop can serve the three axes.
    const struct
    {
        Getter get;
        Setter set;
    } kRanges[] = {{&Pad::GetXPixelRange, &Pad::SetXPixelRange},
                   {&Pad::GetYPixelRange, &Pad::SetYPixelRange},
                   {&Pad::GetZPixelRange, &Pad::SetZPixelRange}};
    const double scale = GetPixelScale();
    for (int axis = 0; axis < 3; ++axis)
    {
        std::int32_t pixels = 0;
        // A range that is not given leaves the pad's own default in place. This has to come before
        // the parameter info below, which reads the range back as its starting value.
        if (ViewerAttributes::ReadPixelRange(attributes, kAxisPrefixes[axis], scale, pixels))
            (pad->*kRanges[axis].set)(pixels);
        const std::string property = std::string(kAxisPrefixes[axis]) + "pixel_range";
        const std::string id = WantedPropertyId(attributes, property);
        // An empty id means that this property is not wanted. Skipping it does not count as a
        // failure.
        if (id.empty())
            continue;
        // The exposed range runs from 0 to the largest 32-bit integer and starts from the value
        // the pad holds now, whether written or built in.
        DataModel::Objects::CParamInfo info(DataModel::Objects::kParamInteger, 0,
                                            std::numeric_limits<std::int32_t>::max(),
                                            (pad->*kRanges[axis].get)(), id.c_str());
        // The attributes may refine the info, so this runs before the wrapper receives it.
        const bool described = GetModelFactory().SetupSubParamInfo(info, attributes, property.c_str());
        // Makes the pixel range a property of the model, read and written through the pad's getter
        // and setter. Registration comes first in the chain, so it takes place even if the
        // description failed.
        result = AddPropertyObject(id, MakeValueWrapper(pad, kRanges[axis].get, kRanges[axis].set, nullptr, nullptr,
                                                        info)) &&
                 described && result;
    }
    result = ExposePushedState(pad->GetState(), attributes) && result;
    return ControlElements::PlaceBySize(*this, pad, pad->GetGraphics(), attributes, true) && result;
}

// Logs a warning that names the skin file being parsed, for example "main.xml, not connected to
// any parameter (x or y)". The axes text is supplied by the caller and must not be null. Without a
// message log nothing is done.
void CSkinUIElementsHandler::WarnNotConnected(const char* axes)
{
    if (GetMessageLog() == nullptr)
        return;
    const char* file = m_parser != nullptr ? m_parser->GetCurrentFile() : nullptr;
    // The file name can be null, with or without a parser, and a std::string must not be built
    // from null.
    const std::string text = std::string(file != nullptr ? file : "") + ", not connected to any parameter " + axes;
    GetMessageLog()->LogMessage(Core::IMessageLog::kWarning, text.c_str(), 0);
}

// ---- Meters ----

bool CSkinUIElementsHandler::HandleImageParamMeter(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* meter = new GUIWidgets::CGUIImageParamMeter();
    ControlElements::ConnectIfPresent<DataModel::Controls::CParamViewer, DataModel::IConstCaptureParam>(*this, "param_id", meter->GetViewer(), attributes);
    GUIWidgets::CGUIImageParamMeterGraphics& graphics = meter->GetMeterGraphics();
    // The strip is divided into two pictures unless the skin gives another count.
    graphics.SetImagesCount(attributes.GetIntValue("images_count", 2));
    // Any value other than "horizontal", an absent one included, means a vertical strip.
    graphics.SetVerticalStrip(!attributes.IsValueEqual("image_orientation", "horizontal"));
    // Kept in a variable so that the images are loaded and the meter placed even if the meter
    // attributes failed.
    const bool configured = ApplyMeterAttributes(meter->GetViewer(), attributes);
    // The disabled strip falls back to the normal one by the image lookup.
    LoadSlotImage(attributes, {"image"},
                  [&graphics](const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask, bool) {
                      graphics.SetNormalStrip(image, mask);
                  });
    LoadSlotImage(attributes, {"image", "_disabled"},
                  [&graphics](const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask, bool) {
                      graphics.SetDisabledStrip(image, mask);
                  });
    // Both strips, the picture count and the direction must be set by now, since the placement
    // that follows works from the graphics' size.
    graphics.UpdateSize();
    return ControlElements::PlaceByGraphics(*this, meter, graphics, attributes, false) && configured;
}

bool CSkinUIElementsHandler::HandleImageParamLinearMeter(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* meter = new GUIWidgets::CGUIImageParamLinearMeter();
    ControlElements::ConnectIfPresent<DataModel::Controls::CParamViewer, DataModel::IConstCaptureParam>(*this, "param_id", meter->GetViewer(), attributes);
    GUIWidgets::CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    // Vertical unless "horizontal" is written, the same default as the strip meter's, though under
    // another attribute name.
    graphics.SetHorizontal(attributes.IsValueEqual("orientation", "horizontal"));
    const bool configured = ApplyMeterAttributes(meter->GetViewer(), attributes);
    const double scale = GetPixelScale();
    // The margins are written in markup units and converted to device pixels, like the joystick's
    // margins.
    graphics.SetMargins(ToPixels(attributes.GetIntValue("margin_before", 0), scale),
                        ToPixels(attributes.GetIntValue("margin_after", 0), scale));
    // In each of the three image sets slot 1 takes the normal picture and slot 0 the disabled one.
    // The suffixes are joined in order, so the disabled filled bar is looked up as
    // "image_selected_disabled".
    SetImageFromAttributes(graphics.GetBarImages(), attributes, {"image"}, 1);
    SetImageFromAttributes(graphics.GetBarImages(), attributes, {"image", "_disabled"}, 0);
    SetImageFromAttributes(graphics.GetFilledBarImages(), attributes, {"image", "_selected"}, 1);
    SetImageFromAttributes(graphics.GetFilledBarImages(), attributes, {"image", "_selected", "_disabled"}, 0);
    SetImageFromAttributes(graphics.GetThumbImages(), attributes, {"thumb_image"}, 1);
    SetImageFromAttributes(graphics.GetThumbImages(), attributes, {"thumb_image", "_disabled"}, 0);
    // The size comes from the pictures first and the written width and height are applied after
    // it. In the reverse order the fit would replace the written size.
    graphics.FitToImages();
    ControlElements::ResizeToAttributes(graphics, attributes, scale);
    return ControlElements::PlaceByGraphics(*this, meter, graphics, attributes, false) && configured;
}

// ---- Parameter and string texts ----

bool CSkinUIElementsHandler::HandleParamText(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* text = new GUIWidgets::CGUIParamTextWidget(nullptr, false);
    // A read-only connection: this element shows the value and has no control that could change
    // it.
    ControlElements::ConnectIfPresent<DataModel::Controls::CParamTextViewer, DataModel::IConstCaptureParam>(*this, "param_id", text->GetViewer(), attributes);
    bool result = ApplyTextAttributes(text->GetTextDrawer(), attributes);
    result = GetModelFactory().SetupStringFormat(text->GetViewer().GetFormatter(), attributes, nullptr) && result;
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // Sizing follows the text attributes and the format, since the measured text depends on them.
    // A side of -1 tells it that no size was written.
    const Core::C2DSize natural = text->ApplyTextSizing(width, height, GetPixelScale());
    return AddLightWidget(text, attributes, false, natural, false, false, width != -1, 1) && result;
}

bool CSkinUIElementsHandler::HandleParamTextControl(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* control = new GUIWidgets::CGUIParamTextControl(nullptr, GetModelInUse().GetTimerProvider(), true, false);
    // Decided separately from the connection, by an attribute of its own, unlike the pads, where
    // the presence of z decides.
    control->SetFineEditEnabled(ViewerAttributes::ReadFineEditDialogEnabled(attributes));
    ConnectParam(*this, control->GetBinding(), attributes);
    // The same param_id is connected a second time: the binding above edits the value, while this
    // one supplies the displayed text and its format.
    ControlElements::ConnectIfPresent<DataModel::Controls::CParamTextViewer, DataModel::IConstCaptureParam>(*this, "param_id", control->GetTextBinding(), attributes);
    bool result = ApplyTextAttributes(control->GetTextDrawer(), attributes);
    result =
        GetModelFactory().SetupStringFormat(control->GetTextBinding().GetFormatter(), attributes, nullptr) && result;
    ControlElements::ApplyWheelSettings(control->GetMouseControl(), attributes);
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // The drawer must already have its text attributes here, because the natural size is worked
    // out from it.
    const Core::C2DSize natural =
        GUIWidgets::ApplyTextSizing(control->GetTextDrawer(), width, height, GetPixelScale());
    // The four optional colours stay in local variables because SetTextColors receives pointers
    // into them.
    const auto disabled = ReadOptionalColor(attributes, "text_color_disabled");
    const auto hover = ReadOptionalColor(attributes, "text_color_hover");
    const auto focus = ReadOptionalColor(attributes, "text_color_focus");
    const auto pushed = ReadOptionalColor(attributes, "text_color_pushed");
    // The normal colour comes from the text context pushed at the top. A state without its own
    // colour is passed as null, so the control can tell it from a written one.
    control->SetTextColors(GetCurrentTextColor(), Pointer(disabled), Pointer(hover), Pointer(focus),
                           Pointer(pushed));
    ControlElements::ApplyPixelRange(*control, attributes, GetPixelScale());
    control->SetHorizontal(ViewerAttributes::ReadHorizontal(attributes));
    // Runs after the connection and the format, and its failure is reported without keeping the
    // control out of the layout.
    result = ApplyParamControlAttributes(control->GetBinding(), attributes) && result;
    return AddLightWidget(control, attributes, true, natural, false, false, width != -1, 1) && result;
}

// Builds an editable text over a string. It differs from the parameter texts in having no number
// format to set up, and in its connection, which uses string_id.
bool CSkinUIElementsHandler::HandleTextField(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* field = new GUIWidgets::CGUIStringEditableViewer(nullptr, true, false);
    ControlElements::ConnectIfPresent<DataModel::Controls::CStringControl, DataModel::ICaptureString>(*this, "string_id", field->GetViewer(), attributes);
    const bool applied = ApplyTextAttributes(field->GetTextDrawer(), attributes);
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const Core::C2DSize natural = field->ApplyTextSizing(width, height, GetPixelScale());
    // The sized flag is true here when either side is written, while the parameter texts above
    // look at the width alone.
    const bool placed =
        AddLightWidget(field, attributes, true, natural, false, false, width != -1 || height != -1, 1);
    // The viewer's capture is added to the skin UI even if the placement failed, as with the
    // native edit boxes.
    GetSkinUI().AddChildCapture(field->GetViewer());
    return applied && placed;
}

} // namespace Orvex::AppEngine
