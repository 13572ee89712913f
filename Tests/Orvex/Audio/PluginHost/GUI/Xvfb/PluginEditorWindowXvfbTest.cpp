// The plug-in editor window on an X display: a Debian plug-in's VST 2 editor
// inside it, as the X server shows it.
//
// The editor is zam-plugins' ZamComp, whose editor (DPF, drawn with GLX)
// runs on the host's thread alone, from effEditIdle, and is gone when
// effEditClose returns. LSP's editors (lsp-plugins-vst 1.2.5, comp-delay-mono
// before) are kept to the headless cases (orvex_pluginhost_gui_debian_tests):
// they draw from a thread of their own, which effEditClose joins, and when
// effEditClose comes while that thread is drawing, the thread calls through
// one of the plug-in's objects already freed (in a Release build its first
// word is the allocator's free-list link; ASan reports a SEGV), in about a
// quarter of the closes on a loaded two-core machine, while our GUI
// thread waits in the plug-in's join. With the editor quiet for a moment
// before the close, the same steps did not crash in 24 runs. A real host hits
// it too, and nothing of ours is in that thread's way: the GUI thread gives the
// editor effEditIdle until effEditClose, our window and X connection live
// until effEditClose has returned (the plug-in draws on an X connection of
// its own), our X error traps keep working around its editor's life, and
// the host answers audioMasterSizeWindow.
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

const char* const kZamComp = "/usr/lib/vst/ZamComp-vst.so";
// The size of ZamComp's editor, as its effEditGetRect gives it.
const C2DSize kZamCompEditorSize(800, 107);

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

TEST_F(PluginEditorWindowOnX11, ShowsZamCompsEditorAndRemovesItWithTheWindow)
{
    if (!std::filesystem::exists(kZamComp))
        GTEST_SKIP() << "zam-plugins is not installed (scripts/install-deps.sh installs it)";
    HalvaneTests::CWatchdog watchdog;
    std::unique_ptr<Orvex::Audio::VSTHost::CVSTPluginAdapter> plugin(
        Orvex::Audio::VSTHost::CreateVSTPluginAdapter(kZamComp, 0));
    ASSERT_NE(plugin, nullptr) << Platform::OS::GetLastErrorText();
    ASSERT_NE(plugin->GetEditor(), nullptr);

    CPluginEditorWindow window;
    window.SetPosition(Orvex::Core::C2DPoint(40, 40));
    ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), plugin.get(), W::WindowHandle()));
    const W::WindowHandle native = window.GetNativeHandle();
    const ::Window xid = m_backend->NativeWindow(native);
    ASSERT_NE(xid, 0UL);

    // The window's idle timer lets the editor size itself and map its window.
    const auto editorInside = [&] { return window.GetClientSize() == kZamCompEditorSize && ViewableChildOf(xid) != 0; };
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil(editorInside, HalvaneTests::kGenerousWait))
        << "client " << window.GetClientSize().width << " x " << window.GetClientSize().height;
    EXPECT_EQ(window.GetClientSize(), kZamCompEditorSize);
    EXPECT_NE(window.GetIdleTimer(), nullptr);

    // What the server shows over the client area is the editor's drawing,
    // not one flat colour; the window's own capture reads the same.
    const W::Rect client = ClientOnScreen(native);
    ASSERT_EQ(client.Width(), kZamCompEditorSize.width);
    ASSERT_EQ(client.Height(), kZamCompEditorSize.height);
    const auto painted = [&] {
        const HalvaneTests::CRootPicture shown = HalvaneTests::CaptureRoot(m_display, client);
        return !shown.pixels.empty() && std::any_of(shown.pixels.begin(), shown.pixels.end(),
                                                    [&](std::uint32_t pixel) { return pixel != shown.pixels[0]; });
    };
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil(painted, HalvaneTests::kGenerousWait))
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
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil(gone, HalvaneTests::kGenerousWait))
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
        HalvaneTests::kGenerousWait);
    EXPECT_TRUE(same) << "capture " << captured << ", screen " << shown;
    window.SetEditor(nullptr, nullptr, W::WindowHandle());
    EXPECT_FALSE(editor.GetView().HasNativeHandle());
}

} // namespace
} // namespace OrvexTest
