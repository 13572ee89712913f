#pragma once

#include "Platform/Windowing/Message.h"

#include <string>

namespace Platform::Windowing
{

// Receives every message of a window, on the window's owner thread. Window
// procedures must not throw.
using WindowProcedure = LResult (*)(WindowHandle window, MessageId id, WParam wParam, LParam lParam);

// A window class registered by name with WindowSystem::RegisterWindowClass;
// windows of the class start with its procedure.
struct WindowClass
{
    std::string name;
    WindowProcedure procedure = nullptr;
};

} // namespace Platform::Windowing
