#pragma once

#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowStyles.h"

#include <cstdint>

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
    // CS_ bits (CS_DBLCLKS turns a second click into a double click).
    std::uint32_t style = 0;
    // What WM_ERASEBKGND's default fills the update area with (0x00BBGGRR),
    // or kNoBackground.
    std::uint32_t background = kNoBackground;
    // What WM_SETCURSOR's default shows over the client area; null leaves the
    // cursor as it is.
    CursorHandle cursor = nullptr;
};

} // namespace Platform::Windowing
