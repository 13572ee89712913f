/*
 * Answers questions about one pointer message. Position and buttons come from the message itself,
 * so they describe the moment it was generated, while modifiers are asked of Keys. The native
 * event is held by reference and must outlive this object.
 */
#include "Orvex/GUI/CWin32MouseEvent.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <cstdint>

namespace Orvex::GUI
{

CWin32MouseEvent::CWin32MouseEvent(INativeEvent& event, Core::C2DPoint offset) : m_event(event), m_offset(offset) {}

Core::C2DPoint CWin32MouseEvent::GetPosition() const
{
    return Win32EventDecoding::PositionFromLParam(m_event.GetLParam(), m_offset);
}

bool CWin32MouseEvent::IsKeyDown(std::int32_t modifier) const
{
    return Keys::IsModifierDown(modifier);
}

bool CWin32MouseEvent::IsButtonDown(std::int32_t button) const
{
    using namespace Platform::Windowing;
    const Platform::Windowing::WParam flags = m_event.GetWParam();
    switch (button)
    {
    case 0: return (flags & MK_LBUTTON) != 0;
    case 1: return (flags & MK_RBUTTON) != 0;
    case 2: return (flags & MK_MBUTTON) != 0;
    // Both extra buttons share number 3, so a caller cannot tell which of them is down.
    case 3: return (flags & (MK_XBUTTON1 | MK_XBUTTON2)) != 0;
    default: return false;
    }
}

bool CWin32MouseEvent::IsAnyButtonDown() const
{
    using namespace Platform::Windowing;
    return (m_event.GetWParam() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
}

} // namespace Orvex::GUI
