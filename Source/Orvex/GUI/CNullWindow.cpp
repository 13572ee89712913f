/*
 * Creates a frame window that stays hidden and marks its native window as a null window during
 * creation.
 */
#include "Orvex/GUI/CNullWindow.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/IWindowCreateEvent.h"
#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::GUI
{

// The qualified call fetches the window's own handler; the override returns this object, which
// would then forward events to itself.
CNullWindow::CNullWindow() : CWidgetEventsTarget(&CWindow::GetEventsTarget())
{
    Show(false);
}

bool CNullWindow::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateFrameWindow(owner, 0, 0);
}

bool CNullWindow::OnCreate(const IWindowCreateEvent& event)
{
    MarkNullWindow(event.GetNativeEvent().GetHandle(), true);
    return true;
}

} // namespace Orvex::GUI
