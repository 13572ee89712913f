#include "Orvex/GUI/CWin32OpenEvent.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::GUI
{

Core::C2DRectangle CWin32OpenEvent::GetRect() const
{
    // The window layer creates the window before WM_CREATE: read it there.
    const NativeHandle window = m_event.GetHandle();
    return Core::C2DRectangle(GetPositionInParent(window), GetWindowOuterSize(window));
}

} // namespace Orvex::GUI
