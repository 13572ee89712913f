// The plug-in editor window on an X display: Debian's comp-delay-mono editor
// (lsp-plugins-vst) inside it, as the X server shows it.
#include "../HostedPluginDouble.h"
#include "../PaintingEditorDouble.h"

#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/OS/PluginModule.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/X11WindowTree.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::PluginHost::CPluginEditorWindow;
using Orvex::Core::C2DSize;

const char* const kCompDelayMono = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";

class PluginEditorWindowOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = dynamic_cast<W::X11::X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library did not choose X11 with a display";
        m_display = m_backend->Connection().Display();
        m_ticks.Start(std::chrono::milliseconds(10));
    }

    std::vector<::Window> ChildrenOf(unsigned long xid) { return HalvaneTests::XChildrenOf(m_display, xid); }

    // The first mapped window directly inside `xid` (the editor's: ours
    // keeps only unmapped helpers there), 0 for none.
    ::Window ViewableChildOf(::Window xid)
    {
        for (const ::Window child : ChildrenOf(xid))
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, child, &attributes) != 0 && attributes.map_state == IsViewable &&
                attributes.width > 1 && attributes.height > 1)
                return child;
        }
        return 0;
    }

    // Whether `target` is `xid` or a window anywhere below it.
    bool IsOnScreen(::Window xid, ::Window target)
    {
        if (xid == target)
            return true;
        for (const ::Window child : ChildrenOf(xid))
            if (IsOnScreen(child, target))
                return true;
        return false;
    }

    // The client area on the screen.
    W::Rect ClientOnScreen(W::WindowHandle window)
    {
        W::Point origin{0, 0};
        m_system.ClientToScreen(window, origin);
        W::Rect client;
        m_system.GetClientRect(window, client);
        return W::Rect{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::X11::X11Backend* m_backend = nullptr;
    ::Display* m_display = nullptr;
    HalvaneTests::CTickWindow m_ticks;
};

TEST_F(PluginEditorWindowOnX11, ShowsCompDelayMonosEditorAndRemovesItWithTheWindow)
{
    if (!std::filesystem::exists(kCompDelayMono))
        GTEST_SKIP() << "lsp-plugins-vst is not installed (scripts/install-deps.sh installs it)";
#if defined(__SANITIZE_THREAD__)
    // At effEditClose the editor's own drawing thread, joined by the plug-in
    // while nothing of ours runs, destroys a cairo surface with no reference
    // left and aborts in about half the runs at ThreadSanitizer's pace. The case
    // runs in the AddressSanitizer build.
    GTEST_SKIP() << "comp-delay-mono's editor thread aborts in cairo at close under ThreadSanitizer";
#endif
    HalvaneTests::CWatchdog watchdog;
    std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter> plugin(
        Orvex::Audio::VSTHost::CreateVSTPluginAdapter(kCompDelayMono, 0));
    ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
    ASSERT_NE(plugin->GetEditor(), nullptr);

    CPluginEditorWindow window;
    window.SetPosition(Orvex::Core::C2DPoint(40, 40));
    ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), plugin.get(), W::WindowHandle()));
    const W::WindowHandle native = window.GetNativeHandle();
    const ::Window xid = m_backend->NativeWindow(native);
    ASSERT_NE(xid, 0UL);

    // The window's idle timer lets the editor size itself and map its window.
    const auto editorInside = [&] {
        return window.GetClientSize() == C2DSize(812, 210) && ViewableChildOf(xid) != 0;
    };
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil(editorInside, std::chrono::seconds(20)))
        << "client " << window.GetClientSize().width << " x " << window.GetClientSize().height;
    EXPECT_EQ(window.GetClientSize(), C2DSize(812, 210));
    EXPECT_NE(window.GetIdleTimer(), nullptr);

    // What the server shows over the client area is the editor's drawing,
    // not one flat colour; the window's own capture reads the same.
    const W::Rect client = ClientOnScreen(native);
    ASSERT_EQ(client.Width(), 812);
    ASSERT_EQ(client.Height(), 210);
    const auto painted = [&] {
        const HalvaneTests::CRootPicture shown = HalvaneTests::CaptureRoot(m_display, client);
        return !shown.pixels.empty() && std::any_of(shown.pixels.begin(), shown.pixels.end(),
                                                    [&](std::uint32_t pixel) { return pixel != shown.pixels[0]; });
    };
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil(painted, std::chrono::seconds(20)))
        << "the client area shows one colour";
    W::CapturedImage capture;
    ASSERT_TRUE(m_system.CaptureWindow(native, capture));
    ASSERT_FALSE(capture.pixels.empty());
    EXPECT_TRUE(std::any_of(capture.pixels.begin(), capture.pixels.end(),
                            [&](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != (capture.pixels[0] & 0xFFFFFF); }))
        << "the window's capture is one colour";

    // Destroying the window takes the editor's window out first, then ours.
    const ::Window editorXid = ViewableChildOf(xid);
    ASSERT_NE(editorXid, 0UL);
    window.DestroyNative();
    EXPECT_FALSE(window.HasNativeHandle());
    EXPECT_FALSE(m_system.IsWindow(native));
    const auto gone = [&] {
        return !IsOnScreen(DefaultRootWindow(m_display), xid) && !IsOnScreen(DefaultRootWindow(m_display), editorXid);
    };
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil(gone, std::chrono::seconds(10)))
        << "our window or the editor's is still on the screen";
    window.SetEditor(nullptr, nullptr, W::WindowHandle());
}

// An editor view of ours in the window shows on the screen, and in the
// window's capture, as the headless case captures it.
TEST_F(PluginEditorWindowOnX11, PaintingEditorShowsAsOnHeadless)
{
    HalvaneTests::CWatchdog watchdog;
    CPaintingEditorDouble editor;
    CHostedPluginDouble plugin("Quarters", 2, 2);
    CPluginEditorWindow window;
    window.SetPosition(Orvex::Core::C2DPoint(60, 50));
    ASSERT_TRUE(window.SetEditor(&editor, &plugin, W::WindowHandle()));
    const W::WindowHandle native = window.GetNativeHandle();
    int captured = -1;
    int shown = -1;
    const bool same = HalvaneTests::PumpMessagesUntil(
        [&] {
            W::CapturedImage capture;
            if (!m_system.CaptureWindow(native, capture))
                return false;
            captured = HalvaneTests::LargestChannelDifference(capture, PaintingEditorWindowReference());
            shown = HalvaneTests::LargestChannelDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(m_display, ClientOnScreen(native))),
                PaintingEditorWindowReference());
            return captured == 0 && shown >= 0 && shown <= 1;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(same) << "capture " << captured << ", screen " << shown;
    window.SetEditor(nullptr, nullptr, W::WindowHandle());
    EXPECT_FALSE(editor.GetView().HasNativeHandle());
}

} // namespace
} // namespace OrvexTest
