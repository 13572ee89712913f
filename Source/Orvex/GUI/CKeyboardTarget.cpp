/*
 * Passes each keyboard call on to the next target and drops it when there is none. A derived class
 * can override the calls it cares about and use these versions to hand the rest along; WantsKey
 * answers false at the end of the chain.
 */
#include "Orvex/GUI/CKeyboardTarget.h"

namespace Orvex::GUI
{

void CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (m_next != nullptr)
        m_next->OnKeyDown(event);
}

void CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (m_next != nullptr)
        m_next->OnKeyUp(event);
}

void CKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    if (m_next != nullptr)
        m_next->OnHotKey(event);
}

void CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    if (m_next != nullptr)
        m_next->OnSetFocus(event);
}

void CKeyboardTarget::OnKillFocus(const IEvent& event)
{
    if (m_next != nullptr)
        m_next->OnKillFocus(event);
}

bool CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    return m_next != nullptr && m_next->WantsKey(event);
}

} // namespace Orvex::GUI
