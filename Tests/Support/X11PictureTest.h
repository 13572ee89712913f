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
        int captured = -1;
        int shown = -1;
        int capturedWidth = -1;
        const bool same = PumpMessagesUntil([&] {
            Platform::Windowing::CapturedImage capture;
            if (!m_system.CaptureWindow(window, capture))
                return false;
            capturedWidth = capture.width;
            captured = LargestChannelDifference(capture, file, left, top);
            Platform::Windowing::Point origin{0, 0};
            m_system.ClientToScreen(window, origin);
            const Platform::Windowing::Rect area{origin.x, origin.y, origin.x + capture.width,
                                                 origin.y + capture.height};
            shown = LargestChannelDifference(AsCapture(CaptureRoot(ServerDisplay(), area)), file, left, top);
            return capturedWidth == width && captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
        });
        EXPECT_TRUE(same) << what << ": " << capturedWidth << " wide (" << width << " expected), largest channel "
                          << "difference " << captured << " captured, " << shown << " on the screen (" << file << ")";
    }

    CWatchdog m_watchdog;
    CXTestInput m_input;
    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
};

} // namespace HalvaneTests
