// The preferences window: its tabs, its closings and its settings file.
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CPrefsWindow.h"
#include "PrefsTestSupport.h"

#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace PrefsTests
{
namespace
{

namespace W = Platform::Windowing;
using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;
using OrvexExt::StandAlonePlugin::CPrefsWindow;

// Checks the window's life over the engine: opening, switching tabs, closing in four ways, and
// saving and loading the settings file. The window object outlives its native window, which
// closing destroys and Show makes again, so the tests can compare state across a closing. The
// engine must be made before the window, which refers to it, and must outlive it. The package type
// supplies three distinct names, so a test can tell which one ends up in the settings path.
struct CPackage final : Orvex::Audio::Plugin::IPackageInfo
{
    const char* GetManufacturer() const override { return "Maker"; }
    const char* GetName() const override { return "Packaged"; }
    const char* GetComponentName() const override { return "Component"; }
};

class PrefsWindow : public PrefsFixture
{
protected:
    void ReleaseObjects() override { window.reset(); }
    CPrefsWindow& Make(const Orvex::Audio::Plugin::IPackageInfo* package = nullptr)
    {
        // Replaces the window of an earlier call, so references from before are no longer valid.
        window = std::make_unique<CPrefsWindow>(*engine, package, nullptr);
        return *window;
    }
    void Show()
    {
        window->Show();
        Pump();
    }
    // Closes the open window as the user would.
    void Close(const std::string& how)
    {
        if (how == "Ok")
            window->GetOkButton().Click();
        else if (how == "close box")
            m_system.Send(window->GetNativeHandle(), W::WM_CLOSE, 0, 0);
        else
        {
            // The key goes to a control deep inside the General page, so it must find its way from
            // there to the window to close it.
            m_system.SetFocus(window->GetGeneralPane().GetSampleRateList().GetNativeHandle());
            // Every name other than "Escape" that gets here is sent as Return.
            Press(how == "Escape" ? W::VK_ESCAPE : W::VK_RETURN);
        }
    }
    std::unique_ptr<CPrefsWindow> window;
};

TEST_F(PrefsWindow, OpensWithItsThreeTabsAndItsTitle)
{
    OneDevice();
    MakeEngine();
    CPrefsWindow& prefs = Make();
    Show();
    ASSERT_TRUE(prefs.HasNativeHandle());
    EXPECT_EQ(m_system.GetWindowText(prefs.GetNativeHandle()), "Audio/MIDI Preferences");
    EXPECT_TRUE(m_system.IsWindowVisible(prefs.GetNativeHandle()));
    EXPECT_EQ(prefs.GetTabWidget().GetTabCount(), 3);
    EXPECT_EQ(prefs.GetTabWidget().GetSelectedTab(), 0);
    EXPECT_TRUE(prefs.GetGeneralPane().HasNativeHandle());
    EXPECT_EQ(m_system.GetWindowText(prefs.GetOkButton().GetNativeHandle()), "Ok");
    EXPECT_TRUE(prefs.GetOkButton().IsDefault());
}

TEST_F(PrefsWindow, TheSelectedTabSurvivesClosing)
{
    OneDevice();
    MakeEngine();
    CPrefsWindow& prefs = Make();
    Show();
    prefs.GetTabWidget().SelectTab(2);
    Pump();
    m_system.SetFocus(prefs.GetOkButton().GetNativeHandle());
    Press(W::VK_ESCAPE);
    ASSERT_FALSE(prefs.HasNativeHandle());
    Show();
    EXPECT_EQ(prefs.GetTabWidget().GetSelectedTab(), 2);
    EXPECT_TRUE(prefs.GetMIDIOutPane().HasNativeHandle());
    // Tab 2 is the third page, counted from 0. It must be the visible one and General hidden, not
    // merely be marked as selected.
    EXPECT_TRUE(m_system.IsWindowVisible(prefs.GetMIDIOutPane().GetNativeHandle()));
    EXPECT_FALSE(m_system.IsWindowVisible(prefs.GetGeneralPane().GetNativeHandle()));
}

TEST_F(PrefsWindow, ShowWhileOpenOnlyBringsTheWindowToTheFront)
{
    OneDevice();
    MakeEngine();
    CPrefsWindow& prefs = Make();
    Show();
    const W::WindowHandle first = prefs.GetNativeHandle();
    Orvex::GUI::BringToTop(m_top);
    // Makes sure the other window really is on top, or the check after the second Show would prove
    // nothing.
    ASSERT_EQ(m_system.GetWindow(first, W::GW_HWNDFIRST), m_top);
    Show();
    // The same handle shows that the window was raised and not built again.
    EXPECT_EQ(prefs.GetNativeHandle(), first);
    EXPECT_EQ(m_system.GetWindow(first, W::GW_HWNDFIRST), first);
}

TEST_F(PrefsWindow, EveryClosingWritesTheSettingsFile)
{
    OneDevice();
    MakeEngine();
    CPrefsWindow& prefs = Make();
    EXPECT_EQ(prefs.GetSettingsPath(), SettingsPath());
    for (const char* closing : {"Ok", "Escape", "close box", "Return"})
    {
        SCOPED_TRACE(closing);
        // A file left by the previous closing would satisfy the check below. On the first round
        // there may be none, which remove reports by returning false, not as an error.
        std::filesystem::remove(SettingsPath());
        Show();
        ASSERT_TRUE(prefs.HasNativeHandle());
        Close(closing);
        Pump();
        EXPECT_FALSE(prefs.HasNativeHandle());
        EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    }
}

TEST_F(PrefsWindow, SettingsRoundTripThroughTheFileAndAFirstRunKeepsTheDefaults)
{
    OneDevice();
    MakeEngine();
    {
        CPrefsWindow& prefs = Make();
        // With no file yet, loading returns false and leaves the engine at its defaults.
        EXPECT_FALSE(prefs.LoadSettings());
        EXPECT_EQ(engine->GetBufferSize(), CAudioMIDIEngine::kDefaultBlockSize);
        EXPECT_EQ(engine->GetSampleRate(), CAudioMIDIEngine::kDefaultSampleRate);
        engine->SetBufferSize(512);
        engine->SetTempo(133.0);
        prefs.SaveSettings();
    }
    // The window refers to the engine that MakeEngine replaces next, so it has to go first.
    window.reset();
    MakeEngine();
    // The new engine starts at the defaults, so the 512 and 133.0 below can only come from the
    // file.
    ASSERT_EQ(engine->GetBufferSize(), CAudioMIDIEngine::kDefaultBlockSize);
    EXPECT_TRUE(Make().LoadSettings());
    EXPECT_EQ(engine->GetBufferSize(), 512);
    EXPECT_EQ(engine->GetTempo(), 133.0);

    // A damaged file: false.
    std::ofstream(SettingsPath()) << "<Config><Audio";
    // The stream above was a temporary, closed at the end of its statement, so the cut-off text is
    // on disk by now.
    EXPECT_FALSE(window->LoadSettings());
}

TEST_F(PrefsWindow, ThePackageNamesTheSettingsFolder)
{
    OneDevice();
    MakeEngine();
    const CPackage package;
    CPrefsWindow& prefs = Make(&package);
    // The folder takes the package's GetName, not its manufacturer or component name.
    EXPECT_EQ(prefs.GetSettingsPath(), SettingsPath("Packaged"));
    // Each folder is made.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(SettingsPath("Packaged")).parent_path()));
    // The folder already exists at this point; saving adds only the file.
    prefs.SaveSettings();
    EXPECT_TRUE(std::filesystem::exists(SettingsPath("Packaged")));
}

} // namespace
} // namespace PrefsTests
