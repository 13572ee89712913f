/*
 * Takes one dialog through a whole session on an X server: created hidden over an owner, switched
 * to a page, shown, compared as a picture and clicked. Pictures come from two places, the window
 * layer's capture and the server's root window, so both the drawing and its way to the screen are
 * checked. Until RunModal the test delivers the dialog's messages itself; the click is sent before
 * that call, because it returns only when the dialog ends.
 */
#include "../MIDISettingsTestSupport.h"

#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginSettingsDialog.h"
#include "Orvex/DataModel/CCaptureText.h"

#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// The plug-in settings dialog under Xvfb: modal over its owner, its control
// input pane drawn as on headless, ended by a real click on "Ok".
namespace PluginSettingsDialogX11Test
{
namespace
{

namespace W = Platform::Windowing;

TEST(PluginSettingsDialogOnX11, RunsModallyAndClosesOnAClickOnOk)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    // The static_cast to X11Backend further down relies on this check.
    ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(system.Backend()), nullptr);
    HalvaneTests::CXTestInput input;
    ASSERT_TRUE(input.IsOpen());
    HalvaneTests::CX11HostWindow owner{"PluginSettingsOwner", 200, 100};
    ASSERT_TRUE(input.WaitViewable(owner.Handle()));

    Orvex::Audio::Plugin::CMIDICCMessage message;
    Orvex::DataModel::CCaptureText skinPath;
    MIDISettingsTest::CSettingsSide inputs(2, 2);
    MIDISettingsTest::CSettingsSide outputs(2, 2);
    // The dialog is given the addresses of these values, so they are declared before it and
    // destroyed after it.
    Orvex::Core::TValue<bool> useGlobalSkin{false};
    Orvex::Core::TValue<bool> useGlobalInput{false};
    Orvex::Core::TValue<bool> useGlobalOutput{false};
    Orvex::Core::TValue<bool> send{false};
    Orvex::Audio::Plugin::CPluginSettingsDialog dialog(message, skinPath, inputs.paramView, inputs, outputs.paramView,
                                                       outputs, nullptr, &useGlobalSkin, &useGlobalInput,
                                                       &useGlobalOutput, &send);
    // Hidden until the page is chosen, so that the dialog first appears with the page under test.
    dialog.Show(false);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    dialog.SelectPage(1);
    dialog.Show(true);
    // The dialog's first messages are delivered until it shows.
    ASSERT_TRUE(HalvaneTests::WaitUntil([&] { return system.IsWindowVisible(dialog.GetNativeHandle()); },
                                        [&] {
                                            W::Message queued;
                                            // Takes the messages that are already queued and stops
                                            // when there are none, without waiting for new ones.
                                            while (system.Peek(queued, W::PeekMode::Remove))
                                                system.Dispatch(queued);
                                        }));
    // Visible in the window layer is not enough: the server must show the window before its pixels
    // can be read or its button clicked.
    ASSERT_TRUE(input.WaitViewable(dialog.GetNativeHandle()));
    ASSERT_TRUE(input.WaitViewable(dialog.GetOkButton().GetNativeHandle()));
    EXPECT_EQ(dialog.GetInputPane().GetParameterRowCount(), 2);

    // What the X server shows of the dialog is what the dialog composed.
    const Halvane::Testing::ScopedTempFolder temp;
    // Written anew at each attempt, so a late repaint is compared with its own picture and not
    // with an older one.
    const std::string composed = temp / "settings-dialog.png";
    auto* backend = static_cast<W::X11::X11Backend*>(system.Backend());
    // Timer messages keep the pump waking while it waits for the server.
    HalvaneTests::CTickWindow ticks;
    ticks.Start(std::chrono::milliseconds(10));
    int shown = -1;
    const bool same = HalvaneTests::PumpMessagesUntil(
        [&] {
            W::CapturedImage capture;
            W::Rect area;
            if (!system.CaptureWindow(dialog.GetNativeHandle(), capture) ||
                !system.GetWindowRect(dialog.GetNativeHandle(), area) || !HalvaneTests::WritePicture(capture, composed))
                return false;
            // The area read above is replaced by the client origin and the capture's size, so that
            // both pictures cover the same pixels. An origin of 30, 40 and a capture of 300 by 200
            // give 30, 40, 330, 240.
            W::Point origin{0, 0};
            system.ClientToScreen(dialog.GetNativeHandle(), origin);
            area.left = origin.x;
            area.top = origin.y;
            area.right = area.left + capture.width;
            area.bottom = area.top + capture.height;
            shown = HalvaneTests::LargestChannelDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(backend->Connection().Display(), area)), composed);
            // A colour channel may be off by 1 but not by 2. The lower bound keeps a negative
            // value, such as the starting -1, from passing as a match.
            return shown >= 0 && shown <= 1;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(same) << "largest channel difference on the screen " << shown;

    // The control input pane is what the headless back end draws.
    const W::WindowHandle pane = dialog.GetInputPane().GetNativeHandle();
    // Kept apart so that a failure tells whether the drawing or only the screen differs from the
    // reference.
    int paneCaptured = -1;
    int paneShown = -1;
    const bool paneSame = HalvaneTests::PumpMessagesUntil(
        [&] {
            W::CapturedImage capture;
            if (!system.CaptureWindow(pane, capture))
                return false;
            paneCaptured = HalvaneTests::LargestChannelDifference(capture, MIDISettingsTest::CCPaneReference());
            W::Point origin{0, 0};
            system.ClientToScreen(pane, origin);
            const W::Rect area{origin.x, origin.y, origin.x + capture.width, origin.y + capture.height};
            paneShown = HalvaneTests::LargestChannelDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(backend->Connection().Display(), area)),
                MIDISettingsTest::CCPaneReference());
            // Both must match in the same attempt; a pane that is drawn but not yet on the screen
            // is tried again.
            return paneCaptured >= 0 && paneCaptured <= 1 && paneShown >= 0 && paneShown <= 1;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(paneSame) << "largest channel difference " << paneCaptured << " captured, " << paneShown
                          << " on the screen";

    // Screen coordinates, as the click needs them. The click goes to the middle: edges at 100 and
    // 180 give 140.
    W::Rect ok;
    ASSERT_TRUE(system.GetWindowRect(dialog.GetOkButton().GetNativeHandle(), ok));
    // The server holds the click for the loop to read.
    input.Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_FALSE(dialog.HasNativeHandle());
    // A modal run disables its owner, so this shows that the end of the run gave it back its
    // input.
    EXPECT_TRUE(system.IsWindowEnabled(owner.Handle()));
}

} // namespace
} // namespace PluginSettingsDialogX11Test
