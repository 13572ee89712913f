/*
 * Reports whether WM_ENABLE says the window was enabled, read from wParam.
 */
#include "Orvex/GUI/CWin32EnableEvent.h"

#include "Orvex/GUI/INativeEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

bool CWin32EnableEvent::IsEnabled() const
{
    return m_event.GetWParam() == 1;
}

} // namespace Orvex::GUI
