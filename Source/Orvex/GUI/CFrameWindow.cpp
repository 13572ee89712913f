/*
 * Creates the window through CreateFrameWindow, passing the owner and two zeros.
 */
#include "Orvex/GUI/CFrameWindow.h"

namespace Orvex::GUI
{

bool CFrameWindow::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateFrameWindow(owner, 0, 0);
}

} // namespace Orvex::GUI
