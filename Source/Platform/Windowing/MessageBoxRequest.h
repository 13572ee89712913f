#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <string>
#include <vector>

namespace Platform::Windowing
{

enum class MessageBoxIcon
{
    None,
    Information,
    Error,
    Warning,
    Question,
};

// One modal message box: what it shows and which buttons it offers.
struct MessageBoxRequest
{
    // The window the box is modal over; may be null.
    WindowHandle owner;
    std::string title;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::None;
    // Button captions, left to right. Empty means a single "OK" button.
    std::vector<std::string> buttons;
    // When above 0, the box closes by itself after that many seconds.
    int autoCloseSeconds = 0;
};

} // namespace Platform::Windowing
