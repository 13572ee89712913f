// The control elements: the group box, knobs, sliders, buttons, switches and
// parameter menu buttons. Pads, meters and parameter texts are in
// CSkinUIElementsHandlerPads.cpp; both share ControlElementSupport.h.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinUI/ControlElementSupport.h"
#include "Orvex/AppEngine/SkinUI/ViewerAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Orvex/DataModel/GUIWidgets/CDropDownListButtonAction.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamToggleSwitch.h"
#include "Orvex/DataModel/GUIWidgets/CImageGroupBoxGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

namespace GUIWidgets = DataModel::GUIWidgets;
using ControlElements::ApplyFineEdit;
using ControlElements::ApplyPixelRange;
using ControlElements::ApplyWheelSettings;
using ControlElements::ConnectParam;
using ControlElements::LoadStateImages;
using ControlElements::PlaceBySize;
using ControlElements::PlaceByGraphics;

// The nine pieces of a group box, in slot order.
const char* const kGroupBoxPieces[] = {"_top_left", "_top",         "_top_right", "_left",        "_center",
                                       "_right",    "_bottom_left", "_bottom",    "_bottom_right"};

// "<id>.loop" when referenced: whether a parameter button wraps around.
bool ExposeLoop(CSkinUIElementsHandler& handler, GUIWidgets::CButtonUserControl& control,
                const Attributes& attributes)
{
    // An empty id means that no property is asked for, which counts as success: the caller joins
    // this value into its own result, and a skin that never mentions the loop must not fail for
    // it.
    const std::string id = handler.WantedPropertyId(attributes, "loop");
    if (id.empty())
        return true;
    using Control = GUIWidgets::CButtonUserControl;
    // A boolean parameter over 0 to 1 whose starting value is read from the control. The callers
    // therefore call SetLoop before ExposeLoop; the other way round, the property would describe
    // the control's state from before the "loop" attribute was applied.
    DataModel::Objects::CParamInfo info(DataModel::Objects::kParamBoolean, 0, 1, control.IsLoop() ? 1 : 0, "Loop");
    // The texts stand in the order of the values, "false" for 0 and "true" for 1, so swapping them
    // would turn the displayed meaning round.
    info.SetValueToText(new DataModel::Objects::CEnumToText("false;true"), true);
    const bool described = handler.GetModelFactory().SetupSubObjectInfo(info, attributes, "loop");
    // The wrapper works on the control itself through IsLoop and SetLoop, so there is no second
    // copy of the flag to keep in step. It is given the control's plain address, so it must not be
    // used after the button is gone.
    DataModel::ICaptureParam* loop =
        CSkinUIElementsHandler::MakeValueWrapper(&control, &Control::IsLoop, &Control::SetLoop, nullptr, nullptr, info);
    // AddPropertyObject stands left of the && so that the property is registered even when its
    // description failed; the failure still reaches the caller.
    return handler.AddPropertyObject(id, loop) && described;
}

// The main and right-click actions of an action button, each only when its
// attribute is there ("action" is the older name of "action_id").
template <typename TButton>
void ConnectActions(CSkinUIElementsHandler& handler, DataModel::Controls::CActionControl& main, TButton& button,
                    const Attributes& attributes)
{
    using Control = DataModel::Controls::CActionControl;
    using Action = DataModel::Objects::IConstAction;
    // One of the two attributes is enough. With neither, the main action is left as the button
    // made it, and that is not reported as an error.
    if (attributes.GetAttribute("action_id") != nullptr || attributes.GetAttribute("action") != nullptr)
        handler.ConnectByAttribute<Control, Action>("action_id", main, attributes);
    // The right-click action is fetched from the button, because both button classes offer
    // GetRightAction. The main action comes in as an argument since its getter differs:
    // GetLeftAction on the image button, GetAction on the invisible one.
    if (attributes.GetAttribute("right_click_action_id") != nullptr)
        handler.ConnectByAttribute<Control, Action>("right_click_action_id", button.GetRightAction(), attributes);
}

} // namespace

// Loads the image and optional mask that the name parts select, such as "image" with "_top_left",
// and hands them to the setter. The setter is called at most once, during this call, so a lambda
// may capture the caller's locals by reference. It must not hold on to the two bitmaps by address,
// as they are deleted on return.
bool CSkinUIElementsHandler::LoadSlotImage(
    const Attributes& attributes, const std::vector<const char*>& nameParts,
    const std::function<void(const Graphics::ISharedBitmap&, const Graphics::ISharedBitmap*, bool)>& setter)
{
    // Both start as null so that an attribute that yields nothing can be told from a loaded image
    // afterwards.
    Graphics::ISharedBitmap* loadedImage = nullptr;
    Graphics::ISharedBitmap* loadedMask = nullptr;
    // The status does not decide success here; the image pointer does. A nonzero status is only
    // passed on as the setter's alpha flag.
    const int status = LoadImageAttribute(attributes, nameParts, loadedImage, loadedMask);
    // The target keeps its own references.
    const std::unique_ptr<Graphics::ISharedBitmap> image(loadedImage);
    // The mask gets its owner before the image is tested, so the early return below frees a mask
    // that came without an image.
    const std::unique_ptr<Graphics::ISharedBitmap> mask(loadedMask);
    if (image == nullptr)
        return false;
    // The mask may be null, so a setter has to accept an image alone.
    setter(*image, mask.get(), status != 0);
    return true;
}

// ---- Group box ----

bool CSkinUIElementsHandler::HandleImageGroupBox(const Attributes& attributes)
{
    // The text context is pushed before anything else, and this handler has no early return, so
    // the level is there for the element's end whatever the attributes hold. The other handlers
    // below keep to the same rule.
    PushTextContext(attributes, false);
    auto* box = new GUIWidgets::CGUIImageGroupBox();
    GUIWidgets::CImageGroupBoxGraphics& graphics = box->GetGroupBoxGraphics();
    // The index serves both as position in the name table and as slot number in the graphics, so
    // the two orders must stay the same: 0 is the top left, 4 the center, 8 the bottom right. The
    // result of LoadSlotImage is left aside: a box that gives only the center piece fills slot 4,
    // leaves the other eight slots untouched and does not fail.
    for (int slot = 0; slot < static_cast<int>(std::size(kGroupBoxPieces)); ++slot)
    {
        LoadSlotImage(attributes, {"image", kGroupBoxPieces[slot]},
                      [&graphics, slot](const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                                        bool alpha) {
                          // The flag is the nonzero load status from LoadSlotImage, and it picks
                          // between two different setters of the same slot. The mask can be null
                          // in both branches.
                          if (alpha)
                              graphics.SetPieceAlphaImage(slot, image, mask, 255);
                          else
                              graphics.SetPieceImage(slot, image, mask);
                      });
    }
    if (attributes.IsTrue("stretch"))
        graphics.SetFillMode(GUIWidgets::CImageGroupBoxGraphics::kStretch);
    return PlaceBySize(*this, box, graphics, attributes, false);
}

// ---- Knobs and sliders ----

bool CSkinUIElementsHandler::HandleImageParamKnob(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* knob = new GUIWidgets::CGUIImageParamKnob(nullptr, GetModelInUse().GetTimerProvider());
    ApplyFineEdit(knob->GetMouseControl(), knob->GetKeyboardControl(), attributes);
    ConnectParam(*this, knob->GetBinding(), attributes);
    GUIWidgets::CParamKnobGraphics& graphics = knob->GetKnobGraphics();
    // The image count and the strip direction are set before the images are loaded, and UpdateSize
    // follows all of them, so that the size is worked out from complete data before the placement
    // uses the graphics.
    graphics.SetImagesCount(attributes.GetIntValue("images_count", 2));
    bool result = ApplyParamControlAttributes(knob->GetBinding(), attributes);
    // From here on each step is written as a call followed by "&& result". The call comes first so
    // that && cannot skip it: one bad attribute makes the handler return false, yet the remaining
    // steps still run and the knob is still placed.
    result = GetModelFactory().SetupEnable(knob->GetKeyboardControl(), attributes, "default_keys_") && result;
    ApplyPixelRange(*knob, attributes, GetPixelScale());
    ApplyWheelSettings(knob->GetMouseControl(), attributes);
    knob->SetHorizontal(ViewerAttributes::ReadHorizontal(attributes));
    // Only the exact value "horizontal" changes the direction; a missing or different value gives
    // a vertical strip.
    graphics.SetVerticalStrip(!attributes.IsValueEqual("image_orientation", "horizontal"));
    LoadStateImages(*this, graphics, attributes, "image");
    graphics.UpdateSize();
    result = ExposePushedState(knob->GetState(), attributes) && result;
    // Placement comes last, when the graphics have their images and size. It also stands left of
    // the &&, so the widget just created is handed on even after an earlier failure.
    return PlaceByGraphics(*this, knob, graphics, attributes, true) && result;
}

// Takes the same steps as the image knob without the images. With no bitmap to take a size from,
// it is placed with PlaceBySize instead of PlaceByGraphics.
bool CSkinUIElementsHandler::HandleInvisibleParamKnob(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* knob = new GUIWidgets::CGUIInvisibleParamKnob(nullptr, GetModelInUse().GetTimerProvider());
    ApplyFineEdit(knob->GetMouseControl(), knob->GetKeyboardControl(), attributes);
    ConnectParam(*this, knob->GetBinding(), attributes);
    bool result = ApplyParamControlAttributes(knob->GetBinding(), attributes);
    result = GetModelFactory().SetupEnable(knob->GetKeyboardControl(), attributes, "default_keys_") && result;
    ApplyPixelRange(*knob, attributes, GetPixelScale());
    ApplyWheelSettings(knob->GetMouseControl(), attributes);
    knob->SetOrientation(ViewerAttributes::ReadHorizontal(attributes));
    result = ExposePushedState(knob->GetState(), attributes) && result;
    return PlaceBySize(*this, knob, knob->GetGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleImageParamSlider(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* slider = new GUIWidgets::CSkinLinearParamSlider(nullptr, GetModelInUse().GetTimerProvider());
    // The slider has its own mouse target in place of the knobs' mouse control. Fine editing and
    // the wheel settings must both go to this one object.
    GUIWidgets::CParamSliderMouseTarget& mouse = slider->GetSliderMouseTarget();
    ApplyFineEdit(mouse, slider->GetKeyboardControl(), attributes);
    ConnectParam(*this, slider->GetBinding(), attributes);
    slider->SetOrientation(ViewerAttributes::ReadHorizontal(attributes));
    ApplyWheelSettings(mouse, attributes);
    bool result = GetModelFactory().SetupEnable(slider->GetKeyboardControl(), attributes, "default_keys_");
    result = ApplyParamControlAttributes(slider->GetBinding(), attributes) && result;

    const double scale = GetPixelScale();
    GUIWidgets::CSkinParamLinearSliderGraphics& graphics = slider->GetSliderGraphics();
    // Margins are given in markup pixels and default to 0; they are scaled here because the
    // graphics work in device pixels.
    graphics.SetMargins(ToPixels(attributes.GetIntValue("margin_before", 0), scale),
                        ToPixels(attributes.GetIntValue("margin_after", 0), scale));
    // The value -1 marks a center that was not given and has to pass through unscaled: at a scale
    // of 2, a converted -1 would no longer compare equal to -1. The axes are independent, so
    // "h_center" alone sets x and leaves y at -1.
    auto centre = [&attributes, scale](const char* name) {
        const int value = attributes.GetIntValue(name, -1);
        return value == -1 ? -1 : ToPixels(value, scale);
    };
    graphics.SetBarCenter(Core::C2DPoint(centre("h_center"), centre("v_center")));
    graphics.SetThumbCenter(Core::C2DPoint(centre("thumb_h_center"), centre("thumb_v_center")));
    // Maps each attribute suffix to its image slot. The plain image has no suffix and goes to slot
    // 1, while disabled is 0, focus 2 and hover 3. The rows are not in slot order, so the number
    // must be taken from the table and not from the loop position.
    const struct
    {
        const char* suffix;
        int slot;
    } kSliderStates[] = {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}};
    for (const auto& state : kSliderStates)
    {
        // Takes the base parts by value and appends the suffix to that copy. The null suffix of
        // the plain state is left out, because the list is meant to hold real strings only.
        auto parts = [&state](std::vector<const char*> base) {
            if (state.suffix != nullptr)
                base.push_back(state.suffix);
            return base;
        };
        // Four states times three image sets make twelve possible attributes. For hover, the
        // filled bar uses the parts "image", "_selected" and "_hover", in that order, and goes to
        // slot 3. These calls do not feed the result, so a skin may leave out states without
        // failing the element.
        SetImageFromAttributes(graphics.GetBarImages(), attributes, parts({"image"}), state.slot);
        SetImageFromAttributes(graphics.GetFilledBarImages(), attributes, parts({"image", "_selected"}), state.slot);
        SetImageFromAttributes(graphics.GetThumbImages(), attributes, parts({"thumb_image"}), state.slot);
    }
    // Fitting needs the images loaded above, and the size attributes are applied after it. In the
    // reverse order, the fit to the images would come last and could undo a size given in the
    // markup.
    graphics.FitToImages();
    ControlElements::ResizeToAttributes(graphics, attributes, scale);
    // A given range holds after the layout has sized the track.
    ApplyPixelRange(*slider, attributes, scale, &GUIWidgets::CSkinLinearParamSlider::SetFixedPixelRange);
    result = ExposePushedState(slider->GetState(), attributes) && result;
    return PlaceByGraphics(*this, slider, graphics, attributes, true) && result;
}

// Works like the image slider without bars or thumb. The size is set here in the handler, ahead of
// the pixel range and the placement.
bool CSkinUIElementsHandler::HandleInvisibleParamSlider(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* slider = new GUIWidgets::CGUIInvisibleParamLinearSlider(nullptr, GetModelInUse().GetTimerProvider());
    ApplyFineEdit(slider->GetMouseControl(), slider->GetKeyboardControl(), attributes);
    ConnectParam(*this, slider->GetBinding(), attributes);
    slider->SetOrientation(ViewerAttributes::ReadHorizontal(attributes));
    ApplyWheelSettings(slider->GetMouseControl(), attributes);
    bool result = ApplyParamControlAttributes(slider->GetBinding(), attributes);
    result = GetModelFactory().SetupEnable(slider->GetKeyboardControl(), attributes, "default_keys_") && result;
    const double scale = GetPixelScale();
    // Here -1 stands for a missing attribute. With a width of 20 and no height, the test below
    // passes and std::max turns the missing height into 0, so no negative size reaches the
    // graphics. With both missing, SetSize is not called at all.
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // Unlike the other invisible controls, one given dimension is enough to
    // size the slider's area (the other is then 0 until the layout sets it).
    if (width != -1 || height != -1)
        slider->GetGraphics().SetSize(Core::C2DSize(ToPixels(std::max(width, 0), scale),
                                                    ToPixels(std::max(height, 0), scale)));
    // The range is applied after the size and through the fixed-range setter, the same order as in
    // the image slider, so that sizing the area does not come after it.
    ApplyPixelRange(*slider, attributes, scale, &GUIWidgets::CGUIInvisibleParamLinearSlider::SetFixedPixelRange);
    result = ExposePushedState(slider->GetState(), attributes) && result;
    return PlaceBySize(*this, slider, slider->GetGraphics(), attributes, true) && result;
}

// ---- Buttons and switches ----

bool CSkinUIElementsHandler::HandleImageParamButton(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUIImageParamButton();
    GUIWidgets::CButtonUserControl& control = button->GetUserControl();
    ConnectParam(*this, button->GetBinding(), attributes);
    GUIWidgets::CParamKnobGraphics& graphics = button->GetButtonGraphics();
    graphics.SetImagesCount(attributes.GetIntValue("images_count", 2));
    graphics.SetVerticalStrip(!attributes.IsValueEqual("image_orientation", "horizontal"));
    // Wrapping is on unless the attribute says false, so a button without "loop" wraps around.
    // This has to come before ExposeLoop, which takes the property's starting value from the
    // control.
    control.SetLoop(!attributes.IsFalse("loop"));
    control.SetResetModifierKey(ViewerAttributes::ReadResetModifier(attributes));
    bool result = ApplyParamControlAttributes(button->GetBinding(), attributes);
    result = GetModelFactory().SetupEnable(control, attributes, "default_keys_") && result;
    // The return of the image loading is not part of the result here, unlike ApplyStateImages in
    // the toggle switch and the action button.
    LoadStateImages(*this, graphics, attributes, "image");
    graphics.UpdateSize();
    result = ExposePushedState(button->GetState(), attributes) && result;
    result = ExposeLoop(*this, control, attributes) && result;
    return PlaceByGraphics(*this, button, graphics, attributes, true) && result;
}

// Shares the loop handling with the image button: the attribute sets the control first, then
// ExposeLoop offers that same state as a property.
bool CSkinUIElementsHandler::HandleInvisibleParamButton(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUIInvisibleParamButton(nullptr);
    GUIWidgets::CButtonUserControl& control = button->GetUserControl();
    ConnectParam(*this, button->GetBinding(), attributes);
    control.SetLoop(!attributes.IsFalse("loop"));
    bool result = ApplyParamControlAttributes(button->GetBinding(), attributes);
    result = GetModelFactory().SetupEnable(control, attributes, "default_keys_") && result;
    result = ExposePushedState(button->GetState(), attributes) && result;
    result = ExposeLoop(*this, control, attributes) && result;
    return PlaceBySize(*this, button, button->GetGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleInvisibleParamToggleSwitch(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* toggle = new GUIWidgets::CGUIInvisibleParamToggleSwitch(nullptr);
    bool result = ApplyParamControlAttributes(toggle->GetBinding(), attributes);
    result = GetModelFactory().SetupEnable(toggle->GetUserControl(), attributes, "default_keys_") && result;
    // The toggle switches apply their attributes to the binding before the parameter is connected,
    // whereas the knobs, sliders and parameter buttons connect first. Check both orders before
    // moving these steps into a common helper.
    ConnectParam(*this, toggle->GetBinding(), attributes);
    result = ExposePushedState(toggle->GetState(), attributes) && result;
    return PlaceBySize(*this, toggle, toggle->GetGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleImageParamToggleSwitch(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* toggle = new GUIWidgets::CGUIImageParamToggleSwitch();
    bool result = ApplyParamControlAttributes(toggle->GetBinding(), attributes);
    result = GetModelFactory().SetupEnable(toggle->GetUserControl(), attributes, "default_keys_") && result;
    ConnectParam(*this, toggle->GetBinding(), attributes);
    // A failure to set up the state images makes the element report false, but the switch is still
    // exposed and placed by the two steps that follow.
    result = ApplyStateImages(toggle->GetSwitchGraphics(), attributes) && result;
    result = ExposePushedState(toggle->GetState(), attributes) && result;
    return PlaceByGraphics(*this, toggle, toggle->GetSwitchGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleImageActionButton(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUIImageActionButton();
    // The action is connected before the rest, because the enabled state is brought up to date
    // from it at the end.
    ConnectActions(*this, button->GetLeftAction(), *button, attributes);
    bool result = ApplyStateImages(button->GetImageGraphics(), attributes);
    result = ExposePushedState(button->GetState(), attributes) && result;
    // Off unless the attribute says true, the opposite default of "loop" on the parameter buttons.
    button->SetExecuteOnMouseDown(attributes.IsTrue("execute_on_mouse_down"));
    result = GetModelFactory().SetupEnable(button->GetUserControl(), attributes, "default_keys_") && result;
    // The placement is stored instead of returned at once, because two steps that do not affect
    // the result still have to follow it.
    result = PlaceByGraphics(*this, button, button->GetImageGraphics(), attributes, true) && result;
    // This comes after both the action's connection and SetupEnable, so that the button starts
    // from the final state of both.
    button->UpdateEnabled();
    GetSkinUI().AddChildCapture(button->GetLeftAction());
    return result;
}

bool CSkinUIElementsHandler::HandleInvisibleActionButton(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUIInvisibleActionButton();
    ConnectActions(*this, button->GetAction(), *button, attributes);
    bool result = ExposePushedState(button->GetState(), attributes);
    button->SetExecuteOnMouseDown(attributes.IsTrue("execute_on_mouse_down"));
    result = GetModelFactory().SetupEnable(button->GetUserControl(), attributes, "default_keys_") && result;
    result = PlaceBySize(*this, button, button->GetGraphics(), attributes, true) && result;
    // The invisible button copies the enabled state from its action explicitly, where the image
    // button calls UpdateEnabled. It reads the action at this moment, so the action must already
    // be connected.
    button->SetEnabled(button->GetAction().IsEnabled());
    GetSkinUI().AddChildCapture(button->GetAction());
    return result;
}

// ---- Parameter menu buttons ----

namespace
{

// The steps both menu buttons share before their images and placement.
template <typename TButton>
bool ApplyMenuButtonAttributes(CSkinUIElementsHandler& handler, TButton& button, const Attributes& attributes)
{
    // The template needs only that both button classes share the getters used here. The caller
    // must already have pushed the text context, and it must join the returned value into its own
    // result, since a failure here does not stop the element.
    bool result = handler.ApplyParamControlAttributes(button.GetBinding(), attributes);
    result = handler.GetModelFactory().SetupEnable(button.GetDropDownControl(), attributes, "default_keys_") && result;
    // The format goes to the text viewer of the drop-down action, not to the button's own
    // graphics, so it applies to both the image and the invisible button.
    result = handler.GetModelFactory().SetupStringFormat(button.GetDropDownAction().GetTextViewer().GetFormatter(),
                                                         attributes, nullptr) &&
             result;
    ControlElements::ApplyWheel(button.GetDropDownControl(), attributes);
    // The parameter is connected last, after the binding, keys, format and wheel are set up, in
    // the same order as in the toggle switches.
    ConnectParam(handler, button.GetBinding(), attributes);
    return result;
}

} // namespace

bool CSkinUIElementsHandler::HandleImageParamMenuButton(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUIImageParamDropDownList(nullptr, GetModelInUse().GetTimerProvider());
    // The helper's value starts the result, and the image, pushed-state and placement steps run
    // even when it is false.
    bool result = ApplyMenuButtonAttributes(*this, *button, attributes);
    result = ApplyStateImages(button->GetImageGraphics(), attributes) && result;
    result = ExposePushedState(button->GetState(), attributes) && result;
    return PlaceByGraphics(*this, button, button->GetImageGraphics(), attributes, true) && result;
}

bool CSkinUIElementsHandler::HandleInvisibleParamMenuButton(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUIInvisibleParamDropDownList(nullptr, GetModelInUse().GetTimerProvider());
    bool result = ApplyMenuButtonAttributes(*this, *button, attributes);
    result = ExposePushedState(button->GetState(), attributes) && result;
    // Without images the button's area comes from the size attributes, as with the other invisible
    // controls.
    return PlaceBySize(*this, button, button->GetGraphics(), attributes, true) && result;
}

} // namespace Orvex::AppEngine
