#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"
#include "Orvex/GUI/Widgets/IButtonEventsHandler.h"

namespace Orvex::DataModel::GUIWidgets
{

// A native check box bound to a parameter: checked while the parameter's
// position is above one half (strictly); a click writes the position 1 or 0
// within one capture. Changes of the parameter that do not cross one half
// send nothing to the control. The parameter is connected through the
// binding (GetControl), by the constructor or later by the skin. GUI thread.
class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    explicit CGUISysParamCheckBox(ICaptureParam* param = nullptr);
    ~CGUISysParamCheckBox() override;

    Controls::CParamControl& GetControl() { return m_control; }

    GUI::IButtonEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }
    // Copies the parameter's state into the control, then redraws.
    void InvalidateAll() override;

private:
    class CEventsHandler final : public GUI::IButtonEventsHandler
    {
    public:
        explicit CEventsHandler(CGUISysParamCheckBox& box) : m_box(box) {}
        void OnClick() override;

    private:
        CGUISysParamCheckBox& m_box;
    };

    Controls::CParamControl m_control;
    Core::TCommand<GUI::IWidgetBase> m_invalidateCommand;
    CEventsHandler m_eventsHandler;
};

} // namespace Orvex::DataModel::GUIWidgets
