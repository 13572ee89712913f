#pragma once

#include "Orvex/Core/THolder.h"
#include "Orvex/DataModel/GUIWidgets/CDropDownListButtonAction.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CSkinParamDropDownUserControl.h"

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// The menu button of a skin: an image action button whose action pops up
// the positions of a parameter (opening on the release, never on the
// press), with the wheel, the arrows, '+', '-', 'D' and a right click
// working the parameter directly. The parameter may come later through the
// action's binding; the timer provider (for the wheel's end of capture) may
// be absent and outlives the button. GUI thread only.
class CGUIImageParamDropDownList : private Core::THolder<CDropDownListButtonAction, 0>, public CGUIImageActionButton
{
public:
    CGUIImageParamDropDownList(ICaptureParam* param, System::ITimerProvider* timers);
    ~CGUIImageParamDropDownList() override;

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
