/*
 * Stateless helpers that derive step sizes from a binding's settings and run the reset and
 * fine-edit gestures. StepSize is built on the other two: PositionStep for a stepped binding,
 * Scale for a continuous one.
 */
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/Keys.h"

#include <cstring>

namespace Orvex::DataModel::GUIWidgets::KnobSteps
{

double Scale(const Controls::IParamControl& binding)
{
    const int ratio = binding.GetFineRatio();
    return binding.IsFineMode() && ratio > 0 ? 1.0 / ratio : 1.0;
}

// Eleven positions have ten gaps, so the step is 1 / 10 = 0.1.
double PositionStep(double positions)
{
    // Dividing by zero would throw the value to an end.
    return positions > 1.0 ? 1.0 / (positions - 1.0) : 0.0;
}

double StepSize(const Controls::IParamControl& binding, double pixelRange)
{
    const double positions = binding.GetZoomedPositionsCount();
    if (positions > 0.0)
        return PositionStep(positions);
    // A range of 200 pixels with fine ratio 10 gives 0.1 / 200 = 0.0005 in fine mode and 0.005
    // outside it.
    return pixelRange != 0.0 ? Scale(binding) / pixelRange : 0.0;
}

std::int32_t ResetModifierFromText(const char* text)
{
    return text != nullptr && std::strcmp(text, "ctrl") == 0 ? GUI::Keys::kModifierCtrl : GUI::Keys::kModifierAlt;
}

void ResetInOneCapture(std::initializer_list<Controls::IParamControl*> bindings)
{
    // Three separate passes keep all captures open across all writes. The pointers are used
    // unchecked, so none may be null.
    for (Controls::IParamControl* binding : bindings)
        binding->BeginCapture();
    for (Controls::IParamControl* binding : bindings)
        binding->ResetToDefault();
    for (Controls::IParamControl* binding : bindings)
        binding->EndCapture();
}

void OpenFineEdit(std::unique_ptr<CGUISysParamFineEditDialog>& slot, Controls::IParamControl& binding,
                  GUI::ILightWidget& widget, Core::C2DPoint inWidget)
{
    const Core::C2DPoint screen = widget.GetScreenPosition();
    CGUISysParamFineEditDialog::Open(slot, binding, widget.GetRootHandle(),
                                     Core::C2DPoint(screen.x + inWidget.x, screen.y + inWidget.y));
}

} // namespace Orvex::DataModel::GUIWidgets::KnobSteps
