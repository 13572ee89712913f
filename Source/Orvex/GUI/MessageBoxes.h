#pragma once

#include "Platform/Windowing/WindowHandle.h"

// Modal message boxes with an OK button, shown through the windowing layer
// (recorded by the headless back end, drawn by a real one). Each returns when
// the box is closed. A null parent shows the box without owner; a null text
// or title reads as "". Any thread.
//
// Linking this library also installs these boxes as the framework core's
// message-box service, so core reports (the loading report of a skin) show
// them.
namespace Orvex
{
namespace GUI
{

void ShowErrorMessage(Platform::Windowing::WindowHandle parent, const char* text, const char* title);
void ShowWarningMessage(Platform::Windowing::WindowHandle parent, const char* text, const char* title);
void ShowInfoMessage(Platform::Windowing::WindowHandle parent, const char* text, const char* title);

} // namespace GUI
} // namespace Orvex
