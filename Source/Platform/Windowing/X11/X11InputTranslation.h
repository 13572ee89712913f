#pragma once

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <cstdint>
#include <optional>
#include <string>

// The translation of X input into the window layer's messages, as pure
// functions of the event's fields, so every rule is testable without a
// display. The back end reads the fields from the event and the XKB state.
namespace Platform::Windowing::X11
{

// The virtual key of a keysym (as XKB gives it for group 0, level 0):
// letters and digits by their upper-case ASCII code, named keys by their
// code (Return and KP_Enter give VK_RETURN, Super gives VK_LWIN/VK_RWIN,
// Prior VK_PRIOR, F1 to F24 VK_F1 to VK_F24, ...); 0 for a key without one,
// whose text still arrives with it.
VirtualKey VirtualKeyFromKeysym(unsigned long keysym);

// True for keysyms whose key sits on the extended part of a PC keyboard
// (keypad Enter, the right-hand Ctrl and Alt, the navigation block, ...).
bool IsExtendedKeysym(unsigned long keysym);

// The character a keysym types (as XKB gives it for the current modifier
// state); 0 when it types none.
char32_t CharacterFromKeysym(unsigned long keysym);

// One key press or release, ready for the window layer.
struct KeyInput
{
    VirtualKey virtualKey = 0;
    bool down = true;
    // A press of a key that was already down (the keyboard's auto-repeat).
    bool repeat = false;
    // Held with Alt (and not Ctrl): a system key.
    bool alt = false;
    // The characters it types, UTF-8; empty for none.
    std::string text;
    // The same as one character; 0 for none.
    char32_t character = 0;
    MessageId message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// X core modifier state bits used here (those of the X protocol).
inline constexpr unsigned kXShiftMask = 1u << 0;
inline constexpr unsigned kXLockMask = 1u << 1;
inline constexpr unsigned kXControlMask = 1u << 2;
inline constexpr unsigned kXMod1Mask = 1u << 3;
inline constexpr unsigned kXButton1Mask = 1u << 8;
inline constexpr unsigned kXButton2Mask = 1u << 9;
inline constexpr unsigned kXButton3Mask = 1u << 10;

// A key event: the keysym of group 0 level 0, the keysym of the current
// state (for the text), the X key code, the modifier state before the event,
// and whether the key was already down. The count is always 1: each X
// repeat is its own message, with bit 30 set.
KeyInput TranslateKey(unsigned long baseKeysym, unsigned long stateKeysym, unsigned keyCode, unsigned state, bool down,
                      bool wasDown);

// One pointer message (or none).
struct PointerInput
{
    MessageId message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    // Where it happened in the X window the event came to, and the server's
    // time of it in milliseconds (filled in by the back end).
    int x = 0;
    int y = 0;
    // Where it happened on the screen, as the server saw it then.
    int rootX = 0;
    int rootY = 0;
    bool hasRoot = false;
    std::uint32_t timeMs = 0;
};

// The MK_ flags of a modifier state, with the two extra buttons the core
// state lacks (kept by the back end).
unsigned MouseKeyFlags(unsigned state, bool xButton1Down, bool xButton2Down);

// A button event. Buttons 1 to 3 are left, middle and right; 4 and 5 the
// vertical wheel (+120 up, -120 down), 6 and 7 the horizontal one (-120
// left, +120 right), 8 and 9 the extra buttons. Wheel messages carry the
// root (screen) position, the others the window position; wheel releases
// and other buttons give no message. `state` is the X state before the
// event; the flags of the message are those after it.
std::optional<PointerInput> TranslateButton(unsigned button, bool press, unsigned state, bool xButton1Down,
                                            bool xButton2Down, int x, int y, int rootX, int rootY);

// A motion event.
PointerInput TranslateMotion(unsigned state, bool xButton1Down, bool xButton2Down, int x, int y);

// Two signed 16-bit words in a message parameter, as the messages carry
// positions and deltas.
inline LParam MakeWordPair(int low, int high)
{
    return static_cast<LParam>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}

} // namespace Platform::Windowing::X11
