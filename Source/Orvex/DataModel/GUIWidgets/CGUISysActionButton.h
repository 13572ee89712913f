#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/GUI/Widgets/CButton.h"

namespace Orvex::DataModel::GUIWidgets
{

// A native push button that runs a model action (skin element
// SYSTEM_ACTION_BUTTON): it shows the action's name, is enabled while the
// action is, and a click executes the action. The action is not owned.
// GUI thread only; the action runs inside the click.
class CGUISysActionButton : public GUI::Widgets::CButton
{
public:
    explicit CGUISysActionButton(Objects::IConstAction* action = nullptr);
    ~CGUISysActionButton() override;

    Controls::CActionControl& GetActionControl() { return m_control; }

protected:
    void OnClicked() override;

private:
    void OnEnabledChanged();
    void OnActionChanged();

    Controls::CActionControl m_control;
    Core::TCommand<CGUISysActionButton> m_enabledCommand;
    Core::TCommand<CGUISysActionButton> m_actionCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
