// The VST 2 player's editor in a host's X window: a window of another X
// client, as a host hands it to effEditOpen. The editor shows inside it what
// it shows headless, and a host window destroyed before effEditClose leaves
// no X error and the editor ready to be asked its size again.
#include "Common/OrvexExt/VSTPlugin/VSTPlugEditor.h"
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Support/ScopedTempFolder.h"
#include "Support/SolidSkin.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostErrors.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

namespace W = Platform::Windowing;

constexpr std::uint32_t kSkinColour = 0xC03020;
constexpr unsigned long kHostBackground = 0x3050A0;
constexpr int kWidth = 60;
constexpr int kHeight = 40;


class VSTEditorOnX11 : public VSTTesting::VSTPlugTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend()), nullptr);
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        m_errors = std::make_unique<HalvaneTests::CX11HostErrors>(m_client);
        m_host = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 120, 80, 200, 150, 0, 0, kHostBackground);
        XMapWindow(m_client, m_host);
        XSync(m_client, False);
        ASSERT_TRUE(m_input.WaitViewable(m_host));
        // Keeps the message loop turning while the test waits.
        m_ticks.Start(std::chrono::milliseconds(10));

        // The players' loader, which gives skins the plug-in's "dsp." objects.
        Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&m_loader);
        gui = new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
        Shape shape;
        shape.gui = gui;
        Make(shape);
        gui->SetPresetSkinPath(HalvaneTests::WriteSolidSkin(m_skins.Path().string(), kWidth, kHeight, kSkinColour).c_str());
    }
    void TearDown() override
    {
        plug.reset();
        Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(nullptr);
        HalvaneTests::PumpMessagesUntil([] { return true; });
        if (m_client != nullptr)
        {
            if (m_host != 0)
                XDestroyWindow(m_client, m_host);
            XSync(m_client, False);
            m_errors.reset();
            XCloseDisplay(m_client);
        }
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    Halvane::Testing::ScopedTempFolder m_skins;
    ::Display* m_client = nullptr;
    std::unique_ptr<HalvaneTests::CX11HostErrors> m_errors;
    ::Window m_host = 0;
    Orvex::Audio::Plugin::CAudioPluginSkinGUI* gui = nullptr;
    HalvaneTests::CTickWindow m_ticks;
    Orvex::Audio::Plugin::CPluginModelLoader m_loader;
};

TEST_F(VSTEditorOnX11, TheEditorShowsInTheHostsWindowWhatItShowsHeadless)
{
    // As hosts do: the size first, which builds the skin in the dummy window.
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, kWidth);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_host))), 1);
    const auto editor = static_cast<::Window>(gui->GetNativeHandle());
    ASSERT_NE(editor, 0U);
    ASSERT_TRUE(m_input.WaitViewable(editor));
    const W::WindowHandle window = gui->GetSkinWidget().GetNativeHandle();
    const bool same = HalvaneTests::PumpMessagesUntil(
        [&] {
            return HalvaneTests::WindowAndScreenShowColour(m_client, window, editor, kWidth, kHeight,
                                                           kSkinColour);
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(same) << "the window's capture and the screen show the skin's colour";
    Dispatch(effEditClose);
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
}

// As Ardour runs a VST 2 editor: a GUI thread of the host's own opens the
// editor and idles it, neither on the thread that made the effect. The
// editor paints all the same (on its own editor thread). The bounded wait is
// the host's idle loop itself, which stops once the screen shows the skin.
TEST_F(VSTEditorOnX11, AnEditorOnAHostGUIThreadOfItsOwnPaintsOnItsIdleCalls)
{
    bool opened = false;
    bool shown = false;
    std::atomic<bool> done{false};
    std::thread editorThread([&] {
        opened = Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_host))) == 1;
        const W::WindowHandle window = gui->GetSkinWidget().GetNativeHandle();
        const auto editor = static_cast<::Window>(gui->GetNativeHandle());
        // The host's idle rhythm, until the screen shows the skin.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (opened && !shown && std::chrono::steady_clock::now() < deadline)
        {
            Dispatch(effEditIdle);
            shown = HalvaneTests::WindowAndScreenShowColour(m_client, window, editor, kWidth, kHeight, kSkinColour);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Dispatch(effEditClose);
        W::WindowSystem::Instance().EndQueue();
        done = true;
    });
    // The host's main thread goes on with its own loop meanwhile (the thread
    // that made the effect owns the dummy window the size is asked in).
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return done.load(); }, std::chrono::seconds(30)));
    editorThread.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shown) << "the window's capture and the screen show the skin's colour";
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
}

TEST_F(VSTEditorOnX11, AHostWindowDestroyedBeforeCloseLeavesNoXErrorAndTheEditorReady)
{
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_host))), 1);
    const auto editor = static_cast<::Window>(gui->GetNativeHandle());
    ASSERT_NE(editor, 0U);
    ASSERT_TRUE(m_input.WaitViewable(editor));
    const W::WindowHandle skin = gui->GetSkinWidget().GetNativeHandle();
    XDestroyWindow(m_client, m_host);
    XSync(m_client, False);
    m_host = 0;
    // The editor's windows went with the host's (on the editor's thread:
    // only whether the window still lives is asked from here).
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !W::WindowSystem::Instance().IsWindow(skin); },
                                                std::chrono::seconds(10)));
    for (int i = 0; i < 5; ++i)
        Dispatch(effEditIdle);
    Dispatch(effEditClose);
    HalvaneTests::PumpMessagesUntil([] { return true; });
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, kWidth);
    EXPECT_EQ(rect->bottom, kHeight);
    auto* vstEditor = static_cast<OrvexExt::VSTPlugin::VSTPlugEditor*>(plug->getEditor());
    EXPECT_EQ(W::WindowSystem::Instance().Parent(gui->GetSkinWidget().GetNativeHandle()), vstEditor->GetDummyWindow())
        << "parked in the dummy window";
}

} // namespace
