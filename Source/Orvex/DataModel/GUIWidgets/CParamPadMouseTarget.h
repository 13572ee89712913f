#pragma once

#include "Orvex/DataModel/GUIWidgets/CScratchPadMouseControl.h"

namespace Orvex::DataModel::GUIWidgets
{

// The mouse of a click pad: a left press first lands x and y on the pressed
// point (x from the left, y from the bottom, over the widget's size), then
// drags on from there as a scratch pad does. A press with the reset
// modifier writes no position and only resets. Same ownership as the
// scratch pad's control. GUI thread only.
class CParamPadMouseTarget : public CScratchPadMouseControl
{
public:
    using CScratchPadMouseControl::CScratchPadMouseControl;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
};

} // namespace Orvex::DataModel::GUIWidgets
