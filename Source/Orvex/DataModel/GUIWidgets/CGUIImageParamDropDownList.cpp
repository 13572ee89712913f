#include "Orvex/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"

namespace Orvex::DataModel::GUIWidgets
{

// The action is built first (the holder is the first base), so the button's
// binding connects to it; it only keeps the pointer to this widget.
CGUIImageParamDropDownList::CGUIImageParamDropDownList(ICaptureParam* param, System::ITimerProvider* timers)
    : THolder(std::in_place, this, param), CGUIImageActionButton(&m_held),
      m_dropDownControl(&GetUserControl(), &GetUserControl(), GetHeld().GetBinding(), timers)
{
}

CGUIImageParamDropDownList::~CGUIImageParamDropDownList() = default;

} // namespace Orvex::DataModel::GUIWidgets
