/*
 * Turns the wheel message's signed distance into whole notches, 120 units each: 300 gives 2 and
 * -300 gives -2, with the rest dropped at each event.
 */
#include "Orvex/GUI/CWin32MouseWheelEvent.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <cstdint>

namespace Orvex::GUI
{

std::int32_t CWin32MouseWheelEvent::GetDelta() const
{
    const std::int32_t delta = Win32EventDecoding::SignedHighWord(static_cast<std::uint64_t>(m_event.GetWParam()));
    return delta / Platform::Windowing::WHEEL_DELTA;
}

bool CWin32MouseWheelEvent::IsKeyDown(std::int32_t modifier) const
{
    return Keys::IsModifierDown(modifier);
}

} // namespace Orvex::GUI
