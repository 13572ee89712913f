/*
 * Tests the script functions for keys, mouse and cursors against a fake GUI that records what it
 * is asked, and checks the inert input used before a GUI is installed. The fixture installs the
 * fake through a global pointer, runs snippets, and clears the pointer once the script engine has
 * been torn down. Cursors count themselves in and out of the fake, which lets the tests see
 * whether script handles released them.
 */
#include "Orvex/AngelScriptEngine/ScriptEngineFixture.h"
#include "Orvex/AppEngineAngelScript/IGUIInput.h"

#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::AppEngineAngelScript::IGUICursor;
using Orvex::AppEngineAngelScript::IGUIInput;

// Records what scripts ask of the GUI and counts the cursors alive.
class CFakeGUIInput : public IGUIInput
{
public:
    class CCursor : public IGUICursor
    {
    public:
        CCursor(CFakeGUIInput& owner, int kind) : m_owner(owner), m_kind(kind) { ++m_owner.liveCursors; }
        ~CCursor() override
        {
            --m_owner.liveCursors;
            ++m_owner.deletedCursors;
        }
        // The address of the kind serves as the native handle, and SetCurrentCursor reads the int
        // back through it. It is valid only while the cursor lives.
        void* GetNativeHandle() const override { return const_cast<int*>(&m_kind); }
        int Kind() const { return m_kind; }

    private:
        CFakeGUIInput& m_owner;
        int m_kind;
    };

    bool IsKeyDown(int key) const override { return key >= 0 && key < 4 && keys[key]; }
    bool IsMouseButtonDown(unsigned index) const override
    {
        // The list is mutable because the interface makes this query const.
        askedButtons.push_back(index);
        return true; // every button the script may ask for is down
    }
    void GetMousePosition(int& x, int& y) const override
    {
        x = 12;
        y = -7;
    }
    // The kind of the cursor set, -1 for none.
    void SetCurrentCursor(void* nativeHandle) override
    {
        setCursors.push_back(nativeHandle != nullptr ? *static_cast<int*>(nativeHandle) : -1);
    }
    IGUICursor* CreateSystemCursor(int kind) override
    {
        createdKinds.push_back(kind);
        return new CCursor(*this, kind);
    }
    IGUICursor* LoadCursor(const char* name) override
    {
        loadedNames.push_back(name);
        // One name is known and any other gives null. The caller owns the new cursor and has to
        // delete it.
        return std::string(name) == "knob_cursor" ? new CCursor(*this, 100) : nullptr;
    }

    bool keys[4] = {false, false, false, false};
    mutable std::vector<unsigned> askedButtons;
    std::vector<int> setCursors;
    std::vector<int> createdKinds;
    std::vector<std::string> loadedNames;
    int liveCursors = 0;
    int deletedCursors = 0;
};

class GUIInputAPITest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        Orvex::AppEngineAngelScript::SetGUIInput(&gui);
        ASSERT_TRUE(engine.RequireNamespace("Ov::GUI"));
    }

    void TearDown() override
    {
        // The script engine goes first, so cursors it still holds are released while the fake is
        // installed and alive.
        ScriptEngineTest::TearDown();
        Orvex::AppEngineAngelScript::SetGUIInput(nullptr);
    }

    CFakeGUIInput gui;
};

TEST_P(GUIInputAPITest, KeysFollowTheGUI)
{
    // Slots 0 and 3 are the ones the Alt and Ctrl queries read; 1 and 2 stay up for Shift and Cmd.
    gui.keys[0] = true;
    gui.keys[3] = true;
    EXPECT_TRUE(Check("return Ov::Keyboard::IsAltKeyDown() && Ov::Keyboard::IsCtrlKeyDown();"));
    EXPECT_FALSE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
    EXPECT_FALSE(Check("return Ov::Keyboard::IsCmdKeyDown();"));
}

TEST_P(GUIInputAPITest, ButtonsBeyondTheExtraOnesReadUp)
{
    EXPECT_TRUE(Check("return Ov::Mouse::IsButtonDown(4);"));
    EXPECT_FALSE(Check("return Ov::Mouse::IsButtonDown(7);"));
    // The fake reports any button as down, so the false for 7 was decided before the GUI was
    // asked, and only 4 reached it.
    EXPECT_EQ(gui.askedButtons, std::vector<unsigned>{4u});
    EXPECT_TRUE(Check("return Ov::Mouse::GetXPosition() == 12 && Ov::Mouse::GetYPosition() == -7;"));
}

TEST_P(GUIInputAPITest, SystemCursorNamesAreExact)
{
    EXPECT_TRUE(Check("Ov::Mouse::Cursor@ c = Ov::Mouse::LoadCursor(\"system::Ibeam\"); return c !is null;"));
    EXPECT_EQ(gui.createdKinds, std::vector<int>{12});
    EXPECT_TRUE(Check("return Ov::Mouse::LoadCursor(\"system::ibeam\") is null;"));
    EXPECT_TRUE(Check("return Ov::Mouse::LoadCursor(\"system::open_hand\") !is null;"));
    EXPECT_TRUE(Check("return Ov::Mouse::LoadCursor(\"system::normal\") !is null;"));
    // The misspelt ibeam added no entry, so names are matched with their case. Kind 0 is a valid
    // cursor, so zero must not be taken for a failure.
    EXPECT_EQ(gui.createdKinds, (std::vector<int>{12, 13, 0}));
    // A name with the system prefix does not fall through to LoadCursor, even when it is unknown.
    EXPECT_TRUE(gui.loadedNames.empty());
    EXPECT_TRUE(Check("return Ov::Mouse::LoadCursor(\"knob_cursor\") !is null;"));
    EXPECT_TRUE(Check("return Ov::Mouse::LoadCursor(\"missing\") is null;"));
    EXPECT_EQ(gui.loadedNames, (std::vector<std::string>{"knob_cursor", "missing"}));
    EXPECT_EQ(gui.liveCursors, 0);
}

TEST_P(GUIInputAPITest, SetCursorSetsTheNativeHandleOrNone)
{
    ASSERT_TRUE(Check("Ov::Mouse::Cursor@ c = Ov::Mouse::LoadCursor(\"system::hand\");"
                      "Ov::Mouse::SetCursor(c); Ov::Mouse::SetCursor(c); Ov::Mouse::SetCursor(null);"
                      "return true;"));
    // Setting the same cursor twice reaches the GUI twice, so repeated calls are not merged; null
    // arrives as -1.
    EXPECT_EQ(gui.setCursors, (std::vector<int>{1, 1, -1}));
    // Loaded, set and released: nothing lives, nothing went twice.
    EXPECT_EQ(gui.liveCursors, 0);
    EXPECT_EQ(gui.deletedCursors, 1);
}

TEST(GUIInput, InertUntilTheGUIInstallsItsOwn)
{
    IGUIInput& input = Orvex::AppEngineAngelScript::GetGUIInput();
    // Starting from 5 proves that the call writes both coordinates instead of leaving them alone.
    int x = 5;
    int y = 5;
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(input.IsKeyDown(IGUIInput::kAlt));
    EXPECT_FALSE(input.IsMouseButtonDown(0));
    EXPECT_EQ(input.LoadCursor("system::hand"), nullptr);
    EXPECT_EQ(input.CreateSystemCursor(1), nullptr);
}

HALVANE_BOTH_CONVENTIONS(GUIInputAPITest);

} // namespace
} // namespace OrvexTest
