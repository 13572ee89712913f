#include "../PluginSkinScene.h"

#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostErrors.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>

#include <thread>

// The plug-in's editor attached to a window of another X client, as a host
// hands it: a plain Xlib window of a connection of the test's own.
namespace SkinGUITest
{
namespace
{

namespace W = Platform::Windowing;

constexpr unsigned long kHostBackground = 0x3050A0;
constexpr int kHostWidth = 120;
constexpr int kHostHeight = 90;


class PluginSkinGUIInForeignWindow : public ::testing::Test, public CPluginSkinScene
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        m_errors = std::make_unique<HalvaneTests::CX11HostErrors>(m_client);
        m_host = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 150, 60, kHostWidth, kHostHeight, 0, 0,
                                     kHostBackground);
        XMapWindow(m_client, m_host);
        XSync(m_client, False);
        ASSERT_TRUE(m_input.WaitViewable(m_host));
        m_ticks.Start(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        CloseAndDrain();
        if (m_client != nullptr)
        {
            XDestroyWindow(m_client, m_host);
            XSync(m_client, False);
            m_errors.reset();
            XCloseDisplay(m_client);
        }
    }

    // The X windows between the window and the root, nearest first.
    std::vector<::Window> Ancestors(::Window xid)
    {
        std::vector<::Window> chain;
        while (xid != 0 && xid != DefaultRootWindow(m_client))
        {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_client, xid, &root, &parent, &children, &count))
                break;
            XFree(children);
            chain.push_back(parent);
            xid = parent;
        }
        return chain;
    }
    unsigned HostChildren()
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_client, m_host, &root, &parent, &children, &count))
            return ~0u;
        XFree(children);
        return count;
    }
    W::Rect ScreenRect(::Window xid, int width, int height)
    {
        return HalvaneTests::ScreenRectOf(m_client, xid, width, height);
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    ::Display* m_client = nullptr;
    std::unique_ptr<HalvaneTests::CX11HostErrors> m_errors;
    ::Window m_host = 0;
    HalvaneTests::CTickWindow m_ticks;
};

TEST_F(PluginSkinGUIInForeignWindow, ShowsTheHeadlessPictureInsideAndLeavesTheHostWindowAsItWas)
{
    Start();
    ASSERT_TRUE(gui->AttachToParent(static_cast<std::uintptr_t>(m_host)));
    ASSERT_TRUE(GUI().GetSkinWidget().HasNativeHandle());
    const auto editor = static_cast<::Window>(gui->GetNativeHandle());
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(m_input.WaitViewable(editor));
    const std::vector<::Window> ancestors = Ancestors(editor);
    EXPECT_NE(std::find(ancestors.begin(), ancestors.end(), m_host), ancestors.end()) << "not inside the host";

    ASSERT_TRUE(GUI().LoadPresetFile((data + "/Presets/B.preset").c_str(), nullptr));
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return std::string(GUI().GetCurrentPresetName()) == "B"; }));
    EXPECT_EQ(BlockParam(), 7.0);

    const std::string reference = PluginSkinReference();
    Orvex::Core::C2DSize size;
    GUI().GetSize(size);
    int captured = -1;
    int shown = -1;
    const bool same = HalvaneTests::PumpMessagesUntil([&] {
        W::CapturedImage capture;
        if (!m_system.CaptureWindow(GUI().GetSkinWidget().GetNativeHandle(), capture))
            return false;
        captured = HalvaneTests::LargestChannelDifference(Crop(capture, size.width, size.height), reference);
        shown = HalvaneTests::LargestChannelDifference(
            HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(m_client, ScreenRect(editor, size.width, size.height))),
            reference);
        return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
    });
    EXPECT_TRUE(same) << "largest channel difference " << captured << " captured, " << shown << " on the screen";

    gui->Close();
    XSync(m_client, False);
    EXPECT_FALSE(GUI().GetSkinWidget().HasNativeHandle());
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return HostChildren() == 0; }));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_client, m_host, &attributes)) << "the host's window is gone";
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, kHostWidth);
    EXPECT_EQ(attributes.height, kHostHeight);
    // Nothing of the editor is left on the host's picture.
    const HalvaneTests::CRootPicture after =
        HalvaneTests::CaptureRoot(m_client, ScreenRect(m_host, kHostWidth, kHostHeight));
    ASSERT_FALSE(after.pixels.empty());
    EXPECT_EQ(std::count(after.pixels.begin(), after.pixels.end(), kHostBackground),
              static_cast<std::ptrdiff_t>(after.pixels.size()));
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
}

} // namespace
} // namespace SkinGUITest
