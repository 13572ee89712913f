#pragma once

#include <cstdint>

// The keyboard layout the window layer types with when a back end gives no
// text of its own (the headless one): US English. Any thread.
namespace Platform::Windowing
{

// The key and shift state that type `character`: the virtual key in the low
// byte, in the high byte 1 for Shift, 2 for Ctrl; -1 when no key types it.
short VkKeyScan(char16_t character);

// The UTF-16 text the key types with the given key state (256 bytes, 0x80
// down, 0x01 toggled, as GetKeyState reads it): the number of units written
// to `buffer` (at most `size`), 0 when the key types nothing.
int ToUnicode(unsigned virtualKey, unsigned scanCode, const std::uint8_t* keyState, char16_t* buffer, int size);

} // namespace Platform::Windowing
