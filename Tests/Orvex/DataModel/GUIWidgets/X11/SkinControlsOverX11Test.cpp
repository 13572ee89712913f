#include "../SkinControlsScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

// The skin controls on the X11 back end, put into their states by real
// input (XTest) on the Xvfb display: what the headless scene test captures.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

constexpr W::WParam kHeartbeat = 0x5C67;

// XTest input; each call returns once the server has it, the scene's loop
// brings the events.
class CXTestSceneInput final : public ISceneInput
{
public:
    explicit CXTestSceneInput(HalvaneTests::CXTestInput& input) : m_input(input) {}
    void PointerTo(int x, int y) override { m_input.PointerTo(x, y); }
    void LeftButton(bool down) override { m_input.Button(down); }
    void Tab() override { m_input.Key(XK_Tab); }

private:
    HalvaneTests::CXTestInput& m_input;
};

class SkinControlsOnX11 : public ::testing::Test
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
        m_input.PointerTo(1900, 1000);
        m_system.ReleaseCapture();
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    static int DifferenceFromPanel(const W::CapturedImage& image, int state)
    {
        return HalvaneTests::LargestChannelDifference(image, SkinControlsScene::StatesFixture(),
                                                      state * SkinControlsScene::kWidth, 0);
    }
    ::Display* Display() { return static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display(); }
    W::Rect ClientOnScreen(const CSkinControlsScene& scene)
    {
        W::Point origin{0, 0};
        m_system.ClientToScreen(scene.Dialog(), origin);
        return W::Rect{origin.x, origin.y, origin.x + SkinControlsScene::kWidth, origin.y + SkinControlsScene::kHeight};
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
};

// Each state, reached by moves, presses and Tab, shows on the display as the
// headless capture of the same state, within 1 per channel.
TEST_F(SkinControlsOnX11, EveryStateReachedByRealInputShowsAsItsHeadlessPicture)
{
    CSkinControlsScene scene;
    ASSERT_TRUE(scene.Create(W::WindowHandle()));
    ASSERT_TRUE(m_input.WaitViewable(scene.Dialog()));
    ASSERT_TRUE(m_input.WaitViewable(scene.Controls()));
    m_system.SetActiveWindow(scene.Dialog());
    m_system.StartTimer(scene.Dialog(), kHeartbeat, std::chrono::milliseconds(10));
    CXTestSceneInput input(m_input);
    for (const CSkinControlsScene::Step& step : CSkinControlsScene::Steps())
    {
        SCOPED_TRACE(step.name);
        step.act(scene, input);
        ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return scene.control.GetState().GetValue() == step.shown; }))
            << "the control shows state " << scene.control.GetState().GetValue();
        // The window's own capture, and what the server shows over the
        // whole client area (a child drawn outside its window or covered by
        // its parent's copy shows only there).
        int captured = -1;
        int shown = -1;
        const bool same = HalvaneTests::PumpMessagesUntil([&] {
            W::CapturedImage capture;
            if (!m_system.CaptureWindow(scene.Dialog(), capture))
                return false;
            captured = DifferenceFromPanel(capture, step.shown);
            shown = DifferenceFromPanel(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(Display(), ClientOnScreen(scene))), step.shown);
            return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
        });
        EXPECT_TRUE(same) << "largest channel difference " << captured << " captured, " << shown << " on the screen";
    }
    m_system.StopTimer(scene.Dialog(), kHeartbeat);
}

} // namespace
} // namespace OrvexTest
