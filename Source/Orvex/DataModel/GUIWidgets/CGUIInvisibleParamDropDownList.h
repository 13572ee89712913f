#pragma once

#include "Orvex/Core/THolder.h"
#include "Orvex/DataModel/GUIWidgets/CDropDownListButtonAction.h"
#include "Orvex/DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CSkinParamDropDownUserControl.h"

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// An invisible menu button: a click pops up the positions of its parameter
// (on the release), the wheel, the arrows, '+', '-', 'D' and a right click
// work the parameter directly. The parameter may come later through the
// action's binding; the timer provider may be absent and outlives the
// button. GUI thread only.
class CGUIInvisibleParamDropDownList : private Core::THolder<CDropDownListButtonAction, 0>,
                                       public CGUIInvisibleActionButton
{
public:
    CGUIInvisibleParamDropDownList(ICaptureParam* param, System::ITimerProvider* timers);
    ~CGUIInvisibleParamDropDownList() override;

    CDropDownListButtonAction& GetDropDownAction() { return GetHeld(); }
    Controls::CParamControl& GetBinding() { return GetHeld().GetBinding(); }
    // Its enable switches the stepping keys.
    CSkinParamDropDownUserControl& GetDropDownControl() { return m_dropDownControl; }

    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_dropDownControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_dropDownControl; }

private:
    CSkinParamDropDownUserControl m_dropDownControl;
};

} // namespace Orvex::DataModel::GUIWidgets
