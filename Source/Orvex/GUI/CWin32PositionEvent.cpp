/*
 * Unpacks a message's point from lParam at each call, using the offset fixed at construction; the
 * native event must outlive this object.
 */
#include "Orvex/GUI/CWin32PositionEvent.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Win32EventDecoding.h"

#include <cstdint>

namespace Orvex::GUI
{

CWin32PositionEvent::CWin32PositionEvent(INativeEvent& event, Core::C2DPoint offset) : m_event(event), m_offset(offset) {}

Core::C2DPoint CWin32PositionEvent::GetPosition() const
{
    return Win32EventDecoding::PositionFromLParam(m_event.GetLParam(), m_offset);
}

} // namespace Orvex::GUI
