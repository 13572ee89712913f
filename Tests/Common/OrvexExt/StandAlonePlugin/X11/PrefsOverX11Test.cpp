// The preferences and the main window on the X11 back end under Xvfb, with
// real input through XTest.
#include "../Application/PluginApplicationSupport.h"
#include "../Preferences/PrefsPictureScene.h"

#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11PictureTest.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <chrono>

namespace PrefsX11Tests
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

// Repeats the main steps on a real X server, where clicks and keys arrive asynchronously through
// the server and not as direct calls. The tests therefore wait for a state, such as viewable,
// focused or closed, before they send the next input or check a result. One test works on the
// preferences window alone in the shared picture scene; the other starts the whole application and
// opens the preferences by shortcut. A watchdog guards both against hanging.
class PrefsOnX11 : public HalvaneTests::CX11PictureTest
{
};

// What the server shows of the window is the headless reference picture; a
// click on "MIDI Out", Escape and Show again come back to "MIDI Out".
TEST_F(PrefsOnX11, TheWindowShowsAsHeadlessAndKeepsItsTabAcrossEscape)
{
    HalvaneTests::CWatchdog watchdog;
    PrefsTests::CPrefsPictureScene scene;
    OrvexExt::StandAlonePlugin::CPrefsWindow& prefs = *scene.window;
    prefs.Show();
    ASSERT_TRUE(m_input.WaitViewable(prefs.GetNativeHandle()));
    // The button is a window of its own on the server, so it is waited for separately before the
    // picture is compared.
    ASSERT_TRUE(m_input.WaitViewable(prefs.GetOkButton().GetNativeHandle()));
    // The reference was captured with nothing focused, so a focus mark here would make the
    // pictures differ.
    m_system.SetFocus({});
    HalvaneTests::CTickWindow ticks;
    ticks.Start(std::chrono::milliseconds(10));
    HalvaneTests::ExpectWindowShowsPicture(ServerDisplay(), prefs.GetNativeHandle(),
                                           PrefsTests::PrefsWindowReference());

    const W::WindowHandle tabs = prefs.GetTabWidget().GetNativeHandle();
    W::Rect item;
    // Index 2 is the third tab. The rectangle comes back in the tab control's client coordinates,
    // and a result of 1 means it was filled in.
    ASSERT_EQ(m_system.Send(tabs, C::TCM_GETITEMRECT, 2, reinterpret_cast<W::LParam>(&item)), 1);
    W::Point corner{item.left, item.top};
    m_system.ClientToScreen(tabs, corner);
    // Five pixels in from the corner lands inside the tab and not on its edge.
    m_input.Click(corner.x + 5, corner.y + 5);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return prefs.GetTabWidget().GetSelectedTab() == 2; },
                                                std::chrono::seconds(10)));
    // Either sign is enough: focus on the server or the window system's own active window. Without
    // one of them Escape could miss the window.
    ASSERT_TRUE(m_input.WaitFocused(prefs.GetNativeHandle()) ||
                m_system.GetActiveWindow() == prefs.GetNativeHandle());
    m_input.Key(XK_Escape);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !prefs.HasNativeHandle(); }, std::chrono::seconds(10)));
    prefs.Show();
    // Read without pumping first: the tab must be restored by the time Show returns.
    EXPECT_EQ(prefs.GetTabWidget().GetSelectedTab(), 2);
    ASSERT_TRUE(m_input.WaitViewable(prefs.GetMIDIOutPane().GetNativeHandle()));
}

// Ctrl+P typed into the main window opens the preferences.
TEST_F(PrefsOnX11, CtrlPInTheMainWindowOpensThePreferences)
{
    HalvaneTests::CWatchdog watchdog;
    Halvane::Testing::ScopedTempFolder home;
    Halvane::Testing::ScopedEnvironment environment;
    environment.Set("HOME", home.Text());
    // Settings go to the temporary folder, so the run neither reads nor changes the user's own.
    environment.Set("XDG_CONFIG_HOME", home / "config");
    environment.Set("XDG_DOCUMENTS_DIR", home / "documents");
    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    audio.AddSubSystem("Fake").AddDevice("Fake Input Output", 2, 2);
    Orvex::Audio::IO::SetAudioSystemForTests(&audio);
    Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
    {
        // Built after the fakes are installed and destroyed at the end of this block, before they
        // are removed again. The application gets the handler's address, so it is declared second
        // and goes first.
        OrvexExt::StandAlonePlugin::CPluginApplication handler(ApplicationTests::TestProduct());
        Orvex::GUI::CApplication application(&handler);
        // A stored file: no prompt.
        handler.GetPrefsWindow().SaveSettings();
        ASSERT_TRUE(handler.Init(application));
        const W::WindowHandle main = handler.GetMainWindow().GetNativeHandle();
        HalvaneTests::CTickWindow ticks;
        ticks.Start(std::chrono::milliseconds(10));
        ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.IsWindowVisible(main); },
                                                    std::chrono::seconds(10)));
        ASSERT_TRUE(m_input.WaitViewable(main));
        W::Rect frame;
        ASSERT_TRUE(m_system.GetWindowRect(main, frame));
        m_input.Click((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
        m_system.SetActiveWindow(main);
        m_system.SetFocus(main);
        // The shortcut is typed only once the server confirms the focus; otherwise the key could
        // go to another window.
        ASSERT_TRUE(m_input.WaitFocused(main));

        // Sent before the loop runs; the event waits until Run reads it.
        m_input.CtrlKey(XK_p);

        // The application's own loop translates the shortcut; it ends once
        // the preferences are open (or the watchdog fires).
        ticks.SetCall([&handler] {
            // Asked on each tick, every 10 ms, so the loop ends soon after the window exists. The
            // handler is captured by reference, which holds because the ticks are declared after
            // it and destroyed before it.
            if (handler.GetPrefsWindow().HasNativeHandle())
                W::WindowSystem::Instance().PostQuit(0);
        });
        application.Run();
        EXPECT_TRUE(handler.GetPrefsWindow().HasNativeHandle());
        handler.Exit();
    }
    Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
    Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
}

} // namespace
} // namespace PrefsX11Tests
