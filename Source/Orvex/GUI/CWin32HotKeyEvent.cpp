/*
 * Unpacks the two halves of WM_HOTKEY's lParam: 0x00410002, for example, gives key 0x41 and
 * modifiers 0x0002.
 */
#include "Orvex/GUI/CWin32HotKeyEvent.h"

#include "Orvex/GUI/INativeEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

std::uint32_t CWin32HotKeyEvent::GetKey() const
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_event.GetLParam()) >> 16) & 0xFFFFu);
}

std::uint32_t CWin32HotKeyEvent::GetModifiers() const
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_event.GetLParam()) & 0xFFFFu);
}

} // namespace Orvex::GUI
