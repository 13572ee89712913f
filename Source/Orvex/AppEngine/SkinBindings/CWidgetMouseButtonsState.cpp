/*
 * Keeps a bit set of the mouse buttons held on a widget. Button events rebuild the whole set and a
 * real leave empties it; both go through Store, which notifies only when the set differs. The
 * destructor disconnects, so the widget keeps no handler of a destroyed object.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseButtonsState.h"

#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IWidgetBase.h"

namespace Orvex::AppEngine
{

CWidgetMouseButtonsState::CWidgetMouseButtonsState(GUI::IWidgetBase& widget)
    : m_buttonHandler(this, &CWidgetMouseButtonsState::OnButton),
      m_leaveHandler(this, &CWidgetMouseButtonsState::OnLeave), m_widget(&widget)
{
    widget.GetMouseButtonEvent().Connect(m_buttonHandler);
    widget.GetMouseLeaveEvent().Connect(m_leaveHandler);
}

CWidgetMouseButtonsState::~CWidgetMouseButtonsState()
{
    Disconnect();
}

void CWidgetMouseButtonsState::Disconnect()
{
    if (m_widget == nullptr)
        return;
    m_widget->GetMouseButtonEvent().DisconnectAll(&m_buttonHandler);
    m_widget->GetMouseLeaveEvent().DisconnectAll(&m_leaveHandler);
    m_widget = nullptr;
}

void CWidgetMouseButtonsState::OnButton(const GUI::IMouseEvent& event)
{
    // Left and middle held together give 1 | 4 = 5.
    Store((event.IsButtonDown(0) ? 1 : 0) | (event.IsButtonDown(1) ? 2 : 0) | (event.IsButtonDown(2) ? 4 : 0));
}

void CWidgetMouseButtonsState::OnLeave()
{
    // Light widgets notify entering too; a captured pointer still holds its
    // buttons.
    if (m_widget == nullptr || m_widget->IsMouseOver() || m_widget->HasMouseCapture())
        return;
    Store(0);
}

void CWidgetMouseButtonsState::Store(int state)
{
    if (state == m_state)
        return;
    // Stored before the event, so a listener that calls GetButtons reads the new set.
    m_state = state;
    m_valueChanged.Notify();
}

} // namespace Orvex::AppEngine
