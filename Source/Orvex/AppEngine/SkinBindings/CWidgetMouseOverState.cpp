/*
 * Mirrors whether the pointer is over a widget. Leave and move events serve only as prompts: both
 * run Update, which asks the widget itself and notifies when the answer differs from the stored
 * one.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseOverState.h"

#include "Orvex/GUI/IWidgetBase.h"

namespace Orvex::AppEngine
{

CWidgetMouseOverState::CWidgetMouseOverState(GUI::IWidgetBase& widget)
    : m_over(widget.IsMouseOver()), m_leaveHandler(this, &CWidgetMouseOverState::OnLeave),
      m_moveHandler(this, &CWidgetMouseOverState::OnMove), m_widget(&widget)
{
    widget.GetMouseLeaveEvent().Connect(m_leaveHandler);
    widget.GetMouseMoveEvent().Connect(m_moveHandler);
}

CWidgetMouseOverState::~CWidgetMouseOverState()
{
    Disconnect();
}

void CWidgetMouseOverState::Disconnect()
{
    if (m_widget == nullptr)
        return;
    m_widget->GetMouseLeaveEvent().DisconnectAll(&m_leaveHandler);
    m_widget->GetMouseMoveEvent().DisconnectAll(&m_moveHandler);
    m_widget = nullptr;
}

void CWidgetMouseOverState::OnLeave()
{
    Update();
}

void CWidgetMouseOverState::OnMove(const Core::C2DPoint&)
{
    Update();
}

void CWidgetMouseOverState::Update()
{
    if (m_widget == nullptr || m_widget->IsMouseOver() == m_over)
        return;
    // The two values differ here, so flipping equals storing the widget's answer; a run of moves
    // inside the widget thus gives one event at most.
    m_over = !m_over;
    m_valueChanged.Notify();
}

} // namespace Orvex::AppEngine
