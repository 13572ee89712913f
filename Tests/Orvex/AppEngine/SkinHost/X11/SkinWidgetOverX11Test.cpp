/*
 * Puts the skin widget scene on an X11 display and compares pixels with stored reference pictures.
 * Set-up confirms the back end, opens the test input, creates the scene and waits for its window
 * to be viewable before anything is captured. Each comparison then pumps messages until both the
 * widget's own capture and the root window's pixels match, so drawing may finish late without
 * failing the test.
 */
#include "../SkinWidgetScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

// The skin widget on the X11 back end under Xvfb: its capture and what the
// server shows over it are the headless pictures, before and after the
// sub-skin's source changed.
namespace SkinHostTest
{
namespace
{

namespace W = Platform::Windowing;

constexpr W::WParam kHeartbeat = 0x5D78;

class SkinWidgetOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first because Display() later uses an unchecked static_cast to this type.
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        ASSERT_TRUE(m_scene.Create());
        ASSERT_TRUE(m_input.WaitViewable(m_scene.frame.GetNativeHandle()));
        // Keeps messages coming every 10 ms while the scene is otherwise idle during the pumping.
        m_system.StartTimer(m_scene.frame.GetNativeHandle(), kHeartbeat, std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // Stopped before the drain, so that the timer can't keep refilling the queue that the loop
        // empties.
        m_system.StopTimer(m_scene.frame.GetNativeHandle(), kHeartbeat);
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    ::Display* Display() { return static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display(); }

    // Pumps until the widget's capture and what the server shows over its
    // whole area are the reference picture within 1 per channel.
    void ExpectShowsReference(bool changedSource)
    {
        const std::string reference = SkinWidgetReference(changedSource);
        // Minus one means not measured; the test below demands 0 or 1 for both values. With 0
        // captured and 2 shown, pumping goes on.
        int captured = -1;
        int shown = -1;
        const bool same = HalvaneTests::PumpMessagesUntil([&] {
            W::CapturedImage capture;
            if (!m_system.CaptureWindow(m_scene.Window(), capture))
                return false;
            captured = HalvaneTests::LargestChannelDifference(capture, reference);
            W::Point origin{0, 0};
            m_system.ClientToScreen(m_scene.Window(), origin);
            const W::Rect area{origin.x, origin.y, origin.x + capture.width, origin.y + capture.height};
            shown = HalvaneTests::LargestChannelDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(Display(), area)), reference);
            return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
        });
        EXPECT_TRUE(same) << reference << ": largest channel difference " << captured << " captured, " << shown
                          << " on the screen";
    }

    // Declared first, so it is built before the scene and destroyed after it.
    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    CSkinWidgetScene m_scene;
};

TEST_F(SkinWidgetOnX11, ShowsTheHeadlessPicturesBeforeAndAfterTheSubSkinChanged)
{
    ExpectShowsReference(false);
    m_scene.ChangeSource();
    ExpectShowsReference(true);
}

} // namespace
} // namespace SkinHostTest
