/*
 * Checks that an accelerator table turns matching key-downs into WM_COMMAND and leaves other keys
 * to normal typing. Raw keys go into the window system, a message loop offers each message to the
 * table first, and the tests then read what the target window's probe logged. The window needs the
 * focus before keys are fed, because key messages go to the focused window.
 */
#include "Platform/Windowing/Accelerators.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowingTestSupport.h"

using namespace Platform::Windowing;
using namespace Platform::Windowing::Testing;

namespace
{

class AcceleratorsTest : public WindowingTest
{
protected:
    void TearDown() override
    {
        // Focus is cleared first, so the base teardown runs with no window focused.
        m_system.SetFocus({});
        WindowingTest::TearDown();
    }

    void KeyInputAs(VirtualKey key, bool down)
    {
        KeyInput input;
        input.key = key;
        input.down = down;
        m_system.InputKey(input);
    }

    // Runs the keys through a loop that offers each message to the table
    // first, as an application's loop does.
    void PressWithTable(const AcceleratorTable& table, WindowHandle window, std::initializer_list<VirtualKey> held,
                        VirtualKey key)
    {
        // Modifiers go down first and come up in reverse: {VK_CONTROL, VK_SHIFT} gives Ctrl down,
        // Shift down, key down, key up, Shift up, Ctrl up.
        for (const VirtualKey modifier : held)
            KeyInputAs(modifier, true);
        KeyInputAs(key, true);
        KeyInputAs(key, false);
        for (auto modifier = std::rbegin(held); modifier != std::rend(held); ++modifier)
            KeyInputAs(*modifier, false);
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
            // A message the table took must skip both calls below, or the key-down would also
            // yield a WM_CHAR and reach the window.
            if (table.Translate(window, message))
                continue;
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }
};

// The entries differ only in FSHIFT, so a match that ignored extra modifiers would send 16200 for
// Ctrl+Shift+Z.
const AcceleratorTable kUndoRedoTable({{FVIRTKEY | FCONTROL, 'Z', 16200}, {FVIRTKEY | FCONTROL | FSHIFT, 'Z', 16201}});

TEST_F(AcceleratorsTest, MatchingKeyDownsBecomeCommandsWithoutText)
{
    const struct
    {
        const char* name;
        std::initializer_list<VirtualKey> held;
        int command; // -1: none
    } cases[] = {
        {"Ctrl+Z", {VK_CONTROL}, 16200},
        {"Ctrl+Shift+Z", {VK_CONTROL, VK_SHIFT}, 16201},
        {"Z alone", {}, -1},
        {"Ctrl+Alt+Z", {VK_CONTROL, VK_MENU}, -1},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        Probe& probe = NewProbe();
        const WindowHandle window = Make(probe);
        m_system.SetFocus(window);
        PressWithTable(kUndoRedoTable, window, test.held, 'Z');
        std::vector<Received> commands;
        for (const Received& received : probe.Log())
        {
            if (received.id == WM_COMMAND)
                commands.push_back(received);
        }
        if (test.command < 0)
        {
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        // The high word 1 marks an accelerator command and the low word is its id: 16200 is
        // 0x3F48, so wParam is 0x13F48.
        EXPECT_EQ(commands[0].wParam, static_cast<WParam>(test.command) | 0x10000u);
        EXPECT_EQ(commands[0].lParam, 0);
        EXPECT_EQ(probe.Count(WM_CHAR), 0u) << "the key-down is consumed";
        EXPECT_EQ(probe.Count(WM_KEYDOWN), static_cast<std::size_t>(test.held.size()))
            << "only the modifiers reach the window";
    }
}

TEST_F(AcceleratorsTest, PlainKeysStillType)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    m_system.SetFocus(window);
    PressWithTable(kUndoRedoTable, window, {}, 'Z');
    EXPECT_EQ(probe.Count(WM_CHAR), 1u);
}

TEST_F(AcceleratorsTest, OtherMessagesAndNullTargetsAreLeftAlone)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    EXPECT_FALSE(kUndoRedoTable.Translate(window, Message{window, WM_KEYUP, 'Z', 0}));
    EXPECT_FALSE(kUndoRedoTable.Translate(WindowHandle(), Message{window, WM_KEYDOWN, 'Z', 0}));
    // Without FVIRTKEY the entry names a character, so Find passes over it although key and
    // modifiers are equal.
    const AcceleratorTable characters({{FCONTROL, 'Z', 7}});
    EXPECT_EQ(characters.Find('Z', FCONTROL), nullptr) << "only virtual-key entries match";
    EXPECT_EQ(probe.Count(WM_COMMAND), 0u);
}

} // namespace
