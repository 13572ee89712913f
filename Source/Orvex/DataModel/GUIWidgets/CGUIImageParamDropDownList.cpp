#include "Orvex/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"

namespace Orvex::DataModel::GUIWidgets
{

// The action is built first (the holder is the first base), so the button's
// binding connects to it; it learns of this widget only once the widget's
// light-widget part exists, since reaching a virtual base of an object still
// under construction is undefined.
CGUIImageParamDropDownList::CGUIImageParamDropDownList(ICaptureParam* param, System::ITimerProvider* timers)
    : THolder(std::in_place, nullptr, param), CGUIImageActionButton(&m_held),
      m_dropDownControl(&GetUserControl(), &GetUserControl(), GetHeld().GetBinding(), timers)
{
    GetHeld().SetWidget(this);
}

CGUIImageParamDropDownList::~CGUIImageParamDropDownList() = default;

} // namespace Orvex::DataModel::GUIWidgets
