// The value viewer attributes: the shared mouse and keyboard settings, and
// the handler's appliers of viewer configurations, parameter controls,
// meters and curve orientations with their model objects.
#include "Orvex/AppEngine/SkinUI/ViewerAttributes.h"

#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Controls/CParamViewer.h"
#include "Orvex/DataModel/Controls/ICurveViewer.h"
#include "Orvex/DataModel/Controls/ISurfaceViewer.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Orvex/DataModel/Objects/AttributeValueParsers.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

// Builds the full attribute name the readers and appliers look up: prefix "x_" and name "zoom"
// give "x_zoom", and a null prefix gives plain "zoom". The result is a temporary, so a c_str()
// taken from it is valid only until the end of the full expression. That suits an argument of a
// call, but the pointer must not be stored.
std::string Named(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

} // namespace

namespace ViewerAttributes
{

std::int32_t ReadResetModifier(const Attributes& attributes, const char* prefix)
{
    return attributes.IsValueEqual(Named(prefix, "reset_modifier_key").c_str(), "ctrl") ? kCtrlModifier
                                                                                         : kAltModifier;
}

bool ReadReverseMouseWheel(const Attributes& attributes, const char* prefix)
{
    return attributes.IsValueEqual(Named(prefix, "reverse_mouse_wheel").c_str(), "true");
}

bool ReadFineEditDialogEnabled(const Attributes& attributes, const char* prefix)
{
    return !attributes.IsFalse(Named(prefix, "fine_edit_dialog_enabled").c_str());
}

std::uint32_t ReadWheelEndCaptureDelay(const Attributes& attributes, const char* prefix)
{
    const int delay =
        attributes.GetIntValue(Named(prefix, "mouse_wheel_end_capture_delay_ms").c_str(), kDefaultWheelEndCaptureDelayMs);
    // The sign is tested before the cast because a negative int would wrap to a huge unsigned
    // delay: -5 would become 4294967291 ms instead of 0.
    return delay > 0 ? static_cast<std::uint32_t>(delay) : 0U;
}

bool ReadPixelRange(const Attributes& attributes, const char* prefix, double pixelScale, std::int32_t& pixels)
{
    const int range = attributes.GetIntValue(Named(prefix, "pixel_range").c_str(), -1);
    // Only -1 counts as absent. Any other value is scaled, so a range of 100 at a pixel scale of
    // 1.5 gives 150 pixels.
    if (range == -1)
        return false;
    pixels = CSkinUIElementsHandler::ToPixels(range, pixelScale);
    return true;
}

bool ReadVertical(const Attributes& attributes)
{
    return attributes.IsValueEqual("orientation", "vertical");
}

bool ReadHorizontal(const Attributes& attributes)
{
    return attributes.IsValueEqual("orientation", "horizontal");
}

std::int32_t ReadAntiAliasMode(const Attributes& attributes)
{
    return attributes.IsValueEqual("anti_alias_mode", "fast") ? kFastAntiAlias : kBestAntiAlias;
}

} // namespace ViewerAttributes

// ---- Model objects of viewers ----

std::string CSkinUIElementsHandler::WantedPropertyId(const Attributes& attributes, const std::string& property)
{
    // Gives the model id of an element's property, for example id "gain" and property "value" make
    // "gain.value". An empty result covers both an element without an id and a name the exposure
    // filter declines. Callers take it as nothing to expose, not as a failure, and stop before
    // they build an info or a wrapper.
    const char* id = attributes.GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
        return std::string();
    std::string name = std::string(id) + "." + property;
    ISkinModelExposure* exposure = GetModelFactory().GetObjectFilter();
    // Without a filter every name is wanted; the filter is asked for the full dotted name, not for
    // the element's id alone.
    if (exposure != nullptr && !exposure->IsExposed(name.c_str()))
        return std::string();
    return name;
}

bool CSkinUIElementsHandler::AddPropertyObject(const std::string& id, DataModel::ICaptureParam* param)
{
    // The two overloads differ only in the constness of the parameter, so the static type of the
    // caller's pointer decides whether the object enters the model as writable or as read-only.
    return GetModelInUse().AddObject(id.c_str(), param, GetModelFactory().GetObjectFilter(), 1);
}

bool CSkinUIElementsHandler::AddPropertyObject(const std::string& id, const DataModel::IConstCaptureParam* param)
{
    return GetModelInUse().AddObject(id.c_str(), param, GetModelFactory().GetObjectFilter(), 1);
}

bool CSkinUIElementsHandler::ExposePushedState(DataModel::GUIWidgets::CPushableWidgetState& state,
                                               const Attributes& attributes)
{
    // The property name takes no prefix here, so an element can expose one pushed state at most,
    // under "<id>.pushed".
    const std::string id = WantedPropertyId(attributes, "pushed");
    if (id.empty())
        return true;
    using State = DataModel::GUIWidgets::CPushableWidgetState;
    // The current state becomes the info's initial value, coded as 1 for pushed and 0 for not
    // pushed. The texts below stand in the same order, "up" for 0 and "down" for 1, so the two
    // must be changed together.
    DataModel::Objects::CParamInfo info(DataModel::Objects::kParamBoolean, 0, 1, state.IsPushed() ? 1 : 0, "Pushed");
    info.SetValueToText(new DataModel::Objects::CEnumToText("up;down"), true);
    return AddPropertyObject(id, MakeValueWrapper(&state, &State::IsPushed, &State::SetPushed,
                                                  &state.GetPushedChangedEvent(), nullptr, info));
}

bool CSkinUIElementsHandler::ExposeControlValue(DataModel::Controls::CParamControl& control,
                                                const Attributes& attributes, const char* prefix)
{
    // The prefix goes into the property part of the id: an element "pad" with prefix "x_" exposes
    // "pad.x_value". Several controls of one element can therefore be exposed side by side,
    // provided that their prefixes differ.
    const std::string id = WantedPropertyId(attributes, Named(prefix, "value"));
    if (id.empty())
        return true;
    using Control = DataModel::Controls::CParamControl;
    // A real value: a position between the ends must survive a write
    // through the model (an integer description would round it to 0 or 1).
    DataModel::Objects::CParamInfo info(DataModel::Objects::kParamReal, 0, 1, control.GetNormalizedValue(),
                                        id.c_str());
    // A failed description does not end the method: the value is still added with the info as it
    // stands, and the failure only shows in the result.
    const bool described = GetModelFactory().SetupSubObjectInfo(info, attributes, "value");
    DataModel::ICaptureParam* value = MakeValueWrapper<Control, double, double>(
        &control, &Control::GetNormalizedValue, &Control::SetNormalizedValue,
        &control.GetNormalizedValueChangedEvent(), static_cast<Core::ICapture*>(&control), info);
    // The add stands left of the && so that it runs even when described is false; swapping the
    // operands would leave the value out of the model in that case.
    return AddPropertyObject(id, value) && described;
}

// ---- Appliers ----

bool CSkinUIElementsHandler::ApplyViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                                               const Attributes& attributes, const char* prefix)
{
    auto name = [prefix](const char* attribute) { return Named(prefix, attribute); };
    const int count = attributes.GetIntValue(name("positions_count").c_str(), -1);
    // An absent count leaves the configuration's own count alone. The settings below are
    // different: each is written on every call, so an absent attribute puts back its default, such
    // as zoom 1.0 and offset 0.0, over whatever the configuration held before.
    if (count != -1)
        config.SetPositionsCount(count);
    config.SetResponseCurve(DataModel::Objects::ParseResponseCurve(attributes, name("response_curve").c_str()));
    config.SetZoom(attributes.GetDoubleValue(name("zoom").c_str(), 1.0));
    config.SetOffset(attributes.GetDoubleValue(name("offset").c_str(), 0.0));
    config.SetPositionsZoomEnabled(attributes.IsTrue(name("enable_positions_zoom").c_str()));
    config.SetPositionsZoomBaseFactor(attributes.GetIntValue(name("positions_zoom_base_factor").c_str(), 1));
    config.SetMaxPositionsZoom(attributes.GetIntValue(name("max_positions_zoom").c_str(), -1));
    config.SetLogScale(attributes.IsValueEqual(name("scale").c_str(), "log"));
    // Turned off only by a false value, whereas the positions zoom above is turned on only by a
    // true one.
    config.SetUseParamCurve(!attributes.IsFalse(name("use_parameter_curve").c_str()));
    // The exposure step reads "reverse" itself (and exposes it); without an
    // id it exposes nothing, so the direction is read here.
    const char* id = attributes.GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
        return GetModelFactory().SetupReverse(config, attributes, prefix);
    return ExposeViewerConfig(config, attributes, prefix);
}

bool CSkinUIElementsHandler::ApplyXYZViewerConfig(DataModel::Controls::ISurfaceViewer& viewer,
                                                  const Attributes& attributes, const char* prefix)
{
    // The axis letter is appended to the caller's prefix, so prefix "a_" makes the X axis read
    // "a_x_zoom" and its siblings. Each result is kept in a variable first: chaining the calls
    // with && would leave the later axes unconfigured after one failure.
    const bool x = ApplyViewerConfig(viewer.GetXAxisConfig(), attributes, Named(prefix, "x_").c_str());
    const bool y = ApplyViewerConfig(viewer.GetYAxisConfig(), attributes, Named(prefix, "y_").c_str());
    const bool z = ApplyViewerConfig(viewer.GetZAxisConfig(), attributes, Named(prefix, "z_").c_str());
    return x && y && z;
}

bool CSkinUIElementsHandler::ApplyParamControlAttributes(DataModel::Controls::CParamControl& control,
                                                         const Attributes& attributes, const char* prefix)
{
    // The configuration comes before the exposure because ExposeControlValue reads the control's
    // normalized value for the info's initial value, and should see the control as configured.
    // Neither step is skipped when the other fails.
    const bool configured = ApplyViewerConfig(control, attributes, prefix);
    control.SetFineRatio(attributes.GetIntValue(Named(prefix, "fine_ratio").c_str(), 10));
    const bool exposed = ExposeControlValue(control, attributes, prefix);
    // Done whatever the two results are, so a control whose setup partly failed is still
    // registered as a child capture of the skin UI.
    GetSkinUI().AddChildCapture(control);
    return configured && exposed;
}

bool CSkinUIElementsHandler::ApplyMeterAttributes(DataModel::Controls::CParamViewer& meter,
                                                  const Attributes& attributes)
{
    const bool configured = ApplyViewerConfig(meter, attributes, nullptr);
    const std::string id = WantedPropertyId(attributes, "value");
    // With nothing to expose, the answer is that of the configuration alone.
    if (id.empty())
        return configured;
    using Meter = DataModel::Controls::CParamViewer;
    // Built from the current value after the configuration has been applied. The info can be const
    // since, unlike a control's, it takes no further description from the attributes.
    const DataModel::Objects::CParamInfo info(DataModel::Objects::kParamReal, 0, 1, meter.GetNormalizedValue(),
                                              id.c_str());
    // The meter's own capture, which mirrors its parameter's: "<id>.value"
    // shows the gestures on the parameter it displays.
    const DataModel::IConstCaptureParam* value =
        MakeValueWrapper<Meter, double>(&meter, &Meter::GetNormalizedValue, &meter.GetNormalizedValueChangedEvent(),
                                        static_cast<const Core::IConstCapture*>(&meter), info);
    // The pointer is to a const parameter, which selects the read-only overload; the wrapper was
    // given no setter either, so the model can show the meter's value but not write it.
    return AddPropertyObject(id, value) && configured;
}

bool CSkinUIElementsHandler::ApplyOrientation(DataModel::Controls::ICurveViewer& curve, const Attributes& attributes,
                                              const char* prefix)
{
    const bool x = ApplyViewerConfig(curve.GetXAxisConfig(), attributes, Named(prefix, "x_").c_str());
    const bool y = ApplyViewerConfig(curve.GetYAxisConfig(), attributes, Named(prefix, "y_").c_str());
    // Must precede the info below, which takes its initial value from IsVertical; set later, the
    // info would start from the previous orientation.
    curve.SetVertical(ViewerAttributes::ReadVertical(attributes));
    const std::string property = Named(prefix, "orientation");
    const std::string id = WantedPropertyId(attributes, property);
    if (id.empty())
        return x && y;
    using Curve = DataModel::Controls::ICurveViewer;
    // Coded as 1 for vertical and 0 for horizontal, the order of the two texts that follow.
    DataModel::Objects::CParamInfo info(DataModel::Objects::kParamBoolean, 0, 1, curve.IsVertical() ? 1 : 0,
                                        id.c_str());
    info.SetValueToText(new DataModel::Objects::CEnumToText("horizontal;vertical"), true);
    const bool described = GetModelFactory().SetupSubObjectInfo(info, attributes, property.c_str());
    // Changes of orientation are reported through the curve's axes event, so listeners of this
    // object are also notified when that event fires for another reason. No capture is passed, as
    // for the pushed state.
    DataModel::ICaptureParam* orientation = MakeValueWrapper<Curve, bool, bool>(
        &curve, &Curve::IsVertical, &Curve::SetVertical, &curve.GetAxesChangedEvent(), nullptr, info);
    // The add comes first in the chain, so a failed axis or description cannot keep the
    // orientation out of the model; it only turns the result false.
    return AddPropertyObject(id, orientation) && described && x && y;
}

} // namespace Orvex::AppEngine
