/*
 * Creation reads the stored flags, so SetFlags comes before Create.
 */
#include "Orvex/GUI/CGenericWindow.h"

namespace Orvex::GUI
{

bool CGenericWindow::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, m_flags);
}

} // namespace Orvex::GUI
