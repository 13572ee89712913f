#include "../FakePluginFolders.h"
#include "../PluginSkinScene.h"

#include "Orvex/Audio/Plugin/SkinGUI/CPluginSettingsDialog.h"
#include "Orvex/GUI/CPopupMenu.h"

#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <thread>

// The plug-in's editor attached by X window id to a host's window under
// Xvfb: it shows the headless picture, and a preset from its presets menu
// reaches the next block.
namespace SkinGUITest
{
namespace
{

namespace W = Platform::Windowing;

class PluginSkinGUIOnX11 : public ::testing::Test, public CPluginSkinScene
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        ASSERT_FALSE(m_host.Handle().IsNull());
        ASSERT_TRUE(m_input.WaitViewable(m_host.Handle()));
        Start();
        ASSERT_TRUE(gui->AttachToParent(static_cast<std::uintptr_t>(m_host.NativeWindow())));
        ASSERT_TRUE(m_input.WaitViewable(GUI().GetSkinWidget().GetNativeHandle()));
        m_ticks.Start(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        CloseAndDrain();
    }

    ::Display* Display() { return static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display(); }
    // The skin widget's top-left corner on the screen.
    W::Point Origin()
    {
        W::Point origin{0, 0};
        m_system.ClientToScreen(GUI().GetSkinWidget().GetNativeHandle(), origin);
        return origin;
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    HalvaneTests::CX11HostWindow m_host{"PluginSkinGUIHost", 100, 100};
    HalvaneTests::CTickWindow m_ticks;
};

TEST_F(PluginSkinGUIOnX11, AttachedByWindowIdItShowsTheHeadlessPictureAndAPresetReachesTheNextBlock)
{
    EXPECT_STREQ(GUI().GetSkinWidget().GetLoadedPath(), (data + "/Skins/default.xml").c_str());
    // B is picked with the pointer. It sits in the factory folder's sub-menu,
    // which opens on a click on its item (not on hover), so each level's item
    // leading to B is clicked once that level's window is shown and holds
    // the pointer: a click where B would be before its sub-menu shows leaves
    // the menu open.
    Orvex::GUI::CPopupMenu menu;
    GUI().FillPresetsMenu(menu);
    W::MenuHandle clicked;
    int clicks = 0;
    m_ticks.SetCall([&] {
        const W::WindowHandle shown = m_system.GetCapture();
        if (!shown || !m_input.WaitViewable(shown))
            return;
        W::MenuHandle level = menu.GetNativeHandle();
        W::Rect rect;
        int position = PositionLeadingTo(level, "B");
        W::MenuItemInfo item;
        while (position >= 0 && W::GetMenuItemInfo(level, position, item) && item.subMenu &&
               W::GetMenuItemRect(item.subMenu, 0, rect))
        {
            level = item.subMenu;
            position = PositionLeadingTo(level, "B");
        }
        if (position < 0 || level == clicked || !W::GetMenuItemRect(level, position, rect))
            return;
        clicked = level;
        ++clicks;
        m_input.Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    });
    menu.TrackForWidget(&GUI().GetSkinWidget(), Orvex::Core::C2DPoint(Origin().x + 10, Origin().y + 10));
    m_ticks.SetCall(nullptr);
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return BlockParam() == 7.0; })) << BlockParam();
    // The preset's name follows at the refresher's next tick.
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return std::string(GUI().GetCurrentPresetName()) == "B"; }));

    const std::string reference = PluginSkinReference();
    int captured = -1;
    int shown = -1;
    Orvex::Core::C2DSize size;
    GUI().GetSize(size);
    const bool same = HalvaneTests::PumpMessagesUntil([&] {
        W::CapturedImage capture;
        if (!m_system.CaptureWindow(m_host.Handle(), capture))
            return false;
        captured = HalvaneTests::LargestChannelDifference(Crop(capture, size.width, size.height), reference);
        const W::Point at = Origin();
        const W::Rect area{at.x, at.y, at.x + size.width, at.y + size.height};
        shown = HalvaneTests::LargestChannelDifference(
            HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(Display(), area)), reference);
        return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
    });
    EXPECT_TRUE(same) << "largest channel difference " << captured << " captured, " << shown << " on the screen";
}

TEST_F(PluginSkinGUIOnX11, PresetSettingsRunModallyOverTheEditorAndEndOnAClickOnOk)
{
    const W::WindowHandle editor = GUI().GetSkinWidget().GetRootHandle();
    bool clicked = false;
    bool editorDisabled = false;
    m_ticks.SetCall([&] {
        Orvex::Audio::Plugin::CPluginSettingsDialog* dialog = GUI().GetOpenSettingsDialog();
        if (dialog == nullptr || clicked || !m_input.WaitViewable(dialog->GetOkButton().GetNativeHandle()))
            return;
        editorDisabled = !m_system.IsWindowEnabled(editor);
        W::Rect ok;
        if (!m_system.GetWindowRect(dialog->GetOkButton().GetNativeHandle(), ok))
            return;
        clicked = true;
        m_input.Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    });
    ASSERT_NE(GUI().FindAction("Preset Settings..."), nullptr);
    GUI().FindAction("Preset Settings...")->Execute();
    m_ticks.SetCall(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(editorDisabled);
    EXPECT_EQ(GUI().GetOpenSettingsDialog(), nullptr);
    EXPECT_TRUE(m_system.IsWindowEnabled(editor));
    // "Ok" even without changes marks the preset modified.
    EXPECT_TRUE(GUI().IsChangedSincePresetLoaded());
}

} // namespace
} // namespace SkinGUITest
