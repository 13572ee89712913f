#pragma once

#include "Platform/Windowing/VirtualKeys.h"

#include <cstdint>
#include <string>

namespace Platform::Windowing
{

// A physical pointer button as a back end reports it; the system's button
// swap is applied by the window layer.
enum class PointerButton
{
    Left,
    Right,
    Middle,
    Extra1,
    Extra2,
};

// One key press or release as a back end reports it.
struct KeyInput
{
    // The virtual key; VK_SHIFT, VK_CONTROL and VK_MENU may also come as
    // their left and right forms.
    VirtualKey key = 0;
    bool down = true;
    // The hardware scan code (bits 16 to 23 of the message's lParam).
    std::uint8_t scanCode = 0;
    bool extended = false;
    // The text the key types, as the back end's keyboard layout gives it,
    // UTF-16. Used by TranslateMessage when `hasText`; otherwise it asks
    // ToUnicode with the thread's key state.
    std::u16string text;
    bool hasText = false;
};

} // namespace Platform::Windowing
