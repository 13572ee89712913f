/*
 * Feeds hand-made window messages to the typed event views and compares what they decode. A case
 * packs an id, a WParam and an LParam into a CWin32NativeEvent, wraps that in a view such as
 * CWin32MouseEvent or CWin32KeyEvent, and reads the values back. The first test shows that a
 * CWin32SizeEvent refers to the native event instead of copying it, so the native event is kept in
 * a named variable that outlives the view. No window is created; the handle is a mere number.
 */
#include "Orvex/GUI/CWin32EnableEvent.h"
#include "Orvex/GUI/CWin32HotKeyEvent.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32MouseWheelEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/CWin32PositionEvent.h"
#include "Orvex/GUI/CWin32SizeEvent.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Orvex::GUI
{
namespace
{

namespace win = Platform::Windowing;

// Puts low into bits 0 to 15 and high into bits 16 to 31. Both pass through uint16_t first, since
// the sign bits of a negative low would otherwise spill into the high word. PackWords(-5, -32768)
// gives 0x8000FFFB.
win::LParam PackWords(std::int32_t low, std::int32_t high)
{
    const std::uint32_t packed = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) |
                                 static_cast<std::uint16_t>(low);
    // The source is unsigned, so a wider LParam gets zeros above bit 31. A reader has to restore
    // the sign from each 16-bit word, not from the whole parameter.
    return static_cast<win::LParam>(packed);
}

// The handle value 5 is arbitrary, but the first test expects to read it back.
CWin32NativeEvent MakeEvent(win::MessageId id, win::WParam wParam, win::LParam lParam)
{
    return CWin32NativeEvent(win::WindowHandle::FromValue(5), id, wParam, lParam);
}

TEST(Win32EventsTest, NativeEventCopiesTheMessageAndAnswersForItself)
{
    CWin32NativeEvent original = MakeEvent(win::WM_SIZE, 7, 9);
    // A non-zero result is set before the copy, so the zero expected from the copy shows that
    // results are not carried over.
    original.SetResult(42);
    // The cast selects the constructor that takes the interface, not the class's own copy
    // constructor.
    const CWin32NativeEvent copy(static_cast<const INativeEvent&>(original));
    EXPECT_EQ(copy.GetHandle(), win::WindowHandle::FromValue(5));
    EXPECT_EQ(copy.GetMessage(), win::WM_SIZE);
    EXPECT_EQ(copy.GetWParam(), 7u);
    EXPECT_EQ(copy.GetLParam(), 9);
    EXPECT_EQ(copy.GetResult(), 0);
    // Through a view a listener answers the message itself.
    CWin32SizeEvent view(original);
    view.GetNativeEvent().SetResult(3);
    // The answer given through the view arrives in the original, which is how a listener's reply
    // gets back to whoever sent the message.
    EXPECT_EQ(original.GetResult(), 3);
    EXPECT_EQ(&original.GetNativeEvent(), &original);
}

TEST(Win32EventsTest, PositionsAreSignedWordsPlusTheOffset)
{
    struct Case
    {
        std::int32_t x, y;
        Core::C2DPoint offset;
        Core::C2DPoint expected;
    };
    const Case cases[] = {
        {10, 20, {}, {10, 20}},
        // Captured pointer outside the window: negative client coordinates.
        {-5, -32768, {}, {-5, -32768}},
        {32767, 0, {}, {32767, 0}},
        {10, 20, {100, -7}, {110, 13}},
    };
    for (const Case& testCase : cases)
    {
        // One packed message feeds both views, so mouse and position events must decode alike. In
        // the last row the offset is added after the words are read: 10 + 100 = 110 and 20 - 7 =
        // 13.
        CWin32NativeEvent native = MakeEvent(win::WM_MOUSEMOVE, 0, PackWords(testCase.x, testCase.y));
        EXPECT_EQ(CWin32MouseEvent(native, testCase.offset).GetPosition(), testCase.expected);
        EXPECT_EQ(CWin32PositionEvent(native, testCase.offset).GetPosition(), testCase.expected);
    }
}

TEST(Win32EventsTest, ButtonsComeFromTheMessageFlags)
{
    struct Case
    {
        unsigned flags;
        // The first four are the answers for button indices 0 to 3. Either X button sets index 3.
        bool left, right, middle, extra, any;
    };
    const Case cases[] = {
        {0, false, false, false, false, false},
        {win::MK_LBUTTON, true, false, false, false, true},
        {win::MK_RBUTTON, false, true, false, false, true},
        {win::MK_MBUTTON, false, false, true, false, true},
        {win::MK_XBUTTON1, false, false, false, true, true},
        {win::MK_XBUTTON2, false, false, false, true, true},
        // Modifier flags are no buttons.
        {win::MK_SHIFT | win::MK_CONTROL, false, false, false, false, false},
        {win::MK_LBUTTON | win::MK_RBUTTON | win::MK_SHIFT, true, true, false, false, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << testCase.flags);
        // The id says left button down in every row, yet the row with no flags expects no button:
        // the state is read from WParam, not from the id.
        CWin32NativeEvent native = MakeEvent(win::WM_LBUTTONDOWN, testCase.flags, 0);
        const CWin32MouseEvent event(native);
        EXPECT_EQ(event.IsButtonDown(0), testCase.left);
        EXPECT_EQ(event.IsButtonDown(1), testCase.right);
        EXPECT_EQ(event.IsButtonDown(2), testCase.middle);
        EXPECT_EQ(event.IsButtonDown(3), testCase.extra);
        // Indices outside 0 to 3 read as not pressed instead of failing.
        EXPECT_FALSE(event.IsButtonDown(4));
        EXPECT_FALSE(event.IsButtonDown(-1));
        EXPECT_EQ(event.IsAnyButtonDown(), testCase.any);
    }
}

TEST(Win32EventsTest, WheelDeltaCountsWholeNotchesTowardZero)
{
    // A notch is 120 units and the division drops the remainder: -359 / 120 gives -2, and 60
    // either way gives 0. Rounding down would turn -60 into -1.
    const struct
    {
        std::int32_t highWord;
        std::int32_t notches;
    } cases[] = {{120, 1}, {-120, -1}, {60, 0}, {-60, 0}, {240, 2}, {-359, -2}, {0, 0}};
    for (const auto& testCase : cases)
    {
        // The low word holds key flags and must not leak into the delta.
        const auto wParam = static_cast<win::WParam>(static_cast<std::uint32_t>(PackWords(win::MK_SHIFT, testCase.highWord)));
        CWin32NativeEvent native = MakeEvent(win::WM_MOUSEWHEEL, wParam, 0);
        EXPECT_EQ(CWin32MouseWheelEvent(native).GetDelta(), testCase.notches) << testCase.highWord;
    }
}

TEST(Win32EventsTest, KeyMessagesGiveCodesAndCharacterMessagesTheirText)
{
    struct Case
    {
        win::MessageId message;
        win::WParam wParam;
        Keys::EVirtualKey key;
        // 255 is what GetCharacter returns for a key message, which carries no character.
        std::uint8_t character;
        const char* text;
    };
    // The function keys end at F20, which is VK_F1 + 19; one further is unknown. Letters and
    // digits are unknown in key messages too, as their text comes with WM_CHAR.
    const Case cases[] = {
        {win::WM_KEYDOWN, win::VK_RETURN, Keys::kEnter, 255, nullptr},
        {win::WM_KEYUP, win::VK_F1 + 19, Keys::kF20, 255, nullptr},
        {win::WM_KEYDOWN, win::VK_F1 + 20, Keys::kUnknown, 255, nullptr},
        {win::WM_KEYDOWN, 'A', Keys::kUnknown, 255, nullptr},
        {win::WM_KEYUP, '7', Keys::kUnknown, 255, nullptr},
        {win::WM_CHAR, 'a', Keys::kCharacter, 'a', "a"},
        {win::WM_CHAR, 0x0D, Keys::kCharacter, 0x0D, "\r"},
        {win::WM_CHAR, 0xE9, Keys::kCharacter, 0xE9, "\xC3\xA9"},
        // The character byte is the unit's low byte; the text is the whole unit.
        {win::WM_CHAR, 0x20AC, Keys::kCharacter, 0xAC, "\xE2\x82\xAC"},
        // A character outside the basic plane arrives as two units; each
        // decodes alone, and a lone surrogate is no UTF-8: U+FFFD.
        {win::WM_CHAR, 0xD83D, Keys::kCharacter, 0x3D, "\xEF\xBF\xBD"},
        {win::WM_CHAR, 0xDE00, Keys::kCharacter, 0x00, "\xEF\xBF\xBD"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "message " << testCase.message << " wParam " << testCase.wParam);
        CWin32NativeEvent native = MakeEvent(testCase.message, testCase.wParam, 1);
        const CWin32KeyEvent event(native);
        EXPECT_EQ(event.GetKey(), testCase.key);
        EXPECT_EQ(event.GetCharacter(), testCase.character);
        // Null is checked apart from the text, so an empty string would not pass for a key
        // message.
        if (testCase.text == nullptr)
            EXPECT_EQ(event.GetText(), nullptr);
        else
            EXPECT_STREQ(event.GetText(), testCase.text);
        // The raw code stays readable where GetKey gives kUnknown, so 'A' and '7' can still be
        // told apart.
        EXPECT_EQ(event.GetNativeKeyCode(), static_cast<std::int32_t>(testCase.wParam));
    }
}

TEST(Win32EventsTest, RepeatCountIsTheLowWordOfTheKeyFlags)
{
    // The count 3 sits in bits 0 to 15. The previous-state bit and the 0x1E above it are there to
    // show that higher bits are masked off.
    const win::LParam flags = static_cast<win::LParam>(3u | win::kKeyPreviousStateBit | (0x1Eu << 16));
    CWin32NativeEvent native = MakeEvent(win::WM_KEYDOWN, win::VK_DOWN, flags);
    const CWin32KeyEvent event(native);
    EXPECT_EQ(event.GetRepeatCount(), 3);
    EXPECT_EQ(event.GetKey(), Keys::kArrowDown);
}

TEST(Win32EventsTest, SizeEnableAndHotKeyDecodeTheirParameters)
{
    CWin32NativeEvent size = MakeEvent(win::WM_SIZE, 0, PackWords(640, 480));
    EXPECT_EQ(CWin32SizeEvent(size).GetSize(), Core::C2DSize(640, 480));

    // The value 2 is not zero and still reads as disabled, so the view compares with 1 and does
    // not test for non-zero.
    const struct
    {
        win::WParam wParam;
        bool enabled;
    } enableCases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& testCase : enableCases)
    {
        CWin32NativeEvent enable = MakeEvent(win::WM_ENABLE, testCase.wParam, 0);
        EXPECT_EQ(CWin32EnableEvent(enable).IsEnabled(), testCase.enabled) << testCase.wParam;
    }

    const std::uint32_t modifiers = 0x0002 | 0x0004; // control, shift
    // The modifiers travel in the low word and the key in the high word of LParam; WParam holds
    // the hot key's id.
    CWin32NativeEvent hotKey = MakeEvent(win::WM_HOTKEY, 1, PackWords(static_cast<std::int32_t>(modifiers), 'K'));
    EXPECT_EQ(CWin32HotKeyEvent(hotKey).GetKey(), static_cast<std::uint32_t>('K'));
    EXPECT_EQ(CWin32HotKeyEvent(hotKey).GetModifiers(), modifiers);
}

} // namespace
} // namespace Orvex::GUI
