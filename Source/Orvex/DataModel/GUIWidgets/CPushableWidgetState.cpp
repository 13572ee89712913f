/*
 * Folds a light widget's enabled, mouse-over and focus flags and a separate pushed flag into one
 * picture state. A change of the widget's state value runs Update through the command and
 * SetPushed calls it directly, so both routes share one choice of state.
 */
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"

#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget)
    : TValue(PushableWidget::Normal), m_updateCommand(this, &CPushableWidgetState::Update), m_widget(widget)
{
    m_widget.GetStateValue().GetValueChangedEvent().Connect(m_updateCommand);
    Update();
}

CPushableWidgetState::~CPushableWidgetState()
{
    m_widget.GetStateValue().GetValueChangedEvent().DisconnectAll(&m_updateCommand);
}

void CPushableWidgetState::Update()
{
    PushableWidget::EStateValue state = PushableWidget::Normal;
    if (!m_widget.IsEnabled())
        state = PushableWidget::Disabled;
    else if (m_pushed)
        state = PushableWidget::Pushed;
    else if (m_widget.IsMouseOver())
        state = PushableWidget::Hovered;
    else if (m_widget.HasFocus())
        state = PushableWidget::Focused;
    SetValue(state);
}

void CPushableWidgetState::SetPushed(bool pushed)
{
    if (pushed == m_pushed)
        return;
    // The flag is stored before Update reads it, and the pushed event comes last, so its listeners
    // already see the new state value.
    m_pushed = pushed;
    Update();
    m_pushedChanged.Notify();
}

} // namespace Orvex::DataModel::GUIWidgets
