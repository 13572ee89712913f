/*
 * Holds one window message by value together with its answer, so a copy can be passed on or
 * outlive the original.
 */
#include "Orvex/GUI/CWin32NativeEvent.h"


#include <cstdint>

namespace Orvex::GUI
{

CWin32NativeEvent::CWin32NativeEvent(Platform::Windowing::WindowHandle window, Platform::Windowing::MessageId message,
                                     Platform::Windowing::WParam wParam, Platform::Windowing::LParam lParam)
    : m_message(message), m_wParam(wParam), m_lParam(lParam), m_window(window)
{
}

// An answer set on the copy does not reach the event it was made from.
CWin32NativeEvent::CWin32NativeEvent(const INativeEvent& other)
    : m_message(other.GetMessage()), m_wParam(other.GetWParam()), m_lParam(other.GetLParam()),
      m_window(other.GetHandle())
{
}

INativeEvent& CWin32NativeEvent::GetNativeEvent() const
{
    // Listeners get the message to answer it, even through a const view.
    return const_cast<CWin32NativeEvent&>(*this);
}

} // namespace Orvex::GUI
