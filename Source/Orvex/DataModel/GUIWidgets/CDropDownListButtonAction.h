#pragma once

#include "Orvex/Core/CEnable.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/Objects/CActionInfo.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/IConstAction.h"

#include <cstdint>
#include <memory>

namespace Orvex::GUI
{
class ILightWidget;
class IMenu;
}

namespace Orvex::DataModel::GUIWidgets
{

// The action of a parameter's menu button: a popup menu with one entry per
// position of the bound parameter, each showing the text of the value
// there, the current position checked unless the value is out of range;
// the chosen entry's value is written inside one capture of the binding.
// The menu runs the windowing layer's nested loop, in which timers, other
// widgets and a nested Execute (with a menu of its own, notifying nothing)
// keep running; the button may even be destroyed there, and Execute then
// returns without touching it or its binding. A continuous parameter, or
// one of more than kMaxMenuPositions positions, opens nothing. The widget
// is not owned and outlives the action. GUI thread only.
class CDropDownListButtonAction : public virtual Objects::IConstAction, public Core::CEnable
{
public:
    // More entries than anyone can pick from, and a bound on what a preset
    // or a script setting "positions_count" makes the menu allocate.
    static constexpr std::int32_t kMaxMenuPositions = 4096;

    explicit CDropDownListButtonAction(GUI::ILightWidget* widget, ICaptureParam* param = nullptr);
    ~CDropDownListButtonAction() override;
    CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
    CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;

    // Enabled or not, it runs: the button decides.
    void Execute() override;
    bool IsExecuting() const override { return m_executingCount != 0; }
    Core::IEventProvider& GetExecutingEvent() const override { return m_executingEvent; }
    const Objects::IConstActionInfo& GetInfo() const override { return m_info; }

    // Appends an entry per position of the binding, the current one checked
    // unless the value is out of range. The positions count; 0, with nothing
    // appended, when there is no menu to show.
    std::int32_t FillMenu(GUI::IMenu& menu);

    // The button the menu is placed at (and hosted by), not owned.
    void SetWidget(GUI::ILightWidget* widget) { m_widget = widget; }
    Controls::CParamControl& GetBinding() { return m_binding; }
    // Its formatter shapes the entries' texts.
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }

private:
    // The menu between the executing notifications; false when the action
    // was destroyed inside the menu's loop.
    bool RunMenu();

    Objects::CActionInfo m_info;
    Objects::CCaptureParam m_scratch;
    std::int32_t m_executingCount = 0;
    mutable Core::CEventProvider m_executingEvent;
    GUI::ILightWidget* m_widget;
    Controls::CParamControl m_binding;
    Controls::CParamTextViewer m_textViewer;
    // Cleared by the destructor; a running menu holds a copy.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Orvex::DataModel::GUIWidgets
