#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUISysParamCheckBox::CGUISysParamCheckBox(ICaptureParam* param)
    : m_control(param), m_invalidateCommand(this, &GUI::IWidgetBase::InvalidateAll), m_eventsHandler(*this)
{
    m_control.GetNormalizedValueChangedEvent().Connect(m_invalidateCommand);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox()
{
    m_control.GetNormalizedValueChangedEvent().DisconnectAll(&m_invalidateCommand);
}

void CGUISysParamCheckBox::InvalidateAll()
{
    const bool checked = m_control.GetNormalizedValue() > 0.5;
    if (checked != IsChecked())
        SetChecked(checked);
    CCheckBoxBase::InvalidateAll();
}

void CGUISysParamCheckBox::CEventsHandler::OnClick()
{
    // The control has toggled itself already: its state is the new value.
    Controls::CParamControl& control = m_box.m_control;
    control.BeginCapture();
    control.SetNormalizedValue(m_box.IsChecked() ? 1.0 : 0.0);
    control.EndCapture();
    // A write the binding refused (disabled, unconnected) or the parameter
    // changed leaves the box showing what the parameter holds.
    m_box.InvalidateAll();
}

} // namespace Orvex::DataModel::GUIWidgets
