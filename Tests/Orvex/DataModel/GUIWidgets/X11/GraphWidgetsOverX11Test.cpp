/*
 * Builds the scene of graph widgets in a real X11 window and compares it with the scene's fixture
 * picture in two ways: through the window system's own capture and through the pixels of the root
 * window under the client area. The fixture checks the back end and the input connection before
 * the test runs, and the test waits until both windows are viewable before it measures. The
 * comparison is repeated while messages are pumped, until both differences are small enough.
 */
#include "../GraphWidgetsScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

// The graph widgets on the X11 back end: what the window captures and what
// the server shows over its client area equal the headless capture.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

constexpr W::WParam kGraphsHeartbeat = 0x5C73;

class GraphWidgetsOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
    }
    void TearDown() override
    {
        // The window system is a shared instance, so messages left in its queue could reach the
        // next test.
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    ::Display* GraphsDisplay() { return static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display(); }
    W::Rect GraphsOnScreen(const CGraphWidgetsScene& scene)
    {
        W::Point origin{0, 0};
        m_system.ClientToScreen(scene.Dialog(), origin);
        return W::Rect{origin.x, origin.y, origin.x + GraphWidgetsScene::kWidth, origin.y + GraphWidgetsScene::kHeight};
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
};

TEST_F(GraphWidgetsOnX11, TheGraphsShowAsTheirHeadlessPicture)
{
    CGraphWidgetsScene scene;
    ASSERT_TRUE(scene.Create(W::WindowHandle()));
    ASSERT_TRUE(m_input.WaitViewable(scene.Dialog()));
    ASSERT_TRUE(m_input.WaitViewable(scene.Graphs()));
    // A message every 10 ms keeps the pump below supplied while an idle window sends nothing.
    m_system.StartTimer(scene.Dialog(), kGraphsHeartbeat, std::chrono::milliseconds(10));
    // -1 lies outside the accepted range of 0 to 1, so a run without a single capture cannot pass.
    int captured = -1;
    int shown = -1;
    const bool same = HalvaneTests::PumpMessagesUntil([&] {
        W::CapturedImage capture;
        if (!m_system.CaptureWindow(scene.Dialog(), capture))
            return false;
        captured = HalvaneTests::LargestChannelDifference(capture, GraphWidgetsScene::Fixture(), 0, 0);
        shown = HalvaneTests::LargestChannelDifference(
            HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(GraphsDisplay(), GraphsOnScreen(scene))),
            GraphWidgetsScene::Fixture(), 0, 0);
        return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
    });
    EXPECT_TRUE(same) << "largest channel difference " << captured << " captured, " << shown << " on the screen";
    m_system.StopTimer(scene.Dialog(), kGraphsHeartbeat);
}

} // namespace
} // namespace OrvexTest
