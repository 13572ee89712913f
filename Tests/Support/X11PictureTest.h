// A test fixture for windows on the X11 back end under Xvfb compared with a
// headless reference picture: the back end checked, real input through
// XTest, and a wait until both the window's capture and what the server
// shows over its client area (root-window XGetImage) are a part of the
// picture within 1 per channel.
#pragma once

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace HalvaneTests
{

// Pumps (a timer of the caller keeps the loop turning) until the window's
// capture and what the server shows over its client area are the picture
// within 1 per channel: the whole picture, or with `width` given, the part of
// it from (left, top) as wide as the capture must be. Fails the test with
// the differences otherwise.
inline void ExpectWindowShowsPicture(::Display* display, Platform::Windowing::WindowHandle window,
                                     const std::string& file, int left = 0, int top = 0, int width = -1,
                                     const std::string& what = std::string())
{
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    int captured = -1;
    int shown = -1;
    int capturedWidth = -1;
    const auto difference = [&](const Platform::Windowing::CapturedImage& image) {
        return width < 0 ? LargestChannelDifference(image, file) : LargestChannelDifference(image, file, left, top);
    };
    const bool same = PumpMessagesUntil([&] {
        Platform::Windowing::CapturedImage capture;
        if (!system.CaptureWindow(window, capture))
            return false;
        capturedWidth = capture.width;
        captured = difference(capture);
        Platform::Windowing::Point origin{0, 0};
        system.ClientToScreen(window, origin);
        const Platform::Windowing::Rect area{origin.x, origin.y, origin.x + capture.width, origin.y + capture.height};
        shown = difference(AsCapture(CaptureRoot(display, area)));
        return (width < 0 || capturedWidth == width) && captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
    });
    EXPECT_TRUE(same) << what << (what.empty() ? "" : ": ") << capturedWidth << " wide"
                      << (width < 0 ? std::string() : " (" + std::to_string(width) + " expected)")
                      << ", largest channel difference " << captured << " captured, " << shown
                      << " on the screen (" << file << ")";
}

class CX11PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<Platform::Windowing::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
    }
    // The pointer leaves the test's windows; what they left queued goes.
    void TearDown() override
    {
        m_input.PointerTo(1900, 1000);
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    ::Display* ServerDisplay()
    {
        return static_cast<Platform::Windowing::X11::X11Backend*>(m_system.Backend())->Connection().Display();
    }

    // Pumps (a timer of the caller keeps the loop turning) until the
    // window's capture is `width` wide and, like what the server shows over
    // its client area, is the part of the picture from (left, top) within
    // 1 per channel; fails the test with the differences otherwise.
    void ExpectShowsPicturePart(Platform::Windowing::WindowHandle window, const std::string& file, int left, int top,
                                int width, const std::string& what)
    {
        ExpectWindowShowsPicture(ServerDisplay(), window, file, left, top, width, what);
    }

    CWatchdog m_watchdog;
    CXTestInput m_input;
    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
};

} // namespace HalvaneTests
