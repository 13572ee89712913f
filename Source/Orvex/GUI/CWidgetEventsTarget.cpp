/*
 * Forwards window events unchanged to the next target in a chain, so that a derived class can
 * override the events it wants and call the base method to let them travel on. The chain is linked
 * once, at construction, and the next target must stay alive for as long as events arrive here.
 */
#include "Orvex/GUI/CWidgetEventsTarget.h"

namespace Orvex::GUI
{

void CWidgetEventsTarget::OnSize(const ISizeEvent& event)
{
    if (m_next != nullptr)
        m_next->OnSize(event);
}

void CWidgetEventsTarget::OnMove(const IPositionEvent& event)
{
    if (m_next != nullptr)
        m_next->OnMove(event);
}

void CWidgetEventsTarget::OnEnable(const IEnableEvent& event)
{
    if (m_next != nullptr)
        m_next->OnEnable(event);
}

void CWidgetEventsTarget::OnOtherEvent(const IEvent& event)
{
    if (m_next != nullptr)
        m_next->OnOtherEvent(event);
}

bool CWidgetEventsTarget::OnCreate(const IWindowCreateEvent& event)
{
    // A false from further down the chain reaches the caller as it is; the null check comes first,
    // so the end of the chain answers true.
    return m_next == nullptr || m_next->OnCreate(event);
}

void CWidgetEventsTarget::OnDestroy(const IEvent& event)
{
    if (m_next != nullptr)
        m_next->OnDestroy(event);
}

void CWidgetEventsTarget::OnRootChanged(const IEvent& event)
{
    if (m_next != nullptr)
        m_next->OnRootChanged(event);
}

void CWidgetEventsTarget::OnOtherWidgetEvent(std::int32_t kind, void* first, void* second)
{
    if (m_next != nullptr)
        m_next->OnOtherWidgetEvent(kind, first, second);
}

} // namespace Orvex::GUI
