/*
 * Turns X key, button and motion events into window messages with their parameters packed.
 * TranslateKey finds the key and its text through the keysym functions and a table of named keys,
 * then builds the message's bits; TranslateButton and TranslateMotion take their flags from
 * MouseKeyFlags. Nothing is remembered between calls: what X does not put in the event, such as
 * whether a key was already down or an extra button is held, comes in as an argument. X gives the
 * modifier state from before the event, and the code makes up the difference where the message
 * needs it.
 */
#include "Platform/Windowing/X11/X11InputTranslation.h"

#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/X11/SelectionConverters.h"

#include <X11/keysym.h>

namespace Platform::Windowing::X11
{

namespace
{

// One row of the named keys. Several keysyms may lead to one virtual key, as Return and KP_Enter
// both do to VK_RETURN, so the table can only be read from keysym to key.
struct KeysymEntry
{
    unsigned long keysym;
    VirtualKey virtualKey;
};

// Named keys; letters, digits and function keys are ranges below.
constexpr KeysymEntry kNamedKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Select, VK_SELECT},
    {XK_Print, VK_SNAPSHOT},
    {XK_Execute, VK_EXECUTE},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
};

// Tells apart keys that share a virtual key: XK_Home is listed and XK_KP_Home is not, though both
// are VK_HOME. The right Shift is not listed, so only its scan code sets it apart from the left
// one.
constexpr unsigned long kExtendedKeys[] = {
    XK_KP_Enter, XK_Control_R, XK_Alt_R,   XK_Prior, XK_Next,      XK_End,    XK_Home,
    XK_Left,     XK_Up,        XK_Right,   XK_Down,  XK_Insert,    XK_Delete, XK_Print,
    XK_Num_Lock, XK_Super_L,   XK_Super_R, XK_Menu,  XK_KP_Divide,
};

} // namespace

// The ranges and the table do not overlap, so their order does not affect the result.
VirtualKey VirtualKeyFromKeysym(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
    {
        // Folds lower case to upper: XK_b gives 'A' + 1, which is 'B'.
        return static_cast<VirtualKey>('A' + (keysym - XK_a));
    }
    if (keysym >= XK_A && keysym <= XK_Z)
    {
        // Upper-case letters, and the digits below, have their ASCII code as keysym, so the value
        // passes through unchanged.
        return static_cast<VirtualKey>(keysym);
    }
    if (keysym >= XK_0 && keysym <= XK_9)
    {
        return static_cast<VirtualKey>(keysym);
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    {
        return static_cast<VirtualKey>(VK_NUMPAD0 + (keysym - XK_KP_0));
    }
    if (keysym >= XK_F1 && keysym <= XK_F24)
    {
        // Relies on both sets running without a gap from F1 to F24: XK_F5 gives VK_F1 + 4.
        return static_cast<VirtualKey>(VK_F1 + (keysym - XK_F1));
    }
    for (const KeysymEntry& entry : kNamedKeys)
    {
        if (entry.keysym == keysym)
        {
            return entry.virtualKey;
        }
    }
    return 0;
}

bool IsExtendedKeysym(unsigned long keysym)
{
    for (const unsigned long extended : kExtendedKeys)
    {
        if (extended == keysym)
        {
            return true;
        }
    }
    return false;
}

char32_t CharacterFromKeysym(unsigned long keysym)
{
    // Latin-1 keysyms are their code points; Unicode keysyms carry theirs
    // with 0x01000000 added.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    {
        return static_cast<char32_t>(keysym);
    }
    // The range starts at 0x01000100 because the characters below are covered by Latin-1. The euro
    // sign's 0x010020AC gives 0x20AC.
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
    {
        const char32_t codePoint = static_cast<char32_t>(keysym - 0x01000000);
        // Surrogate halves are not characters and have no valid UTF-8 form, so they count as
        // typing nothing.
        return (codePoint >= 0xD800 && codePoint <= 0xDFFF) ? 0 : codePoint;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    {
        return static_cast<char32_t>('0' + (keysym - XK_KP_0));
    }
    // Keys that type a control character or a keypad sign. Both Enter keys give a carriage return,
    // not a line feed; Delete is not here and so types nothing.
    switch (keysym)
    {
    case XK_BackSpace: return 0x08;
    case XK_Tab:
    case XK_ISO_Left_Tab: return 0x09;
    case XK_Return:
    case XK_KP_Enter: return 0x0D;
    case XK_Escape: return 0x1B;
    case XK_KP_Space: return ' ';
    case XK_KP_Multiply: return '*';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Decimal: return '.';
    case XK_KP_Divide: return '/';
    case XK_KP_Equal: return '=';
    default: return 0;
    }
}

// The two keysyms answer different questions: the base one says which key it is, the other what it
// types. On a US layout Shift+1 comes as XK_1 and XK_exclam, giving the virtual key '1' and the
// character '!'.
KeyInput TranslateKey(unsigned long baseKeysym, unsigned long stateKeysym, unsigned keyCode, unsigned state, bool down,
                      bool wasDown)
{
    KeyInput key;
    key.virtualKey = VirtualKeyFromKeysym(baseKeysym);
    key.down = down;
    key.repeat = down && wasDown;
    // Alt alone makes system keys; AltGr layouts report Ctrl+Alt and type.
    const bool altDown = (state & kXMod1Mask) != 0 || (key.virtualKey == VK_MENU && down);
    // The state is from before the event, so Alt's own press is recognised by the key, while its
    // release still finds the bit set: both become system messages. With Ctrl held the key stays
    // an ordinary one.
    key.alt = altDown && (state & kXControlMask) == 0;
    // A release types nothing, so its text stays empty and its character 0.
    if (down)
    {
        if (const char32_t character = CharacterFromKeysym(stateKeysym))
        {
            key.character = character;
            EncodeUtf8(character, key.text);
        }
    }

    // X key codes are the kernel's codes plus 8, which for the keys of a
    // PC keyboard are the set 1 scan codes.
    const std::uint32_t scanCode = keyCode >= 8 ? ((keyCode - 8) & 0xFF) : 0;
    // The low word is the repeat count 1, and the scan code fills bits 16 to 23. Key code 38 gives
    // 30, or 0x1E, and so 0x001E0001. The mask to eight bits keeps a large code out of the flag
    // bits above, and the check against 8 keeps the unsigned subtraction from wrapping.
    std::uint32_t bits = 1 | (scanCode << 16);
    if (IsExtendedKeysym(baseKeysym))
    {
        bits |= kKeyExtendedBit;
    }
    if (key.alt)
    {
        bits |= kKeyContextAltBit;
    }
    // A release always follows a key that was down, so it carries the previous-state bit along
    // with the transition bit.
    if (!down)
    {
        bits |= kKeyPreviousStateBit | kKeyTransitionBit;
    }
    else if (key.repeat)
    {
        bits |= kKeyPreviousStateBit;
    }
    key.message = down ? (key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (key.alt ? WM_SYSKEYUP : WM_KEYUP);
    key.wParam = key.virtualKey;
    key.lParam = static_cast<LParam>(bits);
    return key;
}

unsigned MouseKeyFlags(unsigned state, bool xButton1Down, bool xButton2Down)
{
    unsigned flags = 0;
    if ((state & kXButton1Mask) != 0)
        flags |= MK_LBUTTON;
    // X counts the middle button as 2 and the right one as 3, so these two must not be swapped.
    if ((state & kXButton2Mask) != 0)
        flags |= MK_MBUTTON;
    if ((state & kXButton3Mask) != 0)
        flags |= MK_RBUTTON;
    if ((state & kXShiftMask) != 0)
        flags |= MK_SHIFT;
    if ((state & kXControlMask) != 0)
        flags |= MK_CONTROL;
    if (xButton1Down)
        flags |= MK_XBUTTON1;
    if (xButton2Down)
        flags |= MK_XBUTTON2;
    return flags;
}

// Buttons 1 to 3 leave the switch for the common end, where wParam is the flags alone. The wheel
// and the extra buttons return on their own, as their high word carries a delta or a button number
// too.
std::optional<PointerInput> TranslateButton(unsigned button, bool press, unsigned state, bool xButton1Down,
                                            bool xButton2Down, int x, int y, int rootX, int rootY)
{
    unsigned flags = MouseKeyFlags(state, xButton1Down, xButton2Down);
    PointerInput input;
    input.lParam = MakeWordPair(x, y);
    // The message's flags show the buttons after the event.
    const auto change = [&flags, press](unsigned flag) { flags = press ? (flags | flag) : (flags & ~flag); };
    switch (button)
    {
    case 1:
        // A press with no button in the state gives MK_LBUTTON; the release, whose state still
        // shows the button, gives 0.
        change(MK_LBUTTON);
        input.message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case 2:
        change(MK_MBUTTON);
        input.message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    case 3:
        change(MK_RBUTTON);
        input.message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    {
        // X sends a press and a release for each wheel step. Counting both would scroll twice.
        if (!press)
        {
            return std::nullopt;
        }
        const int delta = (button == 4 || button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
        input.message = button <= 5 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        // Button 5 with no flags gives -120 in the high word, 0xFF880000. The step through 32 bits
        // keeps the sign from spreading into the upper half of a wider wParam.
        input.wParam = static_cast<WParam>(static_cast<std::uint32_t>(MakeWordPair(static_cast<int>(flags), delta)));
        input.lParam = MakeWordPair(rootX, rootY);
        return input;
    }
    case 8:
    case 9:
    {
        const bool first = button == 8;
        // Sets or clears the flag whatever the caller passed for this button, so it does not
        // matter whether the caller updates its own record before or after the call.
        change(first ? MK_XBUTTON1 : MK_XBUTTON2);
        input.message = press ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        input.wParam = static_cast<WParam>(
            static_cast<std::uint32_t>(MakeWordPair(static_cast<int>(flags), first ? XBUTTON1 : XBUTTON2)));
        return input;
    }
    default: return std::nullopt;
    }
    input.wParam = flags;
    return input;
}

// Coordinates may be negative, as when the pointer is dragged out past the left edge: -5,10 is
// packed as 0x000AFFFB, and the receiver must read each word as signed.
PointerInput TranslateMotion(unsigned state, bool xButton1Down, bool xButton2Down, int x, int y)
{
    PointerInput input;
    input.message = WM_MOUSEMOVE;
    input.wParam = MouseKeyFlags(state, xButton1Down, xButton2Down);
    input.lParam = MakeWordPair(x, y);
    return input;
}

} // namespace Platform::Windowing::X11
