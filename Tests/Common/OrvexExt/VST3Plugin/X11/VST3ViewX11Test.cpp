// The VST3 player's view in our own VST3 host's editor adapter, its frame and
// run loop, inside a window of ours on the X11 back end: the view shows
// there, on the screen, the skin's picture it shows headless, drawn from the
// host's run loop; the skin's resize reaches the adapter; removed drops the
// handlers.
#include "Common/OrvexExt/VST3Plugin/CVST3PlugEditor.h"
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/ScopedTempFolder.h"
#include "Support/SolidSkin.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace OrvexTest::VST3Plugin
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::VST3Host::CVST3EditorAdapter;
using OrvexExt::VST3Plugin::CVST3PlugEditor;

// The colour the skin is filled with, and the one the capture must find in both the window and the
// screen.
constexpr std::uint32_t kSkinColour = 0x20A040;
// Both this size and the later one, 170 by 100, fit inside the 300 by 200 host window, so no part
// of the view is clipped when the screen is compared.
constexpr int kWidth = 70;
constexpr int kHeight = 50;

class VST3ViewOnX11 : public VST3PlugTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_host.Handle(), W::WindowHandle()) << "the X11 back end is not in use";
        // A connection of the test's own, used to read back the window and the screen.
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        ASSERT_TRUE(m_input.WaitViewable(m_host.Handle()));
        m_ticks.Start(std::chrono::milliseconds(10));
        gui = new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        filter = new CMIDIRecordingFilter(DefaultShape());
        MakePlugOver(filter, true, gui);
        gui->SetPresetSkinPath(HalvaneTests::WriteSolidSkin(m_skins.Path().string(), kWidth, kHeight, kSkinColour).c_str());
    }
    void TearDown() override
    {
        // The base goes first, so the plug is torn down while the host window and the tick window,
        // members of this class, still exist.
        VST3PlugTest::TearDown();
        HalvaneTests::PumpMessagesUntil([] { return true; });
        // TearDown also runs when an assertion stopped SetUp early, and the connection is null
        // then.
        if (m_client != nullptr)
            XCloseDisplay(m_client);
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CX11HostWindow m_host{"VST3ViewHost", 300, 200};
    HalvaneTests::CXTestInput m_input;
    HalvaneTests::CTickWindow m_ticks;
    Halvane::Testing::ScopedTempFolder m_skins;
    ::Display* m_client = nullptr;
    // Created in SetUp and handed to MakePlugOver; nothing in this class deletes it.
    Orvex::Audio::Plugin::CAudioPluginSkinGUI* gui = nullptr;
};

TEST_F(VST3ViewOnX11, TheViewShowsTheSkinInTheHostsWindowDrivenByItsRunLoop)
{
    auto* view = static_cast<CVST3PlugEditor*>(Controller().createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    auto* adapter = new CVST3EditorAdapter(view);
    // Gives up the reference that createView returned. The test goes on using view, which relies
    // on the adapter holding a reference of its own.
    view->release();
    ASSERT_TRUE(adapter->Open(static_cast<std::uintptr_t>(m_host.NativeWindow()), 0, 0));
    EXPECT_TRUE(view->IsRunLoopRegistered());
    EXPECT_EQ(adapter->GetSize(), Orvex::Core::C2DSize(kWidth, kHeight));
    const auto editor = static_cast<::Window>(gui->GetNativeHandle());
    ASSERT_NE(editor, 0U);
    // X11 can't capture a window that is not mapped, so the skin's window must be viewable before
    // the comparison starts.
    ASSERT_TRUE(m_input.WaitViewable(gui->GetSkinWidget().GetNativeHandle()));

    // Drawing happens only while messages are pumped, so the comparison is repeated until it holds
    // or ten seconds have passed.
    const bool same = HalvaneTests::PumpMessagesUntil(
        [&] {
            return HalvaneTests::WindowAndScreenShowColour(m_client, gui->GetSkinWidget().GetNativeHandle(), editor, kWidth, kHeight,
                                                           kSkinColour);
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(same) << "the window's capture and the screen show the skin's colour";

    // The skin grows: the host's adapter follows through its frame.
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
    // From 70 by 50 to 170 by 100; the adapter's size changes only once the request has come
    // through, hence the wait.
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil(
        [&] { return adapter->GetSize() == Orvex::Core::C2DSize(kWidth + 100, kHeight + 50); },
        std::chrono::seconds(5)));

    // Close undoes Open but keeps the view alive, so the run loop's registration and the native
    // handle can still be read. The adapter's reference goes last.
    adapter->Close();
    EXPECT_FALSE(view->IsRunLoopRegistered());
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
    adapter->Detach();
    adapter->release();
}

} // namespace
} // namespace OrvexTest::VST3Plugin
