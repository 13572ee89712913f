/*
 * Maps between characters and virtual keys for a fixed US layout, in both directions. VkKeyScan
 * finds the key and modifiers that type a character, and ToUnicode finds the character that a key
 * types under a given key state. Both compute letters and plain digits from their codes and share
 * the same tables for the rest, so a table edit changes both directions.
 */
#include "Platform/Windowing/KeyboardLayout.h"

#include "Platform/Windowing/VirtualKeys.h"

namespace Platform::Windowing
{

namespace
{

struct TypedKey
{
    VirtualKey key;
    char16_t plain;
    char16_t shifted;
};

// Keys whose text does not follow from their code (letters and digits do).
constexpr TypedKey kUsLayoutKeys[] = {
    {VK_SPACE, u' ', u' '},         {VK_RETURN, u'\r', u'\r'},     {VK_TAB, u'\t', u'\t'},
    {VK_BACK, u'\b', u'\b'},        {VK_ESCAPE, 0x1B, 0x1B},       {VK_OEM_1, u';', u':'},
    {VK_OEM_PLUS, u'=', u'+'},      {VK_OEM_COMMA, u',', u'<'},    {VK_OEM_MINUS, u'-', u'_'},
    {VK_OEM_PERIOD, u'.', u'>'},    {VK_OEM_2, u'/', u'?'},        {VK_OEM_3, u'`', u'~'},
    {VK_OEM_4, u'[', u'{'},         {VK_OEM_5, u'\\', u'|'},       {VK_OEM_6, u']', u'}'},
    {VK_OEM_7, u'\'', u'"'},        {VK_MULTIPLY, u'*', u'*'},     {VK_ADD, u'+', u'+'},
    {VK_SUBTRACT, u'-', u'-'},      {VK_DECIMAL, u'.', u'.'},      {VK_DIVIDE, u'/', u'/'},
};

// Indexed by the digit's value: index 0 is the shifted 0 key, index 2 gives '@'.
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

constexpr short kShiftBit = 0x100;
constexpr short kCtrlBit = 0x200;

// Bit 0x80 marks a key as held. The three entries are combined, so a state that sets only the
// generic or only a sided key still counts.
bool IsDownIn(const std::uint8_t* keyState, VirtualKey generic, VirtualKey left, VirtualKey right)
{
    return ((keyState[generic] | keyState[left] | keyState[right]) & 0x80) != 0;
}

} // namespace

// The low byte of the result is the virtual key, the bits above it the modifiers: 'a' gives 0x41,
// 'A' gives 0x141.
short VkKeyScan(char16_t character)
{
    if (character >= u'a' && character <= u'z')
    {
        return static_cast<short>(character - u'a' + 'A');
    }
    if (character >= u'A' && character <= u'Z')
    {
        return static_cast<short>((character - u'A' + 'A') | kShiftBit);
    }
    if (character >= u'0' && character <= u'9')
    {
        return static_cast<short>(character);
    }
    // Stops at ten so that the string's closing NUL never matches character 0.
    for (int digit = 0; digit < 10; ++digit)
    {
        if (kShiftedDigits[digit] == character)
        {
            return static_cast<short>(('0' + digit) | kShiftBit);
        }
    }
    for (const TypedKey& key : kUsLayoutKeys)
    {
        // The keypad's copies are never the first answer.
        if (key.key >= VK_MULTIPLY && key.key <= VK_DIVIDE)
        {
            continue;
        }
        // Plain goes first, so space, which is the same in both columns, is answered without the
        // shift bit.
        if (key.plain == character)
        {
            return static_cast<short>(key.key);
        }
        if (key.shifted == character)
        {
            return static_cast<short>(key.key | kShiftBit);
        }
    }
    // Comes after the table, so '\r' (13) answers VK_RETURN and not Ctrl+M. Character 1 gives
    // 0x241, Ctrl+A.
    if (character >= 0x01 && character <= 0x1A)
    {
        return static_cast<short>((character - 1 + 'A') | kCtrlBit);
    }
    return -1;
}

// Returns the number of characters written, 0 or 1, and adds no terminator. The state array is
// indexed by virtual key, so it must cover the modifier codes.
int ToUnicode(unsigned virtualKey, unsigned, const std::uint8_t* keyState, char16_t* buffer, int size)
{
    if (keyState == nullptr || buffer == nullptr || size < 1 || virtualKey > 0xFF)
    {
        return 0;
    }
    const bool shift = IsDownIn(keyState, VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    const bool ctrl = IsDownIn(keyState, VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    const bool alt = IsDownIn(keyState, VK_MENU, VK_LMENU, VK_RMENU);
    // Caps Lock is read from the toggle bit 0x01, not from whether the key is held.
    const bool capsLock = (keyState[VK_CAPITAL] & 0x01) != 0;
    const bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
    char16_t typed = 0;
    // Must precede the Ctrl test, or Ctrl+Alt+A would type character 1.
    if (ctrl && alt)
    {
        return 0; // this layout has no third level
    }
    if (ctrl)
    {
        // Control characters: Ctrl+A is 1 ... Ctrl+Z 26.
        if (!letter)
        {
            return 0;
        }
        typed = static_cast<char16_t>(virtualKey - 'A' + 1);
    }
    else if (letter)
    {
        // Shift and Caps Lock cancel each other out: with both on, 'A' types 'a'.
        typed = static_cast<char16_t>(shift != capsLock ? virtualKey : virtualKey - 'A' + 'a');
    }
    else if (virtualKey >= '0' && virtualKey <= '9')
    {
        typed = shift ? kShiftedDigits[virtualKey - '0'] : static_cast<char16_t>(virtualKey);
    }
    else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
    {
        typed = static_cast<char16_t>(u'0' + (virtualKey - VK_NUMPAD0));
    }
    else
    {
        for (const TypedKey& key : kUsLayoutKeys)
        {
            if (key.key == virtualKey)
            {
                typed = shift ? key.shifted : key.plain;
                break;
            }
        }
    }
    if (typed == 0)
    {
        return 0;
    }
    buffer[0] = typed;
    return 1;
}

} // namespace Platform::Windowing
