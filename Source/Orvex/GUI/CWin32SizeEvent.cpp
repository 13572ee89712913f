/*
 * Reads the client size out of WM_SIZE's lParam: the width is the low word, the height the high
 * word.
 */
#include "Orvex/GUI/CWin32SizeEvent.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Win32EventDecoding.h"

#include <cstdint>

namespace Orvex::GUI
{

Core::C2DSize CWin32SizeEvent::GetSize() const
{
    const auto packed = static_cast<std::uint64_t>(m_event.GetLParam());
    return Core::C2DSize(Win32EventDecoding::SignedLowWord(packed), Win32EventDecoding::SignedHighWord(packed));
}

} // namespace Orvex::GUI
