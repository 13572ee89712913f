/*
 * Mirrors a widget's enabled flag into the inherited value, refreshed whenever the widget's state
 * value changes.
 */
#include "Orvex/DataModel/GUIWidgets/CInactiveWidgetState.h"

#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : TValue(InactiveWidget::Normal), m_updateCommand(this, &CInactiveWidgetState::Update), m_widget(widget)
{
    m_widget.GetStateValue().GetValueChangedEvent().Connect(m_updateCommand);
    // The connection reports only later changes; this call picks up a widget that is already
    // disabled.
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    m_widget.GetStateValue().GetValueChangedEvent().DisconnectAll(&m_updateCommand);
}

void CInactiveWidgetState::Update()
{
    SetValue(m_widget.IsEnabled() ? InactiveWidget::Normal : InactiveWidget::Disabled);
}

} // namespace Orvex::DataModel::GUIWidgets
