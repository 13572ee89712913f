#include "Orvex/DataModel/GUIWidgets/CParamPadMouseTarget.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IMouseEvent.h"

namespace Orvex::DataModel::GUIWidgets
{

void CParamPadMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (!event.IsKeyDown(GetResetModifier()))
    {
        // The captures begun here are the drag's: the scratch pad's own
        // press begins them again, which the bindings ignore.
        GetX().BeginCapture();
        GetY().BeginCapture();
        const Core::C2DSize size = GetWidget().GetSize();
        const Core::C2DPoint at = event.GetPosition();
        GetX().SetNormalizedValue(size.width >= 1 ? static_cast<double>(at.x) / size.width : 0.0);
        GetY().SetNormalizedValue(size.height >= 1 ? 1.0 - static_cast<double>(at.y) / size.height : 0.0);
    }
    CScratchPadMouseControl::OnLeftButtonDown(event);
}

} // namespace Orvex::DataModel::GUIWidgets
