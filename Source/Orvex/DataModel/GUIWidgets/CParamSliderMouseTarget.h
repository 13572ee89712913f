#pragma once

#include "Orvex/DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"

namespace Orvex::DataModel::GUIWidgets
{

// The mouse of a slider: the knob's gestures (drag, wheel, reset clicks,
// fine-edit dialog) with a press off the thumb first jumping the value to the
// pressed point of the bar; a press on the thumb keeps the value and drags
// from it. Without graphics (an invisible slider) the widget's whole size is
// the bar. The graphics is not owned and outlives the target. GUI thread only.
class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& widget, CPushableWidgetState* state,
                            Controls::IParamControl& binding, System::ITimerProvider* timers,
                            CSkinParamLinearSliderGraphics* graphics = nullptr);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;

    // The position 0..1 that a press at a point of the widget writes; may lie
    // outside 0..1 (the binding clamps).
    double PositionAt(const Core::C2DPoint& point);

private:
    CSkinParamLinearSliderGraphics* m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
