/*
 * Drives the skin controls scene through its five states on the headless window system and checks
 * the state, the bound parameter and the captured pixels after each step. The input class turns a
 * step's calls into window system input and empties the message queue after each, so the effects
 * are in place when the test looks. The captures are kept by state value and finally compared with
 * the strip fixture, which the same run can write first.
 */
#include "SkinControlsScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

namespace W = Platform::Windowing;

// Input as the headless back end takes it from a display, each followed by
// the messages it brings.
class CHeadlessSceneInput final : public OrvexTest::ISceneInput
{
public:
    void PointerTo(int x, int y) override
    {
        // Remembered because a button press carries a position too and uses the last one.
        m_at = W::Point{x, y};
        m_system.InputPointerMove(m_at, Tick());
        Pump();
    }
    void LeftButton(bool down) override
    {
        m_system.InputPointerButton(m_at, W::PointerButton::Left, down, Tick());
        Pump();
    }
    void Tab() override
    {
        // A full key stroke: press and release are both queued before the messages are handled.
        for (const bool down : {true, false})
        {
            W::KeyInput key;
            key.key = W::VK_TAB;
            key.down = down;
            m_system.InputKey(key);
        }
        Pump();
    }
    void Pump()
    {
        W::Message message;
        // Peeking ends the loop once the queue is empty, and messages posted during a dispatch are
        // still taken up by it.
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }

private:
    // Gives each pointer input a later time than the one before: 1010, 1020 and so on.
    std::uint32_t Tick() { return m_time += 10; }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    // Far off the scene, so no control is under the pointer before the first move.
    W::Point m_at{-5000, -5000};
    std::uint32_t m_time = 1000;
};

// The control's place in the capture holds the state's picture exactly.
bool ShowsPicture(const W::CapturedImage& image, const Orvex::Graphics::CDIBBitmap& picture)
{
    const Orvex::Core::C2DPoint at = OrvexTest::SkinControlsScene::kControlAt;
    // Only the low 24 bits are compared, so a differing top byte does not count.
    for (int y = 0; y < picture.GetSize().height; ++y)
        for (int x = 0; x < picture.GetSize().width; ++x)
            if ((image.At(at.x + x, at.y + y) & 0xFFFFFFu) != (OrvexTest::BitmapPixel(picture, x, y) & 0xFFFFFFu))
                return false;
    return true;
}

// The scene's five states by pointer, presses and Tab, each captured: the
// strip of the five pictures is the fixture that the X11 test compares with
// (rewritten from these captures with HALVANE_REGENERATE_FIXTURES=1).
TEST(SkinControlsScene, PointerPressesAndTabBringEveryStateAndCaptureAsTheFixture)
{
    CHeadlessSceneInput input;
    W::WindowSystem& system = W::WindowSystem::Instance();
    // Sized up front because the steps run in another order than the state values by which the
    // panels are indexed.
    std::vector<W::CapturedImage> panels(5);
    {
        OrvexTest::CSkinControlsScene scene;
        ASSERT_TRUE(scene.Create(W::WindowHandle()));
        system.SetActiveWindow(scene.Dialog());
        input.Pump();
        for (const OrvexTest::CSkinControlsScene::Step& step : OrvexTest::CSkinControlsScene::Steps())
        {
            SCOPED_TRACE(step.name);
            step.act(scene, input);
            // The disabling step sends no input and so handles no messages itself; this brings its
            // repaint before the capture.
            input.Pump();
            ASSERT_EQ(step.shown, scene.control.GetState().GetValue());
            // The parameter follows the control through the value changed event, so this checks
            // the connection as well as the state.
            EXPECT_EQ(static_cast<double>(step.shown), scene.state.GetValue());
            W::CapturedImage& image = panels[static_cast<std::size_t>(step.shown)];
            ASSERT_TRUE(system.CaptureWindow(scene.Dialog(), image));
            ASSERT_EQ(OrvexTest::SkinControlsScene::kWidth, image.width);
            ASSERT_EQ(OrvexTest::SkinControlsScene::kHeight, image.height);
            EXPECT_TRUE(ShowsPicture(image, scene.control.Picture(step.shown)));
        }
        // The window system is shared by the whole process, so the pointer is moved away while the
        // scene still exists to receive the messages.
        input.PointerTo(-5000, -5000);
    }
    // Handles what the destruction of the scene left in the queue.
    input.Pump();

    const std::string fixture = OrvexTest::SkinControlsScene::StatesFixture();
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        // The comparison below still runs after writing, so a new strip is read back and checked
        // too.
        ASSERT_TRUE(HalvaneTests::WritePicture(HalvaneTests::SideBySide(panels), fixture));
    }
    for (int state = 0; state < 5; ++state)
    {
        const W::CapturedImage& panel = panels[static_cast<std::size_t>(state)];
        EXPECT_EQ(
            0, HalvaneTests::LargestChannelDifference(panel, fixture, state * OrvexTest::SkinControlsScene::kWidth, 0))
            << "state " << state;
        // The X11 test's tolerance of 1 still tells every state from the next.
        const int next = (state + 1) % 5;
        // Compares the capture with the neighbouring panel, state 4 wrapping round to panel 0; a
        // difference above 1 keeps the states distinguishable.
        EXPECT_GT(
            HalvaneTests::LargestChannelDifference(panel, fixture, next * OrvexTest::SkinControlsScene::kWidth, 0), 1)
            << "state " << state;
    }
}

} // namespace
