#pragma once

#include <functional>

namespace Orvex::DataModel
{
class IObjectInfo;
}

namespace Orvex::GUI
{
class IWidgetBase;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// A widget's input as model objects under the element's id. Each function
// registers only the names the exposure set asks for, and makes its state
// object only when one of them is asked for; the model owns what is made.
// The widget must outlive the model's objects (the skin model is cleared
// before its widgets go). GUI thread only.

// Applies the element's attributes for a property (the name after "<id>.")
// to a new description; false when they are wrong. Empty: none.
using DescriptionSetup = std::function<bool(DataModel::IObjectInfo& info, const char* property)>;

// "<id>.mouse_over".
bool ExposeWidgetMouseOver(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget);
// "<id>.key_pressed" (keyUp false) or "<id>.key_released", with ".key" and
// ".characters". handledKeys: the element's "handled_keys" (null when absent).
// False when a registration failed; the others are still tried.
bool ExposeWidgetKeyEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                           const char* handledKeys, bool keyUp, const DescriptionSetup& setup = {});
// In this order, each group only when the ones before it succeeded:
// "<id>.mouse_position.x" / ".y" and "<id>.mouse_screen_position.x" / ".y"
// (positions divided by pixelScale, screen positions not; one position
// object serves the four), "<id>.mouse_down", "<id>.mouse_wheel_up" and
// "<id>.mouse_wheel_down", "<id>.mouse_double_clicked". Inside a group
// every member is tried.
bool ExposeWidgetMouseEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                             double pixelScale, const DescriptionSetup& setup = {});

} // namespace Orvex::AppEngine
