#include "../NetworkDialogPicture.h"

#include "Common/OrvexExt/StandAlonePlugin/Audio/IO/CNetworkAudioDevicePrefsDialog.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Core/ICommand.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/TickWindow.h"
#include "Support/X11HostWindow.h"
#include "Support/X11PictureTest.h"

#include <gtest/gtest.h>

#include <string>

// The network device dialog under Xvfb: the server shows the headless
// picture, and two quick real clicks on "Ok" close it once.
namespace StandaloneX11Test
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::IO::CNetworkAudioDevicePrefsDialog;

class CCount : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// The child push button with the text, depth first.
W::WindowHandle FindButton(W::WindowHandle parent, const std::string& text)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    for (W::WindowHandle child = system.GetWindow(parent, W::GW_CHILD); child;
         child = system.GetWindow(child, W::GW_HWNDNEXT))
    {
        if (system.ClassName(child) == "Button" && system.GetWindowText(child) == text)
            return child;
        if (const W::WindowHandle found = FindButton(child, text))
            return found;
    }
    return W::WindowHandle();
}

class NetworkDevicePrefsDialogOnX11 : public HalvaneTests::CX11PictureTest
{
};

TEST_F(NetworkDevicePrefsDialogOnX11, ShowsTheHeadlessPictureAndTwoQuickOkClicksCloseItOnce)
{
    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CX11HostWindow owner{"NetworkDialogOwner", 200, 100};
    ASSERT_TRUE(m_input.WaitViewable(owner.Handle()));
    Orvex::Audio::IO::CNetworkAudioDevice device;
    device.SetDisplayName(StandaloneTest::kPictureDisplayName);
    CCount changes;
    device.GetConfigurationChangedEvent()->Connect(changes);
    {
        CNetworkAudioDevicePrefsDialog dialog(device);
        dialog.Show(false);
        ASSERT_TRUE(dialog.Create(owner.Handle()));
        dialog.Show(true);
        HalvaneTests::CTickWindow ticks;
        ticks.Start(std::chrono::milliseconds(10));
        // Showing goes through the window's queue.
        ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.IsWindowVisible(dialog.GetNativeHandle()); }));
        ASSERT_TRUE(m_input.WaitViewable(dialog.GetNativeHandle()));
        HalvaneTests::ExpectWindowShowsPicture(ServerDisplay(), dialog.GetNativeHandle(),
                                               StandaloneTest::NetworkDialogPicture());

        const W::WindowHandle ok = FindButton(dialog.GetNativeHandle(), "Ok");
        ASSERT_TRUE(ok);
        ASSERT_TRUE(m_input.WaitViewable(ok));
        W::Rect area;
        ASSERT_TRUE(m_system.GetWindowRect(ok, area));
        // Both clicks wait at the server for the modal loop to read them.
        m_input.Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        m_input.Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        dialog.DoModal(true);
        EXPECT_FALSE(dialog.HasNativeHandle());
        EXPECT_TRUE(m_system.IsWindowEnabled(owner.Handle()));
    }
    // What the second click left queued runs on a freed dialog's behalf: nothing.
    W::Message queued;
    while (m_system.Peek(queued, W::PeekMode::Remove))
        m_system.Dispatch(queued);
    // No edit: nothing written, no event.
    EXPECT_EQ(changes.count, 0);
    device.GetConfigurationChangedEvent()->DisconnectAll(&changes);
}

} // namespace
} // namespace StandaloneX11Test
