// The fixture of the program's end-to-end cases: a home, an X server and a
// JACK environment of the case's own, the test's X connection and input, and
// the steps a user takes (answering a box, opening and closing the
// preferences, choosing from the skin's menus, typing into its boxes,
// reading what the screen shows, closing the program).
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool, Status) it would not survive.
#include <gtest/gtest.h>

#include "Filters/AppEndToEnd/ProgramScreen.h"
#include "Filters/AppEndToEnd/ProgramUnderTest.h"
#include "Filters/AppEndToEnd/ScreenText.h"
#include "Filters/AppEndToEnd/Waiting.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HalvaneEndToEnd
{

inline constexpr auto kWindowWait = std::chrono::seconds(20);
inline constexpr auto kSoundWait = std::chrono::seconds(10);
inline constexpr const char* kBoxTitle = "Configure Audio Interface?";
inline constexpr const char* kPreferencesTitle = "Audio/MIDI Preferences";
// The device PortAudio's JACK host lists for the server.
inline constexpr const char* kJackDevice = "system";
// Menu rows as the menus lay them out: 22 pixels each, the first 2 below
// the menu's top.
inline constexpr int kMenuRowHeight = 22;
inline constexpr int kMenuTop = 2;

// What a case builds on; each case's program runs in m_folder (CProgram).
class CProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HalvaneTests::CXvfbServer::IsInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(m_xServer.Start()) << "Xvfb did not start";
        m_environment.Set("DISPLAY", m_xServer.DisplayName());
        // The JACK server of a case names itself the default server: the
        // names go back when the case ends.
        m_environment.Set("JACK_DEFAULT_SERVER", "halvane_e2e_unset");
        m_environment.Set("JACK_NO_START_SERVER", "1");
        m_screen = std::make_unique<CScreen>(m_xServer.DisplayName().c_str());
        m_input = std::make_unique<HalvaneTests::CXTestInput>();
        ASSERT_NE(m_screen->Display(), nullptr);
        ASSERT_TRUE(m_input->IsOpen());
    }

    void TearDown() override
    {
        m_input.reset();
        m_screen.reset();
    }

    std::string ProgramErrors() const { return Halvane::Testing::ReadWholeFile(m_folder / "program-errors.txt"); }

    // Answers the first-run box with the key; its window goes.
    void AnswerTheBox(KeySym key)
    {
        const std::optional<ScreenRect> box = m_screen->WaitTopLevel(kBoxTitle, kWindowWait);
        ASSERT_TRUE(box.has_value()) << "no \"" << kBoxTitle << "\" box; the program said: " << ProgramErrors();
        // The box is modal over the main window, which shows, painted,
        // under it: the script's name shows above the box.
        const std::optional<ScreenRect> main = m_screen->WaitTopLevel("Halvane", kWindowWait);
        ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window under the box";
        EXPECT_TRUE(ShowsText(*main, "default.cxx", kWindowWait)) << "the window under the box is not painted";
        ASSERT_TRUE(WaitFor([&] { return m_screen->HasFocusIn(box->xid); }, kWindowWait)) << "the box has no focus";
        m_input->Key(key);
        EXPECT_TRUE(WaitFor([&] { return !m_screen->FindTopLevel(kBoxTitle); }, kWindowWait));
    }

    // Ctrl+P over the main window: the preferences.
    std::optional<ScreenRect> OpenPreferences(const ScreenRect& main)
    {
        if (!WaitFor([&] { return m_screen->HasFocusIn(main.xid); }, kWindowWait))
        {
            ADD_FAILURE() << "the window has no focus";
            return std::nullopt;
        }
        m_input->CtrlKey(XK_p);
        return m_screen->WaitTopLevel(kPreferencesTitle, kWindowWait);
    }

    // The preferences' "Ok" (the bottom right button) closes them.
    void ClosePreferences()
    {
        // A click the server delivers before the window took its controls'
        // places is lost on a loaded machine: the button is found again and
        // clicked again while the window is still there.
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt)
        {
            const std::optional<ScreenRect> preferences = m_screen->FindTopLevel(kPreferencesTitle);
            ASSERT_TRUE(preferences.has_value());
            WaitFor([&] { return m_screen->HasFocusIn(preferences->xid); }, std::chrono::seconds(2));
            std::optional<ScreenRect> ok;
            for (const ScreenRect& child : m_screen->Descendants(preferences->xid))
                if (child.y + child.height > preferences->y + preferences->height - 40 && (!ok || child.x > ok->x))
                    ok = child;
            ASSERT_TRUE(ok.has_value());
            m_input->Click(ok->x + ok->width / 2, ok->y + ok->height / 2);
            closed = WaitFor([&] { return !m_screen->FindTopLevel(kPreferencesTitle); }, std::chrono::seconds(4));
        }
        EXPECT_TRUE(closed) << "\"Ok\" did not close the preferences";
    }

    // The skin's windows inside the main window: its buttons (22 high) and
    // edit boxes (20 high), top first.
    std::vector<ScreenRect> SkinControls(const ScreenRect& main, int height)
    {
        std::vector<ScreenRect> found;
        for (const ScreenRect& child : m_screen->Descendants(main.xid))
            if (child.height == height && child.width > 20)
                found.push_back(child);
        std::sort(found.begin(), found.end(),
                  [](const ScreenRect& a, const ScreenRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return found;
    }

    // Those controls once at least one shows (the rows of a script's
    // parameters show once the script is loaded).
    std::vector<ScreenRect> WaitSkinControls(const ScreenRect& main, int height)
    {
        std::vector<ScreenRect> found;
        WaitFor([&] { return !(found = SkinControls(main, height)).empty(); }, kWindowWait);
        return found;
    }

    // Whether the window shows the text, once it does within the limit.
    bool ShowsText(const ScreenRect& window, const std::string& text, std::chrono::milliseconds limit)
    {
        return WaitFor(
            [&] {
                const std::optional<ScreenRect> now = m_screen->FindTopLevel(m_screen->Title(window.xid));
                const ScreenRect& area = now ? *now : window;
                return PictureShowsText(m_screen->Picture(area), area.width, area.height, text);
            },
            limit);
    }

    // Whether a rectangle of the screen (read against its own ground)
    // shows the text, once it does within the limit.
    bool ShowsTextIn(const ScreenRect& area, const std::string& text, std::chrono::milliseconds limit)
    {
        return WaitFor([&] { return PictureShowsText(m_screen->Picture(area), area.width, area.height, text); }, limit);
    }

    // Whether a rectangle of the screen shows something other than one
    // colour, once it does: a control painted.
    bool ShowsInk(const ScreenRect& area, std::chrono::milliseconds limit)
    {
        return WaitFor(
            [&] {
                const std::vector<std::uint32_t> pixels = m_screen->Picture(area);
                return !pixels.empty() && std::count(pixels.begin(), pixels.end(), pixels.front()) !=
                                              static_cast<std::ptrdiff_t>(pixels.size());
            },
            limit);
    }

    // The text of a window clicked at its middle, once the window shows it;
    // false when it never does.
    bool ClickText(const ScreenRect& window, const std::string& text)
    {
        std::optional<TextPlace> place;
        WaitFor(
            [&] {
                place = FindText(m_screen->Picture(window), window.width, window.height, text);
                return place.has_value();
            },
            kWindowWait);
        if (!place)
            return false;
        m_input->Click(window.x + place->x + place->width / 2, window.y + place->y + place->height / 2);
        return true;
    }

    // The button of a window (a child window of the buttons' height) that
    // reads the label, clicked once it shows; false when none does.
    bool ClickButton(const ScreenRect& window, const std::string& label)
    {
        std::optional<ScreenRect> button;
        WaitFor(
            [&] {
                for (const ScreenRect& child : SkinControls(window, 22))
                    if (PictureShowsExactly(m_screen->Picture(child), child.width, child.height, label))
                    {
                        button = child;
                        return true;
                    }
                return false;
            },
            kWindowWait);
        if (!button)
            return false;
        m_input->Click(button->x + button->width / 2, button->y + button->height / 2);
        return true;
    }

    // The menu bar shows over the strip above the skin, its ground there.
    void ExpectMenuBar(const ScreenRect& main)
    {
        const ScreenRect strip{main.xid, main.x, main.y, main.width, 24};
        EXPECT_TRUE(ShowsTextIn(strip, "Edit", kWindowWait)) << "the menu bar shows no \"Edit\"";
    }

    // The popup that opens after the click, other than `other`.
    std::optional<ScreenRect> WaitNewPopup(::Window other)
    {
        std::optional<ScreenRect> popup;
        WaitFor([&] { return (popup = m_screen->TopPopup()).has_value() && popup->xid != other; }, kWindowWait);
        return popup;
    }

    // The row of an open menu that reads exactly `label`, clicked; false
    // when no row reads it. The rows are read as the user reads them, so a
    // menu whose rows move (a user script before them, a folder more) is
    // still chosen from by name.
    bool ChooseMenuItem(const ScreenRect& menu, const std::string& label)
    {
        std::optional<int> rowY;
        WaitFor(
            [&] {
                for (int top = menu.y + kMenuTop; top + kMenuRowHeight <= menu.y + menu.height; top += kMenuRowHeight)
                {
                    const ScreenRect row{menu.xid, menu.x, top, menu.width, kMenuRowHeight};
                    if (PictureShowsExactly(m_screen->Picture(row), row.width, row.height, label))
                    {
                        rowY = top + kMenuRowHeight / 2;
                        return true;
                    }
                }
                return false;
            },
            kWindowWait);
        if (!rowY)
            return false;
        m_input->Click(menu.x + 40, *rowY);
        return true;
    }

    // The script menu from the skin's "Script..." button, then the path of
    // menu rows (sub-menus first, the item last).
    void ChooseScript(const ScreenRect& main, const std::vector<std::string>& path)
    {
        const std::vector<ScreenRect> buttons = WaitSkinControls(main, 22);
        ASSERT_FALSE(buttons.empty()) << "no buttons in the skin";
        const ScreenRect& scriptButton = buttons.front();
        m_input->Click(scriptButton.x + scriptButton.width / 2, scriptButton.y + scriptButton.height / 2);
        ::Window last = 0;
        for (const std::string& label : path)
        {
            const std::optional<ScreenRect> menu = WaitNewPopup(last);
            ASSERT_TRUE(menu.has_value()) << "no menu to choose \"" << label << "\" from";
            ASSERT_TRUE(ChooseMenuItem(*menu, label)) << "no menu row reads \"" << label << "\"";
            last = menu->xid;
        }
        EXPECT_TRUE(WaitFor([&] { return !m_screen->TopPopup(); }, kWindowWait)) << "the menus stay open";
    }

    // A new value typed into a skin edit box, and Return.
    void TypeInto(const ScreenRect& box, const std::string& text)
    {
        ASSERT_TRUE(ShowsInk(box, kWindowWait)) << "the edit box is not painted";
        m_input->Click(box.x + box.width - 4, box.y + box.height / 2);
        for (int k = 0; k < 8; ++k)
            m_input->Key(XK_BackSpace);
        m_input->Type(text);
        m_input->Key(XK_Return);
    }

    // The window manager's close: the program ends with 0 within the wait.
    void CloseAndExpectCleanExit(CProgram& program, const ScreenRect& main)
    {
        m_screen->AskToClose(main.xid);
        const std::optional<int> code = program.WaitExit(std::chrono::seconds(5));
        ASSERT_TRUE(code.has_value()) << "still running 5 s after WM_DELETE_WINDOW";
        EXPECT_EQ(*code, 0) << ProgramErrors();
    }

    Halvane::Testing::ScopedTempFolder m_folder;
    Halvane::Testing::ScopedEnvironment m_environment;
    HalvaneTests::CXvfbServer m_xServer;
    std::unique_ptr<CScreen> m_screen;
    std::unique_ptr<HalvaneTests::CXTestInput> m_input;
};

} // namespace HalvaneEndToEnd
