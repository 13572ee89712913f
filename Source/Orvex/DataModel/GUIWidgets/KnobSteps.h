#pragma once

#include "Orvex/Core/C2DPoint.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace Orvex::GUI
{
class ILightWidget;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

// The step arithmetic and gestures that the knob-like controls (knobs,
// sliders, pads) share. GUI thread only.
namespace Orvex::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;

namespace KnobSteps
{

// 1, or 1 / fine ratio while the binding is in fine mode.
double Scale(const Controls::IParamControl& binding);

// One position of a count of them; 0 for a single position, which has no
// neighbour to step to.
double PositionStep(double positions);

// The position change of one wheel notch or arrow key: one position of the
// zoomed positions count when there is one, else the pixel range's share of
// the scale; 0 when neither gives a step (a single position, or pixel
// range 0).
double StepSize(const Controls::IParamControl& binding, double pixelRange);

// The reset modifier key of a skin's "reset_modifier_key": Ctrl
// (Keys::kModifierCtrl) exactly for "ctrl", else Alt, null included.
std::int32_t ResetModifierFromText(const char* text);

// The defaults written, all captures begun before the first write and
// ended after the last.
void ResetInOneCapture(std::initializer_list<Controls::IParamControl*> bindings);

// Replaces the dialog in the slot by one for the binding, owned by the
// widget's top-level window, at a point in the widget's coordinates.
void OpenFineEdit(std::unique_ptr<CGUISysParamFineEditDialog>& slot, Controls::IParamControl& binding,
                  GUI::ILightWidget& widget, Core::C2DPoint inWidget);

} // namespace KnobSteps

} // namespace Orvex::DataModel::GUIWidgets
