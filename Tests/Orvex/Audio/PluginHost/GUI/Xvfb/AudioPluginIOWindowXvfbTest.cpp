// The plug-in I/O window on an X display shows, and captures, as on headless.
#include "../IOWindowScene.h"

#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

TEST(AudioPluginIOWindowOnX11, ShowsAsOnHeadless)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    auto* backend = dynamic_cast<W::X11::X11Backend*>(system.Backend());
    ASSERT_NE(backend, nullptr) << "the GUI library did not choose X11 with a display";
    HalvaneTests::CTickWindow ticks;
    ticks.Start(std::chrono::milliseconds(10));

    CIOWindowScene scene;
    scene.window.SetPosition(Orvex::Core::C2DPoint(80, 60));
    ASSERT_TRUE(scene.window.Create(W::WindowHandle()));
    const W::WindowHandle window = scene.window.GetNativeHandle();
    system.SetFocus({});
    // Both start at -1, so a failure message showing -1 means that picture was never compared,
    // while a positive number is a real difference.
    int captured = -1;
    int shown = -1;
    // The window may not be painted yet on the first tries, so a failed capture returns false and
    // the pump tries again until the wait runs out.
    const bool same = HalvaneTests::PumpMessagesUntil(
        [&] {
            W::CapturedImage capture;
            W::Rect client;
            if (!system.CaptureWindow(window, capture) || !system.GetClientRect(window, client))
                return false;
            captured = HalvaneTests::LargestChannelDifference(capture, IOWindowReference());
            // The root capture needs screen coordinates, so the client rectangle is moved to where
            // its corner lies: a corner at (83, 85) and a client of 200 x 100 give the area 83,
            // 85, 283, 185.
            W::Point origin{0, 0};
            system.ClientToScreen(window, origin);
            const W::Rect area{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
            shown = HalvaneTests::LargestChannelDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(backend->Connection().Display(), area)),
                IOWindowReference());
            // The window's own capture must match exactly; the screen may be off by one step in a
            // channel. The test for shown >= 0 keeps a negative result from passing as a small
            // difference.
            return captured == 0 && shown >= 0 && shown <= 1;
        },
        HalvaneTests::kGenerousWait);
    EXPECT_TRUE(same) << "capture " << captured << ", screen " << shown;
    scene.window.DestroyNative();
}

} // namespace
} // namespace OrvexTest
