#pragma once

namespace Orvex::GUI
{
class IWidgetBase;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// A widget's input as model objects under the element's
// id. Each function registers only the names the exposure set asks for, and
// makes its state object only when one of them is asked for; the model owns
// what is made. The widget or window must outlive the model's objects (the
// skin model is cleared before its widgets go). False when a registration
// failed; the others are still tried. GUI thread only.

// "<id>.key_pressed" (keyUp false) or "<id>.key_released", with ".key" and
// ".characters". handledKeys: the element's "handled_keys" (null when absent).
bool ExposeWidgetKeyEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                           const char* handledKeys, bool keyUp);
// "<id>.mouse_down", "<id>.mouse_double_clicked", "<id>.mouse_wheel_up" and
// "<id>.mouse_wheel_down", "<id>.mouse_position.x" / ".y" and
// "<id>.mouse_screen_position.x" / ".y" (positions divided by pixelScale,
// screen positions not; one position object serves the four).
bool ExposeWidgetMouseEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                             double pixelScale);

} // namespace Orvex::AppEngine
