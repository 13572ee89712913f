#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"

namespace Orvex::DataModel::GUIWidgets
{

// The action comes first (the holder is the first base) so the button's
// binding connects to it; it is given this widget only once the light-widget
// part exists, as a virtual base of an object under construction must not
// be reached.
CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(ICaptureParam* param, System::ITimerProvider* timers)
    : THolder(std::in_place, nullptr, param), CGUIInvisibleActionButton(&m_held),
      m_dropDownControl(&GetUserControl(), &GetUserControl(), GetHeld().GetBinding(), timers)
{
    GetHeld().SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList() = default;

} // namespace Orvex::DataModel::GUIWidgets
