#pragma once

#include <cstdint>

// Virtual-key codes carried in key messages' wParam. The framework's key
// handling was written against these numbers, so every back end translates
// its own key codes into them. Letters and digits are their upper-case ASCII
// codes ('A' = 0x41, '0' = 0x30) and have no names here.
namespace Platform::Windowing
{

using VirtualKey = std::uint8_t;

inline constexpr VirtualKey VK_LBUTTON = 0x01;
inline constexpr VirtualKey VK_RBUTTON = 0x02;
inline constexpr VirtualKey VK_MBUTTON = 0x04;
inline constexpr VirtualKey VK_XBUTTON1 = 0x05;
inline constexpr VirtualKey VK_XBUTTON2 = 0x06;
inline constexpr VirtualKey VK_BACK = 0x08;
inline constexpr VirtualKey VK_TAB = 0x09;
inline constexpr VirtualKey VK_CLEAR = 0x0C;
inline constexpr VirtualKey VK_RETURN = 0x0D;
inline constexpr VirtualKey VK_SHIFT = 0x10;
inline constexpr VirtualKey VK_CONTROL = 0x11;
inline constexpr VirtualKey VK_MENU = 0x12;
inline constexpr VirtualKey VK_PAUSE = 0x13;
inline constexpr VirtualKey VK_CAPITAL = 0x14;
inline constexpr VirtualKey VK_ESCAPE = 0x1B;
inline constexpr VirtualKey VK_SPACE = 0x20;
inline constexpr VirtualKey VK_PRIOR = 0x21;
inline constexpr VirtualKey VK_NEXT = 0x22;
inline constexpr VirtualKey VK_END = 0x23;
inline constexpr VirtualKey VK_HOME = 0x24;
inline constexpr VirtualKey VK_LEFT = 0x25;
inline constexpr VirtualKey VK_UP = 0x26;
inline constexpr VirtualKey VK_RIGHT = 0x27;
inline constexpr VirtualKey VK_DOWN = 0x28;
inline constexpr VirtualKey VK_SELECT = 0x29;
inline constexpr VirtualKey VK_PRINT = 0x2A;
inline constexpr VirtualKey VK_EXECUTE = 0x2B;
inline constexpr VirtualKey VK_SNAPSHOT = 0x2C;
inline constexpr VirtualKey VK_INSERT = 0x2D;
inline constexpr VirtualKey VK_DELETE = 0x2E;
inline constexpr VirtualKey VK_HELP = 0x2F;
inline constexpr VirtualKey VK_LWIN = 0x5B;
inline constexpr VirtualKey VK_RWIN = 0x5C;
inline constexpr VirtualKey VK_APPS = 0x5D;
inline constexpr VirtualKey VK_NUMPAD0 = 0x60; // through VK_NUMPAD9 = 0x69
inline constexpr VirtualKey VK_MULTIPLY = 0x6A;
inline constexpr VirtualKey VK_ADD = 0x6B;
inline constexpr VirtualKey VK_SEPARATOR = 0x6C;
inline constexpr VirtualKey VK_SUBTRACT = 0x6D;
inline constexpr VirtualKey VK_DECIMAL = 0x6E;
inline constexpr VirtualKey VK_DIVIDE = 0x6F;
inline constexpr VirtualKey VK_F1 = 0x70; // through VK_F24 = 0x87
inline constexpr VirtualKey VK_F24 = 0x87;
inline constexpr VirtualKey VK_NUMLOCK = 0x90;
inline constexpr VirtualKey VK_SCROLL = 0x91;
inline constexpr VirtualKey VK_LSHIFT = 0xA0;
inline constexpr VirtualKey VK_RSHIFT = 0xA1;
inline constexpr VirtualKey VK_LCONTROL = 0xA2;
inline constexpr VirtualKey VK_RCONTROL = 0xA3;
inline constexpr VirtualKey VK_LMENU = 0xA4;
inline constexpr VirtualKey VK_RMENU = 0xA5;
inline constexpr VirtualKey VK_OEM_1 = 0xBA;      // ";:" on a US layout
inline constexpr VirtualKey VK_OEM_PLUS = 0xBB;
inline constexpr VirtualKey VK_OEM_COMMA = 0xBC;
inline constexpr VirtualKey VK_OEM_MINUS = 0xBD;
inline constexpr VirtualKey VK_OEM_PERIOD = 0xBE;
inline constexpr VirtualKey VK_OEM_2 = 0xBF;      // "/?"
inline constexpr VirtualKey VK_OEM_3 = 0xC0;      // "`~"
inline constexpr VirtualKey VK_OEM_4 = 0xDB;      // "[{"
inline constexpr VirtualKey VK_OEM_5 = 0xDC;      // "\|"
inline constexpr VirtualKey VK_OEM_6 = 0xDD;      // "]}"
inline constexpr VirtualKey VK_OEM_7 = 0xDE;      // "'\""
inline constexpr VirtualKey VK_OEM_102 = 0xE2;

// Key message lParam bits.
inline constexpr std::uint32_t kKeyRepeatCountMask = 0xFFFF;
inline constexpr std::uint32_t kKeyExtendedBit = 1u << 24;
inline constexpr std::uint32_t kKeyContextAltBit = 1u << 29;
inline constexpr std::uint32_t kKeyPreviousStateBit = 1u << 30;
inline constexpr std::uint32_t kKeyTransitionBit = 1u << 31;

// Mouse message wParam flags: the buttons and modifiers down with the event.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;
inline constexpr unsigned MK_XBUTTON1 = 0x0020;
inline constexpr unsigned MK_XBUTTON2 = 0x0040;

// One notch of a wheel in WM_MOUSEWHEEL's wParam high word.
inline constexpr int WHEEL_DELTA = 120;

} // namespace Platform::Windowing
