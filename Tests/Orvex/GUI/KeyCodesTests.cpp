/*
 * Checks the mapping from virtual keys to key codes and their names, and how modifier state is
 * read. The mapping tests are table lookups without a window. The modifier tests feed keys through
 * the window system's queue, because a thread's key state changes as it takes key messages and not
 * when the input is made. Alt can also be read from the live state shared between threads, which
 * is why one test presses it on another thread.
 */
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include "Platform/Windowing/WindowingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Orvex::GUI
{
namespace
{

namespace win = Platform::Windowing;

// The name is an empty string, not null, for a key without one, and is compared by content.
struct KeyCodeCase
{
    std::uint32_t virtualKey;
    Keys::EVirtualKey code;
    const char* name;
};

// Left and right variants fold into one code: VK_LSHIFT and VK_RSHIFT both give kShift. Function
// keys end at F20: VK_F1 + 19 still has a code, VK_F1 + 20 gives kUnknown. The last row, 0x1FF,
// lies beyond the one-byte range of virtual keys.
const KeyCodeCase kKeyCodeCases[] = {
    {win::VK_RETURN, Keys::kEnter, "Enter"},
    {win::VK_SPACE, Keys::kSpace, "Space"},
    {win::VK_TAB, Keys::kTab, "Tab"},
    {win::VK_ESCAPE, Keys::kEsc, "Esc"},
    {win::VK_SHIFT, Keys::kShift, "Shift"},
    {win::VK_LSHIFT, Keys::kShift, "Shift"},
    {win::VK_RSHIFT, Keys::kShift, "Shift"},
    {win::VK_MENU, Keys::kAlt, "Alt"},
    {win::VK_RMENU, Keys::kAlt, "Alt"},
    {win::VK_LWIN, Keys::kCmd, "Cmd"},
    {win::VK_RWIN, Keys::kCmd, "Cmd"},
    {win::VK_CONTROL, Keys::kCtrl, "Ctrl"},
    {win::VK_LCONTROL, Keys::kCtrl, "Ctrl"},
    {win::VK_UP, Keys::kArrowUp, "ArrowUp"},
    {win::VK_DOWN, Keys::kArrowDown, "ArrowDown"},
    {win::VK_LEFT, Keys::kArrowLeft, "ArrowLeft"},
    {win::VK_RIGHT, Keys::kArrowRight, "ArrowRight"},
    {win::VK_PRIOR, Keys::kPgUp, "PgUp"},
    {win::VK_NEXT, Keys::kPgDn, "PgDn"},
    {win::VK_INSERT, Keys::kInsert, "Insert"},
    {win::VK_DELETE, Keys::kDelete, "Delete"},
    {win::VK_BACK, Keys::kBackspace, "Backspace"},
    {win::VK_F1, Keys::kF1, "F1"},
    {win::VK_F1 + 11, static_cast<Keys::EVirtualKey>(29), "F12"},
    {win::VK_F1 + 19, Keys::kF20, "F20"},
    // Everything else has no code of its own and no name.
    {win::VK_F1 + 20, Keys::kUnknown, ""},
    {win::VK_F24, Keys::kUnknown, ""},
    {'A', Keys::kUnknown, ""},
    {'0', Keys::kUnknown, ""},
    {win::VK_HOME, Keys::kUnknown, ""},
    {win::VK_NUMPAD0, Keys::kUnknown, ""},
    {0, Keys::kUnknown, ""},
    {0x1FF, Keys::kUnknown, ""},
};

TEST(KeyCodesTest, EachVirtualKeyGivesItsCodeAndName)
{
    for (const KeyCodeCase& testCase : kKeyCodeCases)
    {
        SCOPED_TRACE(testing::Message() << "virtual key " << testCase.virtualKey);
        const Keys::EVirtualKey code = Keys::KeyCodeFromVirtualKey(testCase.virtualKey);
        EXPECT_EQ(code, testCase.code);
        EXPECT_STREQ(Keys::GetKeyName(code), testCase.name);
    }
}

TEST(KeyCodesTest, LabelsNameEveryCodeInOrderAndOutOfRangeIsEmpty)
{
    std::string joined;
    // A separator goes before each label but the first, so three labels would give a;b;c with none
    // at either end. A label added or moved in only one of the two sources breaks the match.
    for (std::int32_t code = 0; code < Keys::kKeyCount; ++code)
    {
        if (code > 0)
            joined += ';';
        joined += Keys::GetKeyLabel(code);
    }
    EXPECT_EQ(joined, Keys::GetKeyLabelList());
    EXPECT_STREQ(Keys::GetKeyLabel(Keys::kCharacter), "character");
    EXPECT_STREQ(Keys::GetKeyLabel(Keys::kUnknown), "unknown");
    // The skin filters' names: a character is named by itself, not here.
    EXPECT_STREQ(Keys::GetKeyName(Keys::kCharacter), "");
    // Valid codes run from 0 to kKeyCount - 1, so -1 and kKeyCount are the nearest values outside
    // on either side.
    for (const std::int32_t outside : {-1, Keys::kKeyCount, 1000})
    {
        EXPECT_STREQ(Keys::GetKeyName(outside), "");
        EXPECT_STREQ(Keys::GetKeyLabel(outside), "");
    }
}

// Key state comes with the key messages a thread takes from its queue: the
// key goes in as input to the focused window and is taken here.
void TakeKeyOnThisThread(win::WindowHandle window, win::VirtualKey key, bool down)
{
    win::WindowSystem& system = win::WindowSystem::Instance();
    system.SetFocus(window);
    win::KeyInput input;
    input.key = key;
    input.down = down;
    // In a void helper a failed ASSERT returns from the helper alone; the caller carries on.
    ASSERT_TRUE(system.InputKey(input));
    win::Message message;
    while (system.Peek(message, win::PeekMode::Remove))
        system.Dispatch(message);
}

class ModifierStateTest : public win::Testing::WindowingTest
{
protected:
    void TearDown() override
    {
        // The switch is not part of the fixture and would stay on for the next test. TearDown runs
        // even after a failed assertion in the test body.
        Keys::SetAsyncAltKeyState(false);
        win::Testing::WindowingTest::TearDown();
    }
};

TEST_F(ModifierStateTest, EventsReadTheModifiersThatCameWithTheirMessage)
{
    win::Testing::Probe& probe = NewProbe();
    const win::WindowHandle window = Make(probe);
    struct Seen
    {
        bool alt, shift, cmd, ctrl, other;
    };
    std::vector<Seen> seen;
    probe.SetHandler([&seen](win::WindowHandle handle, win::MessageId id, win::WParam wParam,
                             win::LParam lParam) -> std::optional<win::LResult> {
        // Only presses of 'A' are recorded; the Shift and Windows key messages add no entry.
        if (id == win::WM_KEYDOWN && wParam == 'A')
        {
            // The event is built and read inside the handler, because the thread's key state moves
            // on once the next message is taken.
            CWin32NativeEvent native(handle, id, wParam, lParam);
            CWin32KeyEvent event(native);
            seen.push_back(Seen{event.IsKeyDown(Keys::kModifierAlt), event.IsKeyDown(Keys::kModifierShift),
                                event.IsKeyDown(Keys::kModifierCmd), event.IsKeyDown(Keys::kModifierCtrl),
                                event.IsKeyDown(7)});
        }
        return std::nullopt;
    });

    // Shift and the Windows key go down before 'A' and Shift comes up right
    // after it, all queued before any is handled: the handler of 'A' still
    // sees Shift down, and Cmd never reads as down.
    win::WindowSystem& system = win::WindowSystem::Instance();
    system.SetFocus(window);
    const std::pair<win::VirtualKey, bool> keys[] = {{win::VK_SHIFT, true}, {win::VK_LWIN, true}, {'A', true},
                                                    {win::VK_SHIFT, false}, {win::VK_LWIN, false}, {'A', true}};
    for (const auto& [key, down] : keys)
    {
        win::KeyInput input;
        input.key = key;
        input.down = down;
        ASSERT_TRUE(system.InputKey(input));
    }
    win::Message message;
    while (system.Peek(message, win::PeekMode::Remove))
        system.Dispatch(message);

    // One entry for each press of 'A'. This is an ASSERT because the lines below index into seen.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].alt);
    EXPECT_TRUE(seen[0].shift);
    EXPECT_FALSE(seen[0].cmd);
    EXPECT_FALSE(seen[0].ctrl);
    // The bare number 7 must read as not down even while Shift is held.
    EXPECT_FALSE(seen[0].other);
    EXPECT_FALSE(seen[1].shift);
    EXPECT_FALSE(Keys::IsModifierDown(Keys::kModifierShift));
}

TEST_F(ModifierStateTest, AltReadsTheLiveStateOnlyWhenSwitchedOn)
{
    // Another thread takes an Alt press: the live state has it, this thread's
    // own state does not.
    std::thread([] {
        // The window is made on this thread because the helper sets the focus and peeks on the
        // thread that calls it. The join makes sure the press was taken before the checks run.
        win::Testing::Probe probe;
        const win::WindowHandle window = win::Testing::MakeProbeWindow(probe);
        TakeKeyOnThisThread(window, win::VK_MENU, true);
        win::WindowSystem::Instance().EndQueue();
    }).join();

    EXPECT_FALSE(Keys::IsAsyncAltKeyState());
    EXPECT_FALSE(Keys::IsModifierDown(Keys::kModifierAlt));
    Keys::SetAsyncAltKeyState(true);
    EXPECT_TRUE(Keys::IsModifierDown(Keys::kModifierAlt));
    // The switch is Alt's only.
    EXPECT_FALSE(Keys::IsModifierDown(Keys::kModifierShift));

    // The switch stays on during the release, so the final check shows the live state itself going
    // back to up. Without this step Alt would also stay down in the live state for later tests.
    std::thread([] {
        win::Testing::Probe probe;
        const win::WindowHandle window = win::Testing::MakeProbeWindow(probe);
        TakeKeyOnThisThread(window, win::VK_MENU, false);
        win::WindowSystem::Instance().EndQueue();
    }).join();
    EXPECT_FALSE(Keys::IsModifierDown(Keys::kModifierAlt));
}

} // namespace
} // namespace Orvex::GUI
