/*
 * Checks, without a display, how X key and pointer events become window messages: keysyms, codes
 * and state masks go in, and a message with its wParam, lParam and typed text comes out. The first
 * two cases cover the lookups from a keysym to a virtual key and to a character; the later ones
 * cover whole events, where modifiers, held buttons and repeats matter too. X reports the state
 * from before an event while the messages describe it afterwards, and several cases depend on that
 * difference.
 */
#include "Platform/Windowing/X11/X11InputTranslation.h"

#include "Platform/Windowing/MessageIds.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace Platform::Windowing::X11
{
namespace
{

struct KeysymCase
{
    unsigned long keysym;
    VirtualKey virtualKey;
};

TEST(X11InputTranslation, NamedKeysFromTheirKeysyms)
{
    // Several keysyms may share one virtual key: both Shifts, both Enters, and both cases of a
    // letter, which use the upper-case code. Zero means that there is no virtual key.
    const KeysymCase cases[] = {
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_space, VK_SPACE},
        {XK_Tab, VK_TAB},
        {XK_Escape, VK_ESCAPE},
        {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},
        {XK_Alt_L, VK_MENU},
        {XK_Super_L, VK_LWIN},
        {XK_Super_R, VK_RWIN},
        {XK_Control_R, VK_CONTROL},
        {XK_Up, VK_UP},
        {XK_Down, VK_DOWN},
        {XK_Left, VK_LEFT},
        {XK_Right, VK_RIGHT},
        {XK_Prior, VK_PRIOR},
        {XK_Next, VK_NEXT},
        {XK_Insert, VK_INSERT},
        {XK_Delete, VK_DELETE},
        {XK_BackSpace, VK_BACK},
        {XK_F1, VK_F1},
        {XK_F20, VK_F1 + 19},
        {XK_F21, VK_F1 + 20},
        {XK_F24, VK_F24},
        {XK_a, 'A'},
        {XK_A, 'A'},
        {XK_z, 'Z'},
        {XK_0, '0'},
        {XK_9, '9'},
        {XK_KP_5, VK_NUMPAD0 + 5},
        {XK_Home, VK_HOME},
        {XK_End, VK_END},
        {XK_comma, VK_OEM_COMMA},
        // Keys without a virtual key still type their text.
        {XK_eacute, 0},
        {0x010020AC, 0},
    };
    for (const KeysymCase& entry : cases)
    {
        EXPECT_EQ(VirtualKeyFromKeysym(entry.keysym), entry.virtualKey) << "keysym 0x" << std::hex << entry.keysym;
    }
}

TEST(X11InputTranslation, CharactersOfKeysyms)
{
    EXPECT_EQ(CharacterFromKeysym(XK_a), U'a');
    EXPECT_EQ(CharacterFromKeysym(XK_eacute), U'\u00E9');
    // Keysyms from 0x01000000 up carry a code point in their low 24 bits, so this one is U+1F3B5.
    EXPECT_EQ(CharacterFromKeysym(0x0101F3B5), U'\U0001F3B5');
    EXPECT_EQ(CharacterFromKeysym(XK_KP_7), U'7');
    EXPECT_EQ(CharacterFromKeysym(XK_Return), U'\r');
    // Zero means no text. Modifiers and function keys type nothing, and 0x0100D800 would be a
    // surrogate, which is no character.
    EXPECT_EQ(CharacterFromKeysym(XK_Shift_L), 0u);
    EXPECT_EQ(CharacterFromKeysym(XK_F1), 0u);
    EXPECT_EQ(CharacterFromKeysym(0x0100D800), 0u);
}

TEST(X11InputTranslation, KeyDownUpAndRepeatBits)
{
    // 'a' is X key code 38 (scan code 30).
    const KeyInput down = TranslateKey(XK_a, XK_a, 38, 0, true, false);
    EXPECT_EQ(down.message, WM_KEYDOWN);
    EXPECT_EQ(down.wParam, WParam{'A'});
    // The low word is the repeat count, 1, and the scan code starts at bit 16. X key codes lie 8
    // above scan codes: 38 - 8 = 30. Bit 30 is clear because the key was not down before.
    EXPECT_EQ(down.lParam, LParam{1 | (30 << 16)});
    EXPECT_EQ(down.text, "a");

    const KeyInput repeat = TranslateKey(XK_a, XK_a, 38, 0, true, true);
    EXPECT_TRUE(repeat.repeat);
    EXPECT_EQ(repeat.message, WM_KEYDOWN);
    // A held key sends further key-down messages, with bit 30 set to say that it was down already.
    EXPECT_EQ(repeat.lParam, LParam{1 | (30 << 16) | (1 << 30)});

    const KeyInput up = TranslateKey(XK_a, XK_a, 38, 0, false, true);
    EXPECT_EQ(up.message, WM_KEYUP);
    // A release has bit 30, the key was down, and bit 31, it is being let go. The comparison is
    // unsigned because bit 31 is the sign bit of a 32-bit value.
    EXPECT_EQ(static_cast<std::uint32_t>(up.lParam), 1u | (30u << 16) | (1u << 30) | (1u << 31));
    EXPECT_TRUE(up.text.empty());
}

TEST(X11InputTranslation, ShiftedTextComesFromTheStateKeysym)
{
    // The first keysym is the key without modifiers, the second what the current state makes of
    // it; the text follows the second.
    const KeyInput key = TranslateKey(XK_a, XK_A, 38, kXShiftMask, true, false);
    EXPECT_EQ(key.wParam, WParam{'A'});
    EXPECT_EQ(key.text, "A");
}

TEST(X11InputTranslation, AltMakesSystemKeysButAltGrTypes)
{
    const KeyInput alt = TranslateKey(XK_f, XK_f, 41, kXMod1Mask, true, false);
    EXPECT_EQ(alt.message, WM_SYSKEYDOWN);
    EXPECT_NE(static_cast<std::uint32_t>(alt.lParam) & kKeyContextAltBit, 0u);
    const KeyInput altUp = TranslateKey(XK_f, XK_f, 41, kXMod1Mask, false, true);
    EXPECT_EQ(altUp.message, WM_SYSKEYUP);
    // The state is still 0, since X reports the modifiers from before the press, so Alt has to be
    // known by its keysym.
    const KeyInput altItself = TranslateKey(XK_Alt_L, XK_Alt_L, 64, 0, true, false);
    EXPECT_EQ(altItself.message, WM_SYSKEYDOWN);
    // Alt together with Control counts as AltGr, which picks another character of the key, so the
    // message stays an ordinary key-down.
    const KeyInput altGr = TranslateKey(XK_e, XK_EuroSign, 26, kXMod1Mask | kXControlMask, true, false);
    EXPECT_EQ(altGr.message, WM_KEYDOWN);
}

TEST(X11InputTranslation, ExtendedKeysCarryBit24)
{
    // Both Enter keys give VK_RETURN; the extended bit marks the keypad's.
    const KeyInput enter = TranslateKey(XK_KP_Enter, XK_KP_Enter, 104, 0, true, false);
    EXPECT_EQ(enter.wParam, WParam{VK_RETURN});
    EXPECT_NE(static_cast<std::uint32_t>(enter.lParam) & kKeyExtendedBit, 0u);
    const KeyInput ret = TranslateKey(XK_Return, XK_Return, 36, 0, true, false);
    EXPECT_EQ(static_cast<std::uint32_t>(ret.lParam) & kKeyExtendedBit, 0u);
}

// One X button event and the message it must give; `state` is the mask from before the event.
struct ButtonCase
{
    unsigned button;
    bool press;
    unsigned state;
    MessageId message;
    WParam wParam;
};

TEST(X11InputTranslation, ButtonsToMessagesWithFlagsAfterTheEvent)
{
    // The button itself is added on a press and taken out on a release: pressing 3 while 1 is held
    // gives MK_RBUTTON | MK_LBUTTON, and releasing 1 with its mask still set gives 0. Buttons 8
    // and 9 put their number in the high word, on the release too.
    const ButtonCase cases[] = {
        {1, true, 0, WM_LBUTTONDOWN, MK_LBUTTON},
        {1, false, kXButton1Mask, WM_LBUTTONUP, 0},
        {2, true, kXShiftMask, WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT},
        {3, true, kXButton1Mask | kXControlMask, WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON | MK_CONTROL},
        {3, false, kXButton3Mask, WM_RBUTTONUP, 0},
        {8, true, 0, WM_XBUTTONDOWN, MK_XBUTTON1 | (XBUTTON1 << 16)},
        {9, true, 0, WM_XBUTTONDOWN, MK_XBUTTON2 | (XBUTTON2 << 16)},
        {8, false, 0, WM_XBUTTONUP, XBUTTON1 << 16},
    };
    for (const ButtonCase& entry : cases)
    {
        // The two flags say which extra buttons are held, none here. 5, -3 is the position in the
        // window, and the zeros are the one on the screen.
        const auto input = TranslateButton(entry.button, entry.press, entry.state, false, false, 5, -3, 0, 0);
        ASSERT_TRUE(input) << entry.button;
        EXPECT_EQ(input->message, entry.message) << entry.button;
        EXPECT_EQ(input->wParam, entry.wParam) << entry.button;
        EXPECT_EQ(input->lParam, MakeWordPair(5, -3));
    }
}

TEST(X11InputTranslation, WheelNotchesAreOneDeltaAtTheScreenPosition)
{
    // X reports wheel notches as presses of buttons 4 to 7. The message carries the screen
    // position, 300, 400, not the 1, 2 within the window.
    const auto up = TranslateButton(4, true, 0, false, false, 1, 2, 300, 400);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->message, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(up->wParam >> 16), 120);
    EXPECT_EQ(up->lParam, MakeWordPair(300, 400));
    const auto down = TranslateButton(5, true, kXShiftMask, false, false, 1, 2, 300, 400);
    ASSERT_TRUE(down);
    // The delta is signed: without the cast, -120 would read as 65416.
    EXPECT_EQ(static_cast<std::int16_t>(down->wParam >> 16), -120);
    EXPECT_EQ(down->wParam & 0xFFFF, WParam{MK_SHIFT});
    const auto left = TranslateButton(6, true, 0, false, false, 0, 0, 0, 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->message, WM_MOUSEHWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(left->wParam >> 16), -120);
    // X follows each wheel press with a release, and a message for that one too would scroll twice
    // per notch. Button 10 has no message.
    EXPECT_FALSE(TranslateButton(4, false, 0, false, false, 0, 0, 0, 0));
    EXPECT_FALSE(TranslateButton(10, true, 0, false, false, 0, 0, 0, 0));
}

TEST(X11InputTranslation, MotionCarriesHeldButtonsIncludingExtraOnes)
{
    // The flags stand for the extra buttons, for which the X state mask has no bits, so the caller
    // has to keep track of them.
    const PointerInput move = TranslateMotion(kXButton1Mask, false, true, -1, 7);
    EXPECT_EQ(move.message, WM_MOUSEMOVE);
    EXPECT_EQ(move.wParam, WParam{MK_LBUTTON | MK_XBUTTON2});
    EXPECT_EQ(move.lParam, MakeWordPair(-1, 7));
}

} // namespace
} // namespace Platform::Windowing::X11
