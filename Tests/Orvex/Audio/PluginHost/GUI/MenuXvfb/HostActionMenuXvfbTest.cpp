// The host action's menu on an X display, opened by a real click on the skin
// button that runs the action: the popup shows on the server, a clicked item
// runs, "Load VST3..." goes through the drawn open dialog with real typing,
// and "Params Map" leaves the skin showing the headless picture.
#include "../HostSkinScene.h"

#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11PictureTest.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;

// The position of the item with the text in the menu; -1 for none.
int PositionOf(W::MenuHandle menu, const std::string& text)
{
    const int count = W::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        W::MenuItemInfo item;
        if (W::GetMenuItemInfo(menu, i, item) && item.text == text)
            return i;
    }
    return -1;
}

class HostActionMenuOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = dynamic_cast<W::X11::X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
    }
    void TearDown() override
    {
        m_ticks.SetCall(nullptr);
        HalvaneTests::ReleasePointerAndDrain(m_input);
    }

    ::Display* Display() { return m_backend->Connection().Display(); }

    // The scene shown, its window viewable and holding what it drew.
    void Show(bool withPlugin)
    {
        if (withPlugin)
            m_plugin = m_scene.Load();
        ASSERT_TRUE(m_scene.Create());
        ASSERT_TRUE(m_input.WaitViewable(m_scene.Window()));
        m_ticks.Start(std::chrono::milliseconds(10));
        m_system.SetActiveWindow(m_scene.frame.GetNativeHandle());
    }

    // Clicks the skin's button and, once the action's popup is on the
    // screen (as its own capture shows it), clicks down the path of item
    // texts: a sub-menu opens on a click on its item, so each level is
    // clicked once its window shows. Answers whether the whole path was
    // clicked and the menu closed again.
    bool ClickButtonAndChoose(const std::vector<std::string>& path)
    {
        Orvex::Core::C2DPoint inSkin = m_scene.ButtonCentre();
        W::Point button{static_cast<std::int32_t>(inSkin.x), static_cast<std::int32_t>(inSkin.y)};
        m_system.ClientToScreen(m_scene.Window(), button);
        m_input.PointerTo(button.x, button.y);
        if (!HalvaneTests::PumpMessagesUntil([&] {
                const W::Point at = m_system.GetCursorPos();
                return at.x == button.x && at.y == button.y;
            }))
            return false;
        const int shownBefore = m_scene.action->menusShown;
        std::size_t clickedLevels = 0;
        W::MenuHandle lastClicked;
        m_popupShown = false;
        m_popupAt = W::Point{-1, -1};
        m_buttonAt = button;
        m_ticks.SetCall([&] {
            const W::MenuHandle top = m_scene.action->shownMenu;
            const W::WindowHandle popup = m_system.GetCapture();
            if (!top || !popup || !m_input.WaitViewable(popup))
                return;
            if (!m_popupShown)
            {
                if (!PopupShowsOnTheServer(popup))
                    return;
                m_popupShown = true;
            }
            // The deepest level of the path that is shown.
            W::MenuHandle level = top;
            std::size_t depth = 0;
            int position = PositionOf(level, path[0]);
            W::Rect rect;
            W::MenuItemInfo item;
            while (position >= 0 && depth + 1 < path.size() && W::GetMenuItemInfo(level, position, item) &&
                   item.subMenu && W::GetMenuItemRect(item.subMenu, 0, rect))
            {
                level = item.subMenu;
                position = PositionOf(level, path[++depth]);
            }
            if (position < 0 || level == lastClicked || !W::GetMenuItemRect(level, position, rect))
                return;
            lastClicked = level;
            clickedLevels = depth + 1;
            m_input.Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        });
        m_input.Click(button.x, button.y);
        const bool closed = HalvaneTests::PumpMessagesUntil(
            [&] { return m_scene.action->menusShown > shownBefore && !m_scene.action->shownMenu; },
            std::chrono::seconds(30));
        m_ticks.SetCall(nullptr);
        return closed && clickedLevels == path.size();
    }

    // What the server shows over the popup's client area is the popup's own
    // capture; its corner is noted.
    bool PopupShowsOnTheServer(W::WindowHandle popup)
    {
        W::CapturedImage capture;
        if (!m_system.CaptureWindow(popup, capture) || capture.pixels.empty())
            return false;
        W::Point origin{0, 0};
        m_system.ClientToScreen(popup, origin);
        HalvaneTests::CRootPicture expected;
        expected.area = W::Rect{origin.x, origin.y, origin.x + capture.width, origin.y + capture.height};
        for (const std::uint32_t pixel : capture.pixels)
            expected.pixels.push_back(pixel & 0xFFFFFF);
        const HalvaneTests::CRootPicture shown = HalvaneTests::CaptureRoot(Display(), expected.area);
        if (!HalvaneTests::PicturesNear(shown, expected))
            return false;
        W::Rect rect;
        m_system.GetWindowRect(popup, rect);
        m_popupAt = W::Point{rect.left, rect.top};
        return true;
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::X11::X11Backend* m_backend = nullptr;
    HalvaneTests::CTickWindow m_ticks;
    CHostSkinScene m_scene;
    CFakePlugin* m_plugin = nullptr;
    bool m_popupShown = false;
    W::Point m_popupAt;
    W::Point m_buttonAt;
};

TEST_F(HostActionMenuOnX11, AClickOnTheSkinsButtonShowsTheMenuOnTheServerAndAClickedItemRuns)
{
    Show(true);
    ASSERT_NE(m_scene.action->GetLoadedPlugin(), nullptr);
    ASSERT_FALSE(m_plugin->processor.IsBypassed());
    EXPECT_TRUE(ClickButtonAndChoose({"Bypass"}));
    EXPECT_TRUE(m_popupShown) << "the popup never showed on the server as it captures";
    EXPECT_EQ(m_popupAt.x, m_buttonAt.x) << "the menu opens at the pointer";
    EXPECT_EQ(m_popupAt.y, m_buttonAt.y);
    EXPECT_TRUE(m_scene.action->trackedUnderLock);
    EXPECT_EQ(m_scene.owner.lock.held.load(), 0);
    EXPECT_TRUE(m_plugin->processor.IsBypassed());
}

TEST_F(HostActionMenuOnX11, ParamsMapLeavesTheSkinShowingTheHeadlessPicture)
{
    Show(true);
    EXPECT_TRUE(ClickButtonAndChoose({"Params Map", "Map All Params"}));
    EXPECT_EQ(m_scene.Table(), (std::vector<std::vector<std::pair<int, int>>>{{{3, 0}}, {{3, 1}}}));
    EXPECT_STREQ(m_scene.names[0].GetValue(), "P0");
    HalvaneTests::ExpectWindowShowsPicture(Display(), m_scene.Window(), HostSkinMappedReference());
}

// Key presses for a file name: capitals with shift, digits, '.'.
void TypeName(::Display* client, const std::string& name)
{
    const KeyCode shift = XKeysymToKeycode(client, XK_Shift_L);
    for (const char letter : name)
    {
        const bool upper = std::isupper(static_cast<unsigned char>(letter)) != 0;
        const KeySym symbol =
            letter == '.' ? XK_period : static_cast<KeySym>(std::tolower(static_cast<unsigned char>(letter)));
        const KeyCode code = XKeysymToKeycode(client, symbol);
        if (upper)
            XTestFakeKeyEvent(client, shift, True, CurrentTime);
        XTestFakeKeyEvent(client, code, True, CurrentTime);
        XTestFakeKeyEvent(client, code, False, CurrentTime);
        if (upper)
            XTestFakeKeyEvent(client, shift, False, CurrentTime);
    }
    XSync(client, False);
}

TEST_F(HostActionMenuOnX11, LoadVST3ThroughTheDrawnOpenDialogLoadsTheTestBundle)
{
    // The dialog starts in the first VST3 folder, here one holding the
    // bundle (by a link) and nothing else.
    Halvane::Testing::ScopedTempFolder folder;
    const std::filesystem::path bundle(HALVANE_TEST_VST3_BUNDLE);
    std::filesystem::create_directory_symlink(bundle, folder / bundle.filename().string());
    Halvane::Testing::ScopedEnvironment environment;
    environment.Set("VST3_PATH", folder.Text());
    Show(false);
    ASSERT_EQ(m_scene.action->GetLoadedPlugin(), nullptr);

    ::Display* client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
    ASSERT_NE(client, nullptr);
    int dialogs = 0;
    // Told on the GUI thread while the dialog waits for its answer, which
    // the back end's reader thread takes from the keys typed here.
    m_backend->FileDialogs().SetShownObserver([&](::Window window, const W::X11::X11FileDialogSink::Layout&) {
        ++dialogs;
        if (!m_input.WaitViewable(window))
            return;
        XSetInputFocus(client, window, RevertToParent, CurrentTime);
        XSync(client, False);
        TypeName(client, bundle.filename().string());
        XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_Return), True, CurrentTime);
        XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_Return), False, CurrentTime);
        XSync(client, False);
    });
    EXPECT_TRUE(ClickButtonAndChoose({"Load VST3..."}));
    m_backend->FileDialogs().SetShownObserver(nullptr);
    EXPECT_EQ(dialogs, 1);

    EXPECT_NE(dynamic_cast<Orvex::Audio::VST3Host::CVST3PluginAdapter*>(m_scene.action->GetLoadedPlugin()), nullptr)
        << "the chosen bundle did not load";
    XCloseDisplay(client);
}

} // namespace
} // namespace OrvexTest::HostAction
