/*
 * Declares one window procedure per control class, with the signature that class registration
 * expects. RegisterControlClasses puts their addresses in its table, and from then on the window
 * system calls them with a window's messages.
 */
#pragma once

// Internal to the controls: the window procedures the classes register.

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Platform::Windowing::Controls::Detail
{

LResult EditProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);
LResult ButtonProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);
LResult ComboBoxProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);
LResult ComboListProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);
LResult TooltipProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);
LResult TabControlProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);

} // namespace Platform::Windowing::Controls::Detail
