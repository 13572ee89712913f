#pragma once

// Whether a skin's window shows a reference picture on the X11 back end:
// both its own capture and what the server shows over its client area.
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace SkinUITest
{

// Pumps until both are the picture within 1 per channel; fails the case
// with the largest differences otherwise.
inline void ExpectShowsReference(::Display* display, Platform::Windowing::WindowHandle window,
                                 const std::string& reference)
{
    namespace W = Platform::Windowing;
    W::WindowSystem& system = W::WindowSystem::Instance();
    int captured = -1;
    int shown = -1;
    const bool same = HalvaneTests::PumpMessagesUntil([&] {
        W::CapturedImage capture;
        if (!system.CaptureWindow(window, capture))
            return false;
        captured = HalvaneTests::LargestChannelDifference(capture, reference);
        W::Point origin{0, 0};
        system.ClientToScreen(window, origin);
        const W::Rect area{origin.x, origin.y, origin.x + capture.width, origin.y + capture.height};
        shown = HalvaneTests::LargestChannelDifference(
            HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(display, area)), reference);
        return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
    });
    EXPECT_TRUE(same) << reference << ": largest channel difference " << captured << " captured, " << shown
                      << " on the screen";
}

} // namespace SkinUITest
